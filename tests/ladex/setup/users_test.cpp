// The users screen over a seeded folder: its controls, a new user whose password is kept as a
// hash and who then logs in, a password typed for a user that every way of moving on stores (a
// second program then logs in with it), the refusal of a name another user has, a close whose post
// is refused keeping the screen open, deleting with its question, the failures when the shipper
// tables cannot be opened; and clear passwords of an older users table that are hashed by the
// start-up and still log in.
#include "common/codes.h"
#include "common/passwords.h"
#include "ladex/masterdata/masterrules.h"
#include "ladex/setup/tfmusers.h"
#include "ladex/setup/userrules.h"
#include "ladex/startup/login.h"
#include "platform/system/settings.h"
#include "platform/tables/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgridmodel.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/messageservice.h"
#include "tests/ladex/startup/upgradefixtures.h"
#include "tests/support/seededfolder.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using ladex::Tfmusers;
using ladex::UserRules;

namespace {

class NoMainWindow : public ladex::LoginView {
public:
    void setStatusText(const QString& text) override { status = text; }
    void setEditRed(Edit, bool) override {}
    void focusEdit(Edit) override {}
    void prcSetDisplay() override {}
    void applyUserLevel(const QString&) override {}
    void showMainModal() override { ++mainShown; }
    QString status;
    int mainShown = 0;
};

// Whether the log-in lets this user in, as a fresh start would.
bool logsIn(ladex::TDM& dm, const QString& name, const QString& password, QString* level = nullptr) {
    ladex::ProgramState state;
    NoMainWindow view;
    ladex::LoginRules rules(state, dm, view);
    try {
        rules.btnEnterClick(name, password);
    } catch (const ladex::ProgramEnd&) {
        if (level) *level = state.UserLevel;
        return view.mainShown == 1;
    }
    return false;
}

// What a second program makes of a log-in over the folder: "in <level>" or "refused <status>".
std::string loginElsewhere(const QString& folder, const QString& name, const QString& password) {
    QProcess other;
    other.start(QStringLiteral(USERS_PROBE), {QStringLiteral("login"), folder, name, password});
    if (!other.waitForFinished(60000) || other.exitCode() != 0)
        return "failed: " + other.readAllStandardError().toStdString();
    return other.readAllStandardOutput().trimmed().toStdString();
}

class UsersScreen : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        dm.dbctrl.open();
        dm.dbflpw.setIndexName("UNAME");
        dm.dbflpw.open();
        context.dm = &dm;
        context.messages = &messages;
    }
    void TearDown() override {
        screen.reset();
        dm.disconnect();
    }

    void open() {
        screen = std::make_unique<Tfmusers>(context);
        screen->show();
    }
    QLineEdit* edit(const char* name) const { return qobject_cast<QLineEdit*>(screen->control(name)); }
    QComboBox* combo(const char* name) const { return qobject_cast<QComboBox*>(screen->control(name)); }
    void choose(const char* name, int index) {
        combo(name)->setCurrentIndex(index);
        emit combo(name)->activated(index);
    }
    // Stores a user with a password, as an earlier session of the screen left it.
    void storeUser(const QString& name, const QString& password, const QString& level) {
        tables::Dataset& users = dm.dbflpw;
        if (users.locate({"UNAME"}, {name}))
            users.edit();
        else
            users.append();
        users.setValue("UNAME", name);
        users.setValue("UPW", common::hashPassword(password));
        users.setValue("ULVL", level);
        users.post();
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    ladex::UsersContext context;
    std::unique_ptr<Tfmusers> screen;
};

