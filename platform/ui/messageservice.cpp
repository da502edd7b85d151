/*
 * Maps the service's Button flags onto QMessageBox buttons through one table, used both ways: to
 * build the offered set and to turn the pressed button back. DialogMessageService shows a real
 * modal box; ScriptedMessageService records each message and answers from its queue, falling back
 * to a fixed preference order, so tests run without a window.
 */
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

struct ButtonPair {
    Button ours;
    QMessageBox::StandardButton qt;
};

// Order matters: the scripted fallback for Abort, Retry and Ignore picks the first of them in this
// table.
constexpr ButtonPair kButtons[] = {
    {Button::Ok, QMessageBox::Ok},         {Button::Cancel, QMessageBox::Cancel}, {Button::Yes, QMessageBox::Yes},
    {Button::No, QMessageBox::No},         {Button::Abort, QMessageBox::Abort},   {Button::Retry, QMessageBox::Retry},
    {Button::Ignore, QMessageBox::Ignore},
};

// A message always offers at least one button.
Buttons offered(Buttons buttons) {
    return buttons ? buttons : Buttons(Button::Ok);
}

QMessageBox::Icon iconFor(MessageType type) {
    switch (type) {
        case MessageType::None:
            return QMessageBox::NoIcon;
        case MessageType::Information:
            return QMessageBox::Information;
        case MessageType::Warning:
            return QMessageBox::Warning;
        case MessageType::Error:
            return QMessageBox::Critical;
        case MessageType::Confirmation:
            return QMessageBox::Question;
    }
    // Reached only for a value outside the enum's listed ones.
    return QMessageBox::NoIcon;
}

}  // namespace

Button DialogMessageService::show(MessageType type, const QString& text, Buttons buttons, const QString& caption) {
    QMessageBox::StandardButtons standard;
    for (const ButtonPair& pair : kButtons) {
        if (offered(buttons).testFlag(pair.ours)) standard |= pair.qt;
    }
    const QString title = caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption;
    // Parented to the active window, or to none when no window is active.
    QMessageBox box(iconFor(type), title, text, standard, QApplication::activeWindow());
    // Messages quote data the user typed (names, addresses): never read them as markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    // A button not in the table, or no clicked button at all, maps to Button::None.
    const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
    for (const ButtonPair& pair : kButtons) {
        if (pair.qt == pressed) return pair.ours;
    }
    return Button::None;
}

Button ScriptedMessageService::show(MessageType type, const QString& text, Buttons buttons, const QString& caption) {
    shown_.push_back({type, text, buttons, caption});
    // Scripted answers are used in order, one per message, whatever it says; an answer the message
    // does not offer is only warned about and still returned.
    if (next_ < script_.size()) {
        const Button answer = script_[next_++];
        if (!offered(buttons).testFlag(answer))
            qWarning("ScriptedMessageService: scripted answer %d is not offered by \"%s\"", int(answer),
                     qPrintable(text));
        return answer;
    }
    // Example: Yes|No answers Yes; Cancel|No answers Cancel; no buttons counts as Ok.
    for (const Button b : {Button::Ok, Button::Yes, Button::Cancel, Button::No}) {
        if (offered(buttons).testFlag(b)) return b;
    }
    // Only Abort, Retry or Ignore offered: the first of those, as the dialog lists them.
    for (const ButtonPair& pair : kButtons) {
        if (buttons.testFlag(pair.ours)) return pair.ours;
    }
    return Button::None;
}

QStringList ScriptedMessageService::texts() const {
    QStringList out;
    for (const Shown& s : shown_) out << s.text;
    return out;
}

}  // namespace ui
