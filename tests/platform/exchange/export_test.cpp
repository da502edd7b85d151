// Exporting a table's records to files, each read back by a reader that is not ours.
#include "exchangefolder.h"
#include "platform/exchange/formats.h"

#include <QDir>
#include <QProcess>

using namespace exchange;
using exchangetest::ExchangeTest;

namespace {

// Runs a program and returns its standard output; fails the test when it does not end well.
QByteArray run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted()) {
        ADD_FAILURE() << "cannot start " << program.toStdString();
        return {};
    }
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": " << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// Python's csv module reads the file (as Windows-1252) and prints each cell as JSON.
QByteArray pythonCsv(const QString& file) {
    return run("/usr/bin/python3", {"-c",
                                    "import csv,json,sys\n"
                                    "with open(sys.argv[1], newline='', encoding='cp1252') as f:\n"
                                    "    print(json.dumps(list(csv.reader(f))))\n",
                                    file});
}

}  // namespace

TEST_F(ExchangeTest, DelimitedTextCarriesEveryFieldInTheFixedFormatAndWindows1252) {
    addItem("ACME, INC", {QDate(2026, 3, 7), qint64(9223372036854775807LL), true, 1234.5, 12, "say \"hi\""});
    addItem(QString::fromUtf8("BÖHM €"), {QVariant(), QVariant(), false, 0.25, -3, QString::fromUtf8("two\nlines Ł")});
    ExchangeOptions options;
    options.titleRow = true;
    const ExportResult r = exportFile(items, "text", path("out.txt"), options);
    EXPECT_EQ(r.rowsWritten, 2);
    EXPECT_EQ(r.replacedCharacters, 1);
    const QByteArray json = pythonCsv(path("out.txt"));
    EXPECT_EQ(json.trimmed(),
              QByteArray("[[\"IName\", \"IShipped\", \"IPro\", \"IHazmat\", \"IWeight\", \"ICount\", \"INote\"], "
                         "[\"ACME, INC\", \"3/7/2026\", \"9223372036854775807\", \"True\", \"1234.5\", \"12\", "
                         "\"say \\\"hi\\\"\"], "
                         "[\"B\\u00d6HM \\u20ac\", \"\", \"\", \"False\", \"0.25\", \"-3\", \"two\\nlines ?\"]]"));
}

TEST_F(ExchangeTest, AFailedExportLeavesTheTargetAsItWasAndNoTemporaryFile) {
    addItem("A");
    writeFile("out.txt", "old contents");
    items.close();  // the export cannot read the records
    EXPECT_ANY_THROW(exportFile(items, "text", path("out.txt"), {}));
    EXPECT_EQ(readFile("out.txt"), "old contents");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter("out").size(), 1);
}

TEST_F(ExchangeTest, WorkbooksAreReadBackByAnotherProgram) {
    addItem("ACME, INC", {QDate(2026, 3, 7), qint64(1234567), true, 1234.5, 12, "00123"});
    addItem("BETA", {QDate(1999, 12, 31), qint64(9223372036854775807LL), false, 0.25, -3, "x"});
    for (const char* format : {"xlsx", "xls"}) {
        SCOPED_TRACE(format);
        const QString book = path(QStringLiteral("out.%1").arg(format));
        ExchangeOptions options;
        options.titleRow = true;
        const ExportResult r = exportFile(items, format, book, options);
        EXPECT_EQ(r.rowsWritten, 2);
        const QString csv = path("back.csv");
        QFile::remove(csv);
        run("/usr/bin/ssconvert", {book, csv});
        // The converter shows date cells as YYYY/MM/DD; text cells keep their zeros, and a whole
        // number beyond a spreadsheet's exact range is text with every digit.
        EXPECT_EQ(QString::fromUtf8(readFile("back.csv")).replace("\r\n", "\n"),
                  "IName,IShipped,IPro,IHazmat,IWeight,ICount,INote\n"
                  "\"ACME, INC\",2026/03/07,1234567,TRUE,1234.5,12,00123\n"
                  "BETA,1999/12/31,9223372036854775807,FALSE,0.25,-3,x\n")
            << readFile("back.csv").toStdString();
    }
}