TEST_F(UsersScreen, showsItsControlsMenusAndTheShipperLookup) {
    open();
    EXPECT_EQ(screen->windowTitle(), "Maintain Users ");
    QStringList levels;
    for (int i = 0; i < combo("eaccesslevel")->count(); ++i) levels << combo("eaccesslevel")->itemText(i);
    EXPECT_EQ(levels, UserRules::levelEntries());
    EXPECT_EQ(levels, (QStringList{"A - Administrator", "U - User", "L - Limited User", "V - View Only"}));
    // The shipper list: every shipper of the shipper query, three columns, the number first.
    QComboBox* shipper = combo("edftShipper");
    EXPECT_EQ(shipper->count(), dm.dbctrl.recordCount());
    EXPECT_EQ(shipper->model()->columnCount(), 3);
    EXPECT_EQ(shipper->model()->headerData(0, Qt::Horizontal).toString(), "Ship#");
    EXPECT_EQ(shipper->model()->headerData(1, Qt::Horizontal).toString(), "Shipper Name");
    EXPECT_EQ(shipper->model()->headerData(2, Qt::Horizontal).toString(), "Address 1");
    EXPECT_TRUE(dm.qryCtrl.isOpen());
    const std::pair<const char*, QKeySequence> shortcuts[] = {
        {"NewUser1", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"DeleteUser1", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {"ShowPasswords1", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V)},
    };
    for (const auto& [item, keys] : shortcuts) EXPECT_EQ(screen->menuItem(item)->shortcut(), keys) << item;
    // The stored hash is never shown: the password edit starts empty, characters hidden.
    ASSERT_FALSE(dm.dbflpw.asString("UPW").isEmpty());
    EXPECT_TRUE(edit("epassword")->text().isEmpty());
    EXPECT_EQ(edit("epassword")->echoMode(), QLineEdit::Password);
    screen->menuItem("ShowPasswords1")->trigger();
    EXPECT_EQ(edit("epassword")->echoMode(), QLineEdit::Normal);
    EXPECT_TRUE(edit("epassword")->text().isEmpty());
    EXPECT_EQ(combo("eaccesslevel")->currentText(), "A - Administrator");
    // Closing posts nothing that was not changed and closes the shipper query.
    screen->close();
    EXPECT_FALSE(dm.qryCtrl.isOpen());
}

TEST_F(UsersScreen, aNewUsersPasswordIsKeptAsAHashAndLogsIn) {
    open();
    screen->NewUser();
    ASSERT_EQ(dm.dbflpw.state(), tables::Dataset::State::Insert);
    QTest::keyClicks(edit("eUserName"), "DISPATCH");
    QTest::keyClicks(edit("epassword"), "Night Shift 9 ");
    choose("eaccesslevel", 1);
    choose("edftShipper", 0);
    QTest::keyClicks(edit("edftshipperper"), "jo smith");
    ASSERT_TRUE(screen->navigator()->run(ui::DbNavigator::Button::Post)) << messages.texts().join("|").toStdString();
    EXPECT_TRUE(edit("epassword")->text().isEmpty()) << "the edit does not keep it after the post";

    tables::Database db(dir.path());
    tables::Dataset users(db, "FLPW");
    users.open();
    ASSERT_TRUE(users.locate({"UNAME"}, {"DISPATCH"}));
    const QString upw = users.asString("UPW");
    EXPECT_TRUE(upw.startsWith("$argon2id$")) << upw.toStdString();
    EXPECT_FALSE(upw.contains("Night"));
    EXPECT_EQ(users.asString("ULVL"), common::level::kUser);
    EXPECT_EQ(users.asString("UDFTSHIPPER"), combo("edftShipper")->itemText(0));
    EXPECT_EQ(users.asString("USHIPPERPER"), "JO SMITH");

    QString level;
    EXPECT_TRUE(logsIn(dm, "DISPATCH", "Night Shift 9", &level));
    EXPECT_EQ(level, common::level::kUser);
    EXPECT_FALSE(logsIn(dm, "DISPATCH", "night shift 9"));

    // A new password typed later replaces the old one; moving away without typing keeps it.
    ASSERT_TRUE(dm.dbflpw.locate({"UNAME"}, {"DISPATCH"}));
    QTest::keyClicks(edit("epassword"), "Day Shift");
    ASSERT_TRUE(screen->navigator()->run(ui::DbNavigator::Button::Post));
    EXPECT_TRUE(logsIn(dm, "DISPATCH", "Day Shift"));
    EXPECT_FALSE(logsIn(dm, "DISPATCH", "Night Shift 9"));
}

