/*
 * Adapts a tables::Dataset to Pipeline, treating a closed dataset or bookmark 0 as no current
 * record. begin() saves the position so that end() can go back to it.
 */
#include "datasetpipeline.h"

#include "platform/tables/dataset.h"

namespace report {

DatasetPipeline::DatasetPipeline(const QString& name, tables::Dataset& dataset, Records records)
    : Pipeline(name, records), dataset_(dataset) {}

QVariant DatasetPipeline::value(const QString& field) const {
    // Returns an invalid QVariant when the dataset is closed, the field is unknown or no record is
    // current.
    if (!dataset_.isOpen() || !dataset_.hasField(field) || dataset_.bookmark() == 0) return {};
    return dataset_.value(field);
}

bool DatasetPipeline::hasField(const QString& field) const {
    return dataset_.isOpen() && dataset_.hasField(field);
}

QVariant DatasetPipeline::bookmark() const {
    return dataset_.isOpen() ? QVariant(dataset_.bookmark()) : QVariant();
}

void DatasetPipeline::gotoBookmark(const QVariant& bookmark) {
    // A bookmark that converts to 0, an invalid QVariant included, is ignored.
    if (dataset_.isOpen() && bookmark.toLongLong() != 0) dataset_.gotoBookmark(bookmark.toLongLong());
}

void DatasetPipeline::begin() {
    saved_ = dataset_.isOpen() ? dataset_.bookmark() : 0;
}

void DatasetPipeline::end() {
    // Restores only after a walk over Records::All that started from a saved, nonzero position and
    // has since moved.
    if (restore_ && records() == Records::All && saved_ != 0 && dataset_.isOpen() && dataset_.bookmark() != saved_)
        dataset_.gotoBookmark(saved_);
}

bool DatasetPipeline::sourceFirst() {
    return dataset_.isOpen() && dataset_.first();
}

bool DatasetPipeline::sourceNext() {
    return dataset_.isOpen() && dataset_.next();
}

bool DatasetPipeline::sourceHasRecord() const {
    return dataset_.isOpen() && dataset_.bookmark() != 0;
}

}  // namespace report
