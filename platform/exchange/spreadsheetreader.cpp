/*
 * Converts a workbook to comma-separated text with the external ssconvert program in a temporary
 * folder, then reads the chosen sheet's file with DelimitedReader. Every row is kept in memory
 * through BufferedReader::setRows. The temporary folder goes away when the constructor returns, so
 * every row is copied out before then. runSpreadsheetConverter finds the program through
 * spreadsheetConverter, runs it without a shell, and turns a missing program, a timeout or a
 * failing exit into ExchangeError.
 */
#include "platform/exchange/spreadsheetreader.h"

#include "platform/exchange/exchangeerror.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace exchange {

QString spreadsheetConverter() {
    // Only these two fixed paths are tried; PATH is not searched.
    for (const char* candidate : {"/usr/bin/ssconvert", "/usr/local/bin/ssconvert"}) {
        const QFileInfo info(QString::fromLatin1(candidate));
        if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    }
    return {};
}

void runSpreadsheetConverter(const QStringList& arguments, const QString& folder, int timeoutMs) {
    const QString program = spreadsheetConverter();
    if (program.isEmpty())
        throw ExchangeError(
            QStringLiteral("Workbooks are converted by ssconvert, which is not installed. "
                           "Install the package \"gnumeric\"."));
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The converter's home is the work folder, so whatever it writes under HOME is removed along
    // with that folder.
    env.insert(QStringLiteral("HOME"), folder);
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    process.start();
    if (!process.waitForStarted(30000))
        throw ExchangeError(QStringLiteral("ssconvert cannot be started: %1").arg(process.errorString()));
    // Standard input is closed, so the converter finds the end of its input at once.
    process.closeWriteChannel();
    // Example: the default 120000 ms is reported as 120 seconds. After a kill, the process gets up
    // to 5 more seconds to end before the error is thrown.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        throw ExchangeError(QStringLiteral("ssconvert did not finish in %1 seconds.").arg(timeoutMs / 1000));
    }
    // A crash and a non-zero exit both fail, and the message is the converter's trimmed standard
    // error.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw ExchangeError(QStringLiteral("ssconvert could not convert the file: %1")
                                .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed()));
}

SpreadsheetReader::SpreadsheetReader(const QString& path, const ExchangeOptions& options) {
    const QFileInfo source(path);
    if (!source.isFile()) throw ExchangeError(QStringLiteral("The file \"%1\" cannot be read.").arg(path));
    int sheet = 0;
    if (!options.sheet.trimmed().isEmpty()) {
        bool ok = false;
        // The user counts sheets from 1 and the converter's files from 0: "2" gives index 1 and
        // the file sheet1.csv, while "0", "-1" or "two" are refused.
        sheet = options.sheet.trimmed().toInt(&ok) - 1;
        if (!ok || sheet < 0) throw ExchangeError(QStringLiteral("Give the sheet by its number, from 1."));
    }
    QTemporaryDir work;
    if (!work.isValid()) throw ExchangeError(QStringLiteral("No temporary folder can be made for the conversion."));
    // Every sheet becomes a file of its number; the text is UTF-8.
    runSpreadsheetConverter({QStringLiteral("-S"), QStringLiteral("--export-type=Gnumeric_stf:stf_csv"),
                             source.absoluteFilePath(), work.filePath(QStringLiteral("sheet%n.csv"))},
                            work.path());
    // A sheet number past the last sheet finds no file.
    const QString sheetFile = work.filePath(QStringLiteral("sheet%1.csv").arg(sheet));
    if (!QFileInfo::exists(sheetFile))
        throw ExchangeError(QStringLiteral("The workbook has no sheet %1.").arg(sheet + 1));
    ExchangeOptions text = options;
    // The converter writes its stf_csv output with comma and double quote, whatever delimiter and
    // quote the options give.
    text.delimiter = ',';
    text.quote = '"';
    DelimitedReader reader(sheetFile, text);
    QVector<QStringList> rows;
    // DelimitedReader has already taken the title row out, so it is put back first for setRows to
    // handle.
    if (options.titleRow) rows << reader.columns();
    QStringList row;
    while (reader.next(row)) {
        // The converter shows a date cell as YYYY/MM/DD; the files' format is M/D/YYYY.
        for (QString& cell : row) {
            // Being static, the expression is compiled once for all cells. toInt drops the leading
            // zeros of month and day, and the year is kept as captured.
            static const QRegularExpression converterDate(QStringLiteral("^(\\d{4})/(\\d{2})/(\\d{2})$"));
            const QRegularExpressionMatch m = converterDate.match(cell);
            if (m.hasMatch())
                cell =
                    QStringLiteral("%1/%2/%3").arg(m.captured(2).toInt()).arg(m.captured(3).toInt()).arg(m.captured(1));
        }
        rows << row;
    }
    setRows(std::move(rows), options.titleRow);
}

}  // namespace exchange
