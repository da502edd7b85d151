/*
 * Reads delimited and fixed-width text into rows. DelimitedReader parses the whole file once with
 * libcsv, whose callbacks pack every cell's bytes end to end in one buffer and record where cells
 * and rows end. It decodes a row only when next() hands it out: as UTF-8 when the whole file is
 * valid UTF-8, else as Windows-1252. FixedWidthReader decodes the text first, cuts lines by widths
 * and leaves the rows to BufferedReader.
 */
#include "platform/exchange/textreaders.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/textcodec.h"

#include <QFile>
#include <algorithm>
#include <cstring>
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
    // Each row is moved out, so it is handed out only once; a short row is padded with empty cells
    // up to the column count.
    row = std::move(rows_[pos_++]);
    while (row.size() < columns_.size()) row << QString();
    return true;
}

void BufferedReader::setRows(QVector<QStringList> rows, bool titleRow) {
    int width = 0;
    // The title row is counted in width too, so no row ever has more cells than there are columns.
    for (const QStringList& r : rows) width = std::max(width, int(r.size()));
    if (titleRow && !rows.isEmpty()) {
        columns_ = rows.takeFirst();
        for (qsizetype i = 0; i < columns_.size(); ++i) {
            columns_[i] = columns_[i].trimmed();
            if (columns_[i].isEmpty()) columns_[i] = QStringLiteral("Column %1").arg(i + 1);
        }
        // Example: the title "a,,c" with a longest row of 5 cells gives a, Column 2, c, Column 4,
        // Column 5.
        for (int i = int(columns_.size()); i < width; ++i) columns_ << QStringLiteral("Column %1").arg(i + 1);
    } else {
        columns_ = numberedColumns(width);
    }
    rows_ = std::move(rows);
    pos_ = 0;
}

namespace {

// What libcsv's callbacks collect: the bytes of every cell in one buffer, where each cell ends
// and how many cells the rows up to each hold.
struct CsvCollector {
    QByteArray& cells;
    std::vector<qsizetype>& cellEnds;
    std::vector<std::size_t>& rowEnds;
    qsizetype used = 0;
};

void csvField(void* data, std::size_t n, void* collector) {
    auto* c = static_cast<CsvCollector*>(collector);
    // The buffer doubles in size when a cell does not fit.
    if (c->used + qsizetype(n) > c->cells.size())
        c->cells.resize(std::max(2 * c->cells.size(), c->used + qsizetype(n)));
    // An empty cell has n of 0 and adds only its end.
    if (n) std::memcpy(c->cells.data() + c->used, data, n);
    c->used += qsizetype(n);
    c->cellEnds.push_back(c->used);
}

void csvRow(int, void* collector) {
    auto* c = static_cast<CsvCollector*>(collector);
    const std::size_t start = c->rowEnds.empty() ? 0 : c->rowEnds.back();
    // A blank line is no record.
    if (c->cellEnds.size() == start + 1 && c->cellEnds.back() == (start ? c->cellEnds[start - 1] : 0)) {
        c->cellEnds.pop_back();
        return;
    }
    c->rowEnds.push_back(c->cellEnds.size());
}

}  // namespace

DelimitedReader::DelimitedReader(const QString& path, const ExchangeOptions& options) {
    parse(readWholeFile(path), options);
}

DelimitedReader::DelimitedReader(const QByteArray& bytes, const ExchangeOptions& options) {
    parse(bytes, options);
}

