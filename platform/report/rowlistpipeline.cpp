/*
 * Serves a field list and rows held in memory as a pipeline. current_ is the row index: the source
 * steps move it from 0 up to rows_.size(), which means past the end, and value() reads that row by
 * the field's column. begin() saves the index and end() puts it back only for Records::All. Any
 * index outside the rows reads as no record.
 */
#include "rowlistpipeline.h"

namespace report {

RowListPipeline::RowListPipeline(const QString& name, const QStringList& fields, const QVector<QVariantList>& rows,
                                 Records records)
    : Pipeline(name, records), fields_(fields), rows_(rows) {}

void RowListPipeline::setRows(const QVector<QVariantList>& rows) {
    rows_ = rows;
    // A new row list starts at its first row; addRow leaves current_ where it is.
    current_ = 0;
}

void RowListPipeline::addRow(const QVariantList& row) {
    rows_.push_back(row);
}

int RowListPipeline::column(const QString& field) const {
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant RowListPipeline::value(const QString& field) const {
    const int c = column(field);
    if (c < 0 || current_ < 0 || current_ >= rows_.size()) return {};
    // QVariantList::value gives an invalid QVariant when a row is shorter than the field list.
    return rows_[current_].value(c);
}

bool RowListPipeline::hasField(const QString& field) const {
    return column(field) >= 0;
}

QVariant RowListPipeline::bookmark() const {
    return current_;
}

void RowListPipeline::gotoBookmark(const QVariant& bookmark) {
    // No range check; value() and sourceHasRecord() treat an out-of-range index as no record.
    current_ = bookmark.toInt();
}

void RowListPipeline::begin() {
    saved_ = current_;
}

void RowListPipeline::end() {
    if (records() == Records::All) current_ = saved_;
}

bool RowListPipeline::sourceFirst() {
    current_ = 0;
    return !rows_.isEmpty();
}

bool RowListPipeline::sourceNext() {
    // Stops at rows_.size(), so repeated calls past the end stay there and return false.
    if (current_ < rows_.size()) ++current_;
    return current_ < rows_.size();
}

bool RowListPipeline::sourceHasRecord() const {
    return current_ >= 0 && current_ < rows_.size();
}

}  // namespace report
