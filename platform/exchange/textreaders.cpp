#include "platform/exchange/textreaders.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/textcodec.h"

#include <QFile>
#include <csv.h>
#include <memory>

namespace exchange {

QByteArray readWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ExchangeError(QStringLiteral("The file \"%1\" cannot be read: %2").arg(path, file.errorString()));
    return file.readAll();
}

bool BufferedReader::next(QStringList& row) {
    if (pos_ >= rows_.size()) return false;
    row = std::move(rows_[pos_++]);
    while (row.size() < columns_.size()) row << QString();
    return true;
}

void BufferedReader::setRows(QVector<QStringList> rows, bool titleRow) {
    int width = 0;
    for (const QStringList& r : rows) width = std::max(width, int(r.size()));
    if (titleRow && !rows.isEmpty()) {
        columns_ = rows.takeFirst();
        for (qsizetype i = 0; i < columns_.size(); ++i) {
            columns_[i] = columns_[i].trimmed();
            if (columns_[i].isEmpty()) columns_[i] = QStringLiteral("Column %1").arg(i + 1);
        }
        for (int i = int(columns_.size()); i < width; ++i) columns_ << QStringLiteral("Column %1").arg(i + 1);
    } else {
        columns_ = numberedColumns(width);
    }
    rows_ = std::move(rows);
    pos_ = 0;
}

namespace {

// What libcsv's callbacks collect: the fields of the current row as bytes, then the rows.
struct CsvCollector {
    bool utf8 = true;
    QStringList row;
    QVector<QStringList> rows;
    QString decode(const char* bytes, std::size_t n) const {
        const QByteArray b(bytes, qsizetype(n));
        return utf8 ? QString::fromUtf8(b) : decodeWindows1252(b);
    }
};

void csvField(void* data, std::size_t n, void* collector) {
    auto* c = static_cast<CsvCollector*>(collector);
    c->row << c->decode(static_cast<const char*>(data), n);
}

void csvRow(int, void* collector) {
    auto* c = static_cast<CsvCollector*>(collector);
    // A blank line is no record.
    if (!(c->row.size() == 1 && c->row[0].isEmpty())) c->rows << std::move(c->row);
    c->row.clear();
}

}  // namespace

DelimitedReader::DelimitedReader(const QString& path, const ExchangeOptions& options) {
    parse(readWholeFile(path), options);
}

DelimitedReader::DelimitedReader(const QByteArray& bytes, const ExchangeOptions& options) {
    parse(bytes, options);
}

void DelimitedReader::parse(const QByteArray& input, const ExchangeOptions& options) {
    QByteArray bytes = input;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw ExchangeError(QStringLiteral("The text reader cannot start."));
    std::unique_ptr<csv_parser, void (*)(csv_parser*)> guard(&parser, [](csv_parser* p) { csv_free(p); });
    csv_set_delim(&parser, static_cast<unsigned char>(options.delimiter));
    csv_set_quote(&parser, static_cast<unsigned char>(options.quote));
    CsvCollector collector;
    collector.utf8 = isValidUtf8(bytes);
    if (csv_parse(&parser, bytes.constData(), std::size_t(bytes.size()), csvField, csvRow, &collector) !=
            std::size_t(bytes.size()) ||
        csv_fini(&parser, csvField, csvRow, &collector) != 0)
        throw ExchangeError(QStringLiteral("The text file cannot be read near record %1: %2")
                                .arg(collector.rows.size() + 1)
                                .arg(QString::fromLatin1(csv_strerror(csv_error(&parser)))));
    setRows(std::move(collector.rows), options.titleRow);
}

FixedWidthReader::FixedWidthReader(const QString& path, const ExchangeOptions& options) {
    if (options.widths.isEmpty()) throw ExchangeError(QStringLiteral("No column widths are given."));
    const QString text = decodeText(readWholeFile(path));
    QVector<QStringList> rows;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        QStringList row;
        qsizetype pos = 0;
        for (int w : options.widths) {
            row << line.mid(std::min(pos, line.size()), w).trimmed().toString();
            pos += w;
        }
        rows << row;
    }
    setRows(std::move(rows), options.titleRow);
}

}  // namespace exchange
