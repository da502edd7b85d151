#include "textstart.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

namespace ui {

namespace {

const char* const kParked = "bolTextParked";
const char* const kOwner = "bolTextOwner";

class TextStartFilter : public QObject {
public:
    TextStartFilter(QLineEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!edit_ || !edit_->property(kParked).toBool()) return false;
        switch (event->type()) {
            case QEvent::FocusIn:
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) break;
                [[fallthrough]];
            case QEvent::KeyPress:
            case QEvent::InputMethod:
                if (!edit_->hasSelectedText()) edit_->end(false);
                break;
            case QEvent::MouseButtonPress:
                break;
            default:
                return false;
        }
        edit_->setProperty(kParked, false);
        return false;
    }

private:
    QPointer<QLineEdit> edit_;
};

}  // namespace

void TextStart::install(QLineEdit* edit, QWidget* owner) {
    auto* filter = new TextStartFilter(edit);
    edit->installEventFilter(filter);
    if (owner) {
        owner->installEventFilter(filter);
        edit->setProperty(kOwner, QVariant::fromValue(static_cast<QObject*>(owner)));
    }
}

void TextStart::show(QLineEdit* edit) {
    const auto* owner = qobject_cast<QWidget*>(edit->property(kOwner).value<QObject*>());
    if (edit->hasFocus() || (owner && owner->hasFocus())) return;
    edit->setCursorPosition(0);
    edit->setProperty(kParked, true);
}

}  // namespace ui
