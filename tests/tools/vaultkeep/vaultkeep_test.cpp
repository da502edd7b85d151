// Backup and restore of a data folder: the round trip, a backup while another program writes,
// hostile archives, a restore refused while a table is in use, and the unattended backup run as a
// program without a display.
#include "vaultfolder.h"

#include "common/datafolder.h"
#include "platform/system/settings.h"
#include "platform/tables/table.h"
#include "tools/vaultkeep/backuprules.h"
#include "tools/vaultkeep/vaultarchive.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <zip.h>

using namespace testing_vaultkeep;
using vaultkeep::ArchiveError;

namespace {

// Runs a program to its end, waiting up to 120000 ms, in the folder `in` when that is not empty.
// It stores the exit code through `code` and returns the exit status. When `out` is given, it
// receives standard output followed by error output.
QProcess::ExitStatus run(const QString& program, const QStringList& args, const QString& in, int* code,
                         QString* out = nullptr) {
    QProcess p;
    if (!in.isEmpty()) p.setWorkingDirectory(in);
    p.start(program, args);
    p.waitForFinished(120000);
    *code = p.exitCode();
    if (out) *out = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus();
}

// Each test gets a new temporary folder holding the data folder made by makeFolder, with the
// archive path beside it. The archive therefore never lies inside the folder it backs up or
// restores.
class Vault : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        folder = dir.filePath(QStringLiteral("data"));
        makeFolder(folder);
        archive = dir.filePath(QStringLiteral("backup.zip"));
    }
    QTemporaryDir dir;
    QString folder, archive;
};

}  // namespace

// The folder is backed up and then changed three ways: a bill is posted, the BOLH table of the
// archive subfolder is emptied, and CARR's files are deleted. The restore must skip nothing and
// return exactly the backed-up contents.
TEST_F(Vault, ARestoreGivesBackEveryTableAlsoInTheSubFolder) {
    vaultkeep::backupFolder(folder, archive);
    const auto backedUp = contentsOf(folder);
    int code = 0;
    QString out;
    // unzip -t checks every entry, and its listing shows that the subfolder's table is stored
    // under its relative path.
    run(QStringLiteral("unzip"), {QStringLiteral("-t"), archive}, {}, &code, &out);
    EXPECT_EQ(code, 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("archive/bolh.adt"))) << out.toStdString();

    {
        tables::Database db(folder);
        postBill(db, 2000);
        tables::Database sub(QDir(folder).filePath(QStringLiteral("archive")));
        tables::Table t(sub, QStringLiteral("BOLH"));
        t.open(tables::ShareMode::Exclusive);
        t.empty();
    }
    ASSERT_TRUE(tables::deleteTableFiles(folder, QStringLiteral("CARR")));
    // Without a real change the final comparison would prove nothing.
    ASSERT_NE(contentsOf(folder), backedUp);

    const vaultkeep::RestoreResult r = vaultkeep::restoreFolder(folder, archive);
    EXPECT_TRUE(r.skipped.isEmpty());
    EXPECT_EQ(contentsOf(folder), backedUp);
}

// The zip tool, run inside the data folder, also takes the lock file. A restore into an empty
// folder must rebuild the contents and report the lock file as skipped.
TEST_F(Vault, AnArchiveMadeByZipOfTheFolderRestores) {
    const auto original = contentsOf(folder);
    int code = 0;
    QString out;
    // Zipping "." from inside the folder gives relative entry names without the folder's own name.
    run(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-r"), archive, QStringLiteral(".")}, folder,
        &code, &out);
    ASSERT_EQ(code, 0) << out.toStdString();
    const QString empty = dir.filePath(QStringLiteral("empty"));
    QDir().mkpath(empty);
    const vaultkeep::RestoreResult r = vaultkeep::restoreFolder(empty, archive);
    EXPECT_EQ(contentsOf(empty), original);
    EXPECT_TRUE(r.skipped.contains(QStringLiteral("tables.lck"))) << r.skipped.join(' ').toStdString();
}

