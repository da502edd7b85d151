// Lotus 1-2-3 worksheets (.wk1) written record by record: a beginning, the range in use, a cell
// record per value and an end. Whole numbers that fit in 16 bits are integer cells, other numbers
// floating-point cells; dates are date-formatted serial numbers (1 = 1 January 1900); whole
// numbers beyond a double's 15 exact digits, and every other value, are labels in the DOS code
// page 850 that readers of the format expect (a character outside it becomes "?" and is counted).
// A worksheet holds at most 8,192 rows and 256 columns, and a label at most 240 characters.
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/rows.h"

class QIODevice;

namespace exchange {

class Wk1Writer : public RowWriter {
public:
    Wk1Writer(QIODevice& device, const ExchangeOptions& options) : device_(device), options_(options) {}
    // ExchangeError when the worksheet cannot hold the columns.
    void begin(const QVector<tables::FieldDef>& columns) override;
    // ExchangeError past the last row a worksheet holds.
    void row(const QVariantList& values) override;
    void finish() override;
    qint64 replacedCharacters() const override { return replaced_; }

private:
    void record(quint16 opcode, const QByteArray& data);
    void label(int column, const QString& text);
    void number(int column, double value, quint8 format);
    void integer(int column, qint16 value);
    QIODevice& device_;
    ExchangeOptions options_;
    QVector<tables::FieldDef> columns_;
    int row_ = 0;
    qint64 replaced_ = 0;
    qint64 rangeAt_ = 0;
};

}  // namespace exchange
