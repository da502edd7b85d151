// The log-in over a users table of three users: what each entry does to the level, the shipper the
// user starts on, the status bar, the red edit and the focus, and the end at the fifth press.
#include "common/codes.h"
#include "common/passwords.h"
#include "ladex/startup/login.h"
#include "ladex/startup/tfmlogin.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tests/support/seededfolder.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using ladex::LoginRules;
using ladex::LoginView;
using Edit = LoginView::Edit;

namespace {

// The form and the main window as the log-in drives them.
class RecordingView : public LoginView {
public:
    // Each override only records what it is given, so after one press a case can check the last
    // status text, the two red flags, the focus and the list of main-window steps.
    void setStatusText(const QString& text) override { status = text; }
    // The flag is picked by the edit: UserName sets nameRed, and any other edit, Edit::None
    // included, sets passwordRed.
    void setEditRed(Edit edit, bool red) override { (edit == Edit::UserName ? nameRed : passwordRed) = red; }
    void focusEdit(Edit edit) override { focus = edit; }
    // The three main-window steps go into one list, so both which steps ran and their order are
    // checked.
    void prcSetDisplay() override { calls << QStringLiteral("display"); }
    void applyUserLevel(const QString& level) override { calls << QStringLiteral("level ") + level; }
    void showMainModal() override { calls << QStringLiteral("main window"); }

