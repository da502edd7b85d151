// Excel workbooks written with libxlsxwriter: one sheet, every field a column, text as text cells
// (so a code such as "00123" keeps its zeros), numbers as numbers, dates as dates shown M/D/YYYY,
// logical values as booleans. Excel 97 (.xls) is that workbook converted by ssconvert.
#pragma once

#include "platform/exchange/exporter.h"
#include "platform/exchange/options.h"
#include "platform/exchange/rows.h"

#include <functional>
#include <memory>

namespace exchange {

class XlsxWriter : public RowWriter {
public:
    // ExchangeError when the workbook cannot be created.
    XlsxWriter(const QString& path, const ExchangeOptions& options);
    ~XlsxWriter() override;
    void begin(const QVector<tables::FieldDef>& columns) override;
    void row(const QVariantList& values) override;
    void finish() override;

private:
    struct Book;
    std::unique_ptr<Book> book_;
    ExchangeOptions options_;
    QVector<tables::FieldDef> columns_;
    unsigned row_ = 0;
};

// The dataset's records as an Excel 97 workbook (.xls): written as .xlsx in a private temporary
// folder and converted there by ssconvert. ExchangeError on failure.
ExportResult exportXls(tables::Dataset& dataset, const QString& path, const ExchangeOptions& options,
                       const std::function<void(qint64)>& progress = {});

}  // namespace exchange
