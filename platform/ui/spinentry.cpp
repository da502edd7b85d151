/*
 * Binds a QSpinBox to a field through a FieldLink. A change to the field reloads the box through
 * load(), and a value spun in the box is written to the field through write().
 */
#include "platform/ui/spinentry.h"

#include "platform/ui/fieldlink.h"

namespace ui {

SpinEntry::SpinEntry(int minimum, int maximum, QWidget* parent) : QSpinBox(parent), link_(new FieldLink(this)) {
    setRange(minimum, maximum);
    connect(link_, &FieldLink::changed, this, &SpinEntry::load);
    connect(this, &QSpinBox::valueChanged, this, &SpinEntry::write);
}

void SpinEntry::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    load();
}

void SpinEntry::load() {
    // Signals are blocked so that showing the field's value does not write it back. With no field
    // bound, the box shows its minimum.
    const QSignalBlocker quiet(this);
    setValue(link_->hasField() ? link_->value().toInt() : minimum());
}

void SpinEntry::write(int value) {
    if (!link_->hasField()) return;
    // A null field is always written. Any other field is written only when its whole-number value
    // differs from the one spun to.
    if (link_->value().isNull() || link_->value().toInt() != value) link_->setValue(value);
}

}  // namespace ui

#include "moc_spinentry.cpp"
