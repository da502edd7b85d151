/*
 * Binds a spin box to an integer field. Scrolls and data changes reload the value with the box's
 * signals blocked. A spun value is written only when it differs from the stored one, putting a
 * browsing record into edit first.
 */
#include "platform/ui/dbspinbox.h"

#include "platform/tables/dataset.h"

namespace ui {

DbSpinBox::DbSpinBox(QWidget* parent) : QSpinBox(parent) {}

void DbSpinBox::setDataField(tables::Dataset* dataset, const QString& field) {
    dataset_ = dataset;
    field_ = field;
    connect(dataset, &tables::Dataset::afterScroll, this, &DbSpinBox::load);
    connect(dataset, &tables::Dataset::dataChange, this, &DbSpinBox::load);
    connect(this, &QSpinBox::valueChanged, this, &DbSpinBox::write);
}

void DbSpinBox::load() {
    if (!dataset_->isOpen()) return;
    // Blocking signals keeps setValue from firing valueChanged, which would write the loaded value
    // straight back.
    const QSignalBlocker block(this);
    setValue(int(dataset_->asInt(field_)));
}

void DbSpinBox::write(int value) {
    // Nothing is written to a closed or empty dataset, or when the value is unchanged.
    if (!dataset_->isOpen() || dataset_->isEmpty() || dataset_->asInt(field_) == value) return;
    if (dataset_->state() == tables::Dataset::State::Browse) dataset_->edit();
    dataset_->setValue(field_, value);
}

}  // namespace ui

#include "moc_dbspinbox.cpp"