// An administrator resets a user's password and moves on: whichever way, the new password is
// stored (as a hash) and a program started afterwards logs in with it and refuses the old one;
// the record moved to keeps its own password.
TEST_F(UsersScreen, aTypedPasswordIsStoredByEveryWayOfMovingOn) {
    using B = ui::DbNavigator::Button;
    auto click = [](B b) { return [b](Tfmusers& s) { s.navigator()->button(b)->click(); }; };
    const struct {
        const char* way;
        std::function<void(Tfmusers&)> move;
    } cases[] = {
        {"Next", click(B::Next)},
        {"Prior", click(B::Prior)},
        {"First", click(B::First)},
        {"Last", click(B::Last)},
        {"Insert", click(B::Insert)},
        {"New User", [](Tfmusers& s) { s.menuItem("NewUser1")->trigger(); }},
        {"grid",
         [](Tfmusers& s) {
             QTableView* view = s.grid()->view();
             const int column = s.grid()->model()->columnOf("uname");
             for (int row = 0; row < view->model()->rowCount(); ++row) {
                 const QModelIndex cell = view->model()->index(row, column);
                 if (cell.data().toString() != "YARD") continue;
                 QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
                 return;
             }
             ADD_FAILURE() << "no row of YARD";
         }},
        {"Close button", [](Tfmusers& s) { qobject_cast<QPushButton*>(s.control("btnClose"))->click(); }},
        {"File > Close", [](Tfmusers& s) { s.menuItem("Close1")->trigger(); }},
    };
    storeUser("YARD", "Yard 1", common::level::kLimited);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        storeUser("DISPATCH", "Old Pass", common::level::kUser);
        ASSERT_TRUE(dm.dbflpw.locate({"UNAME"}, {"DISPATCH"}));
        open();
        const QString typed = QStringLiteral("New %1").arg(c.way);
        QTest::keyClicks(edit("epassword"), typed);
        ASSERT_EQ(dm.dbflpw.state(), tables::Dataset::State::Edit);
        c.move(*screen);
        EXPECT_TRUE(messages.shown().empty()) << messages.texts().join("|").toStdString();
        EXPECT_NE(dm.dbflpw.state(), tables::Dataset::State::Edit);
        EXPECT_TRUE(edit("epassword")->text().isEmpty()) << "the typed password does not follow the move";

        EXPECT_EQ(loginElsewhere(dir.path(), "DISPATCH", typed), "in U");
        EXPECT_EQ(loginElsewhere(dir.path(), "DISPATCH", "Old Pass"),
                  "refused " + ladex::LoginRules::kInvalidPassword.toStdString());
        EXPECT_EQ(loginElsewhere(dir.path(), "YARD", "Yard 1"), "in L");
        screen->close();
        screen.reset();
        if (dm.dbflpw.state() != tables::Dataset::State::Browse) dm.dbflpw.cancel();
    }
    // A fresh data module over the folder, as the next start of the program has.
    ladex::ProgramState fresh;
    ui::ScriptedMessageService freshMessages;
    ladex::TDM restarted(fresh, freshMessages);
    restarted.connectTo(dir.path());
    restarted.dbctrl.open();
    restarted.dbflpw.setIndexName("UNAME");
    restarted.dbflpw.open();
    EXPECT_TRUE(logsIn(restarted, "DISPATCH", "New File > Close"));
    EXPECT_FALSE(logsIn(restarted, "DISPATCH", "New Next"));
    restarted.disconnect();
}

// A password typed while another workstation holds the user in edit is refused at once, and the
// edit shows that nothing was taken.
TEST_F(UsersScreen, aPasswordForAUserHeldElsewhereIsRefusedAtOnce) {
    storeUser("DISPATCH", "Old Pass", common::level::kUser);
    ASSERT_TRUE(dm.dbflpw.locate({"UNAME"}, {"DISPATCH"}));
    open();
    QProcess other;
    other.start(QStringLiteral(USERS_PROBE), {QStringLiteral("edit"), dir.path(), QStringLiteral("DISPATCH")});
    ASSERT_TRUE(other.waitForReadyRead(60000));
    ASSERT_EQ(other.readAllStandardOutput().trimmed(), "ready");
    QTest::keyClicks(edit("epassword"), "x");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(edit("epassword")->text().isEmpty());
    EXPECT_FALSE(screen->rules().hasTypedPassword());
    EXPECT_EQ(dm.dbflpw.state(), tables::Dataset::State::Browse);
    other.closeWriteChannel();
    ASSERT_TRUE(other.waitForFinished(60000));
    screen->close();
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(loginElsewhere(dir.path(), "DISPATCH", "Old Pass"), "in U");
}

