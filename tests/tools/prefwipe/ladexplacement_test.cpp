// ladex's main window moved by the user, the wipe, and the window back at its designed position;
// the data-folder location stays.
#include "tests/platform/system/testsupport.h"
#include "tests/support/ownxserver.h"
#include "tests/support/seededfolder.h"

#include "ladex/billentry/companionlaunches.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/startup/tdm.h"
#include "platform/system/launcher.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tools/prefwipe/tfmmain.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <memory>

namespace {

class LadexPlacement : public testing_system::SettingsFolderTest {
protected:
    void SetUp() override {
        SettingsFolderTest::SetUp();
        ASSERT_TRUE(data.isValid());
        testsupport::seedFolder(dm, data.path());
        testsupport::openBillEntryDatasets(dm);
        ASSERT_TRUE(sys::Settings().setValue("Databases/ladex", data.path()));
    }
    void TearDown() override {
        sys::Settings::resumeWrites();
        dm.disconnect();
        SettingsFolderTest::TearDown();
    }

    // The main window as start-up makes it; its placement is restored on show and saved on close.
    std::unique_ptr<ladex::Tfmmain> open() {
        state.UserLevel = "A";
        auto window = std::make_unique<ladex::Tfmmain>(state);
        window->setDataModule(&dm);
        window->setMessageService(&messages);
        window->initmain();
        window->prcSetDisplay();
        window->applyUserLevel("A");
        window->show();
        QApplication::processEvents();
        return window;
    }

    QTemporaryDir data;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
};

TEST_F(LadexPlacement, WipedPlacementOpensTheMainWindowAtItsDesignedPosition) {
    QPoint designed;
    {
        auto window = open();
        designed = window->pos();
        window->move(designed + QPoint(37, 23));
        window->close();
    }
    const QPoint moved = designed + QPoint(37, 23);
    {
        auto window = open();
        ASSERT_EQ(window->pos(), moved) << "the moved position is stored and restored";
        window->close();
    }
    ASSERT_TRUE(sys::Settings().contains("System/(Main)_Left"));

    sys::Settings settings;
    ui::ScriptedMessageService wipeMessages;
    prefwipe::TfmMain wipe(settings, wipeMessages);
    wipe.show();
    wipe.Button1->click();
    EXPECT_FALSE(sys::Settings().contains("System/(Main)_Left"));

    auto window = open();
    EXPECT_EQ(window->pos(), designed);
    EXPECT_EQ(sys::Settings().string("Databases/ladex"), data.path());
    window->close();
}

// Setup > "Reset All Internal Screen Settings." from a moved main window: the real prefwipe, started
// as ladex starts it, shows its window on an X server of the test's own, where its "Clear Settings"
// and the closing message are pressed with xdotool before the main window has closed; the window's
// own close then writes nothing back, and ladex opened again stands at its designed place.
class ClickingLauncher : public sys::Launcher {
public:
    ClickingLauncher(const testsupport::OwnXServer& x, QString settingsFolder)
        : x_(x), settingsFolder_(std::move(settingsFolder)) {}
    bool start(const QString& program, const QStringList& arguments, QString*) override {
        started = (QStringList{program} + arguments).join(' ');
        QProcess tool;
        QProcessEnvironment env = x_.environment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsFolder_);
        tool.setProcessEnvironment(env);
        // Where ladex finds its companions: beside itself.
        tool.start(sys::ProcessLauncher().programPath(program), arguments);
        if (!tool.waitForStarted(10000)) return false;
        const QString form = xdotool(env, {"search", "--sync", "--onlyvisible", "--name", "Clear Registry Settings"});
        // "Clear Settings" holds the focus when the form opens.
        xdotool(env, {"windowfocus", "--sync", form, "key", "space"});
        const QString message =
            xdotool(env, {"search", "--sync", "--onlyvisible", "--name", "Varnel Data Backup/Restore Program"});
        xdotool(env, {"windowfocus", "--sync", message, "key", "Return"});
        cleared = tool.waitForFinished(20000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        if (tool.state() != QProcess::NotRunning) tool.kill();
        return true;
    }
    QString started;
    bool cleared = false;

private:
    // The last line xdotool prints (a window's number for a search); empty after ten seconds.
    static QString xdotool(const QProcessEnvironment& env, const QStringList& arguments) {
        QProcess run;
        run.setProcessEnvironment(env);
        run.start(QStringLiteral("xdotool"), arguments);
        if (!run.waitForFinished(10000)) {
            run.kill();
            run.waitForFinished();
            return {};
        }
        const QStringList lines = QString::fromLatin1(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last();
    }
    const testsupport::OwnXServer& x_;
    QString settingsFolder_;
};

TEST_F(LadexPlacement, TheResetLeavesNothingForTheClosingWindowToPutBack) {
    QPoint designed;
    {
        auto window = open();
        designed = window->pos();
        window->move(designed + QPoint(37, 23));
        window->close();
    }
    auto window = open();
    ASSERT_EQ(window->pos(), designed + QPoint(37, 23));
    window->move(designed + QPoint(61, 45));

    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) GTEST_SKIP() << "xdotool is not installed";
    testsupport::OwnXServer x;
    if (x.display().isEmpty()) GTEST_SKIP() << "Xvfb is not installed or did not start";
    ClickingLauncher launcher(x, dir.path());
    window->companionLaunches().setLauncher(&launcher);
    window->menuItem("TBItem2")->trigger();
    EXPECT_EQ(launcher.started, "prefwipe B");
    EXPECT_TRUE(launcher.cleared);
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(sys::Settings().contains("System/(Main)_Left"));
    window.reset();

    // The next run of ladex.
    sys::Settings::resumeWrites();
    window = open();
    EXPECT_EQ(window->pos(), designed);
    EXPECT_EQ(sys::Settings().string("Databases/ladex"), data.path());
    window->close();
}

}  // namespace
