// The all-or-nothing replacement of a set of table files: a failure at any step, or a program killed
// in the middle, leaves every table as it was; tables keep their files, owners and rights.
#include "vaultfolder.h"

#include "platform/tables/replacement.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/tablelock.h"

#include <QTemporaryDir>
#include <stdexcept>
#include <sys/stat.h>

using namespace testing_vaultkeep;

namespace {

// A file's inode, owner, group and mode. When the inode is equal, the same file was written in
// place rather than swapped for a new file.
struct Identity {
    ino_t inode;
    uid_t owner;
    gid_t group;
    mode_t mode;
    bool operator==(const Identity& o) const {
        return inode == o.inode && owner == o.owner && group == o.group && mode == o.mode;
    }
};

// The result of stat is ignored. For a missing file st stays zeroed, so inode is 0, and
// expectAsBefore uses that to skip prgh.adt.
Identity identityOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return {st.st_ino, st.st_uid, st.st_gid, st.st_mode};
}

// A data folder with bills, and a staging folder holding changed copies of its bill tables (in the
// folder and in its sub-folder) and a table the folder lacks.
class Replacement : public ::testing::Test {
protected:
    // The data folder gets 3 bills. Staging gets copies of every named table except prgh.adt, plus
    // archive/bold.adt. Bill 5000 and bill 77 are then posted into the copies so they differ from
    // the originals. prgh.adt exists only in staging. before and identities are taken last.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("data"));
        staging = dir.filePath(QStringLiteral("staging"));
        makeFolder(folder, 3);
        QDir().mkpath(staging + QStringLiteral("/archive"));
        for (const QString& f : files)
            if (f != QLatin1String("prgh.adt")) QFile::copy(QDir(folder).filePath(f), QDir(staging).filePath(f));
        // This file is staged even though files does not name it.
        QFile::copy(QDir(folder).filePath(QStringLiteral("archive/bold.adt")),
                    QDir(staging).filePath(QStringLiteral("archive/bold.adt")));
        {
            tables::Database s(staging);
            postBill(s, 5000);
            tables::Database sub(staging + QStringLiteral("/archive"));
            postBill(sub, 77, 2, QStringLiteral("OLD"));
        }
        common::TableCreators().CreateTablePRGH(staging, false);
        // With prgh.adt removed from the data folder, it becomes the table the replacement adds,
        // and its captured identity is all zero.
        QFile::remove(QDir(folder).filePath(QStringLiteral("prgh.adt")));
        before = contentsOf(folder);
        for (const QString& f : files) identities.insert(f, identityOf(QDir(folder).filePath(f)));
    }
    void TearDown() override { tables::setReplacementHook({}); }

    // Checks four things: every .adt file holds the same records as before, each named file that
    // existed keeps its identity, prgh.adt is still absent, and no directory starting with
    // kReplaceMark is left, hidden ones included.
    void expectAsBefore() {
        EXPECT_EQ(contentsOf(folder), before);
        for (const QString& f : files) {
            if (identities.value(f).inode == 0) continue;
            EXPECT_TRUE(identityOf(QDir(folder).filePath(f)) == identities.value(f)) << f.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("prgh.adt"))));
        EXPECT_TRUE(QDir(folder)
                        .entryList({QLatin1String(tables::kReplaceMark) + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden)
                        .isEmpty());
    }

    QTemporaryDir dir;
    QString folder, staging;
    // The paths are relative to the folder. One of them lies in the archive sub-folder, and
    // prgh.adt starts out absent from the folder.
    const QStringList files{QStringLiteral("bold.adt"), QStringLiteral("bolh.adt"), QStringLiteral("archive/bolh.adt"),
                            QStringLiteral("prgh.adt")};
    QMap<QString, QStringList> before;
    QMap<QString, Identity> identities;
};

// The step names the replacement hook reports, which the tests use as points to fail or kill at.
// The keep and write steps carry a path after the space, and the probe's garble option spoils the
// file at that path.
const QStringList kSteps{QStringLiteral("lock"),           QStringLiteral("keep archive/bolh.adt"),
                         QStringLiteral("keep bold.adt"),  QStringLiteral("keep bolh.adt"),
                         QStringLiteral("journal"),        QStringLiteral("write archive/bolh.adt"),
                         QStringLiteral("write bold.adt"), QStringLiteral("write bolh.adt"),
                         QStringLiteral("write prgh.adt"), QStringLiteral("commit")};

}  // namespace

// Each named file gets the staged records. The three files that already existed keep their inode,
// owner and mode. sys.adt is untouched. The new prgh.adt takes the mode and owner of sys.adt, and
// no mark directory is left.
TEST_F(Replacement, WritesEveryTableIntoItsOwnFileAndAddsTheNewOne) {
    const auto staged = contentsOf(staging);
    tables::replaceTables(folder, staging, files);
    const auto after = contentsOf(folder);
    for (const QString& f : files) EXPECT_EQ(after.value(f), staged.value(f)) << f.toStdString();
    for (const QString& f :
         {QStringLiteral("bold.adt"), QStringLiteral("bolh.adt"), QStringLiteral("archive/bolh.adt")})
        EXPECT_TRUE(identityOf(QDir(folder).filePath(f)) == identities.value(f)) << f.toStdString();
    // A table the set does not name is left alone.
    EXPECT_EQ(after.value(QStringLiteral("sys.adt")), before.value(QStringLiteral("sys.adt")));
    const Identity sys = identityOf(QDir(folder).filePath(QStringLiteral("sys.adt")));
    const Identity added = identityOf(QDir(folder).filePath(QStringLiteral("prgh.adt")));
    EXPECT_EQ(added.mode, sys.mode);
    EXPECT_EQ(added.owner, sys.owner);
    EXPECT_TRUE(QDir(folder).entryList({QLatin1String(tables::kReplaceMark) + QLatin1Char('*')}, QDir::Dirs).isEmpty());
}

