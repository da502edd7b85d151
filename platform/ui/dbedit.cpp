#include "dbedit.h"

#include "fieldlink.h"
#include "fieldtext.h"
#include "numbervalidator.h"
#include "textstart.h"
#include "uppercasevalidator.h"

#include <QFocusEvent>
#include <QPointer>

namespace ui {

namespace {
constexpr int kUnlimited = 32767;  // QLineEdit's own maximum
}

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), link_(new FieldLink(this)) {
    connect(link_, &FieldLink::changed, this, &DbEdit::load);
    // The field's type is known once the dataset is open.
    connect(link_, &DataLink::activeChanged, this, &DbEdit::applyValidator);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onTextEdited);
    TextStart::install(this);
    applyValidator();
}

void DbEdit::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    const int width = link_->maxLength();
    if (maxLength() == kUnlimited && width > 0) setMaxLength(width);
    applyValidator();
    load();
}

void DbEdit::setUpperCase(bool upper) {
    upper_ = upper;
    applyValidator();
}

void DbEdit::applyValidator() {
    const QValidator* old = validator();
    const tables::FieldDef def = link_->fieldDef();
    if (FieldText::isNumeric(def.type) && link_->hasField()) {
        if (const auto* number = qobject_cast<const NumberValidator*>(old);
            number && number->field().type == def.type && number->field().decimals == def.decimals)
            return;
        setValidator(new NumberValidator(def, this));
    } else if (upper_) {
        if (qobject_cast<const UpperCaseValidator*>(old)) return;
        setValidator(new UpperCaseValidator(this));
    } else {
        setValidator(nullptr);
    }
    delete old;
}

void DbEdit::setHint(const QString& hint) {
    setToolTip(hint);
    setStatusTip(hint);
}

void DbEdit::onTextEdited(const QString& text) {
    if (isReadOnly()) return;
    if (!typing_) {
        typing_ = true;
        before_ = link_->value();
    }
    QString error;
    if (link_->setText(text, &error) || !link_->canModify() || !link_->hasField()) {
        rejection_.clear();
        return;
    }
    // The record could not be written: its reason was shown and the edit shows the stored value.
    if (link_->refused()) return;
    rejection_ = error;
    // The field does not keep a value the screen no longer shows: it holds what it held before
    // the typing began until the text on screen is one it can hold.
    if (link_->value() != before_) link_->setValue(before_);
}

void DbEdit::load() {
    rejection_.clear();
    typing_ = false;
    const QString text = link_->text();
    if (text != this->text()) setText(text);
    TextStart::show(this);
}

void DbEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason) return;
    typing_ = false;
    if (rejection_.isEmpty()) {
        load();
        TextStart::show(this);
        return;
    }
    // The text stays for the user to correct; the message comes once the focus has settled.
    TextStart::show(this);
    QPointer<DbEdit> self(this);
    const QString message = rejection_;
    QMetaObject::invokeMethod(
        this,
        [self, message] {
            if (self) self->link_->report(message);
        },
        Qt::QueuedConnection);
}

}  // namespace ui

#include "moc_dbedit.cpp"
