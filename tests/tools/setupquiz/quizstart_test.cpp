// The start of the questionnaire as a program of its own: the stored data folder, the control
// table, the four tables it opens, and what it says and shows for each.
#include "ladex/startup/programstate.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tests/support/seededfolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>

namespace {

// What the stored database location is set to before the probe starts: Blank stores three spaces,
// Missing stores a path under the data directory that is never created, WithoutTables stores the
// created but empty data folder, and Seeded stores that folder after it has been filled with
// tables.
enum class Folder { NotStored, Blank, Missing, WithoutTables, Seeded };

struct StartCase {
    const char* name;
    Folder folder;
    QStringList damaged = {};   // table files written over with bytes that are no table
    // Compared to the probe's messages as a whole list, so count and order must both match.
    QStringList messages = {};  // error messages, in order
    bool questions = false;     // page 1 shown and the form open
};

// gtest prints a parameter with this in failure output, so only the case name appears.
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

// The defaults stay when the probe prints no matching line, so a probe that stops early reads as
// no page, not ended and not visible.
struct ProbeReport {
    QStringList messages;
    int page1 = -1;
    bool ended = false;
    bool visible = false;
    std::string output;  // all of it, for the failure messages
};

// Runs the START_PROBE program in its own process with the settings folder as its only argument,
// waits up to 60 seconds, expects a normal exit with code 0 and adds its stderr on failure, then
// reads its stdout line by line.
ProbeReport runProbe(const QString& settingsFolder) {
    QProcess probe;
    probe.start(QStringLiteral(START_PROBE), {settingsFolder});
    EXPECT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    ProbeReport report;
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    report.output = output.toStdString();
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        // "message error " is tested before "message " so that errors lose their whole
        // 14-character prefix; any other message keeps a "(not an error) " marker, for example
        // "(not an error) other Done", so it can never equal an expected error text.
        if (line.startsWith(QLatin1String("message error ")))
            report.messages << line.mid(14);
        else if (line.startsWith(QLatin1String("message ")))
            report.messages << QStringLiteral("(not an error) ") + line.mid(8);
        else if (line.startsWith(QLatin1String("page1 ")))
            report.page1 = line.mid(6).toInt();
        else if (line.startsWith(QLatin1String("ended ")))
            report.ended = line.mid(6) == QLatin1String("1");
        else if (line.startsWith(QLatin1String("visible ")))
            report.visible = line.mid(8) == QLatin1String("1");
    }
    return report;
}

// Expected both when no location is stored and when only spaces are stored.
const QString kBlank = QStringLiteral(
    "E10998 - Database Location is invalid. The path to the files is blank. - Please Re-Run the Bill of Lading "
    "program to set the database location - The current program will close.");
// Expected both for a location that does not exist and for an existing folder without the control
// table.
const QString kNoFiles = QStringLiteral(
    "E10999 - Database Location is invalid. The BOL files do not exist in the defined location, or the program "
    "cannot access the location. - Please Re-Run the Bill of Lading program to set the database location - The "
    "current program will close.");

class QuizStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(QuizStart, SaysWhatTheFolderCallsForAndShowsTheQuestionsOnlyWhenAllFourTablesOpen) {
    const StartCase& c = GetParam();
    QTemporaryDir settingsDir, dataDir;
    ASSERT_TRUE(settingsDir.isValid() && dataDir.isValid());
    // The folder is created in every case; Missing points past it to "gone".
    const QString folder = dataDir.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    // A scripted message service keeps seeding silent, and the data module disconnects before any
    // table file is overwritten below.
    if (c.folder == Folder::Seeded) {
        ladex::ProgramState state;
        ui::ScriptedMessageService quiet;
        ladex::TDM dm(state, quiet);
        testsupport::seedFolder(dm, folder);
        dm.disconnect();
    }
    // Each damaged name must be a seeded .adt file; it is truncated and filled with 4096 'x'
    // bytes.
    for (const QString& table : c.damaged) {
        QFile file(QDir(folder).filePath(table + QStringLiteral(".adt")));
        ASSERT_TRUE(file.exists()) << table.toStdString();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(4096, 'x'));
    }

    // The Settings object lives only in the block below, so it is destroyed before the store is
    // switched back and before the probe opens the same folder.
    sys::Settings::useFolder(settingsDir.path());
    {
        sys::Settings settings;
        switch (c.folder) {
            case Folder::NotStored:
                break;
            case Folder::Blank:
                settings.setValue(QStringLiteral("Databases/ladex"), QStringLiteral("   "));
                break;
            case Folder::Missing:
                settings.setValue(QStringLiteral("Databases/ladex"), dataDir.filePath(QStringLiteral("gone")));
                break;
            case Folder::WithoutTables:
            case Folder::Seeded:
                settings.setValue(QStringLiteral("Databases/ladex"), folder);
                break;
        }
    }
    sys::Settings::useFolder({});

    const ProbeReport report = runProbe(settingsDir.path());
    EXPECT_EQ(report.messages, c.messages) << report.output;
    // Only whether page 1 shows anything is checked, not how many items it shows.
    EXPECT_EQ(report.page1 > 0, c.questions) << report.output;
    // A start that shows the questions must be neither ended nor hidden, and a failed start must
    // be both.
    EXPECT_EQ(report.ended, !c.questions) << report.output;
    EXPECT_EQ(report.visible, c.questions) << report.output;
}

// The lambda turns each case name into the test's name, so names must stay letters, digits and
// underscores as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuizStart,
    ::testing::Values(StartCase{.name = "NoStoredFolder", .folder = Folder::NotStored, .messages = {kBlank}},
                      StartCase{.name = "BlankFolder", .folder = Folder::Blank, .messages = {kBlank}},
                      StartCase{.name = "FolderThatIsGone", .folder = Folder::Missing, .messages = {kNoFiles}},
                      StartCase{
                          .name = "FolderWithoutControlTable", .folder = Folder::WithoutTables, .messages = {kNoFiles}},
                      StartCase{.name = "DamagedCaptions",
                                .folder = Folder::Seeded,
                                .damaged = {QStringLiteral("lbls")},
                                .messages = {QStringLiteral("E10990 - Error opening lbls File - Contact Support.")}},
                      // Each table is tried: both failures are reported, in the order of opening.
                      StartCase{.name = "DamagedControlAndDefaults",
                                .folder = Folder::Seeded,
                                .damaged = {QStringLiteral("ctrl"), QStringLiteral("dft")},
                                .messages = {QStringLiteral("E10990 - Error opening Ctrl File - Contact Support."),
                                             QStringLiteral("E10990 - Error opening Dft File - Contact Support.")}},
                      StartCase{.name = "DamagedSystemRecord",
                                .folder = Folder::Seeded,
                                .damaged = {QStringLiteral("sys")},
                                .messages = {QStringLiteral("E10990 - Error opening Sys File - Contact Support.")}},
                      StartCase{.name = "SeededFolder", .folder = Folder::Seeded, .messages = {}, .questions = true}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

}  // namespace
