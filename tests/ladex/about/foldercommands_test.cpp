// The about box's data-folder commands: open or create another folder, and move the current one,
// over real folders with scripted dialogs and messages.
#include "common/datafolder.h"
#include "common/tablecreators.h"
#include "ladex/about/aboutcommands.h"
#include "ladex/startup/programstate.h"
#include "platform/system/settings.h"
#include "platform/tables/database.h"
#include "platform/tables/dataset.h"
#include "platform/tables/table.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using ladex::AboutCommands;

// Converts the Latin-1 message and caption constants of AboutCommands to QString so they compare
// directly with what the dialog and message scripts recorded.
QString text(const char* s) {
    return QString::fromLatin1(s);
}

// A data folder with its tables, a few bills and a subfolder of its own.
void makeDataFolder(const QString& folder, int bills) {
    QDir().mkpath(folder);
    common::TableCreators().CreateAllTables(folder, false);
    tables::Database db(folder);
    tables::Dataset h(db, QStringLiteral("bolh"));
    h.open();
    for (int i = 0; i < bills; ++i) {
        h.append();
        h.setValue(QStringLiteral("HBOLNO"), 1000 + i);
        h.setValue(QStringLiteral("HShipperNo"), QStringLiteral("1"));
        h.post();
    }
    h.close();
    // The logos subfolder and its file make the data folder hold a nested folder and a non-table
    // file, so a move must carry more than the tables for the file count to match.
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("logos")));
    QFile logo(QDir(folder).filePath(QStringLiteral("logos/logo.bmp")));
    ASSERT_TRUE(logo.open(QIODevice::WriteOnly));
    logo.write("kept with the data files");
}

// Counts regular and hidden files in every subfolder but not the folders themselves; comparing
// this count before and after shows that a move lost or left no file.
qint64 countFiles(const QString& folder) {
    qint64 n = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) it.next(), ++n;
    return n;
}

class FolderCommands : public ::testing::Test {
protected:
    // Settings go to a folder inside the temporary directory so the stored data folder never
    // touches the real settings, and HOME points at a temporary home so the default folder is
    // built there too.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath(QStringLiteral("settings")));
        home = dir.filePath(QStringLiteral("home"));
        QDir().mkpath(home);
        oldHome = qgetenv("HOME");
        qputenv("HOME", home.toLocal8Bit());
    }
    // Restores HOME and drops the settings folder so later tests see the environment they started
    // with.
    void TearDown() override {
        qputenv("HOME", oldHome);
        sys::Settings::useFolder(QString());
    }
    // Each call builds fresh commands over the fixture's shared state and message script; the
    // disconnect and end-program callbacks only count their calls, and tables built here are
    // created with true where makeDataFolder passes false.
    AboutCommands commands(ui::FolderDialog& dialog, const ladex::FolderMoveHooks& hooks = {}) {
        return AboutCommands(
            state,
            {.messages = &messages,
             .folderDialog = &dialog,
             .createAllTables = [](const QString& folder) { common::TableCreators().CreateAllTables(folder, true); },
             .disconnect = [this] { ++disconnects; },
             .endProgram = [this] { ++ends; },
             .moveHooks = hooks});
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir dir;
    QString home;
    QByteArray oldHome;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    // Counts of the disconnect and endProgram callbacks, reset by tests that run several rows.
    int disconnects = 0;
    int ends = 0;
};

// ---------------------------------------------------------------- open or create

TEST_F(FolderCommands, OpenOrCreateStoresAFolderOnlyWhenItHoldsTablesOrTheyAreBuilt) {
    struct Row {
        const char* name;
        bool hasTables;
        ui::Button answer;  // to the question, when asked
        bool asked;
        bool stored;           // the chosen folder becomes the stored one
        const char* lastText;  // the last message
    };
    // Only a folder that already holds tables is taken without a question; an empty one is stored
    // only when Yes builds its tables, and No leaves the old value with the not-built message.
    const Row rows[] = {
        {"with tables", true, ui::Button::No, false, true, AboutCommands::kRerun},
        {"empty, Yes", false, ui::Button::Yes, true, true, AboutCommands::kRerun},
        {"empty, No", false, ui::Button::No, true, false, AboutCommands::kNotBuilt},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The stored value is reset each row so every row starts from the same stored folder,
        // which is also where the dialog must start.
        const QString stored = path("stored");
        ASSERT_TRUE(common::kDataFolder.set(stored));
        // Each row gets its own chosen folder, named after the row, so tables built by one row
        // cannot make the next row's folder look full.
        const QString chosen = dir.filePath(QStringLiteral("chosen-%1").arg(QString::fromLatin1(r.name)));
        QDir().mkpath(chosen);
        if (r.hasTables) common::TableCreators().CreateAllTables(chosen, false);
        ui::ScriptedFolderDialog dialog(chosen);
        // A fresh script per row makes texts().last() this row's last message; an answer is queued
        // only when the question is expected.
        messages = ui::ScriptedMessageService();
        if (r.asked) messages.answer(r.answer);
        ends = 0;
        commands(dialog).openOrCreate();
        EXPECT_EQ(dialog.caption, text(AboutCommands::kOpenCaption));
        EXPECT_EQ(dialog.title, text(AboutCommands::kOpenTitle));
        EXPECT_EQ(dialog.startFolder, stored);
        EXPECT_EQ(messages.texts().contains(text(AboutCommands::kNoFilesQuestion)), r.asked);
        EXPECT_EQ(messages.texts().last(), text(r.lastText));
        EXPECT_EQ(common::kDataFolder.get(), r.stored ? chosen : stored);
        // ctrl.adt serves as the mark of built tables: it exists when the folder had tables or
        // when Yes built them, and is absent in the "empty, No" row.
        EXPECT_EQ(QFileInfo::exists(QDir(chosen).filePath(QStringLiteral("ctrl.adt"))), r.hasTables || r.stored);
        EXPECT_EQ(ends, 1);
    }
}