// Five backups are taken while a second program posts bills without pause. Each archive is
// restored apart, and its bill tables must pass the integrity check with every bill holding three
// lines.
TEST_F(Vault, BackupsTakenWhileAnotherProgramPostsBillsHoldOnlyWholeBills) {
    QProcess writer;
    // The arguments are the folder, a count of 0 (post until a line arrives on input) and 100000
    // as the first bill number.
    writer.start(QStringLiteral(WRITER_PROBE), {folder, QStringLiteral("0"), QStringLiteral("100000")});
    // The writer prints "ready" after its first bill, so the backups start only once it is
    // writing.
    ASSERT_TRUE(writer.waitForReadyRead(60000));
    ASSERT_EQ(writer.readLine().trimmed(), "ready");
    QStringList archives;
    for (int i = 0; i < 5; ++i) {
        archives << dir.filePath(QStringLiteral("b%1.zip").arg(i));
        vaultkeep::backupFolder(folder, archives.last());
    }
    // Any line on its input ends the writer's loop, and the writer then prints its summary.
    writer.write("stop\n");
    ASSERT_TRUE(writer.waitForFinished(60000));
    const QString summary = QString::fromLocal8Bit(writer.readAllStandardOutput());
    EXPECT_EQ(writer.exitCode(), 0) << summary.toStdString();
    EXPECT_TRUE(summary.startsWith(QStringLiteral("bills "))) << summary.toStdString();
    int bills = 0;
    for (const QString& a : archives) {
        SCOPED_TRACE(a.toStdString());
        // Each archive restores into its own folder named after it, e.g. b3 for b3.zip.
        const QString target = dir.filePath(QFileInfo(a).baseName());
        QDir().mkpath(target);
        vaultkeep::restoreFolder(target, a);
        for (const QString& t : {QStringLiteral("bolh.adt"), QStringLiteral("bold.adt")})
            EXPECT_EQ(RawFile(QDir(target).filePath(t)).integrity(), QStringLiteral("ok"));
        EXPECT_EQ(billsWithoutThreeLines(target), QStringList());
        // Overwritten on each round, so only the last archive's count reaches the check below.
        bills = RawFile(QDir(target).filePath(QStringLiteral("bolh.adt")))
                    .rows(QStringLiteral("SELECT count(*) FROM bolh"))
                    .value(0)
                    .toInt();
    }
    EXPECT_GT(bills, 5);  // the writer's bills are in the last archive
}

namespace {

// An archive of the folder's system table and one further entry.
struct Hostile {
    const char* name;
    // What the further entry holds: a copy of the system table, or a short text. For Link the text
    // is marked as a link, and for Garbage it sits under a table's name.
    enum { Table, Text, Link, Garbage } content;
    const char* refusal;  // part of the message; empty: restored, the entry skipped
};

// Rewrites the archive from nothing (ZIP_TRUNCATE) with the folder's sys.adt and the one hostile
// entry, whose name is stored as UTF-8.
void writeHostile(const QString& archive, const QString& folder, const Hostile& h) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    const QByteArray sys = QFile::encodeName(QDir(folder).filePath(QStringLiteral("sys.adt")));
    zip_file_add(za, "sys.adt", zip_source_file(za, sys.constData(), 0, -1), 0);
    static const char text[] = "not a table";
    zip_source_t* src = h.content == Hostile::Table ? zip_source_file(za, sys.constData(), 0, -1)
                                                    : zip_source_buffer(za, text, sizeof text - 1, 0);
    const zip_int64_t i = zip_file_add(za, h.name, src, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(i, 0);
    if (h.content == Hostile::Link)
        zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, (0120777u) << 16);
    ASSERT_EQ(zip_close(za), 0);
}

}  // namespace

// Names that reach outside the folder through parent steps, an absolute path, backslashes or a
// drive prefix must each be refused, and so must a link or a non-table under a table's name. Each
// message names the cause, and the folder and its surroundings stay byte for byte as before. A
// plain text entry is instead restored past and reported as skipped.
TEST_F(Vault, HostileArchivesAreRefusedBeforeAnythingIsWritten) {
    const Hostile cases[] = {
        {"../x.adt", Hostile::Table, "../x.adt"},
        {"/tmp/x.adt", Hostile::Table, "/tmp/x.adt"},
        {"a/../../x.adt", Hostile::Table, "a/../../x.adt"},
        {"..\\x.adt", Hostile::Table, "..\\x.adt"},
        {"C:x.adt", Hostile::Table, "C:x.adt"},
        {"link.adt", Hostile::Link, "symbolic link"},
        {"bolh.adt", Hostile::Garbage, "bolh.adt in the archive is not a table file of this system"},
        {"readme.txt", Hostile::Text, ""},
    };
    // Snapshots of the data folder and of the whole temporary folder, compared after each refusal.
    const auto before = bytesOf(folder);
    const auto outside = bytesOf(dir.path());
    for (const Hostile& h : cases) {
        SCOPED_TRACE(h.name);
        writeHostile(archive, folder, h);
        // An empty refusal marks the one case that must restore.
        if (*h.refusal == 0) {
            const vaultkeep::RestoreResult r = vaultkeep::restoreFolder(folder, archive);
            EXPECT_EQ(r.skipped, QStringList{QString::fromUtf8(h.name)});
            continue;
        }
        try {
            vaultkeep::restoreFolder(folder, archive);
            ADD_FAILURE() << "restored";
        } catch (const ArchiveError& e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(h.refusal))) << e.text().toStdString();
        }
        EXPECT_EQ(bytesOf(folder), before);
        auto now = bytesOf(dir.path());
        // The archive is rewritten for each case, so it is left out of the comparison.
        now.remove(QStringLiteral("backup.zip"));
        auto was = outside;
        was.remove(QStringLiteral("backup.zip"));
        EXPECT_EQ(now, was);
        // The absolute-path case must not have made the file at its literal path either.
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/tmp/x.adt")));
    }
}

