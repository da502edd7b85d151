// The menus of a screen, declared as data: each item by its object name, caption, keys and handler,
// and one builder that makes the menu bar from the declaration. Tests and the screens' own tables
// find every item by its object name.
#pragma once

#include <QHash>
#include <QKeySequence>
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace ui {

struct MenuItem {
    enum class Kind { Command, Separator, Submenu };
    Kind kind = Kind::Command;
    // The item's object name. A separator is named after the item it stands before, with "Sep"
    // added; a separator or a menu without a name is not kept by name.
    QString name;
    QString caption;
    QKeySequence keys;
    std::function<void()> handler;
    QString hint;  // the status tip
    bool visible = true;
    bool enabled = true;
    // Hidden from the menu while its keys still run it.
    bool hiddenKeepingKeys = false;
    bool checkable = false;
    // Keys that work only while the item itself has the focus: another item of the window answers them.
    bool keysOnItemOnly = false;
    std::vector<MenuItem> items;  // a submenu's

    MenuItem withHint(const QString& text) const;
    MenuItem hidden() const;
    // Hidden and out of use, its keys with it.
    MenuItem hiddenAndDisabled() const;
    MenuItem keepingKeys() const;
    MenuItem withCheck() const;
    MenuItem keysOnlyOnItem() const;
};

using Menu = std::vector<MenuItem>;

// A command: `handler` runs when it is chosen or its keys are pressed.
MenuItem command(const QString& name, const QString& caption, const QKeySequence& keys = {},
                 std::function<void()> handler = {});
MenuItem command(const QString& name, const QString& caption, std::function<void()> handler);
// A separator before the item `itemName` (named itemName + "Sep"); without a name, an unnamed one.
MenuItem separator(const QString& itemName = {});
MenuItem submenu(const QString& name, const QString& caption, Menu items);
// The Help menu most screens end with: "&Help" (Help1) and "&About..." (About1).
MenuItem helpMenu(std::function<void()> help, std::function<void()> about);

// The program's about box, which every screen's Help > "&About..." shows: the program sets it once
// at start-up; until then (and in a program without one) the item does nothing.
void setProgramAbout(std::function<void()> show);
void showProgramAbout();
// "&About..." (About1 unless named otherwise), showing the program's about box.
MenuItem aboutCommand(const QString& name = QStringLiteral("About1"),
                      const QString& caption = QStringLiteral("&About..."));

// Builds menus from declarations into one window. Every named item is kept in `items` by its name.
class MenuBuilder {
public:
    // Where the keys of an item work: through the menu bar only, or also on the window itself, so
    // that a dialog answers them wherever its focus is.
    enum class Keys { MenuBar, Window };

    MenuBuilder(QWidget& window, QHash<QString, QAction*>& items, Keys keys = Keys::Window);

    // Each submenu of `menus` becomes a menu of the bar; a command or separator stands on the bar.
    void build(QMenuBar* bar, const Menu& menus);
    // One top menu; the menu is returned so that a screen can add to it later.
    QMenu* addMenu(QMenuBar* bar, const MenuItem& menu);
    // Adds the items of `items` to `menu`, submenus with theirs.
    void addItems(QMenu* menu, const Menu& items);
    QAction* add(QMenu* menu, const MenuItem& item);

private:
    QAction* finish(QAction* action, const MenuItem& item);

    QWidget& window_;
    QHash<QString, QAction*>& items_;
    Keys keys_;
};

// Hides a menu item whose keys still run it. A hidden action takes no keys, so a shortcut of the
// window (named after the item, with "Keys" added) stands in for it.
void hideKeepingKeys(QWidget& window, QAction* item);

}  // namespace ui