// Closing when the table refuses the post shows why and leaves the screen open with the record in
// edit as typed; once the cause is gone, closing stores it.
TEST_F(UsersScreen, aCloseWhosePostIsRefusedKeepsTheScreenOpen) {
    storeUser("DISPATCH", "Old Pass", common::level::kUser);
    const struct {
        const char* cause;
        const char* name;       // typed into the user name, or the user edited
        const char* retyped;    // the name once corrected; null when the cause goes away by itself
        bool otherWorkstation;  // another workstation holds the users table in a write
    } cases[] = {
        {"a name another user has", "ADMIN", "ADMIN2", false},
        {"the table held by another workstation", "DISPATCH", nullptr, true},
    };
    dm.AdsConnection1.setBusyTimeout(200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cause);
        const std::size_t before = messages.shown().size();
        open();
        const tables::Dataset::State pending =
            c.otherWorkstation ? tables::Dataset::State::Edit : tables::Dataset::State::Insert;
        if (c.otherWorkstation) {
            ASSERT_TRUE(dm.dbflpw.locate({"UNAME"}, {c.name}));
        } else {
            screen->NewUser();
            QTest::keyClicks(edit("eUserName"), c.name);
            choose("eaccesslevel", 1);
        }
        QTest::keyClicks(edit("epassword"), "Typed 7");
        QTest::keyClicks(edit("edftshipperper"), "KIM");

        QProcess holder;
        if (c.otherWorkstation) {
            holder.start(QStringLiteral(USERS_PROBE), {QStringLiteral("hold"), dir.path()});
            ASSERT_TRUE(holder.waitForReadyRead(60000));
            ASSERT_EQ(holder.readAllStandardOutput().trimmed(), "ready");
        }
        screen->close();
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
        if (!c.otherWorkstation) {
            EXPECT_TRUE(messages.shown().back().text.contains(UserRules::duplicateMessage("ADMIN")));
        }
        EXPECT_TRUE(screen->isVisible());
        EXPECT_EQ(dm.dbflpw.state(), pending);
        EXPECT_EQ(dm.dbflpw.asString("UNAME"), c.name);
        EXPECT_EQ(dm.dbflpw.asString("USHIPPERPER"), "KIM");
        EXPECT_EQ(edit("eUserName")->text(), c.name);
        EXPECT_EQ(edit("epassword")->text(), "Typed 7");
        EXPECT_TRUE(dm.qryCtrl.isOpen());

        const QString stored = c.retyped ? QString::fromLatin1(c.retyped) : QString::fromLatin1(c.name);
        if (c.retyped) {
            QLineEdit* name = edit("eUserName");
            QTest::keyClick(name, Qt::Key_End);
            for (qsizetype n = name->text().size(); n > 0; --n) QTest::keyClick(name, Qt::Key_Backspace);
            QTest::keyClicks(name, c.retyped);
        } else {
            holder.closeWriteChannel();
            ASSERT_TRUE(holder.waitForFinished(60000));
        }
        screen->close();
        EXPECT_EQ(messages.shown().size(), before + 1) << messages.texts().join("|").toStdString();
        EXPECT_FALSE(screen->isVisible());
        EXPECT_FALSE(dm.qryCtrl.isOpen());
        EXPECT_EQ(dm.dbflpw.asString("UNAME"), stored);
        EXPECT_EQ(loginElsewhere(dir.path(), stored, "Typed 7"), "in U");
        screen.reset();
    }
}

TEST_F(UsersScreen, aNameAnotherUserHasIsRefusedAndTheRecordStaysInEdit) {
    open();
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"ADMIN", true}, {"Admin", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = messages.shown().size();
        screen->NewUser();
        QTest::keyClicks(edit("eUserName"), c.name);
        QTest::keyClicks(edit("epassword"), "pw");
        EXPECT_EQ(screen->navigator()->run(ui::DbNavigator::Button::Post), !c.refused);
        if (c.refused) {
            ASSERT_EQ(messages.shown().size(), before + 1);
            EXPECT_TRUE(messages.shown().back().text.contains(UserRules::duplicateMessage("ADMIN")));
            EXPECT_EQ(dm.dbflpw.state(), tables::Dataset::State::Insert);
            dm.dbflpw.cancel();
        }
    }
    // Editing a user under its own name is no duplicate.
    ASSERT_TRUE(dm.dbflpw.locate({"UNAME"}, {"ADMIN"}));
    QTest::keyClicks(edit("edftshipperper"), "x");
    EXPECT_TRUE(screen->navigator()->run(ui::DbNavigator::Button::Post));
}

