// Companion programs start by name from one folder only; anything else is refused or reported.
#include "testsupport.h"

#include "platform/system/launcher.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using testing_system::waitUntil;

namespace {

// A program that writes its arguments after the first, one a line, into the file named first.
const QByteArray kRecorder = "#!/bin/sh\nout=\"$1\"\nshift\nprintf '%s\\n' \"$@\" > \"$out\"\n";

// Each test gets a fresh temporary folder with a "bin" folder inside it. The launcher is pointed
// at "bin", and programs placed beside it, in the folder itself or in "cwd", are the places it
// must not reach.
class Launching : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A failed ASSERT in SetUp ends the test before its body runs, so no test runs without the
        // "bin" folder.
        ASSERT_TRUE(QDir().mkpath(programs()));
    }
    // The folder the launcher starts programs from; the tests also put programs around it.
    QString programs() const { return dir.filePath(QStringLiteral("bin")); }

    // Writes the recorder script to path, creating its folder first. With executable false the
    // file gets only owner read and write, which gives the tests a file the launcher finds but
    // cannot run.
    static void writeProgram(const QString& path, bool executable = true) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kRecorder);
        file.close();
        // setPermissions replaces every bit, so group and others get nothing and only the owner's
        // execute bit decides whether the file runs.
        QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) permissions |= QFile::ExeOwner;
        ASSERT_TRUE(file.setPermissions(permissions));
    }

    static QString readAll(const QString& path) {
        QFile file(path);
        // A file not yet written reads as empty text, so waitUntil can poll the output before the
        // started program has made it.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // QTemporaryDir removes the folder and all it holds when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(Launching, StartsAProgramOfItsFolderWithTheArguments) {
    writeProgram(programs() + QStringLiteral("/recorder"));
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    sys::ProcessLauncher launcher(programs());
    // The path is the folder and the name joined by a slash, for example ".../bin" and "recorder"
    // give ".../bin/recorder".
    EXPECT_EQ(launcher.programPath(QStringLiteral("recorder")), programs() + QStringLiteral("/recorder"));

    QString error;
    // The first argument names the output file and the recorder shifts it off, so "two words" must
    // arrive as one argument to give the line "two words" rather than two lines.
    ASSERT_TRUE(
        launcher.start(QStringLiteral("recorder"), {out, QStringLiteral("two words"), QStringLiteral("x")}, &error))
        << error.toStdString();
    // The program runs on its own, so the output is polled for up to ten seconds.
    EXPECT_TRUE(waitUntil([&] { return readAll(out) == QStringLiteral("two words\nx\n"); }, 10000))
        << readAll(out).toStdString();
}

TEST_F(Launching, DefaultFolderIsThatOfTheRunningProgram) {
    // Without a folder, names are resolved against the folder of the running test program.
    EXPECT_EQ(sys::ProcessLauncher().programPath(QStringLiteral("setupquiz")),
              QCoreApplication::applicationDirPath() + QStringLiteral("/setupquiz"));
}

// Names that would reach outside the folder are refused even where such a program exists.
TEST_F(Launching, RefusesAnythingButABareName) {
    // Real programs sit where the refused names would lead: "../x" and the absolute path reach
    // dir/x, and "a/b" reaches bin/a/b. A refusal therefore cannot come from a missing file.
    writeProgram(dir.filePath(QStringLiteral("x")));
    writeProgram(programs() + QStringLiteral("/a/b"));
    sys::ProcessLauncher launcher(programs());
    const QString out = dir.filePath(QStringLiteral("out.txt"));
    // The names cover a step up, a subfolder written with either slash, ".." alone, the empty name
    // and an absolute path.
    for (const QString& name : {QStringLiteral("../x"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                                QStringLiteral(".."), QString(), dir.filePath(QStringLiteral("x"))}) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        EXPECT_FALSE(launcher.start(name, {out}, &error));
        EXPECT_FALSE(error.isEmpty());
        // programPath gives empty text for every refused name, as well as start() refusing it.
        EXPECT_TRUE(launcher.programPath(name).isEmpty());
    }
    // Waits so that a program started by mistake would have had time to create out.txt.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(Launching, AMissingProgramIsReportedWithItsPath) {
    sys::ProcessLauncher launcher(programs());
    QString error;
    EXPECT_FALSE(launcher.start(QStringLiteral("setupquiz"), {}, &error));
    // The message is the full path looked at, followed by " does not exist".
    EXPECT_EQ(error, programs() + QStringLiteral("/setupquiz does not exist"));
}