// The scripted dialog returns an empty path, as a cancel does; the Yes answer then lets the tables
// be built in the default folder under the temporary HOME.
TEST_F(FolderCommands, ACancelledDialogTakesTheDefaultFolder) {
    ASSERT_TRUE(common::kDataFolder.set(path("stored")));
    ui::ScriptedFolderDialog dialog{QString()};
    messages.answer(ui::Button::Yes);
    commands(dialog).openOrCreate();
    const QString expected = QDir(home).filePath(QStringLiteral("Documents/Halvex/Varnel Bill of Lading/data"));
    EXPECT_EQ(common::kDataFolder.get(), expected);
    EXPECT_TRUE(QFileInfo::exists(QDir(expected).filePath(QStringLiteral("ctrl.adt"))));
    EXPECT_EQ(messages.texts().last(), text(AboutCommands::kRerun));
}

// The settings file path is made a folder, so writing the chosen folder fails; the command must
// report kNoKey, skip the rerun message and still end the program once.
TEST_F(FolderCommands, AStoreThatCannotBeWrittenEndsWithItsMessage) {
    const QString chosen = path("chosen");
    QDir().mkpath(chosen);
    common::TableCreators().CreateAllTables(chosen, false);
    // The store's file is a folder: no value can be written there.
    sys::Settings::useFolder(path("blocked"));
    QDir().mkpath(path("blocked/Halvex/Varnel Bill of Lading.ini"));
    ui::ScriptedFolderDialog dialog(chosen);
    commands(dialog).openOrCreate();
    EXPECT_EQ(messages.texts().last(), text(AboutCommands::kNoKey));
    EXPECT_FALSE(messages.texts().contains(text(AboutCommands::kRerun)));
    EXPECT_EQ(ends, 1);
}

// ---------------------------------------------------------------- move

class MoveFolder : public FolderCommands {
protected:
    // The file count is taken after the folder is built, so expectUnmoved can detect any file lost
    // or added by a refused move.
    void SetUp() override {
        FolderCommands::SetUp();
        data = path("data");
        makeDataFolder(data, 3);
        files = countFiles(data);
        ASSERT_TRUE(common::kDataFolder.set(data));
    }
    // The data folder is where it was, whole, and still the stored one.
    void expectUnmoved() {
        EXPECT_EQ(countFiles(data), files);
        EXPECT_EQ(common::kDataFolder.get(), data);
        EXPECT_EQ(ends, 1);
    }
    QString data;
    qint64 files = 0;
};

TEST_F(MoveFolder, MovesTheFolderIntoTheChosenOneAndStoresItsNewPlace) {
    // Both rows must give the same result: false lets the move rename the folder, true forces a
    // copy through alwaysCopy.
    for (bool copy : {false, true}) {
        SCOPED_TRACE(copy ? "copied" : "renamed");
        const QString chosen = path(copy ? "new-copied" : "new");
        QDir().mkpath(chosen);
        // The trailing slash checks that a chosen path ending in a separator still yields
        // chosen/data as the new place.
        ui::ScriptedFolderDialog dialog(chosen + QStringLiteral("/"));
        messages = ui::ScriptedMessageService();
        ends = disconnects = 0;
        commands(dialog, {.alwaysCopy = copy}).moveFolder();
        const QString moved = QDir(chosen).filePath(QStringLiteral("data"));
        EXPECT_EQ(dialog.caption, text(AboutCommands::kMoveCaption));
        EXPECT_EQ(dialog.title, text(AboutCommands::kMoveTitle));
        EXPECT_EQ(disconnects, 1);
        EXPECT_EQ(messages.texts().last(), text(AboutCommands::kMoved));
        EXPECT_EQ(common::kDataFolder.get(), moved);
        EXPECT_FALSE(QFileInfo::exists(data));
        EXPECT_EQ(countFiles(moved), files);
        // The chosen folder must hold only the moved data folder, with no partial copies or stray
        // files beside it.
        EXPECT_EQ(QDir(chosen).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                  QStringList{QStringLiteral("data")});
        EXPECT_EQ(tables::countRecords(moved, QStringLiteral("bolh")), 3);
        EXPECT_EQ(ends, 1);
        // Back again for the next row.
        ASSERT_TRUE(QDir().rename(moved, data));
        ASSERT_TRUE(common::kDataFolder.set(data));
    }
}

