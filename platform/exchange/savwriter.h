// SPSS data files (.sav) through ReadStat: text fields as string variables, numbers as numeric
// ones, dates as SPSS dates shown M/D/YYYY, times as SPSS times, logicals as 1 and 0; an empty
// value is system-missing. Whole numbers longer than a double holds exactly (16 digits and more)
// are written as strings, so that every digit stays. The file needs its row count before the
// first row, so the rows are kept until finish().
#pragma once

#include "platform/exchange/options.h"
#include "platform/exchange/rows.h"

namespace exchange {

class SavWriter : public RowWriter {
public:
    SavWriter(const QString& path, const ExchangeOptions& options) : path_(path) { Q_UNUSED(options); }
    void begin(const QVector<tables::FieldDef>& columns) override { columns_ = columns; }
    void row(const QVariantList& values) override { rows_ << values; }
    // ExchangeError when the file cannot be written.
    void finish() override;

private:
    QString path_;
    QVector<tables::FieldDef> columns_;
    QVector<QVariantList> rows_;
};

}  // namespace exchange
