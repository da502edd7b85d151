// dBase tables (.dbf) through shapelib's DBF functions. Read: every record not marked deleted,
// the field names as columns; dates (YYYYMMDD) and logicals given in the fixed format, text UTF-8
// when valid, else Windows-1252. Written: each field of the dataset as a column of the nearest
// dBase type, names cut to dBase's ten characters (kept apart by a number where two meet), text
// in Windows-1252 marked as such in the header.
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/textreaders.h"

namespace exchange {

class DbaseReader : public BufferedReader {
public:
    // ExchangeError when the file is not a dBase table.
    DbaseReader(const QString& path, const ExchangeOptions& options);
};

class DbaseWriter : public RowWriter {
public:
    // ExchangeError when the table cannot be created.
    DbaseWriter(const QString& path, const ExchangeOptions& options);
    ~DbaseWriter() override;
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    void finish() override;
    qint64 replacedCharacters() const override { return replaced_; }

private:
    struct Handle;
    Handle* dbf_;
    QString path_;
    QVector<tables::FieldDef> columns_;
    QVector<int> widths_;
    int record_ = 0;
    qint64 replaced_ = 0;
};

// dBase's field names for the columns: at most ten characters, no two alike.
QStringList dbaseFieldNames(const QStringList& names);

}  // namespace exchange
