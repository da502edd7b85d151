// Writers of the other text outputs, each escaping its own special characters, all in
// Windows-1252: HTML table, SQL script (INSERT statements, values in double quotes with a quote
// inside doubled, "NULL" for empty values, ";" after each statement and "COMMIT;" at the end),
// XML (RECORDS / RECORD), SYLK, DIF, RTF table and LDIF.
#pragma once

#include "platform/exchange/textwriters.h"

namespace exchange {

class HtmlWriter : public EncodedWriter {
public:
    HtmlWriter(QIODevice& device, const ExchangeOptions& options) : EncodedWriter(device), options_(options) {}
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    void finish() override;

private:
    ExchangeOptions options_;
};

class SqlWriter : public EncodedWriter {
public:
    SqlWriter(QIODevice& device, const ExchangeOptions& options) : EncodedWriter(device), options_(options) {}
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    void finish() override;
    // A value as the script writes it: NULL, a number, or text in double quotes.
    static QString literal(const tables::FieldDef& field, const QVariant& value);

private:
    ExchangeOptions options_;
    QString insert_;
};

class XmlWriter : public EncodedWriter {
public:
    XmlWriter(QIODevice& device, const ExchangeOptions&) : EncodedWriter(device) {}
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    void finish() override;
};

class SylkWriter : public EncodedWriter {
public:
    SylkWriter(QIODevice& device, const ExchangeOptions& options) : EncodedWriter(device), options_(options) {}
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    void finish() override;

private:
    void cell(int column, const QString& content);
    ExchangeOptions options_;
    int row_ = 0;
};

// DIF names its row count first: the rows are kept until finish().
class DifWriter : public EncodedWriter {
public:
    DifWriter(QIODevice& device, const ExchangeOptions& options) : EncodedWriter(device), options_(options) {}
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    void finish() override;

private:
    ExchangeOptions options_;
    QVector<QString> tuples_;
};

class RtfWriter : public EncodedWriter {
public:
    RtfWriter(QIODevice& device, const ExchangeOptions& options) : EncodedWriter(device), options_(options) {}
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    void finish() override;

private:
    void tableRow(const QStringList& cells);
    ExchangeOptions options_;
};

class LdifWriter : public EncodedWriter {
public:
    LdifWriter(QIODevice& device, const ExchangeOptions&) : EncodedWriter(device) {}
    void begin(const QVector<tables::FieldDef>& columns) override { columns_ = columns; }
    void row(const QVariantList& values) override;
    void finish() override {}
};

}  // namespace exchange
