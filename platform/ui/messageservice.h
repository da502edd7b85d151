// Every message box of the system goes through one service, so tests can script the answers.
#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ui {

enum class MessageType { None, Information, Warning, Error, Confirmation };

enum class Button { None = 0, Ok = 1, Cancel = 2, Yes = 4, No = 8, Abort = 16, Retry = 32, Ignore = 64 };
Q_DECLARE_FLAGS(Buttons, Button)
Q_DECLARE_OPERATORS_FOR_FLAGS(Buttons)

class MessageService {
public:
    virtual ~MessageService() = default;
    // Shows a modal message and returns the button pressed. An empty caption shows the
    // application's title.
    virtual Button show(MessageType type, const QString& text, Buttons buttons, const QString& caption = {}) = 0;

    Button information(const QString& text) { return show(MessageType::Information, text, Button::Ok); }
    Button error(const QString& text) { return show(MessageType::Error, text, Button::Ok); }
    bool confirm(const QString& text) {
        return show(MessageType::Confirmation, text, Button::Yes | Button::No) == Button::Yes;
    }
};

// Real message boxes (QMessageBox).
class DialogMessageService : public MessageService {
public:
    Button show(MessageType type, const QString& text, Buttons buttons, const QString& caption = {}) override;
};

// For tests: records every message and answers from a script in order; an unscripted message
// answers with the first button offered of Ok, Yes, Cancel, No.
class ScriptedMessageService : public MessageService {
public:
    struct Shown {
        MessageType type;
        QString text;
        Buttons buttons;
        QString caption;
    };
    Button show(MessageType type, const QString& text, Buttons buttons, const QString& caption = {}) override;
    void answer(Button button) { script_.push_back(button); }
    const std::vector<Shown>& shown() const { return shown_; }
    QStringList texts() const;

private:
    std::vector<Button> script_;
    std::size_t next_ = 0;
    std::vector<Shown> shown_;
};

}  // namespace ui
