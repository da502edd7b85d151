/*
 * Editable combo bound through a FieldLink. Each change of the edit text is written to the field
 * at once, unless it comes from loading or the box is read-only. The link's change signal brings
 * the field's text back through load. loading_ is raised around clear, addItems and the index and
 * text changes of load, so that none of these is written back.
 */
#include "dbcombobox.h"

#include "comboentry.h"
#include "fieldlink.h"
#include "textstart.h"
#include "uppercasevalidator.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace ui {

DbComboBox::DbComboBox(QWidget* parent) : QComboBox(parent), link_(new FieldLink(this)) {
    // Typing completes from the items; the completer comes when the box is first used.
    ComboEntry::makeEditable(this);
    ComboEntry::completeItemsWhenUsed(this);
    // NoInsert keeps typed text out of the item list; the text goes only into the field.
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setValidator(new UpperCaseValidator(this));
    TextStart::install(lineEdit(), this);
    connect(link_, &FieldLink::changed, this, &DbComboBox::load);
    connect(this, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!loading_ && !isReadOnly()) link_->setText(text);
    });
}

void DbComboBox::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    // A length set through setMaxLength takes precedence over the field's width; a width of 0 or
    // less sets no limit.
    if (!maxLengthSet_ && link_->maxLength() > 0) lineEdit()->setMaxLength(link_->maxLength());
    load();
}

void DbComboBox::setItems(const QStringList& items) {
    loading_ = true;
    clear();
    addItems(items);
    loading_ = false;
    load();
}

void DbComboBox::setUpperCase(bool upper) {
    upper_ = upper;
    // The old validator is deleted only after the new one is set, so the line edit never points at
    // a deleted validator.
    const QValidator* old = lineEdit()->validator();
    lineEdit()->setValidator(upper ? new UpperCaseValidator(this) : nullptr);
    delete old;
}

void DbComboBox::setMaxLength(int length) {
    maxLengthSet_ = true;
    lineEdit()->setMaxLength(length);
}

void DbComboBox::setHint(const QString& hint) {
    setToolTip(hint);
    setStatusTip(hint);
}

void DbComboBox::setReadOnly(bool readOnly) {
    lineEdit()->setReadOnly(readOnly);
    link_->setReadOnly(readOnly);
}

bool DbComboBox::isReadOnly() const {
    return lineEdit()->isReadOnly();
}

void DbComboBox::showPopup() {
    // A read-only box never drops down its list, so no item can be chosen into it.
    if (!isReadOnly()) QComboBox::showPopup();
}

void DbComboBox::load() {
    const QString text = link_->text();
    // Text already shown is left alone. Typing writes the text and then reloads that same text, so
    // the edit is not disturbed.
    if (text == currentText()) {
        TextStart::show(lineEdit());
        return;
    }
    loading_ = true;
    // The flags find only an item exactly equal to the text; with none, index -1 clears the
    // selection and setEditText still shows the text.
    const int i = findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    setCurrentIndex(i);
    setEditText(text);
    loading_ = false;
    TextStart::show(lineEdit());
}

void DbComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // Focus that moves to the box's own popup is not a real leave; any other loss reloads, so text
    // the field did not take is replaced by what the field holds.
    if (event->reason() == Qt::PopupFocusReason) return;
    load();
    TextStart::show(lineEdit());
}

}  // namespace ui

#include "moc_dbcombobox.cpp"
