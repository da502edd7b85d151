/*
 * Holds widgets and actions by QPointer and sets their enabled, read-only or visible state
 * together. add() ignores null and anything already in the group, and returns the group so that
 * calls can be chained. widgets() and actions() return only the members still alive. Every setter
 * and isEnabled() goes through those two lists, so destroyed members are skipped.
 */
#include "widgetgroup.h"

#include <QAction>
#include <QMetaProperty>
#include <QWidget>

namespace ui {

WidgetGroup& WidgetGroup::add(QWidget* widget) {
    if (widget && !contains(widget)) widgets_ << widget;
    return *this;
}

WidgetGroup& WidgetGroup::add(QAction* action) {
    if (action && !contains(action)) actions_ << action;
    return *this;
}

WidgetGroup& WidgetGroup::add(std::initializer_list<QWidget*> widgets) {
    for (QWidget* w : widgets) add(w);
    return *this;
}

bool WidgetGroup::contains(const QObject* member) const {
    for (const QPointer<QWidget>& w : widgets_)
        if (w == member) return true;
    for (const QPointer<QAction>& a : actions_)
        if (a == member) return true;
    return false;
}

QList<QWidget*> WidgetGroup::widgets() const {
    QList<QWidget*> out;
    for (const QPointer<QWidget>& w : widgets_)
        if (w) out << w;
    return out;
}

QList<QAction*> WidgetGroup::actions() const {
    QList<QAction*> out;
    for (const QPointer<QAction>& a : actions_)
        if (a) out << a;
    return out;
}

void WidgetGroup::setEnabled(bool enabled) {
    for (QWidget* w : widgets()) w->setEnabled(enabled);
    for (QAction* a : actions()) a->setEnabled(enabled);
}

void WidgetGroup::setReadOnly(bool readOnly) {
    for (QWidget* w : widgets()) {
        // A widget with a writable readOnly property takes it. Any other widget is disabled while
        // read-only and enabled when read-only is cleared, even if something else had disabled it.
        const int p = w->metaObject()->indexOfProperty("readOnly");
        if (p >= 0 && w->metaObject()->property(p).isWritable())
            w->setProperty("readOnly", readOnly);
        else
            w->setEnabled(!readOnly);
    }
    // Actions have no read-only mode, so they follow the same rule as widgets without one.
    for (QAction* a : actions()) a->setEnabled(!readOnly);
}

void WidgetGroup::setVisible(bool visible) {
    for (QWidget* w : widgets()) w->setVisible(visible);
    for (QAction* a : actions()) a->setVisible(visible);
}

// An empty group, or one whose members have all been destroyed, reports enabled.
bool WidgetGroup::isEnabled() const {
    for (QWidget* w : widgets())
        if (!w->isEnabled()) return false;
    for (QAction* a : actions())
        if (!a->isEnabled()) return false;
    return true;
}

}  // namespace ui