// A rename cannot cross file systems, so this forces the copy path; the test skips when /dev/shm
// is missing, unwritable or on the same device as the data folder.
TEST_F(MoveFolder, MovesAcrossFileSystems) {
    if (!QFileInfo(QStringLiteral("/dev/shm")).isWritable()) GTEST_SKIP() << "no /dev/shm";
    QTemporaryDir shm(QStringLiteral("/dev/shm/ladex-move-XXXXXX"));
    ASSERT_TRUE(shm.isValid());
    struct stat a {
    }, b{};
    ASSERT_EQ(::stat(data.toLocal8Bit().constData(), &a), 0);
    ASSERT_EQ(::stat(shm.path().toLocal8Bit().constData(), &b), 0);
    if (a.st_dev == b.st_dev) GTEST_SKIP() << "/dev/shm is on the same file system here";
    ui::ScriptedFolderDialog dialog(shm.path());
    commands(dialog).moveFolder();
    const QString moved = QDir(shm.path()).filePath(QStringLiteral("data"));
    EXPECT_EQ(messages.texts().last(), text(AboutCommands::kMoved));
    EXPECT_EQ(common::kDataFolder.get(), moved);
    EXPECT_EQ(countFiles(moved), files);
    EXPECT_EQ(tables::countRecords(moved, QStringLiteral("bolh")), 3);
    EXPECT_FALSE(QFileInfo::exists(data));
    EXPECT_EQ(QDir(shm.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("data")});
}

TEST_F(MoveFolder, RefusalsAndFailuresLeaveTheFolderAndTheStoredValue) {
    struct Row {
        const char* name;
        QString chosen;
        ladex::FolderMoveHooks hooks;
        const char* said;  // a piece of the message
    };
    // The occupied target already holds a folder named data, so moving data into it must be
    // refused.
    QDir().mkpath(path("occupied/data"));
    QDir().mkpath(path("target"));
    int copied = 0;
    // The beforeCopy hook returns true for its first three calls and false on the fourth (++copied
    // < 4), making the copy fail part way through.
    const Row rows[] = {
        {"inside the data folder", QDir(data).filePath(QStringLiteral("sub")), {}, "own folder"},
        {"the data folder itself", data, {}, "own folder"},
        {"a target holding a data folder", path("occupied"), {}, "already holds"},
        {"a failure part-way through the copy",
         path("target"),
         {.beforeCopy = [&copied](const QString&) { return ++copied < 4; }, .alwaysCopy = true},
         "could not be copied"},
    };
    // The sub folder is made after the rows so the inside-the-folder row has a real target, and
    // the file count is taken again afterwards.
    QDir().mkpath(QDir(data).filePath(QStringLiteral("sub")));
    files = countFiles(data);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ui::ScriptedFolderDialog dialog(r.chosen);
        messages = ui::ScriptedMessageService();
        ends = 0;
        commands(dialog, r.hooks).moveFolder();
        ASSERT_FALSE(messages.texts().isEmpty());
        EXPECT_TRUE(messages.texts().last().contains(QString::fromLatin1(r.said)))
            << messages.texts().last().toStdString();
        expectUnmoved();
    }
    // Exactly four calls show that only the failing row reached the copy and that it stopped at
    // the first refusal.
    EXPECT_EQ(copied, 4);
    // After the failed copy the target must be empty again, so nothing copied before the failure
    // may be left behind.
    EXPECT_TRUE(QDir(path("target")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_TRUE(QDir(path("occupied/data")).isEmpty());
}

TEST_F(MoveFolder, ATableOpenInAnotherProgramStopsTheMove) {
    QProcess other;
    // The probe holds the bolh table open in shared mode; the test waits for its "ready" line so
    // the table is surely held before the move starts.
    other.start(QStringLiteral(TABLES_PROBE),
                {QStringLiteral("hold"), data, QStringLiteral("bolh"), QStringLiteral("shared")});
    ASSERT_TRUE(other.waitForStarted(30000));
    ASSERT_TRUE(other.waitForReadyRead(30000)) << other.readAllStandardError().toStdString();
    ASSERT_EQ(other.readLine().trimmed(), "ready");
    QDir().mkpath(path("new"));
    ui::ScriptedFolderDialog dialog(path("new"));
    commands(dialog).moveFolder();
    // Closing the probe's input after the move and waiting for it to exit ends the hold before the
    // folder is checked.
    other.closeWriteChannel();
    EXPECT_TRUE(other.waitForFinished(30000));
    EXPECT_TRUE(messages.texts().last().contains(QStringLiteral("another program")))
        << messages.texts().last().toStdString();
    expectUnmoved();
    EXPECT_TRUE(QDir(path("new")).isEmpty());
}

TEST_F(MoveFolder, NoChosenFolderEndsWithItsMessage) {
    ui::ScriptedFolderDialog dialog{QString()};
    commands(dialog).moveFolder();
    // With no folder chosen, kNoLocation must be the only message, shown before any move is
    // attempted.
    EXPECT_EQ(messages.texts(), QStringList{text(AboutCommands::kNoLocation)});
    expectUnmoved();
}

}  // namespace
