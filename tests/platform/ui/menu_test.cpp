// Menus declared as data: the builder makes every item under its object name in the declared
// order, with its separators, submenus, hints and check marks; a hidden item whose keys stay live
// still runs from its keys, a hidden and disabled one does not; the keys of a dialog's items work
// on the dialog itself.
#include "platform/ui/menu.h"

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Unnamed items, such as the Edit submenu and the plain separator, appear here as empty strings.
QStringList namesOf(const QList<QAction*>& actions) {
    QStringList names;
    for (QAction* a : actions) names << a->objectName();
    return names;
}

// A dialog with a menu bar built from one declaration. `items` is filled by the builder with each
// named action. The counters record how often each handler ran.
struct MenuForm {
    QDialog window;
    QMenuBar* bar = nullptr;
    QHash<QString, QAction*> items;
    int closed = 0, keyOff = 0, gone = 0, updated = 0;

    explicit MenuForm(ui::MenuBuilder::Keys keys = ui::MenuBuilder::Keys::Window) {
        auto* layout = new QVBoxLayout(&window);
        bar = new QMenuBar(&window);
        layout->setMenuBar(bar);
        // A named separator takes its name with "Sep" appended. `keepingKeys` leaves Ctrl+K live
        // while hidden, and `hiddenAndDisabled` stops Ctrl+J.
        ui::MenuBuilder(window, items, keys)
            .build(bar,
                   {ui::submenu(
                        QStringLiteral("File1"), QStringLiteral("&File"),
                        {ui::command(QStringLiteral("Close1"), QStringLiteral("&Close"), [this] { ++closed; }),
                         ui::separator(QStringLiteral("Purge1")),
                         ui::command(QStringLiteral("Purge1"), QStringLiteral("Purge"))
                             .withHint(QStringLiteral("Purge old bills")),
                         ui::separator(),
                         ui::submenu(QStringLiteral("Export1"), QStringLiteral("Export"),
                                     {ui::command(QStringLiteral("ExportCarriers1"), QStringLiteral("Carriers"))})}),
                    ui::submenu({}, QStringLiteral("&Edit"),
                                {ui::command(QStringLiteral("KeyOff1"), QStringLiteral("Key off"),
                                             QKeySequence(Qt::CTRL | Qt::Key_K), [this] { ++keyOff; })
                                     .keepingKeys(),
                                 ui::command(QStringLiteral("Gone1"), QStringLiteral("Gone"),
                                             QKeySequence(Qt::CTRL | Qt::Key_J), [this] { ++gone; })
                                     .hiddenAndDisabled(),
                                 ui::command(QStringLiteral("Filter1"), QStringLiteral("Filter row")).withCheck()}),
                    ui::separator(QStringLiteral("Update1")).hidden(),
                    ui::command(QStringLiteral("Update1"), QStringLiteral("New Version"), [this] { ++updated; }).hidden()});
    }
};

TEST(MenuBuilder, EveryItemStandsUnderItsNameInTheDeclaredOrder) {
    MenuForm form;
    // The empty name is the Edit submenu, declared without a name.
    EXPECT_EQ(namesOf(form.bar->actions()), (QStringList{"File1", "", "Update1Sep", "Update1"}));
    QMenu* file = form.items.value("File1")->menu();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(namesOf(file->actions()), (QStringList{"Close1", "Purge1Sep", "Purge1", "", "Export1"}));
    EXPECT_TRUE(form.items.value("Purge1Sep")->isSeparator());
    EXPECT_EQ(form.items.value("Purge1")->statusTip(), "Purge old bills");
    EXPECT_EQ(namesOf(form.items.value("Export1")->menu()->actions()), QStringList{"ExportCarriers1"});
    EXPECT_TRUE(form.items.value("Filter1")->isCheckable());
    EXPECT_FALSE(form.items.value("Update1")->isVisible());
    EXPECT_FALSE(form.items.value("Update1Sep")->isVisible());
    // A menu or separator without a name is not kept.
    EXPECT_EQ(form.items.size(), 11);
    form.items.value("Close1")->trigger();
    EXPECT_EQ(form.closed, 1);
    // A command on the bar itself runs its handler too.
    form.items.value("Update1")->trigger();
    EXPECT_EQ(form.updated, 1);
}

TEST(MenuBuilder, AHiddenItemRunsFromItsKeysWhileAHiddenAndDisabledOneDoesNot) {
    MenuForm form;
    QAction* keyOff = form.items.value("KeyOff1");
    EXPECT_FALSE(keyOff->isVisible());
    // The live keys of a hidden item come from a `QShortcut` on the window, named after the item
    // with "Keys" appended.
    EXPECT_NE(form.window.findChild<QShortcut*>("KeyOff1Keys"), nullptr);
    EXPECT_FALSE(form.items.value("Gone1")->isVisible());
    EXPECT_FALSE(form.items.value("Gone1")->isEnabled());
    form.window.show();
    form.window.activateWindow();
    // Shortcuts fire only in the active window, so the keys are sent after it is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form.window));
    QTest::keyClick(&form.window, Qt::Key_K, Qt::ControlModifier);
    QTest::keyClick(&form.window, Qt::Key_J, Qt::ControlModifier);
    EXPECT_EQ(form.keyOff, 1);
    EXPECT_EQ(form.gone, 0);
}

// With `Keys::Window` the actions are added to the dialog itself, so their keys work there. With
// `Keys::MenuBar` the window gets no actions.
TEST(MenuBuilder, ADialogsItemsAreItsOwnWhileAMainWindowsStayOnItsMenuBar) {
    MenuForm dialog(ui::MenuBuilder::Keys::Window);
    EXPECT_TRUE(dialog.window.actions().contains(dialog.items.value("Close1")));
    MenuForm bar(ui::MenuBuilder::Keys::MenuBar);
    EXPECT_TRUE(bar.window.actions().isEmpty());
}

}  // namespace
