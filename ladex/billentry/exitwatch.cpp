#include "ladex/billentry/exitwatch.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace ladex {

namespace {

class ExitFilter : public QObject {
public:
    ExitFilter(QObject* parent, std::function<void()> step) : QObject(parent), step_(std::move(step)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // A control the program disables or hides while it has the focus was not left by the user:
            // its exit step (a fill, the add-new question) does not run.
            auto* widget = qobject_cast<QWidget*>(watched);
            const bool taken = widget && (!widget->isEnabled() || !widget->isVisible());
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason && !running_ && !taken) {
                running_ = true;
                step_();
                running_ = false;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> step_;
    bool running_ = false;
};

}  // namespace

void onExit(QWidget* control, std::function<void()> step) {
    // An editable combo passes its focus events through its line edit.
    QWidget* watched = control;
    if (auto* combo = qobject_cast<QComboBox*>(control); combo && combo->lineEdit()) watched = combo;
    watched->installEventFilter(new ExitFilter(control, std::move(step)));
}

}  // namespace ladex
