#include "numberentry.h"

#include "questionnaire.h"

#include "platform/ui/fieldlink.h"
#include "platform/ui/messageservice.h"

#include <QFocusEvent>
#include <QPointer>

namespace setupquiz {

NumberEntry::NumberEntry(const Control& row, ui::MessageService& messages, QWidget* parent)
    : QLineEdit(parent), row_(row), messages_(messages), link_(new ui::FieldLink(this)) {
    setMaxLength(24);
    connect(link_, &ui::FieldLink::changed, this, &NumberEntry::load);
    connect(this, &QLineEdit::textEdited, this, &NumberEntry::onTextEdited);
}

void NumberEntry::setDataField(tables::Dataset* dataset, const QString& field) {
    link_->setDataField(dataset, field);
    load();
}

void NumberEntry::load() {
    rejection_.clear();
    typing_ = false;
    const QString text = link_->text();
    if (text != this->text()) setText(text);
}

void NumberEntry::onTextEdited(const QString& text) {
    if (!link_->hasField()) return;
    if (!typing_) {
        typing_ = true;
        before_ = link_->value();
    }
    warned_ = false;
    const Questionnaire::NumberCheck check = Questionnaire::checkNumber(row_, text);
    if (check.ok) {
        rejection_.clear();
        if (link_->value() != check.value) link_->setValue(check.value);
        return;
    }
    rejection_ = check.message;
    // The field keeps what it held before the typing began until the text is a number it takes.
    if (link_->value() != before_) link_->setValue(before_);
}

bool NumberEntry::confirmStored() {
    if (rejection_.isEmpty()) {
        typing_ = false;  // the answer is settled: a later typing starts from it
        return true;
    }
    warned_ = false;  // asked for: said again
    warn();
    setFocus();
    return false;
}

void NumberEntry::warn() {
    if (warned_) return;
    warned_ = true;
    messages_.show(ui::MessageType::Error, rejection_, ui::Button::Ok);
}

void NumberEntry::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup or another window (a message box) taking the focus is no leaving of the control.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) return;
    if (rejection_.isEmpty()) {
        load();
        return;
    }
    // The message comes once the focus has settled; the text stays for the user to correct.
    QPointer<NumberEntry> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self && !self->rejection_.isEmpty() && !self->hasFocus()) self->warn();
        },
        Qt::QueuedConnection);
}

}  // namespace setupquiz
