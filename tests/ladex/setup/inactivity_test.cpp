// The inactivity watch and its warning with a scripted idle time and ticks driven by the test: the
// switch, the threshold, the countdown, "Stay Open" at any second and a later warning.
#include "common/codes.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/setup/inactivity.h"
#include "ladex/setup/tfmshutdown.h"
#include "platform/system/idletime.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tests/support/seededfolder.h"

#include <QAction>
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using ladex::InactivityWatch;
using ladex::ShutdownCountdownRules;

namespace {

class FakeWarning : public ladex::ShutdownWarningView {
public:
    bool warningVisible() const override { return visible; }
    void showWarning() override {
        ++shown;
        visible = true;
        if (rules) rules->FormShow();
    }
    void hideWarning() override { visible = false; }
    void showSecondsLeft(const QString& text) override { label = text; }
    void setCountdownRunning(bool on) override { running = on; }
    void prcshutdown() override { ++shutdowns; }

    // One second of Timer2, when it runs.
    void tick() {
        if (running && rules) rules->Timer2Timer();
    }

    // Left null in tests that need no countdown.
    ShutdownCountdownRules* rules = nullptr;
    bool visible = false;
    bool running = false;
    int shown = 0;
    int shutdowns = 0;
    QString label;
};

TEST(InactivityWatch, onlyTheSwitchYWatches) {
    // Only uppercase "Y" switches the watch on. Lowercase "y", other letters and an empty value do
    // not.
    const std::pair<const char*, bool> cases[] = {{"Y", true}, {"N", false}, {"X", false}, {"y", false}, {"", false}};
    for (const auto& [value, watches] : cases) EXPECT_EQ(InactivityWatch::watches(value), watches) << value;
}

TEST(InactivityWatch, warnsOnlyPastThreeHoursAndOnlyOnce) {
    sys::ScriptedIdleTime idle;
    FakeWarning warning;
    InactivityWatch watch(idle, warning);
    // 10800 seconds, exactly three hours, is not enough; the warning needs 10801.
    for (qint64 seconds : {0, 600, 10799, 10800}) {
        idle.seconds = seconds;
        watch.Timer1Timer();
        EXPECT_EQ(warning.shown, 0) << seconds;
    }
    idle.seconds = 10801;
    watch.Timer1Timer();
    EXPECT_EQ(warning.shown, 1);
    idle.seconds = 20000;
    watch.Timer1Timer();
    EXPECT_EQ(warning.shown, 1) << "a warning on screen goes on counting";
}

// FormShow shows "30" and starts the countdown. Each tick lowers it by one, and reaching "0" after
// 30 ticks does not yet shut down. The 31st tick calls prcshutdown.
TEST(ShutdownCountdown, countsThirtySecondsDownAndShutsDownOnTheThirtyFirstTick) {
    ladex::ProgramState state;
    FakeWarning warning;
    ShutdownCountdownRules rules(state, warning);
    warning.rules = &rules;
    warning.showWarning();
    EXPECT_EQ(warning.label, "30");
    EXPECT_TRUE(warning.running);
    for (int tick = 1; tick <= 30; ++tick) {
        warning.tick();
        EXPECT_EQ(warning.label, QString::number(30 - tick));
        EXPECT_EQ(warning.shutdowns, 0) << tick;
    }
    warning.tick();
    EXPECT_EQ(warning.shutdowns, 1);
    EXPECT_EQ(warning.label, "0");
}

TEST(ShutdownCountdown, stayOpenAtAnySecondKeepsTheProgramAndALaterWarningStartsAt30) {
    // Pressed after 0, 15 and 30 ticks. The 30th tick is the last one before a shutdown would
    // happen.
    for (int pressedAfter : {0, 15, 30}) {
        SCOPED_TRACE(pressedAfter);
        ladex::ProgramState state;
        sys::ScriptedIdleTime idle;
        FakeWarning warning;
        ShutdownCountdownRules rules(state, warning);
        warning.rules = &rules;
        InactivityWatch watch(idle, warning);
        idle.seconds = 10801;
        watch.Timer1Timer();
        for (int i = 0; i < pressedAfter; ++i) warning.tick();
        rules.btnStayOpenClick();
        EXPECT_FALSE(warning.visible);
        EXPECT_FALSE(warning.running);
        // The click was input: the idle time starts again.
        idle.seconds = 0;
        // 40 rounds of both timers is more than the 31 ticks a running countdown needs, so any
        // countdown left running would have shut down.
        for (int i = 0; i < 40; ++i) {
            watch.Timer1Timer();
            warning.tick();
        }
        EXPECT_EQ(warning.shutdowns, 0);
        idle.seconds = 10801;
        watch.Timer1Timer();
        EXPECT_EQ(warning.shown, 2);
        EXPECT_EQ(warning.label, "30");
        // The next warning starts again from 30 because state.ShutdownCountdown is back at 30.
        EXPECT_EQ(state.ShutdownCountdown, 30);
    }
}

// The warning form itself: its texts, the large seconds, "Stay Open" as button and menu item.
TEST(Tfmshutdown, showsItsTextsCountsDownAndStaysOpenFromButtonOrMenu) {
    QTemporaryDir dir;
    // The form keeps its settings inside the temporary folder.
    sys::Settings::useFolder(dir.path());
    ladex::ProgramState state;
    ladex::Tfmshutdown form(state, nullptr);
    EXPECT_EQ(form.windowTitle(), "Inactivity - Shut Down");
    EXPECT_EQ(form.btnStayOpen()->text(), "Stay Open");
    EXPECT_EQ(form.btnStayOpen()->toolTip(), ladex::Tfmshutdown::kStayOpenHint);
    EXPECT_EQ(form.Exit1()->text(), "Stay Open");
    EXPECT_EQ(form.Timer2()->interval(), 1000);
    EXPECT_GT(form.Label1()->font().pointSize(), 2 * QFont().pointSize());
    for (int way = 0; way < 2; ++way) {
        form.showWarning();
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(form.Label1()->text(), "30");
        EXPECT_TRUE(form.Timer2()->isActive());
        // Invoking timeout directly stands for five seconds without waiting for them.
        for (int i = 0; i < 5; ++i) QMetaObject::invokeMethod(form.Timer2(), "timeout");
        EXPECT_EQ(form.Label1()->text(), "25");
        if (way == 0)
            form.btnStayOpen()->click();
        else
            form.Exit1()->trigger();
        EXPECT_FALSE(form.isVisible());
        EXPECT_FALSE(form.Timer2()->isActive());
    }
}

}  // namespace

