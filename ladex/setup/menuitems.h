// The named items of a screen's menu bar.
#pragma once

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QWidget>

namespace ladex {

// Adds an item to `menu` under the object name `name`, keeps it in `items` by that name, and lets
// its keys work anywhere in `window`.
inline QAction* addMenuItem(QWidget& window, QHash<QString, QAction*>& items, QMenu* menu, const char* name,
                            const QString& caption, const QKeySequence& keys = {}) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setShortcut(keys);
    a->setShortcutContext(Qt::WindowShortcut);
    window.addAction(a);
    items.insert(a->objectName(), a);
    return a;
}

}  // namespace ladex
