// ladex's main window moved by the user, the wipe, and the window back at its designed position;
// the data-folder location stays.
#include "tests/platform/system/testsupport.h"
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

// Setup > "Reset All Internal Screen Settings." from a moved main window: the settings are cleared
// by a second program running prefwipe's own code, at once, before the main window has closed; the
// window's own close then writes nothing back, and ladex opened again stands at its designed place.
class WipingLauncher : public sys::Launcher {
public:
    explicit WipingLauncher(QString settingsFolder) : settingsFolder_(std::move(settingsFolder)) {}
    bool start(const QString& program, const QStringList& arguments, QString*) override {
        started = (QStringList{program} + arguments).join(' ');
        wiped = QProcess::execute(QStringLiteral(WIPE_PROBE), {settingsFolder_}) == 0;
        return true;
    }
    QString started;
    bool wiped = false;

private:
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

    WipingLauncher launcher(dir.path());
    window->companionLaunches().setLauncher(&launcher);
    window->menuItem("TBItem2")->trigger();
    EXPECT_EQ(launcher.started, "prefwipe B");
    EXPECT_TRUE(launcher.wiped);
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
