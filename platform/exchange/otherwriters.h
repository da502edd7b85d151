// Outputs that are not written as a stream of text: the clipboard (tab-separated text, as
// spreadsheets paste it) and PDF (a table laid out by the report layer).
#pragma once

#include "platform/exchange/exporter.h"
#include "platform/exchange/options.h"
#include "platform/exchange/rows.h"

#include <QStringList>

namespace exchange {

// The dataset's records as tab-separated text on the clipboard (a title row when asked); text
// the Windows-1252 set cannot hold becomes "?", as in the files.
ExportResult exportToClipboard(tables::Dataset& dataset, const ExchangeOptions& options,
                               const std::function<void(qint64)>& progress = {});

// A table of every column on landscape Letter pages, the column names at the top of each page
// when a title row is asked; the rows are kept until finish() lays the pages out.
class PdfWriter : public RowWriter {
public:
    PdfWriter(const QString& path, const ExchangeOptions& options) : path_(path), options_(options) {}
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    void finish() override;

private:
    QString path_;
    ExchangeOptions options_;
    QVector<tables::FieldDef> columns_;
    QVector<QVariantList> rows_;
};

}  // namespace exchange
