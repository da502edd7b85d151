// Writers of text outputs in Windows-1252: delimited text (values holding the separator, the
// quote or a line break are quoted, the quote doubled inside them).
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/rows.h"

class QIODevice;

namespace exchange {

// A writer over a device: encodes in Windows-1252, counts "?" and fails on a write error.
class EncodedWriter : public RowWriter {
public:
    explicit EncodedWriter(QIODevice& device) : device_(device) {}
    qint64 replacedCharacters() const override { return replaced_; }

protected:
    void put(const QString& text);
    // Writes bytes already encoded.
    void putBytes(const QByteArray& bytes);
    QIODevice& device_;
    QVector<tables::FieldDef> columns_;
    qint64 replaced_ = 0;

private:
    QByteArray encoded_;  // reused for every piece written
};

class DelimitedWriter : public EncodedWriter {
public:
    DelimitedWriter(QIODevice& device, const ExchangeOptions& options) : EncodedWriter(device), options_(options) {}
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    bool takesCells() const override { return true; }
    void textCell(qsizetype column, QByteArrayView utf8) override;
    void valueCell(qsizetype column, const QVariant& value) override;
    void endRow() override { endLine(); }
    void finish() override;

private:
    void line(const QStringList& cells);
    // Appends a cell in Windows-1252, quoted when it holds the separator, the quote or a line
    // break or starts or ends with a blank.
    void appendCell(const QString& cell);
    void endLine();
    // Room for `n` more bytes at out_ + used_.
    char* room(qsizetype n);
    ExchangeOptions options_;
    QByteArray out_;  // rows not yet written to the device: the first used_ bytes
    qsizetype used_ = 0;
};

}  // namespace exchange
