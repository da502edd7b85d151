// A named set of controls and menu actions that are enabled, disabled or made read-only together
// (the status lock of a bill, the restrictions of a user level).
#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <initializer_list>

class QAction;
class QObject;
class QWidget;

namespace ui {

class WidgetGroup {
public:
    explicit WidgetGroup(const QString& name = {}) : name_(name) {}

    const QString& name() const { return name_; }
    WidgetGroup& add(QWidget* widget);
    WidgetGroup& add(QAction* action);
    WidgetGroup& add(std::initializer_list<QWidget*> widgets);
    bool contains(const QObject* member) const;
    int size() const { return int(widgets_.size() + actions_.size()); }
    QList<QWidget*> widgets() const;
    QList<QAction*> actions() const;

    void setEnabled(bool enabled);
    // Controls with a read-only mode (edits, memos, data-aware combos, check boxes, grids) take
    // it; other controls and actions are disabled instead.
    void setReadOnly(bool readOnly);
    void setVisible(bool visible);
    // True when every member is enabled.
    bool isEnabled() const;

private:
    QString name_;
    QList<QPointer<QWidget>> widgets_;
    QList<QPointer<QAction>> actions_;
};

}  // namespace ui