// For each step, the hook throws an Io error when that step is reached. The fixture is shared
// across iterations, so each pass starts from whatever the previous pass left, and expectAsBefore
// shows that this is the original state.
TEST_F(Replacement, AFailureAtAnyStepLeavesEveryTableAsItWas) {
    for (const QString& at : kSteps) {
        SCOPED_TRACE(at.toStdString());
        QStringList seen;
        tables::setReplacementHook([&](const QString& step) {
            seen << step;
            if (step == at) throw tables::TableError(tables::TableError::Kind::Io, {}, QStringLiteral("injected"));
        });
        EXPECT_THROW(tables::replaceTables(folder, staging, files), tables::TableError);
        // This shows the throw came from the injected step and not from some other failure.
        EXPECT_TRUE(seen.contains(at));
        expectAsBefore();
    }
}

// For each step, the probe process sends itself SIGKILL at that step. Opening a Database on the
// folder is the only action between the kill and the checks, so that open has to roll back.
TEST_F(Replacement, AProgramKilledInTheMiddleIsRolledBackByTheNextOpen) {
    for (const QString& at : kSteps) {
        SCOPED_TRACE(at.toStdString());
        QProcess probe;
        probe.start(QStringLiteral(REPLACE_PROBE), QStringList{folder, staging, at} + files);
        // The wait is bounded at 60000 ms per step.
        ASSERT_TRUE(probe.waitForFinished(60000));
        // If the probe exits normally, its output ("replaced" or "error ...") explains why.
        EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit) << probe.readAllStandardOutput().toStdString();
        tables::Database reopened(folder);
        expectAsBefore();
    }
}

// Two passes over bolh.adt. The first spoils the file in process and throws. The second uses the
// probe's garble option, which spoils the file and then kills the probe. Both passes must end as
// before, and the file must then pass SQLite's integrity check.
TEST_F(Replacement, ATableLeftHalfWrittenIsWrittenBackWhole) {
    // A table whose pages were being written when the program failed or was killed.
    tables::setReplacementHook([&](const QString& step) {
        if (step != QLatin1String("write bolh.adt")) return;
        QFile file(QDir(folder).filePath(QStringLiteral("bolh.adt")));
        // An ASSERT in this void lambda only returns from the lambda, so the throw below is
        // skipped if the file cannot be opened.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(4096));
        file.write(QByteArray(4096, '\xff'));
        throw tables::TableError(tables::TableError::Kind::Io, {}, QStringLiteral("injected"));
    });
    EXPECT_THROW(tables::replaceTables(folder, staging, files), tables::TableError);
    expectAsBefore();
    // The hook is cleared before the probe pass so that later calls in this process run without
    // it.
    tables::setReplacementHook({});

    QProcess probe;
    probe.start(QStringLiteral(REPLACE_PROBE),
                QStringList{folder, staging, QStringLiteral("garble write bolh.adt")} + files);
    ASSERT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::CrashExit);
    tables::Database reopened(folder);
    expectAsBefore();
    EXPECT_EQ(RawFile(QDir(folder).filePath(QStringLiteral("bolh.adt"))).integrity(), QStringLiteral("ok"));
}

// A second Database holds a shared lock on bolh, so replaceTables must throw with kind Locked. The
// lock is released before checking that nothing changed.
TEST_F(Replacement, ATableInUseElsewhereRefusesTheWholeSet) {
    tables::Database other(folder);
    auto held = other.lock(QStringLiteral("bolh"), tables::ShareMode::Shared);
    try {
        tables::replaceTables(folder, staging, files);
        ADD_FAILURE() << "replaced while a table is in use";
    } catch (const tables::TableError& e) {
        EXPECT_EQ(e.kind(), tables::TableError::Kind::Locked);
    }
    held.reset();
    expectAsBefore();
}

// Runs only when the effective uid is 0. The data tree is given to kUser, with files at mode 0660.
// After the replacement, every named file, including the new prgh.adt, must keep that owner and
// mode. A writer then runs as kUser through setpriv and must post bill 9000.
TEST_F(Replacement, RunByTheAdministratorKeepsTheOwnerSoTheUserCanStillSaveABill) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs the administrator";
    constexpr uid_t kUser = 65534;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    QStringList all{folder};
    while (it.hasNext()) all << it.next();
    for (const QString& p : all) {
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), kUser, kUser), 0);
        if (QFileInfo(p).isFile()) ::chmod(QFile::encodeName(p).constData(), 0660);
    }
    // The identities are taken again because chown and chmod changed them.
    for (const QString& f : files) identities.insert(f, identityOf(QDir(folder).filePath(f)));
    tables::replaceTables(folder, staging, files);
    for (const QString& f : files) {
        const Identity now = identityOf(QDir(folder).filePath(f));
        EXPECT_EQ(now.owner, kUser) << f.toStdString();
        // The mask drops the file-type bits of st_mode, leaving only the permission bits to
        // compare.
        EXPECT_EQ(now.mode & 07777, 0660u) << f.toStdString();
    }
    QProcess user;
    user.start(QStringLiteral("setpriv"),
               {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                QStringLiteral(WRITER_PROBE), folder, QStringLiteral("1"), QStringLiteral("9000")});
    ASSERT_TRUE(user.waitForFinished(60000));
    EXPECT_EQ(user.exitCode(), 0) << user.readAllStandardOutput().toStdString();
    EXPECT_EQ(RawFile(QDir(folder).filePath(QStringLiteral("bolh.adt")))
                  .rows(QStringLiteral("SELECT count(*) FROM bolh WHERE HBOLNO = 9000")),
              QStringList{QStringLiteral("1")});
}