namespace {

// A real workstation process: the countdown ends it while a message box is open; the pending bill
// header is in the table afterwards and every table was closed.
TEST(Shutdown, endsAnUnattendedProgramBehindAMessageBoxAndKeepsItsPendingEdit) {
    // The folder is seeded with the switch "Y" and a bill header. Then SHUTDOWN_PROBE runs as a
    // separate offscreen process on that folder and its settings, and the lines it prints are
    // checked.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath("data");
    QDir().mkpath(folder);
    sys::Settings::useFolder(dir.filePath("settings"));
    {
        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        testsupport::seedFolder(dm, folder);
        dm.dbsys.edit();
        dm.dbsys.setValue(common::sysflag::kInactivityShutdown, QString(common::kYes));
        dm.dbsys.post();
        dm.dbbolh.open();
        testsupport::appendRecord(
            dm.dbbolh,
            {{"HShipperNo", "1"}, {"HBOLNO", 1001}, {"HDate", QDate(2024, 3, 1)}, {"HConsignedto", "BEFORE"}});
        // Disconnecting closes the tables before the probe process opens them.
        dm.disconnect();
    }
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    probe.setProcessEnvironment(env);
    probe.start(SHUTDOWN_PROBE, {folder, dir.filePath("settings")});
    ASSERT_TRUE(probe.waitForFinished(60000)) << "the program did not end";
    const QString out = QString::fromLocal8Bit(probe.readAllStandardOutput());
    SCOPED_TRACE(out.toStdString() + QString::fromLocal8Bit(probe.readAllStandardError()).toStdString());
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0);
    EXPECT_TRUE(out.contains("watch running: 1"));
    EXPECT_TRUE(out.contains("bill in edit: 1001"));
    EXPECT_TRUE(out.contains("message box returned"));
    // The newline makes the line read exactly 0, not merely begin with it. The same holds for the
    // empty list of open tables on the next line.
    EXPECT_TRUE(out.contains("lowest count: 0\n")) << "the countdown reaches 0 first";
    EXPECT_TRUE(out.contains("open tables: \n"));
    EXPECT_TRUE(out.contains("connected: 0"));

    tables::Database db(folder);
    tables::Dataset bolh(db, "BOLH");
    bolh.open();
    ASSERT_TRUE(bolh.locate({"HBOLNO"}, {1001}));
    // The consignee is no longer "BEFORE", so the change made in the probe reached the table
    // before the program ended.
    EXPECT_EQ(bolh.asString("HConsignedto"), "LEFT UNPOSTED");
}

}  // namespace

namespace {

// The main window starts its watch when shown, for the switch "Y" only.
TEST(MainWindowWatch, Timer1RunsOnlyForTheSwitchY) {
    // "Y" starts Timer1 when the window is shown. "N" and "X" leave it stopped.
    for (const auto& [value, runs] : {std::pair{"Y", true}, std::pair{"N", false}, std::pair{"X", false}}) {
        SCOPED_TRACE(value);
        QTemporaryDir dir;
        sys::Settings::useFolder(dir.filePath("settings"));
        ladex::ProgramState state;
        state.UserLevel = QString(common::level::kAdministrator);
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        dm.dbsys.edit();
        dm.dbsys.setValue(common::sysflag::kInactivityShutdown, QString::fromLatin1(value));
        dm.dbsys.post();
        ladex::Tfmmain window(state);
        window.setMessageService(&messages);
        window.setDataModule(&dm);
        int ticks = 0;
        // Replaces what Timer1 calls with a counter, so one timeout can be checked as exactly one
        // call.
        window.setInactivityWatch([&] { ++ticks; });
        EXPECT_FALSE(window.Timer1()->isActive());
        EXPECT_EQ(window.Timer1()->interval(), 1000);
        window.show();
        EXPECT_EQ(window.Timer1()->isActive(), runs);
        if (runs) {
            QMetaObject::invokeMethod(window.Timer1(), "timeout");
            EXPECT_EQ(ticks, 1);
        }
        window.hide();
    }
}

}  // namespace