// An archive entry altered after the archive is made must be refused by name, with the folder left
// untouched.
TEST_F(Vault, ADamagedEntryIsRefusedAndTheFolderStaysAsItWas) {
    int err = 0;
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    const QByteArray bolh = QFile::encodeName(QDir(folder).filePath(QStringLiteral("bolh.adt")));
    const zip_int64_t i = zip_file_add(za, "bolh.adt", zip_source_file(za, bolh.constData(), 0, -1), 0);
    // Stored uncompressed, so the table's bytes lie in the archive as they are and the header
    // search below finds them.
    zip_set_file_compression(za, zip_uint64_t(i), ZIP_CM_STORE, 0);
    ASSERT_EQ(zip_close(za), 0);
    // One byte of the stored table changed: its CRC no longer matches.
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Flips the byte 3000 past the table's header; an XOR with 0x5a always changes it.
    const qsizetype at = bytes.indexOf("SQLite format 3") + 3000;
    bytes[at] = char(bytes[at] ^ 0x5a);
    f.seek(0);
    f.write(bytes);
    f.close();
    const auto before = bytesOf(folder);
    try {
        vaultkeep::restoreFolder(folder, archive);
        ADD_FAILURE() << "restored";
    } catch (const ArchiveError& e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("bolh.adt"))) << e.text().toStdString();
    }
    EXPECT_EQ(bytesOf(folder), before);
}

// A bill posted after the backup makes any restore visible. While another program holds bold in
// shared mode, the folder must count as in use and the restore must throw InUse without writing.
TEST_F(Vault, ARestoreIsRefusedWhileAnotherProgramHoldsATable) {
    vaultkeep::backupFolder(folder, archive);
    {
        tables::Database db(folder);
        postBill(db, 3000);
    }
    const auto before = bytesOf(folder);
    QProcess holder;
    holder.start(QStringLiteral(HOLD_PROBE), {folder, QStringLiteral("bold"), QStringLiteral("shared")});
    ASSERT_TRUE(holder.waitForReadyRead(60000));
    ASSERT_EQ(holder.readLine().trimmed(), "ready");
    EXPECT_TRUE(vaultkeep::databaseInUse(folder, archive));
    try {
        vaultkeep::restoreFolder(folder, archive);
        ADD_FAILURE() << "restored";
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.kind(), ArchiveError::Kind::InUse);
    }
    // Closing its input ends the holder, and after that the folder must no longer count as in use.
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(60000));
    EXPECT_EQ(bytesOf(folder), before);
    EXPECT_FALSE(vaultkeep::databaseInUse(folder, archive));
}

TEST_F(Vault, AFolderWithoutTheSystemTableMayBeRestored) {
    // Without sys.adt the folder does not count as in use, and the restore returns every table,
    // sys included.
    vaultkeep::backupFolder(folder, archive);
    const auto backedUp = contentsOf(folder);
    ASSERT_TRUE(tables::deleteTableFiles(folder, QStringLiteral("sys")));
    EXPECT_FALSE(vaultkeep::databaseInUse(folder, archive));
    vaultkeep::restoreFolder(folder, archive);
    EXPECT_EQ(contentsOf(folder), backedUp);
}

