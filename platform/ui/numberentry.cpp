/*
 * Keeps a line edit and a data field in step through a FieldLink: the link's changed signal
 * reloads the text, and each user edit is checked and, when it passes, written straight into the
 * field. A failing edit restores the value the field held when the typing began and keeps the
 * reason in rejection_, said once on leaving the control or again on confirmStored.
 */
#include "platform/ui/numberentry.h"

#include "platform/ui/fieldlink.h"
#include "platform/ui/messageservice.h"

#include <QFocusEvent>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <cmath>

namespace ui {

NumberEntry::NumberEntry(QWidget* parent) : QLineEdit(parent), link_(new FieldLink(this)) {
    setMaxLength(24);
    connect(link_, &FieldLink::changed, this, &NumberEntry::load);
    // textEdited fires only for the user's edits, not for setText, so load writing the field's
    // text back does not come round here again.
    connect(this, &QLineEdit::textEdited, this, &NumberEntry::onTextEdited);
}

void NumberEntry::setCaption(const QString& caption) {
    caption_ = caption.trimmed();
    if (caption_.endsWith(QLatin1Char(':'))) caption_.chop(1);
}

NumberEntry::Check NumberEntry::check(const QString& text) const {
    Check check;
    const QString t = text.trimmed();
    if (whole_) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        bool ok = false;
        // Only unsigned ASCII digits, at most 18 so the number fits qint64; an empty text fails
        // here.
        const qint64 n = digits.match(t).hasMatch() ? t.toLongLong(&ok) : 0;
        if (ok && n >= minimum_ && n <= maximum_) {
            check.ok = true;
            check.value = n;
        } else {
            check.message = QStringLiteral("%1 must be a whole number from %2 to %3. \"%4\" is not stored.")
                                .arg(caption_)
                                .arg(minimum_)
                                .arg(maximum_)
                                .arg(t);
        }
    } else {
        // An empty text passes and stores 0.0; other text is read with the C locale, so the point
        // is always '.'.
        bool ok = t.isEmpty();
        const double d = t.isEmpty() ? 0.0 : QLocale::c().toDouble(t, &ok);
        if (ok && std::isfinite(d)) {
            check.ok = true;
            check.value = d;
        } else {
            check.message =
                QStringLiteral("%1 must be a number, such as 1500.00. \"%2\" is not stored.").arg(caption_, t);
        }
    }
    return check;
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
        // before_ is taken on the first edit only: with 10 stored, typing 105 stores 105, then 10x
        // puts back 10, not 105.
        before_ = link_->value();
    }
    // Each edit makes the next leaving say its reason again.
    warned_ = false;
    const Check check = this->check(text);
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
    if (MessageService* messages = link_->messageService()) messages->show(MessageType::Error, rejection_, Button::Ok);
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
            // Skips a control that was deleted, corrected or given the focus back before the
            // queued call ran.
            if (self && !self->rejection_.isEmpty() && !self->hasFocus()) self->warn();
        },
        Qt::QueuedConnection);
}

}  // namespace ui

#include "moc_numberentry.cpp"
