/*
 * Keeps the beginning of a line edit's text in view while the edit is not focused. show() moves
 * the cursor to position 0 and marks the edit with a dynamic property. A filter on the edit, and
 * on its owner widget when one is given, clears that mark on the first focus-in, key press,
 * input-method or mouse-press event. Unless that event came from the mouse, the filter also moves
 * the cursor to the end. The owner is stored on the edit as a property so that show() can check
 * the owner's focus.
 */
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
    // The filter is a child of the edit, so it is destroyed with the edit.
    TextStartFilter(QLineEdit* edit) : QObject(edit), edit_(edit) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // Only these events end the parking: the many others (paints, moves, a screen's
        // opening) pass without a look at the edit's property.
        const QEvent::Type type = event->type();
        if (type != QEvent::FocusIn && type != QEvent::KeyPress && type != QEvent::InputMethod &&
            type != QEvent::MouseButtonPress)
            return false;
        if (!edit_ || !edit_->property(kParked).toBool()) return false;
        // A mouse press, or focus gained by a click, leaves the cursor where the user clicked.
        // Focus gained any other way, or typing, sends the cursor to the end, unless text is
        // selected.
        const bool toEnd =
            type != QEvent::MouseButtonPress &&
            (type != QEvent::FocusIn || static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason);
        if (toEnd && !edit_->hasSelectedText()) edit_->end(false);
        // The event is never consumed: it still reaches the edit or its owner.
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
    // While the edit or its owner has the focus the user is working in the text, so the cursor is
    // not moved.
    if (edit->hasFocus() || (owner && owner->hasFocus())) return;
    edit->setCursorPosition(0);
    edit->setProperty(kParked, true);
}

}  // namespace ui