void DelimitedReader::parse(const QByteArray& input, const ExchangeOptions& options) {
    QByteArrayView bytes(input);
    // A UTF-8 byte-order mark is skipped so that it does not become part of the first cell.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes = bytes.sliced(3);
    csv_parser parser;
    // CSV_STRICT reports badly placed quotes; CSV_STRICT_FINI reports a quoted value still open at
    // the end of the input.
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
        throw ExchangeError(QStringLiteral("The text reader cannot start."));
    // csv_free runs on every way out, the throws below included.
    std::unique_ptr<csv_parser, void (*)(csv_parser*)> guard(&parser, [](csv_parser* p) { csv_free(p); });
    csv_set_delim(&parser, static_cast<unsigned char>(options.delimiter));
    csv_set_quote(&parser, static_cast<unsigned char>(options.quote));
    CsvCollector collector{cells_, cellEnds_, rowEnds_};
    cells_.resize(bytes.size());  // the cells hold no more than the file
    // The whole file is judged once, so every cell is decoded the same way; the input is copied
    // only when a mark was cut off.
    utf8_ = isValidUtf8(bytes.size() == input.size() ? input : bytes.toByteArray());
    // csv_parse returns how many bytes it took, and fewer than given means a parse error. csv_fini
    // ends the last cell and row when the file lacks a final line break.
    if (csv_parse(&parser, bytes.data(), std::size_t(bytes.size()), csvField, csvRow, &collector) !=
            std::size_t(bytes.size()) ||
        csv_fini(&parser, csvField, csvRow, &collector) != 0)
        throw ExchangeError(QStringLiteral("The text file cannot be read near record %1: %2")
                                .arg(rowEnds_.size() + 1)
                                .arg(QString::fromLatin1(csv_strerror(csv_error(&parser)))));
    cells_.truncate(collector.used);
    int width = 0;
    for (std::size_t r = 0; r < rowEnds_.size(); ++r)
        width = std::max(width, int(rowEnds_[r] - (r ? rowEnds_[r - 1] : 0)));
    row_ = 0;
    if (options.titleRow && !rowEnds_.empty()) {
        for (std::size_t i = 0; i < rowEnds_[0]; ++i) {
            QString name = cell(i).trimmed();
            columns_ << (name.isEmpty() ? QStringLiteral("Column %1").arg(i + 1) : name);
        }
        for (int i = int(columns_.size()); i < width; ++i) columns_ << QStringLiteral("Column %1").arg(i + 1);
        // row_ starts past the title, so next() never hands it out.
        row_ = 1;
    } else {
        columns_ = numberedColumns(width);
    }
}

QString DelimitedReader::cell(std::size_t index) const {
    const qsizetype start = index ? cellEnds_[index - 1] : 0;
    const QByteArrayView bytes(cells_.constData() + start, cellEnds_[index] - start);
    return utf8_ ? QString::fromUtf8(bytes) : decodeWindows1252(bytes.toByteArray());
}

bool DelimitedReader::next(QStringList& row) {
    if (row_ >= rowEnds_.size()) return false;
    const std::size_t first = row_ ? rowEnds_[row_ - 1] : 0;
    const std::size_t count = rowEnds_[row_] - first;
    ++row_;
    // Cells missing from a short row become empty strings.
    row.resize(columns_.size());
    for (qsizetype i = 0; i < row.size(); ++i)
        row[i] = std::size_t(i) < count ? cell(first + std::size_t(i)) : QString();
    return true;
}

FixedWidthReader::FixedWidthReader(const QString& path, const ExchangeOptions& options) {
    if (options.widths.isEmpty()) throw ExchangeError(QStringLiteral("No column widths are given."));
    const QString text = decodeText(readWholeFile(path));
    QVector<QStringList> rows;
    for (QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        // Dropping the "\r" makes CRLF lines read like LF lines.
        if (line.endsWith(u'\r')) line.chop(1);
        if (line.trimmed().isEmpty()) continue;
        QStringList row;
        qsizetype pos = 0;
        for (int w : options.widths) {
            // Example: widths 3 and 5 cut "ab cdefgh" into "ab" and "cdefg". Text past the last
            // width is dropped, and a line too short for a column gives an empty cell.
            row << line.mid(std::min(pos, line.size()), w).trimmed().toString();
            pos += w;
        }
        rows << row;
    }
    setRows(std::move(rows), options.titleRow);
}

}  // namespace exchange
