// Start-up of ladex as a user meets it: the data folder found, created or refused, the first run
// seeded and handed over, older data converted, and the choice between main window and login.
#include "common/datafolder.h"
#include "common/tablecreators.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/startup.h"
#include "ladex/startup/tdm.h"
#include "platform/system/launcher.h"
#include "platform/system/settings.h"
#include "platform/tables/table.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ladex::ProgramEnd;
using ladex::Startup;
using ui::Button;

namespace {

// What the user sees, in order: alerts shown and hidden, message boxes.
QStringList seen;

// Stands in for the main window. Each alert's HTML is kept, and each alert is also logged to the
// shared `seen` list. The two counters show whether start-up went as far as building and
// displaying the main window.
class FakeMainWindow : public ladex::MainWindowStartup {
public:
    void showAlert(const QString& html) override {
        alerts << html;
        // The entry goes into the file-wide `seen` log, so a test can check that alerts and
        // message boxes came in the order the user would see them.
        seen << QStringLiteral("alert shown");
    }
    void hideAlert() override { seen << QStringLiteral("alert hidden"); }
    void initmain() override { ++initmainCalls; }
    void prcSetDisplay() override { ++displayCalls; }
    QStringList alerts;
    int initmainCalls = 0;
    int displayCalls = 0;
};

// Records every program that start-up tries to launch. When `works` is false, the launch fails and
// the error text is filled in; the launch-failure test expects that text quoted back in a message.
class FakeLauncher : public sys::Launcher {
public:
    bool start(const QString& program, const QStringList&, QString* error) override {
        started << program;
        if (!works) *error = QStringLiteral("/opt/ladex/setupquiz does not exist");
        return works;
    }
    QStringList started;
    bool works = true;
};

// These texts are compared word for word against `messages.texts()`, so any change to a question's
// wording in start-up must be made here too.
const QString kDefaultQuestion =
    "We are about to create the folder to store your data files for this application.  Would you like them placed in "
    "the default location?";
const QString kCreateQuestion =
    "The data files do not exist in the selected folder.  Would you like to create a new set of Bill of Lading files?";
const QString kClearQuestion = "Would you like to clear out the invalid stored folder selection and continue?";
const QString kE10998 =
    "E10998 - Database Location is invalid. The path to the files is blank. - Please re-run - The current program "
    "will close.";

// Logs "message" into `seen` before the scripted answer is returned. This places each box among
// the alerts shown and hidden.
class SeenMessages : public ui::ScriptedMessageService {
public:
    ui::Button show(ui::MessageType type, const QString& text, ui::Buttons buttons, const QString& caption) override {
        seen << QStringLiteral("message");
        return ScriptedMessageService::show(type, text, buttons, caption);
    }
};

// Every test gets its own temporary root. HOME, the settings folder and the current directory all
// live under it, so no run touches real user data.
class StartupScenarios : public ::testing::Test {
protected:
    void SetUp() override {
        // `seen` is a namespace-level global, so it still holds the previous test's log unless
        // cleared here.
        seen.clear();
        ASSERT_TRUE(root.isValid());
        // Start-up builds its default folder under HOME. Pointing HOME into the temporary root is
        // what lets `defaultFolder()` predict the path. The fresh home starts without a Documents
        // folder.
        qputenv("HOME", root.filePath("home").toUtf8());
        QDir().mkpath(root.filePath("home"));
        QDir().mkpath(cwd());
        // Settings are redirected into the root, so `stored()` reads only what this test or
        // start-up wrote.
        sys::Settings::useFolder(root.filePath("settings"));
    }
    // Clears the redirection so nothing later writes into the temporary root after it is removed.
    void TearDown() override { sys::Settings::useFolder({}); }

    QString cwd() const { return root.filePath("cwd"); }
    QString defaultFolder() const { return root.filePath("home/Documents/Halvex/Varnel Bill of Lading/data"); }
    // Builds a fresh Settings object on each call, so it shows what start-up wrote rather than a
    // value cached earlier.
    QString stored() const { return sys::Settings().string(common::kDataFolderKey); }

    // A data folder as a finished first run leaves it, with a chosen data version.
    QString seededFolder(const QString& name, const QString& version = "10.10", bool login = false) {
        // Each call makes its own folder under the root. This is why the version test can seed one
        // folder per case.
        const QString folder = root.filePath(name);
        QDir().mkpath(folder);
        common::TableCreators().CreateAllTables(folder, false);
        ladex::ProgramState st;
        ui::ScriptedMessageService msgs;
        ladex::TDM dm(st, msgs);
        dm.connectTo(folder);
        dm.dbsys.open();
        // Fills the system table with its defaults. A system table left empty counts as a first
        // run and launches setup instead, as the empty-table test shows.
        ladex::prcloadfiledefaults(dm, "hash");
        dm.dbsys.edit();
        // "10.10" is the version a fresh first run writes, so a folder seeded with it reaches the
        // main window with no conversion.
        dm.dbsys.setValue("qversion", version);
        // This switch decides the outcome: true ends in `Outcome::Login`, false in
        // `Outcome::MainWindow`.
        dm.dbsys.setValue("qflag37", login);
        dm.dbsys.post();
        return folder;
    }