// Backing up twice to one name must leave only that archive, with nothing hidden beside it. The
// archive holds the bill posted between the two backups.
TEST_F(Vault, TwoBackupsOnOneDayLeaveOneArchiveTheLater) {
    const QString target = dir.filePath(QStringLiteral("target")) + QLatin1Char('/');
    QDir().mkpath(target);
    // The default name is the target folder, "bolfiles", the date's digits as year, month and day,
    // and ".zip".
    const QString name = vaultkeep::defaultArchiveName(target, QDate(2026, 3, 9));
    EXPECT_EQ(name, target + QStringLiteral("bolfiles20260309.zip"));
    vaultkeep::backupFolder(folder, name);
    {
        tables::Database db(folder);
        postBill(db, 4000);
    }
    vaultkeep::backupFolder(folder, name);
    // Hidden files and folders are listed too, so a leftover staging entry would fail the test.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("bolfiles20260309.zip")});
    const QString restored = dir.filePath(QStringLiteral("restored"));
    QDir().mkpath(restored);
    vaultkeep::restoreFolder(restored, name);
    EXPECT_EQ(RawFile(QDir(restored).filePath(QStringLiteral("bolh.adt")))
                  .rows(QStringLiteral("SELECT count(*) FROM bolh WHERE HBOLNO = 4000")),
              QStringList{QStringLiteral("1")});
}

// The backup program runs with no display. With the data folder present it exits 0, writes one
// archive and prints no errors. With the folder missing it exits 1, writes nothing and names the
// missing folder on its error output.
TEST_F(Vault, TheUnattendedBackupNeedsNoDisplayAndReportsAFailureOnItsErrorOutput) {
    struct Case {
        bool dataFolderExists;
        int exitCode;
    };
    for (const Case c : {Case{true, 0}, Case{false, 1}}) {
        SCOPED_TRACE(c.dataFolderExists);
        QTemporaryDir config;
        const QString target = dir.filePath(QStringLiteral("auto")) + QLatin1Char('/');
        // The target is emptied on each round, so the archives counted belong to that round alone.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        // The data folder and the last target go into a temporary settings store. The child reads
        // that store through XDG_CONFIG_HOME, and this process then returns to its default store.
        sys::Settings::useFolder(config.path());
        common::kDataFolder.set(c.dataFolderExists ? folder : dir.filePath(QStringLiteral("missing")));
        vaultkeep::kLastFolderUsed.set(target);
        sys::Settings::useFolder({});
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With no display variable and no platform choice, the child has no display to open.
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(VAULTKEEP_PROGRAM), {QStringLiteral("AB")});
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), c.exitCode);
        const QString errors = QString::fromLocal8Bit(p.readAllStandardError());
        const QStringList made = QDir(target).entryList(QDir::Files);
        if (c.exitCode == 0) {
            ASSERT_EQ(made.size(), 1);
            EXPECT_TRUE(made.first().startsWith(QStringLiteral("bolfiles")));
            EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
        } else {
            EXPECT_TRUE(made.isEmpty());
            EXPECT_TRUE(errors.contains(QStringLiteral("missing"))) << errors.toStdString();
        }
    }
}

// Copies placed inside staging and work folders must stay out of the backup list. Files of the
// former engine are still taken after every table, memos (.adm) before indexes (.adi).
TEST_F(Vault, ABackupLeavesOutStagingAndWorkFoldersAndTakesTablesThenMemosThenIndexes) {
    for (const char* stray :
         {".vaultkeep-stage-abc123/bolh.adt", "bolh.adt.work-99/bolh.adt", "tables.replace-99/kept/bolh.adt"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(stray));
        QDir().mkpath(QFileInfo(path).path());
        QFile::copy(QDir(folder).filePath(QStringLiteral("bolh.adt")), path);
    }
    for (const char* old : {"bolh.adi", "bolh.adm", "archive/bold.adm"}) {
        QFile f(QDir(folder).filePath(QString::fromLatin1(old)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("former engine");
    }
    // The entry names come out in archive order and relative to the folder, e.g. archive/bolh.adt.
    const QStringList entries = vaultkeep::backupEntries(folder);
    for (const QString& e : entries)
        EXPECT_FALSE(e.contains(QLatin1Char('.') + QStringLiteral("vaultkeep"))) << e.toStdString();
    EXPECT_FALSE(entries.contains(QStringLiteral("bolh.adt.work-99/bolh.adt")));
    EXPECT_FALSE(entries.contains(QStringLiteral("tables.replace-99/kept/bolh.adt")));
    EXPECT_EQ(entries.mid(entries.size() - 3), (QStringList{QStringLiteral("archive/bold.adm"),
                                                            QStringLiteral("bolh.adm"), QStringLiteral("bolh.adi")}));
    EXPECT_TRUE(entries.contains(QStringLiteral("archive/bolh.adt")));
    for (const QString& e : entries.mid(0, entries.size() - 3)) EXPECT_TRUE(e.endsWith(QStringLiteral(".adt")));
}
