// A pipeline over rows held in memory: named fields and a list of rows. For tests, for reports
// whose rows the program computes, and for label reports filled by code.
#pragma once

#include "pipeline.h"

#include <QVector>

namespace report {

class RowListPipeline : public Pipeline {
public:
    RowListPipeline(const QString& name, const QStringList& fields, const QVector<QVariantList>& rows = {},
                    Records records = Records::All);

    const QStringList& fields() const { return fields_; }
    void setRows(const QVector<QVariantList>& rows);
    void addRow(const QVariantList& row);
    const QVector<QVariantList>& rows() const { return rows_; }
    int rowCount() const { return int(rows_.size()); }

    // The row the pipeline stands on (for CurrentOnly and for reading outside the layout).
    int currentRow() const { return current_; }
    void setCurrentRow(int row) { current_ = row; }

    QVariant value(const QString& field) const override;
    bool hasField(const QString& field) const override;
    QVariant bookmark() const override;
    void gotoBookmark(const QVariant& bookmark) override;
    void begin() override;
    void end() override;

protected:
    bool sourceFirst() override;
    bool sourceNext() override;
    bool sourceHasRecord() const override;

private:
    int column(const QString& field) const;

    QStringList fields_;
    QVector<QVariantList> rows_;
    int current_ = 0;
    int saved_ = 0;
};

}  // namespace report