    // Runs the start-up driver once; true when it ended the program.
    bool run(Startup::Outcome* outcome = nullptr) {
        ladex::ProgramState st;
        ladex::TDM dm(st, messages);
        ladex::StartupServices services;
        services.messages = &messages;
        services.folderDialog = &dialog;
        services.launcher = &launcher;
        services.mainWindow = &window;
        services.currentDirectory = cwd();
        Startup startup(st, dm, services);
        // Start-up ends the program by throwing ProgramEnd. The state is copied on both paths so a
        // test can inspect it after either ending.
        try {
            const Startup::Outcome o = startup.run();
            if (outcome) *outcome = o;
            state = st;
            return false;
        } catch (const ProgramEnd&) {
            state = st;
            return true;
        }
    }

    QTemporaryDir root;
    SeenMessages messages;
    // An empty result stands for a cancelled dialog; the cancelled-dialog test relies on this to
    // fall back to the default folder.
    ui::ScriptedFolderDialog dialog{QString()};
    FakeLauncher launcher;
    FakeMainWindow window;
    ladex::ProgramState state;
};

TEST_F(StartupScenarios, NothingStoredAndYesCreatesSeedsAndHandsOverToSetup) {
    messages.answer(Button::Yes);  // default location
    messages.answer(Button::Yes);  // create the files
    // Handing over to the setup program ends this process, so a first run that succeeds still
    // reports that the program ended.
    EXPECT_TRUE(run());
    EXPECT_EQ(messages.texts(), (QStringList{kDefaultQuestion, kCreateQuestion}));
    EXPECT_TRUE(QFile::exists(QDir(defaultFolder()).filePath("ctrl.adt")));
    EXPECT_EQ(stored(), defaultFolder());
    EXPECT_EQ(launcher.started, QStringList{"setupquiz"});
    ASSERT_EQ(window.alerts.size(), 1);
    EXPECT_TRUE(window.alerts[0].contains("Attempting to prepare data files for first run."));
    EXPECT_EQ(window.initmainCalls, 0) << "nothing of the start-up runs after the hand-over";
    tables::Database db(defaultFolder());
    tables::Dataset sys(db, "sys");
    sys.open();
    EXPECT_EQ(sys.asString("qversion"), "10.10");
}

TEST_F(StartupScenarios, ASecondStartOpensTheMainWindowWithoutQuestions) {
    const QString folder = seededFolder("data");
    sys::Settings().setValue(common::kDataFolderKey, folder);
    Startup::Outcome outcome;
    ASSERT_FALSE(run(&outcome));
    EXPECT_EQ(outcome, Startup::Outcome::MainWindow);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(stored(), folder) << "written back unchanged";
    // With the login switch off, no login happens and the session runs at level "A".
    EXPECT_EQ(state.UserLevel, "A");
    EXPECT_EQ(window.initmainCalls, 1);
    EXPECT_EQ(window.displayCalls, 1);
}

// The stored folder's login switch is on, so start-up stops at the login. It neither displays the
// main window nor counts any login attempts.
TEST_F(StartupScenarios, PasswordSecurityLeavesTheLoginWaiting) {
    sys::Settings().setValue(common::kDataFolderKey, seededFolder("data", "10.10", true));
    Startup::Outcome outcome;
    ASSERT_FALSE(run(&outcome));
    EXPECT_EQ(outcome, Startup::Outcome::Login);
    EXPECT_EQ(window.displayCalls, 0);
    EXPECT_EQ(state.LoginAttempts, 0);
}

TEST_F(StartupScenarios, AdsIniWithAValueIsUsedOnceAndDeleted) {
    const QString folder = seededFolder("data");
    {
        QSettings ini(QDir(cwd()).filePath("ads.ini"), QSettings::IniFormat);
        // The inner scope destroys the QSettings object, which writes the file to disk before
        // start-up looks for it.
        ini.setValue("Databases/ladex", folder);
    }
    ASSERT_FALSE(run());
    EXPECT_FALSE(QFile::exists(QDir(cwd()).filePath("ads.ini")));
    EXPECT_EQ(stored(), folder);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// Only a `Databases/ladex` entry is taken from the file. Any other key leaves the file in place,
// and start-up goes on to ask for a folder as if nothing were stored.
TEST_F(StartupScenarios, AdsIniWithoutAValueStaysAndTheQuestionFollows) {
    {
        QSettings ini(QDir(cwd()).filePath("ads.ini"), QSettings::IniFormat);
        ini.setValue("Databases/other", "x");
    }
    messages.answer(Button::Yes);
    messages.answer(Button::No);  // no new files
    messages.answer(Button::No);  // keep the selection: the program ends
    EXPECT_TRUE(run());
    EXPECT_TRUE(QFile::exists(QDir(cwd()).filePath("ads.ini")));
    EXPECT_EQ(messages.texts(), (QStringList{kDefaultQuestion, kCreateQuestion, kClearQuestion}));
    EXPECT_FALSE(sys::Settings().contains(common::kDataFolderKey)) << "nothing is written when the program ends there";
}

TEST_F(StartupScenarios, ACancelledFolderDialogTakesTheDefaultFolder) {
    // Answering No opens the folder dialog. The fixture's dialog returns nothing, so the default
    // folder is used.
    messages.answer(Button::No);   // not the default location: the dialog opens and is cancelled
    messages.answer(Button::Yes);  // create the files
    EXPECT_TRUE(run());
    EXPECT_EQ(dialog.calls, 1);
    EXPECT_EQ(stored(), defaultFolder());
    EXPECT_TRUE(QFile::exists(QDir(defaultFolder()).filePath("ctrl.adt")));
}

TEST_F(StartupScenarios, AChosenFolderIsUsed) {
    const QString chosen = root.filePath("chosen");
    // The chosen folder does not exist yet; answering Yes to the create question makes it and puts
    // the tables in it.
    dialog = ui::ScriptedFolderDialog(chosen);
    messages.answer(Button::No);
    messages.answer(Button::Yes);
    EXPECT_TRUE(run());
    EXPECT_EQ(stored(), chosen);
    EXPECT_TRUE(QFile::exists(QDir(chosen).filePath("ctrl.adt")));
}

// A stored path skips the default-location question and goes straight to the create question.
// Clearing writes an empty string rather than removing the key. On the next start that empty value
// is treated as nothing stored.
TEST_F(StartupScenarios, AStoredFolderWithoutFilesClearedEndsWithE10998AndAsksAgainNextTime) {
    const QString empty = root.filePath("empty");
    sys::Settings().setValue(common::kDataFolderKey, empty);
    messages.answer(Button::No);   // no new files
    messages.answer(Button::Yes);  // clear the stored selection
    EXPECT_TRUE(run());
    EXPECT_EQ(messages.texts(), (QStringList{kCreateQuestion, kClearQuestion, kE10998}));
    EXPECT_TRUE(sys::Settings().contains(common::kDataFolderKey));
    EXPECT_EQ(stored(), "");

    SeenMessages next;
    // Swapping in a fresh service empties both the recorded texts and the queue of scripted
    // answers. The fixture keeps the same object address, so the services set up in `run()` still
    // reach it.
    messages = next;
    messages.answer(Button::No);  // the next start asks for a folder again
    messages.answer(Button::No);
    messages.answer(Button::No);
    EXPECT_TRUE(run());
    EXPECT_EQ(messages.texts().value(0), kDefaultQuestion);
}

// Refusing both questions ends the program without E10998 and leaves the stored path as it was.
TEST_F(StartupScenarios, AStoredFolderWithoutFilesAndTwoNoesEndsQuietly) {
    sys::Settings().setValue(common::kDataFolderKey, root.filePath("empty"));
    messages.answer(Button::No);
    messages.answer(Button::No);
    EXPECT_TRUE(run());
    EXPECT_EQ(messages.texts(), (QStringList{kCreateQuestion, kClearQuestion}));
    EXPECT_EQ(stored(), root.filePath("empty"));
}

// The tables exist but the system table has no record, so start-up treats the folder as a first
// run and launches setup without asking anything.
TEST_F(StartupScenarios, AnEmptySystemTableIsAFirstRun) {
    const QString folder = root.filePath("data");
    QDir().mkpath(folder);
    common::TableCreators().CreateAllTables(folder, false);
    sys::Settings().setValue(common::kDataFolderKey, folder);
    EXPECT_TRUE(run());
    EXPECT_EQ(launcher.started, QStringList{"setupquiz"});
}

TEST_F(StartupScenarios, ASetupProgramThatCannotStartIsReported) {
    const QString folder = root.filePath("data");
    QDir().mkpath(folder);
    common::TableCreators().CreateAllTables(folder, false);
    sys::Settings().setValue(common::kDataFolderKey, folder);
    // The launch fails, so start-up has to report the folder's state itself and cannot hand over.
    launcher.works = false;
    EXPECT_TRUE(run());
    // The user learns that the folder is ready and that starting again opens the program; the
    // alert of the first run is hidden before the message, so it does not cover it.
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("setupquiz could not be started: /opt/ladex/setupquiz does "
                                                           "not exist\n\nThe data folder %1 is ready: the next start "
                                                           "of this program opens it.")
                                                .arg(folder)});
    // The first-run alert is hidden before the failure message appears.
    EXPECT_EQ(seen, (QStringList{"alert shown", "alert hidden", "message"}));
}