    QString status;
    bool nameRed = false;
    bool passwordRed = false;
    // Stays None until the log-in asks for a focus.
    Edit focus = Edit::None;
    QStringList calls;
};

// One row of the users table; SetUp stores the password hashed through common::hashPassword, and
// the level and shipper as written.
struct User {
    const char* name;
    const char* password;
    QLatin1StringView level;
    const char* shipper;
};
// WATCHER's shipper 99 is not among the shippers seeded, which the test of good entries uses to
// reach the fallback to the last shipper.
const User kUsers[] = {
    {"ADMIN", "QVERN", common::level::kAdministrator, "4"},
    {"CLERK", "Clerk 7", common::level::kUser, "3"},
    {"WATCHER", "look", common::level::kViewOnly, "99"},  // that shipper is gone
};

class Login : public ::testing::Test {
protected:
    // The settings folder is set before the folder is seeded, and the control table is opened
    // before shippers 2, 3 and 4 are appended next to whatever seedFolder wrote, none of them
    // marked as the default.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        dm.dbctrl.open();
        for (const char* no : {"2", "3", "4"}) {
            testsupport::appendRecord(
                dm.dbctrl,
                {{"Cshpno", no}, {"CoName", QStringLiteral("SHIPPER ") + no}, {"CDftShipper", QString(common::kNo)}});
        }
        // The index is set before open so the users table is ordered and looked up by UNAME.
        dm.dbflpw.setIndexName("UNAME");
        dm.dbflpw.open();
        while (!dm.dbflpw.isEmpty()) dm.dbflpw.deleteRecord();
        // The table was emptied just above, so exactly these three users exist; each is appended,
        // filled and posted in turn.
        for (const User& u : kUsers) {
            dm.dbflpw.append();
            dm.dbflpw.setValue("UNAME", u.name);
            dm.dbflpw.setValue("UPW", common::hashPassword(u.password));
            dm.dbflpw.setValue("ULVL", QString(u.level));
            dm.dbflpw.setValue("UDFTSHIPPER", u.shipper);
            dm.dbflpw.post();
        }
        // Keeps the last and first shipper numbers by the table's order and leaves the cursor on
        // the first, where each case of the good entries starts.
        dm.dbctrl.last();
        lastShipper = dm.dbctrl.asString("Cshpno");
        dm.dbctrl.first();
        firstShipper = dm.dbctrl.asString("Cshpno");
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    // Declared after state and messages because members are built in declaration order and dm is
    // built from both.
    ladex::TDM dm{state, messages};
    QString firstShipper;
    QString lastShipper;
};

TEST_F(Login, goodEntriesOfEachLevelOpenTheMainWindowOnTheUsersShipper) {
    struct Case {
        const char* name;
        const char* password;
        QLatin1StringView level;
        QString shipper;  // empty: the last shipper
        QStringList calls;
    };
    // The administrator gets no level call while the other levels apply theirs; the last row shows
    // trailing blanks are dropped from both the name and the password.
    const Case cases[] = {
        {"ADMIN", "QVERN", common::level::kAdministrator, "4", {"display", "main window"}},
        {"CLERK", "Clerk 7", common::level::kUser, "3", {"display", "level U", "main window"}},
        {"WATCHER", "look", common::level::kViewOnly, {}, {"display", "level V", "main window"}},
        // Trailing blanks are no part of a name or a password.
        {"CLERK  ", "Clerk 7  ", common::level::kUser, "3", {"display", "level U", "main window"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh state restarts the attempt count, and putting the cursor back on the first
        // shipper lets the check below see where the log-in moved it.
        state = {};
        dm.dbctrl.first();
        RecordingView view;
        LoginRules rules(state, dm, view);
        // When the main window closes, the program ends.
        EXPECT_THROW(rules.btnEnterClick(c.name, c.password), ladex::ProgramEnd);
        EXPECT_EQ(state.UserLevel, c.level);
        EXPECT_EQ(view.calls, c.calls);
        // An empty expected shipper means WATCHER's 99 was not found and the log-in ended on the
        // last record.
        const QString shipper = c.shipper.isEmpty() ? lastShipper : c.shipper;
        EXPECT_EQ(dm.dbctrl.asString("Cshpno"), shipper);
        EXPECT_EQ(state.CurrentShipperNo, shipper);
        // A successful press counts as an attempt too, so each case ends at one.
        EXPECT_EQ(state.LoginAttempts, 1);
    }
    // If the first shipper were the last one, or 3 or 4, the cursor might never move and the
    // shipper checks would pass without any lookup.
    EXPECT_NE(lastShipper, firstShipper) << "the walks must end elsewhere than they start";
    for (const char* no : {"3", "4"}) EXPECT_NE(firstShipper, no);
}

TEST_F(Login, refusedEntriesSayWhyMarkTheEditAndFocusIt) {
    struct Case {
        const char* name;
        const char* password;
        QString status;
        bool nameRed;
        bool passwordRed;
        Edit focus;
    };
    // Names are matched exactly: lowercase admin is no user, and a name of blanks counts as blank;
    // with both entries blank both edits turn red, but only the name's message shows and the focus
    // goes to it.
    const Case cases[] = {
        {"ADMIN", "qvern", LoginRules::kInvalidPassword, false, true, Edit::Password},
        {"NOBODY", "wrong", LoginRules::kInvalidUserName, true, false, Edit::UserName},
        {"admin", "QVERN", LoginRules::kInvalidUserName, true, false, Edit::UserName},
        {"ADMIN", "", LoginRules::kBlankPassword, false, true, Edit::Password},
        {"", "QVERN", LoginRules::kBlankUserName, true, false, Edit::UserName},
        {"", "", LoginRules::kBlankUserName, true, true, Edit::UserName},
        {"   ", "QVERN", LoginRules::kBlankUserName, true, false, Edit::UserName},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "/" + c.password);
        // A fresh state per case keeps the attempt count far from the fifth press, and the check
        // at the end shows a refusal leaves the level at administrator.
        state = {};
        RecordingView view;
        // A red edit of an earlier try goes back to normal.
        view.nameRed = view.passwordRed = true;
        LoginRules rules(state, dm, view);
        EXPECT_EQ(rules.btnEnterClick(c.name, c.password), LoginRules::Result::Refused);
        EXPECT_EQ(view.status, c.status);
        EXPECT_EQ(view.nameRed, c.nameRed);
        EXPECT_EQ(view.passwordRed, c.passwordRed);
        EXPECT_EQ(view.focus, c.focus);
        // A refused press reaches none of the main-window steps.
        EXPECT_TRUE(view.calls.isEmpty());
        EXPECT_EQ(state.UserLevel, common::level::kAdministrator);
    }
}

TEST_F(Login, theFifthPressEndsTheProgramEvenWithRightEntries) {
    RecordingView view;
    LoginRules rules(state, dm, view);
    // Four wrong passwords are each refused, the attempt count rising by one with each press.
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(rules.btnEnterClick("ADMIN", "nope"), LoginRules::Result::Refused);
        EXPECT_EQ(state.LoginAttempts, i);
    }
    // Cleared so the check below shows that the fifth press writes no status at all.
    view.status.clear();
    EXPECT_THROW(rules.btnEnterClick("ADMIN", "QVERN"), ladex::ProgramEnd);
    EXPECT_TRUE(view.calls.isEmpty()) << "the entries are not looked at";
    EXPECT_TRUE(view.status.isEmpty());
}

}  // namespace

