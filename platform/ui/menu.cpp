/*
 * Turns menu declarations into Qt actions: the MenuItem modifiers return altered copies so they
 * chain, the free functions make commands, separators and submenus, and MenuBuilder walks the
 * declaration tree recursively into a menu bar. Every action passes through finish, which names it
 * and records it in the builder's shared name table, so a screen can look up any named item after
 * building. Handlers are connected with the window as context, so they stop firing once the window
 * is destroyed.
 */
#include "platform/ui/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QWidget>

namespace ui {

// Each modifier works on a copy and leaves this item untouched, so one declaration can be reused,
// e.g. command(...).hidden().withHint(text).
MenuItem MenuItem::withHint(const QString& text) const {
    MenuItem item = *this;
    item.hint = text;
    return item;
}

MenuItem MenuItem::hidden() const {
    MenuItem item = *this;
    item.visible = false;
    return item;
}

MenuItem MenuItem::hiddenAndDisabled() const {
    MenuItem item = *this;
    item.visible = false;
    item.enabled = false;
    return item;
}

MenuItem MenuItem::keepingKeys() const {
    MenuItem item = *this;
    item.hiddenKeepingKeys = true;
    return item;
}

MenuItem MenuItem::withCheck() const {
    MenuItem item = *this;
    item.checkable = true;
    return item;
}

MenuItem MenuItem::keysOnlyOnItem() const {
    MenuItem item = *this;
    item.keysOnItemOnly = true;
    return item;
}

MenuItem command(const QString& name, const QString& caption, const QKeySequence& keys, std::function<void()> handler) {
    MenuItem item;
    item.name = name;
    item.caption = caption;
    item.keys = keys;
    item.handler = std::move(handler);
    return item;
}

MenuItem command(const QString& name, const QString& caption, std::function<void()> handler) {
    return command(name, caption, QKeySequence(), std::move(handler));
}

MenuItem separator(const QString& itemName) {
    MenuItem item;
    item.kind = MenuItem::Kind::Separator;
    // An empty itemName leaves the separator unnamed, so finish does not record it; "Save" gives
    // "SaveSep".
    if (!itemName.isEmpty()) item.name = itemName + QStringLiteral("Sep");
    return item;
}

MenuItem submenu(const QString& name, const QString& caption, Menu items) {
    MenuItem item;
    item.kind = MenuItem::Kind::Submenu;
    item.name = name;
    item.caption = caption;
    item.items = std::move(items);
    return item;
}

MenuItem helpMenu(std::function<void()> help, std::function<void()> about) {
    // Wraps each handler so that an empty one makes its item do nothing instead of calling an
    // empty std::function.
    auto run = [](std::function<void()> handler) {
        return [handler] {
            if (handler) handler();
        };
    };
    return submenu({}, QStringLiteral("&Help"),
                   {command(QStringLiteral("Help1"), QStringLiteral("&Help"), run(std::move(help))),
                    command(QStringLiteral("About1"), QStringLiteral("&About..."), run(std::move(about)))});
}

namespace {
// A function-local static: one about box for the whole program, empty until setProgramAbout is
// called.
std::function<void()>& programAbout() {
    static std::function<void()> show;
    return show;
}
}  // namespace

void setProgramAbout(std::function<void()> show) {
    programAbout() = std::move(show);
}

void showProgramAbout() {
    if (programAbout()) programAbout()();
}

MenuItem aboutCommand(const QString& name, const QString& caption) {
    // The lambda looks up the about box only when chosen, so commands built before setProgramAbout
    // still show it.
    return command(name, caption, [] { showProgramAbout(); });
}

MenuBuilder::MenuBuilder(QWidget& window, QHash<QString, QAction*>& items, Keys keys)
    : window_(window), items_(items), keys_(keys) {}

void MenuBuilder::build(QMenuBar* bar, const Menu& menus) {
    for (const MenuItem& item : menus) {
        switch (item.kind) {
            case MenuItem::Kind::Submenu:
                addMenu(bar, item);
                break;
            case MenuItem::Kind::Separator:
                finish(bar->addSeparator(), item);
                break;
            case MenuItem::Kind::Command: {
                // A command on the bar itself runs its handler as a menu's command does.
                QAction* a = bar->addAction(item.caption);
                if (item.handler) QObject::connect(a, &QAction::triggered, &window_, [h = item.handler] { h(); });
                finish(a, item);
                break;
            }
        }
    }
}

QMenu* MenuBuilder::addMenu(QMenuBar* bar, const MenuItem& menu) {
    QMenu* m = bar->addMenu(menu.caption);
    finish(m->menuAction(), menu);
    addItems(m, menu.items);
    return m;
}

void MenuBuilder::addItems(QMenu* menu, const Menu& items) {
    for (const MenuItem& item : items) add(menu, item);
}

QAction* MenuBuilder::add(QMenu* menu, const MenuItem& item) {
    switch (item.kind) {
        case MenuItem::Kind::Separator:
            return finish(menu->addSeparator(), item);
        case MenuItem::Kind::Submenu: {
            QMenu* sub = menu->addMenu(item.caption);
            finish(sub->menuAction(), item);
            addItems(sub, item.items);
            return sub->menuAction();
        }
        case MenuItem::Kind::Command:
            break;
    }
    QAction* a = menu->addAction(item.caption);
    a->setShortcut(item.keys);
    // keysOnItemOnly narrows the keys to Qt::WidgetShortcut, leaving them free for another widget
    // of the window; otherwise they work anywhere in the window.
    a->setShortcutContext(item.keysOnItemOnly ? Qt::WidgetShortcut : Qt::WindowShortcut);
    // Adding the action to the window lets its keys fire where the menu bar does not take them,
    // such as in a dialog.
    if (keys_ == Keys::Window) window_.addAction(a);
    if (item.checkable) a->setCheckable(true);
    if (item.handler) QObject::connect(a, &QAction::triggered, &window_, [h = item.handler] { h(); });
    finish(a, item);
    if (item.hiddenKeepingKeys) hideKeepingKeys(window_, a);
    return a;
}

QAction* MenuBuilder::finish(QAction* action, const MenuItem& item) {
    if (!item.name.isEmpty()) {
        action->setObjectName(item.name);
        // QHash::insert replaces an earlier entry, so of two items with one name the table keeps
        // the later.
        items_.insert(item.name, action);
    }
    if (!item.hint.isEmpty()) action->setStatusTip(item.hint);
    if (!item.visible) action->setVisible(false);
    if (!item.enabled) action->setEnabled(false);
    return action;
}

void hideKeepingKeys(QWidget& window, QAction* item) {
    item->setVisible(false);
    // Parented to the window, which owns it; it copies the action's current keys, so a later
    // change to the action's shortcut does not reach it.
    auto* keys = new QShortcut(item->shortcut(), &window);
    keys->setObjectName(item->objectName() + QStringLiteral("Keys"));
    keys->setContext(Qt::WindowShortcut);
    QObject::connect(keys, &QShortcut::activated, item, &QAction::trigger);
}

}  // namespace ui
