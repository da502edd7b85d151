// Readers of text files: delimited text (quotes, separators and line breaks inside quoted values)
// and fixed-width columns. The file's text is UTF-8 when valid, else Windows-1252.
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/rows.h"

#include <QByteArray>

#include <vector>

namespace exchange {

// Rows read ahead into memory, handed out one by one.
class BufferedReader : public RowReader {
public:
    QStringList columns() const override { return columns_; }
    bool next(QStringList& row) override;

protected:
    // Sets the columns from the first row (titleRow) or by number, then keeps the rest.
    void setRows(QVector<QStringList> rows, bool titleRow);

private:
    QStringList columns_;
    QVector<QStringList> rows_;
    qsizetype pos_ = 0;
};

// The file is read whole and its cells kept as bytes, one after another in one buffer; a row's
// cells are converted to text when the row is handed out.
class DelimitedReader : public RowReader {
public:
    // ExchangeError when the file cannot be read or its quoting is broken.
    DelimitedReader(const QString& path, const ExchangeOptions& options);
    // The same over bytes in memory.
    DelimitedReader(const QByteArray& bytes, const ExchangeOptions& options);
    QStringList columns() const override { return columns_; }
    bool next(QStringList& row) override;

private:
    void parse(const QByteArray& bytes, const ExchangeOptions& options);
    QString cell(std::size_t index) const;
    QStringList columns_;
    QByteArray cells_;                  // the bytes of every cell, one after another
    std::vector<qsizetype> cellEnds_;   // where each cell ends in cells_
    std::vector<std::size_t> rowEnds_;  // how many cells the rows up to each one hold
    bool utf8_ = true;
    std::size_t row_ = 0;  // the next row to hand out
};

class FixedWidthReader : public BufferedReader {
public:
    FixedWidthReader(const QString& path, const ExchangeOptions& options);
};

// The whole file; ExchangeError naming it when it cannot be read.
QByteArray readWholeFile(const QString& path);

}  // namespace exchange