namespace {

// The form itself: the messages in its status bar, the red edit with the focus, and the end of
// the program through "Exit" and through the fifth press.
TEST_F(Login, theFormShowsTheMessageMarksTheEditAndEnds) {
    ladex::Tfmlogin form(state);
    int ends = 0;
    QStringList main;
    ladex::LoginMainWindow window;
    // The main window's steps are lambdas recording into main; applyUserLevel records the level
    // itself, so the administrator's log-in below, which applies no level, leaves only display and
    // modal.
    window.prcSetDisplay = [&] { main << "display"; };
    window.applyUserLevel = [&](const QString& level) { main << level; };
    window.showModal = [&] { main << "modal"; };
    // The last argument is what the form calls to end the program, so counting its calls shows
    // each end.
    form.setLogin(&dm, &messages, window, [&] { ++ends; });
    EXPECT_EQ(form.windowTitle(), "LADEX - Log In");
    EXPECT_EQ(form.ePassword()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form.btnEnter()->text(), "Log In");
    EXPECT_EQ(form.btnClose()->text(), "Exit");
    form.show();
    form.activateWindow();
    // The focus checks below need the form to be the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    // Enter moves from edit to edit and on to "Log In", which takes it too.
    QTest::keyClicks(form.eUserName(), "ADMIN");
    QTest::keyClick(form.eUserName(), Qt::Key_Return);
    ASSERT_TRUE(form.ePassword()->hasFocus());
    QTest::keyClicks(form.ePassword(), "wrong");
    QTest::keyClick(form.ePassword(), Qt::Key_Return);
    ASSERT_TRUE(form.btnEnter()->hasFocus());
    QTest::keyClick(form.btnEnter(), Qt::Key_Return);
    EXPECT_EQ(form.StatusBar1()->currentMessage(), LoginRules::kInvalidPassword);
    EXPECT_TRUE(ladex::Tfmlogin::isRed(form.ePassword()));
    EXPECT_FALSE(ladex::Tfmlogin::isRed(form.eUserName()));
    EXPECT_TRUE(form.ePassword()->hasFocus());

    // The password is still wrong, yet the unknown name gives the message, so the name is checked
    // before the password.
    form.eUserName()->setText("NOBODY");
    form.btnEnter()->click();
    EXPECT_EQ(form.StatusBar1()->currentMessage(), LoginRules::kInvalidUserName);
    EXPECT_TRUE(ladex::Tfmlogin::isRed(form.eUserName()));
    EXPECT_FALSE(ladex::Tfmlogin::isRed(form.ePassword())) << "the colours are reset at each press";
    EXPECT_TRUE(form.eUserName()->hasFocus());

    // Presses three and four are refused and do not end the program.
    form.btnEnter()->click();
    form.btnEnter()->click();
    EXPECT_EQ(ends, 0);
    form.eUserName()->setText("ADMIN");
    form.ePassword()->setText("QVERN");
    form.btnEnter()->click();
    EXPECT_EQ(ends, 1) << "the fifth press ends the program";
    EXPECT_TRUE(main.isEmpty());

    // A fresh state restarts the attempt count, so the same right entries now log in as ADMIN.
    state = {};
    form.btnEnter()->click();
    EXPECT_EQ(main, (QStringList{"display", "modal"}));
    EXPECT_EQ(ends, 2) << "the program ends when the main window closes";

    // Exit ends the program as well and hides the form.
    form.btnClose()->click();
    EXPECT_EQ(ends, 3);
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