// A program found only on the search path or in the current folder is not started.
TEST_F(Launching, NeverLooksOnTheSearchPathOrInTheCurrentFolder) {
    // The recorder is placed only in "cwd", which becomes the current folder, while "sh" is looked
    // for under a bare name.
    const QString elsewhere = dir.filePath(QStringLiteral("cwd"));
    writeProgram(elsewhere + QStringLiteral("/recorder"));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere));
    sys::ProcessLauncher launcher(programs());
    QString error;
    // Both results are kept so that the current folder is restored right after the two starts,
    // before anything is checked.
    const bool startedSh = launcher.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("true")}, &error);
    const bool startedRecorder =
        launcher.start(QStringLiteral("recorder"), {dir.filePath(QStringLiteral("out"))}, &error);
    QDir::setCurrent(previous);
    EXPECT_FALSE(startedSh);
    EXPECT_FALSE(startedRecorder);
    // error holds the message of the last refused start, the recorder's, and it names the path in
    // "bin", not the copy in the current folder.
    EXPECT_EQ(error, programs() + QStringLiteral("/recorder does not exist"));
}

TEST_F(Launching, AProgramThatCannotRunIsReported) {
    writeProgram(programs() + QStringLiteral("/recorder"), /*executable=*/false);
    // On systems where this user may run the file all the same, the case cannot be shown and the
    // test is skipped.
    if (QFileInfo(programs() + QStringLiteral("/recorder")).isExecutable())
        GTEST_SKIP() << "this user may run any file";
    sys::ProcessLauncher launcher(programs());
    QString error;
    EXPECT_FALSE(launcher.start(QStringLiteral("recorder"), {dir.filePath(QStringLiteral("out"))}, &error));
    // Only the start of the message is fixed: "Cannot start " followed by the path.
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot start ") + programs() + QStringLiteral("/recorder")))
        << error.toStdString();
}

// Whether a program could be started is known before anything is given up for it, with the same
// reasons start() would give.
TEST_F(Launching, TellsBeforehandWhetherAProgramCanBeStarted) {
    writeProgram(programs() + QStringLiteral("/recorder"));
    writeProgram(programs() + QStringLiteral("/plainfile"), /*executable=*/false);
    // The plainfile case expects whatever this system allows for a file without the execute bit,
    // so the test holds for any user.
    const bool anyFileRuns = QFileInfo(programs() + QStringLiteral("/plainfile")).isExecutable();
    sys::ProcessLauncher launcher(programs());
    // Each case gives the name, the expected canStart result and the exact message. The message is
    // empty for a program that can be started.
    const struct {
        const char* program;
        bool startable;
        QString error;
    } cases[] = {
        {"recorder", true, {}},
        {"vaultkeep", false, programs() + QStringLiteral("/vaultkeep does not exist")},
        {"plainfile", anyFileRuns,
         anyFileRuns ? QString()
                     : QStringLiteral("Cannot start ") + programs() +
                           QStringLiteral("/plainfile: it is not a program this user may run")},
        {"../recorder", false,
         QStringLiteral("Cannot start \"../recorder\": a program is started by its name alone, from the folder of this "
                        "program.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        QString error;
        EXPECT_EQ(launcher.canStart(QString::fromLatin1(c.program), &error), c.startable);
        // For a startable program error must stay empty, since it starts empty and canStart must
        // not write to it.
        EXPECT_EQ(error, c.error);
        // start() refuses for the same reason.
        if (!c.startable) {
            QString startError;
            EXPECT_FALSE(
                launcher.start(QString::fromLatin1(c.program), {dir.filePath(QStringLiteral("out"))}, &startError));
            EXPECT_EQ(startError, c.error);
        }
    }
}

}  // namespace
