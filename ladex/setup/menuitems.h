// The named items of a screen's menu bar.
#pragma once

#include <QAction>
#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QString>
#include <QWidget>
#include <functional>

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

// Hides a menu item whose keys still run it. A hidden action takes no keys, so a shortcut of the
// window stands in for it.
inline void hideKeepingKeys(QWidget& window, QAction* item) {
    item->setVisible(false);
    auto* keys = new QShortcut(item->shortcut(), &window);
    keys->setObjectName(item->objectName() + QStringLiteral("Keys"));
    keys->setContext(Qt::WindowShortcut);
    QObject::connect(keys, &QShortcut::activated, item, &QAction::trigger);
}

// The Help menu a screen ends with: "&Help" (Help1) and "&About..." (About1), each running its
// handler when one is given.
inline void addHelpMenu(QWidget& window, QHash<QString, QAction*>& items, QMenuBar* bar, std::function<void()> help,
                        std::function<void()> about) {
    QMenu* menu = bar->addMenu(QStringLiteral("&Help"));
    QObject::connect(addMenuItem(window, items, menu, "Help1", QStringLiteral("&Help")), &QAction::triggered, &window,
                     [help] {
                         if (help) help();
                     });
    QObject::connect(addMenuItem(window, items, menu, "About1", QStringLiteral("&About...")), &QAction::triggered,
                     &window, [about] {
                         if (about) about();
                     });
}

}  // namespace ladex