TEST_F(UsersScreen, everyNavigatorButtonPutsTheFocusIntoTheUserName) {
    dm.dbflpw.append();
    dm.dbflpw.setValue("UNAME", "ZED");
    dm.dbflpw.post();
    dm.dbflpw.first();
    open();
    screen->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(screen.get()));
    using B = ui::DbNavigator::Button;
    for (B b : {B::Last, B::First, B::Insert}) {
        edit("edftshipperper")->setFocus();
        ASSERT_TRUE(edit("edftshipperper")->hasFocus());
        screen->navigator()->button(b)->click();
        EXPECT_TRUE(edit("eUserName")->hasFocus()) << int(b);
        if (dm.dbflpw.state() != tables::Dataset::State::Browse) dm.dbflpw.cancel();
    }
}

TEST_F(UsersScreen, deleteAsksFirst) {
    open();
    screen->NewUser();
    QTest::keyClicks(edit("eUserName"), "TEMP");
    ASSERT_TRUE(screen->navigator()->run(ui::DbNavigator::Button::Post));
    const qint64 count = dm.dbflpw.recordCount();
    messages.answer(ui::Button::Cancel);
    messages.answer(ui::Button::Yes);
    screen->DeleteUser();
    EXPECT_EQ(dm.dbflpw.recordCount(), count);
    screen->DeleteUser();
    EXPECT_EQ(dm.dbflpw.recordCount(), count - 1);
    ASSERT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(messages.shown()[0].text, ladex::MasterRules::deleteQuestion());
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Warning);
    EXPECT_EQ(messages.shown()[0].buttons, ui::Button::Yes | ui::Button::Cancel);
}

TEST_F(UsersScreen, shipperTablesThatCannotBeOpenedCloseTheScreen) {
    // A shipper table open for exclusive use is reopened shared.
    dm.dbctrl.close();
    dm.dbctrl.setExclusive(true);
    dm.dbctrl.open();
    open();
    EXPECT_FALSE(dm.dbctrl.exclusive());
    EXPECT_TRUE(dm.dbctrl.isOpen());
    EXPECT_TRUE(messages.shown().empty());
    screen->close();
    screen.reset();
    // A shipper table that is gone.
    dm.dbctrl.close();
    ASSERT_TRUE(tables::deleteTableFiles(dir.path(), "ctrl"));
    open();
    QTest::qWait(50);
    EXPECT_FALSE(screen->isVisible());
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].text, Tfmusers::kControlFileError);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Information);
}

// An older users table with passwords in clear: the start-up hashes them, both users log in with
// their old passwords, and the letter case of a password still counts.
TEST(OlderUsersTable, clearPasswordsAreHashedAndStillLogIn) {
    upgradetest::DataFolder folder;
    folder.makeRelease("09.56", "09.60");
    folder.reshape({"FLPW", {"USHIPPERPER"}, {{"UPW", tables::FieldType::Char, 10, 0}}});
    folder.add("FLPW", {{"UNAME", "ADMIN"}, {"UPW", "QVERN"}, {"ULVL", "A"}});
    folder.add("FLPW", {{"UNAME", "SHIPPING"}, {"UPW", "Secret1"}, {"ULVL", "U"}});
    upgradetest::StartUp startUp(folder.path());
    ASSERT_FALSE(startUp.run());
    tables::Database db(folder.path());
    tables::Dataset users(db, "FLPW");
    users.open();
    int count = 0;
    for (bool more = users.first(); more; more = users.next(), ++count)
        EXPECT_TRUE(users.asString("UPW").startsWith("$argon2id$")) << users.asString("UNAME").toStdString();
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(logsIn(startUp.dm, "ADMIN", "QVERN"));
    EXPECT_TRUE(logsIn(startUp.dm, "SHIPPING", "Secret1"));
    EXPECT_FALSE(logsIn(startUp.dm, "SHIPPING", "secret1"));
}

}  // namespace
