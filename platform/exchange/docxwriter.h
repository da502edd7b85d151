// Word documents (.docx): one table, a row per record and a column per field (a bold title row
// when asked), written through libzip from parts built in memory.
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/rows.h"

#include <QByteArray>

namespace exchange {

class DocxWriter : public RowWriter {
public:
    DocxWriter(const QString& path, const ExchangeOptions& options) : path_(path), options_(options) {}
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    // ExchangeError when the document cannot be written.
    void finish() override;

private:
    void tableRow(const QStringList& cells, bool bold);
    QString path_;
    ExchangeOptions options_;
    QVector<tables::FieldDef> columns_;
    QByteArray body_;
};

}  // namespace exchange
