/*
 * Check box bound through a FieldLink. load ticks it when FieldText::isChecked, given the field's
 * definition, finds that the value counts as the checked value. A click writes the checked or
 * unchecked text through the link.
 */
#include "dbcheckbox.h"

#include "fieldlink.h"
#include "fieldtext.h"

namespace ui {

DbCheckBox::DbCheckBox(QWidget* parent) : DbCheckBox(QString(), parent) {}

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), link_(new FieldLink(this)) {
    connect(link_, &FieldLink::changed, this, &DbCheckBox::load);
    connect(this, &QCheckBox::clicked, this, &DbCheckBox::write);
}

void DbCheckBox::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    load();
}

void DbCheckBox::setValues(const QString& checked, const QString& unchecked) {
    checked_ = checked;
    unchecked_ = unchecked;
    load();
}

void DbCheckBox::setReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    link_->setReadOnly(readOnly);
    // Read-only takes away mouse and focus, so the user cannot click; write still checks readOnly_
    // for clicks made in code.
    setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

bool DbCheckBox::ticks(const QVariant& value) const {
    return FieldText::isChecked(link_->fieldDef(), value, checked_);
}

void DbCheckBox::load() {
    // With no field bound the box is clear.
    setChecked(link_->hasField() && ticks(link_->value()));
}

void DbCheckBox::write(bool checked) {
    if (readOnly_) return;
    // A refused write reloads, so the box shows the stored value again instead of the user's
    // click.
    if (!link_->setText(checked ? checked_ : unchecked_)) load();
}

}  // namespace ui

#include "moc_dbcheckbox.cpp"