// The folder dialog opens on a folder that exists (a fresh home has no "Documents") and tells
// the user what to pick.
TEST_F(StartupScenarios, TheFolderDialogOpensOnAFolderThatExists) {
    ASSERT_FALSE(QFileInfo::exists(root.filePath("home/Documents")));
    messages.answer(Button::No);   // not the default location
    messages.answer(Button::Yes);  // create the files
    EXPECT_TRUE(run());
    ASSERT_EQ(dialog.calls, 1);
    // The dialog must open on a folder that already exists, even though the default folder's
    // parent is missing in a fresh home.
    EXPECT_TRUE(QFileInfo(dialog.startFolder).isDir()) << dialog.startFolder.toStdString();
    EXPECT_EQ(dialog.caption, "Select/Create Varnel Bill of Lading Data Folder");
    EXPECT_EQ(dialog.title, "Select the Varnel Bill of Lading Data Folder");
}

// An "ads.ini" left by an installer holds the folder as written: a backslash or a comma in it is
// part of the folder's name, not INI syntax.
TEST_F(StartupScenarios, AdsIniIsReadAsWritten) {
    // The comma and the backslash in this name would mean something in INI syntax if they were
    // read as such.
    const QString folder = seededFolder("new data, bol\\2024");
    {
        QFile ini(QDir(cwd()).filePath("ads.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // Written by hand, CRLF included, so the line holds the name with no escaping or quoting,
        // the way an installer leaves it.
        ini.write(QStringLiteral("[Databases]\r\nladex=%1\r\n").arg(folder).toUtf8());
    }
    ASSERT_FALSE(run());
    EXPECT_EQ(stored(), folder);
    EXPECT_EQ(state.DataFolder, folder);
    EXPECT_FALSE(QFile::exists(QDir(cwd()).filePath("ads.ini")));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();
}

// A folder whose tables another program wrote in capitals is a data folder, used as it is.
TEST_F(StartupScenarios, TableFilesAreFoundInAnyLetterCase) {
    const QString folder = seededFolder("upper");
    // Every table file is renamed to upper case, so start-up has to find the tables whatever the
    // letter case of their file names.
    for (const QString& name : QDir(folder).entryList({"*.adt"}, QDir::Files))
        ASSERT_TRUE(QFile::rename(QDir(folder).filePath(name), QDir(folder).filePath(name.toUpper())));
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath("CTRL.ADT")));
    sys::Settings().setValue(common::kDataFolderKey, folder);
    Startup::Outcome outcome;
    ASSERT_FALSE(run(&outcome));
    EXPECT_EQ(outcome, Startup::Outcome::MainWindow);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(" | ").toStdString();
    EXPECT_FALSE(QDir(folder).entryList({"*.bak"}, QDir::Files).size() > 0) << "no table was moved to a backup";
    EXPECT_EQ(state.StartFolder, cwd()) << "the windows take the start folder from start-up";
}

// Versions compare as text. "07.50" sorts below "08.00" and is converted. "7.50" sorts above it,
// because '7' comes after '0', so it is not converted, and "08.00" itself is not below.
TEST_F(StartupScenarios, OnlyVersionsBelow0800AsTextAreConverted) {
    struct Case {
        const char* version;
        bool converted;
    } cases[] = {{"07.50", true}, {"7.50", false}, {"08.00", false}};
    for (const Case& c : cases) {
        // The window is shared by all the cases, so the alerts from the previous case are dropped
        // first.
        window.alerts.clear();
        sys::Settings().setValue(common::kDataFolderKey, seededFolder(QString("v%1").arg(c.version), c.version));
        // The result is ignored: only the alert text tells whether the conversion started.
        run();
        const bool shown = !window.alerts.isEmpty() && window.alerts[0].contains("Attempting to Convert data files");
        EXPECT_EQ(shown, c.converted) << c.version;
    }
}

}  // namespace
