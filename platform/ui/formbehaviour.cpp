/*
 * Makes Enter act as Tab in a form's entry controls, tints a control's base colour while it has
 * the focus, and passes a message service to every data link under a form. `enterMovesFocus`
 * installs one application-wide filter per form. That filter acts only on an unmodified Enter
 * whose receiver is the focused control inside the form, is an entry control, has not opted out
 * through `keepOwnEnter`, and is not a combo with its list open. `enterMovesFocusIn` filters one
 * control directly. Both move on through `focusNext`, which sends a synthetic Tab. Dynamic
 * properties on the widgets keep repeated calls from installing a second form filter or colour
 * filter.
 */
#include "formbehaviour.h"

#include "datalink.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>

namespace ui {

namespace {

// Dynamic property names. Two mark work already done, so repeated calls install nothing more;
// `kOwnEnter` marks a control that keeps its own Enter.
const char* const kOwnEnter = "bolOwnEnter";
const char* const kColoured = "bolFocusColour";
const char* const kEnterMoves = "bolEnterMoves";

// The order of tests matters. Memos and item views are refused first, so they keep Enter. Check
// and radio boxes must be accepted before the general button test, since they are buttons too.
bool isEntryControl(const QWidget* w) {
    if (qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
        qobject_cast<const QAbstractItemView*>(w))
        return false;
    if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) return true;
    if (qobject_cast<const QAbstractButton*>(w)) return false;
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) {
        // The box inside a combo or spin box belongs to it.
        const QWidget* p = edit->parentWidget();
        return !(p && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)));
    }
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
}

// The keypad modifier is masked out, so keypad Enter counts. Enter with Shift, Ctrl or Alt does
// not.
bool isEnter(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// The control that owns a widget for focus purposes (a combo for its box).
QWidget* owningControl(QWidget* w) {
    while (w && w->focusProxy()) w = w->focusProxy();
    // This maps a combo's or spin box's inner edit to its parent. The focus widget and the
    // receiver can then be compared as the same control.
    if (w && qobject_cast<QLineEdit*>(w) && w->parentWidget() &&
        (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())))
        return w->parentWidget();
    return w;
}

// While a combo's list is showing, Enter is left to the combo so that it picks the entry.
bool popupOpen(QWidget* control) {
    const auto* combo = qobject_cast<QComboBox*>(control);
    return combo && combo->view() && combo->view()->isVisible();
}

// Enter moves on in every entry control under a form: one filter on the application that looks
// at key presses whose receiver lies in the form.
class FormEnterFilter : public QObject {
public:
    // The filter is a child of the form, so it dies with the form. Its destructor then takes it
    // off the application, unless the application is already gone.
    explicit FormEnterFilter(QWidget* form) : QObject(form), form_(form) { qApp->installEventFilter(this); }
    ~FormEnterFilter() override {
        if (qApp) qApp->removeEventFilter(this);
    }

protected:
    // The application filter sees key presses for every widget. Presses delivered to any widget
    // other than the focused control are ignored, including those passed on to its parents, so
    // Enter is handled once.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isEnter(event) || !watched->isWidgetType()) return false;
        QWidget* control = owningControl(static_cast<QWidget*>(watched));
        if (!control || control != owningControl(QApplication::focusWidget())) return false;
        if (!form_ || !form_->isAncestorOf(control) || control->property(kOwnEnter).toBool()) return false;
        if (!isEntryControl(control) || popupOpen(control)) return false;
        // Returning true swallows the Enter after the Tab has moved the focus.
        FormBehaviour::focusNext(control);
        return true;
    }

private:
    QPointer<QWidget> form_;
};

class ControlEnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // This filter sits on one control only, so the form, entry-kind and opt-out tests of the form
    // filter do not apply.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!isEnter(event)) return false;
        auto* control = static_cast<QWidget*>(watched);
        if (popupOpen(control)) return false;
        FormBehaviour::focusNext(control);
        return true;
    }
};

class FocusColourFilter : public QObject {
public:
    using QObject::QObject;

protected:
    // Returning false lets the focus event still reach the control.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
        auto* control = static_cast<QWidget*>(watched);
        // Only the enabled looks change: a disabled control keeps the style's disabled
        // background, so that it never looks editable.
        QPalette palette = control->palette();
        // The application's palette for this widget's class is used, not the control's own. The
        // control's own may still hold the focus colour, so focus-out would otherwise never
        // restore the standard base.
        const QPalette standard = QApplication::palette(control);
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            const QColor colour =
                event->type() == QEvent::FocusIn ? FormBehaviour::focusColour() : standard.color(group, QPalette::Base);
            palette.setColor(group, QPalette::Base, colour);
        }
        // The disabled base is reset to the standard, so the focus colour never shows on a
        // disabled control.
        palette.setColor(QPalette::Disabled, QPalette::Base, standard.color(QPalette::Disabled, QPalette::Base));
        control->setPalette(palette);
        return false;
    }
};

}  // namespace

// The property ensures one filter per form, however often this is called.
void FormBehaviour::enterMovesFocus(QWidget* form) {
    if (form->property(kEnterMoves).toBool()) return;
    form->setProperty(kEnterMoves, true);
    new FormEnterFilter(form);
}

void FormBehaviour::enterMovesFocusIn(QWidget* control) {
    control->installEventFilter(new ControlEnterFilter(control));
}

void FormBehaviour::keepOwnEnter(QWidget* control) {
    control->setProperty(kOwnEnter, true);
}

void FormBehaviour::focusNext(QWidget* from) {
    // The Tab is sent synchronously to the control, whose own Tab handling moves the focus.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(from, &tab);
}

// Only widgets present at the time of the call are coloured. Buttons are skipped, and so are check
// and radio boxes, even though they count as entry controls. Read-only line edits are skipped as
// well.
void FormBehaviour::focusColourForm(QWidget* form) {
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (!isEntryControl(w) || qobject_cast<QAbstractButton*>(w)) continue;
        const auto* edit = qobject_cast<QLineEdit*>(w);
        if (edit && edit->isReadOnly()) continue;
        focusColourIn(w);
    }
}

void FormBehaviour::focusColourIn(QWidget* control) {
    // The guard lets both this and `focusColourForm` be applied to the same control with only one
    // filter.
    if (control->property(kColoured).toBool()) return;
    control->setProperty(kColoured, true);
    control->installEventFilter(new FocusColourFilter(control));
}

void FormBehaviour::setMessageService(QWidget* form, MessageService* messages) {
    // `findChildren` searches the whole widget tree below the form, not just direct children.
    const QList<DataLink*> links = form->findChildren<DataLink*>();
    for (DataLink* link : links) link->setMessageService(messages);
}

}  // namespace ui
