// Paradox tables (.db) through pxlib. Read: every record, the field names as columns, dates,
// times and logicals given in the fixed format, text UTF-8 when valid, else Windows-1252.
// Written: a table without a primary index, each field of the dataset as a column of the nearest
// Paradox type (whole numbers beyond a double's 15 exact digits as text, so that every digit
// stays), text in Windows-1252.
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/textreaders.h"

namespace exchange {

class ParadoxReader : public BufferedReader {
public:
    // ExchangeError when the file is not a Paradox table.
    ParadoxReader(const QString& path, const ExchangeOptions& options);
};

class ParadoxWriter : public RowWriter {
public:
    ParadoxWriter(const QString& path, const ExchangeOptions& options) : path_(path) { Q_UNUSED(options); }
    ~ParadoxWriter() override;
    // ExchangeError when the table cannot be created.
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    void finish() override;
    qint64 replacedCharacters() const override { return replaced_; }

private:
    void close();
    QString path_;
    void* doc_ = nullptr;  // pxdoc_t
    QVector<tables::FieldDef> columns_;
    QVector<int> types_;
    QVector<int> lengths_;
    int recordSize_ = 0;
    qint64 replaced_ = 0;
};

}  // namespace exchange
