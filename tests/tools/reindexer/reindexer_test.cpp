// The index rebuild: damaged and missing indexes come back with every record and value, a
// duplicate key or a table held elsewhere stops the run with the tables it did not reach
// untouched, and deleted records are gone from the rebuilt files. Records come over whole where
// their numbers survive that and value by value where they would not, and a table whose records
// cannot be read stops the run with nothing changed.
#include "reindexfolder.h"

#include "common/tablelayouts.h"
#include "platform/tables/dataset.h"
#include "platform/tables/table.h"
#include "tools/reindexer/indexrebuild.h"

#include <QProcess>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace testing_reindexer;
using reindexer::IndexRebuild;

// Overwrites one page of a file with zeros, behind SQLite's back.
void zeroPage(const QString& path, qint64 page, qint64 pageSize) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek((page - 1) * pageSize));
    ASSERT_EQ(f.write(QByteArray(pageSize, '\0')), pageSize);
}

// The root page of a table's first index, or of its records' own table, as plain SQLite sees it.
qint64 rootPage(const RawFile& f, bool records) {
    return (records ? f.scalar("SELECT rootpage FROM sqlite_master WHERE name = '" + f.records() + "'")
                    : f.scalar("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                               "ORDER BY rowid LIMIT 1"))
        .toLongLong();
}

// Hears how each rebuilt table's records came over, for as long as it lives.
class CopyWays {
public:
    CopyWays() {
        tables::setRecordCopyHook([this](const QString& table, tables::RecordCopy how) { ways_[table] << how; });
    }
    ~CopyWays() { tables::setRecordCopyHook({}); }
    CopyWays(const CopyWays&) = delete;
    CopyWays& operator=(const CopyWays&) = delete;
    QVector<tables::RecordCopy> of(const QString& table) const { return ways_.value(table); }

private:
    QMap<QString, QVector<tables::RecordCopy>> ways_;
};

using Rebuild = ReindexFolderTest;

TEST_F(Rebuild, DroppedTagAndZeroedIndexPagesComeBackWithEveryRecord) {
    fill(400);
    {
        // Lines deleted at the top and in the middle: AutoInc numbers with gaps and a next number
        // above the highest one left.
        RawFile lines(file("BOLD"));
        ASSERT_TRUE(lines.exec("DELETE FROM \"" + lines.records() + "\" WHERE DLno % 5 = 0 OR DLno > 1190"));
    }
    const QString nextLineBefore = RawFile(file("BOLD")).scalar("SELECT seq FROM sqlite_sequence");
    {
        // The bill-date tag dropped behind the layer's back.
        RawFile header(file("BOLH"));
        const QStringList dates =
            header.rows("SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE '%(\"HDate\")'");
        ASSERT_EQ(dates.size(), 1);
        ASSERT_TRUE(header.exec("DROP INDEX \"" + dates.first() + "\""));
    }
    qint64 root = 0, pageSize = 0;
    {
        RawFile lines(file("BOLD"));
        pageSize = lines.scalar("PRAGMA page_size").toLongLong();
        const QStringList roots =
            lines.rows("SELECT rootpage FROM sqlite_master WHERE type = 'index' AND sql LIKE '%\"DLno\")'");
        ASSERT_EQ(roots.size(), 1);
        root = roots.first().toLongLong();
    }
    // The root page of the lines' longest index overwritten with zeros.
    zeroPage(file("BOLD"), root, pageSize);
    ASSERT_NE(RawFile(file("BOLD")).integrity(), "ok");
    ASSERT_NE(RawFile(file("BOLH")).indexes(), expectedIndexes("BOLH"));
    QFile(QDir(folder()).filePath("bolh.adi")).open(QIODevice::WriteOnly);
    QFile(QDir(folder()).filePath("CARR.ADI")).open(QIODevice::WriteOnly);
    // A work folder an interrupted run left behind.
    QDir(folder()).mkpath(".reindex-99999");
    QFile(QDir(folder()).filePath(".reindex-99999/bolh.adt")).open(QIODevice::WriteOnly);
    const auto before = everyRecord();
    const FileIdentity sysBefore = identify(file("sys"));

    QVector<int> positions;
    const IndexRebuild::Outcome outcome = IndexRebuild().run(folder(), [&](int p) { positions << p; });
    ASSERT_TRUE(outcome.completed) << outcome.message.toStdString();
    EXPECT_EQ(outcome.rebuilt, 13);
    EXPECT_EQ(positions, QVector<int>({15, 20, 25, 30, 35, 45, 55, 65, 75, 80, 85, 90, 95}));

    EXPECT_EQ(everyRecord(), before);
    for (const auto& p : reindexer::rebuildPlan()) {
        RawFile f(file(p.table));
        EXPECT_EQ(f.integrity(), "ok") << p.table.toStdString();
        EXPECT_EQ(f.indexes(), expectedIndexes(p.table)) << p.table.toStdString();
    }
    EXPECT_EQ(RawFile(file("BOLD")).scalar("SELECT seq FROM sqlite_sequence"), nextLineBefore);
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("bolh.adi")));
    EXPECT_FALSE(QFile::exists(QDir(folder()).filePath("CARR.ADI")));
    EXPECT_EQ(identify(file("sys")), sysBefore) << "tables outside the thirteen are not touched";
    EXPECT_FALSE(QDir(folder()).entryList(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot).size());

    // The layer finds bills by their tags again, and the next line number follows the old ones.
    tables::Database db(folder());
    tables::Dataset header(db, "BOLH");
    header.setIndexName("HDATE");
    header.open();
    ASSERT_TRUE(header.first());
    EXPECT_EQ(header.value("HDate").toDate(), QDate(2026, 1, 1));
    EXPECT_EQ(header.recordCount(), 400);
    tables::Dataset lines(db, "BOLD");
    lines.setIndexName("DBOLNO");
    lines.open();
    EXPECT_TRUE(lines.findKey({1010, "2"}));
    lines.append();
    lines.setValue("DBolNo", 1000);
    lines.setValue("DShipperNo", "1");
    lines.post();
    EXPECT_EQ(lines.value("DLno").toLongLong(), nextLineBefore.toLongLong() + 1);
}

TEST_F(Rebuild, DuplicateCarrierNamesStopAtTheCarrierTable) {
    fill(20);
    {
        RawFile carriers(file("CARR"));
        const QString unique =
            carriers.scalar("SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE 'CREATE UNIQUE%'");
        ASSERT_FALSE(unique.isEmpty());
        ASSERT_TRUE(carriers.exec("DROP INDEX \"" + unique + "\""));
        ASSERT_TRUE(carriers.exec("INSERT INTO \"" + carriers.records() +
                                  "\"(ACarrier, AAddress1) VALUES('CARRIER 3', 'SECOND ONE')"));
    }
    const auto before = identities();
    const auto records = everyRecord();

    const IndexRebuild::Outcome outcome = IndexRebuild().run(folder());
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.failedTable, "CARR");
    EXPECT_EQ(outcome.rebuilt, 5);
    EXPECT_TRUE(outcome.message.contains("ACARRIER")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("\"CARRIER 3\"")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("carr.adt")) << outcome.message.toStdString();

    const auto after = identities();
    bool reached = false;
    for (const auto& p : reindexer::rebuildPlan()) {
        const QString name = p.table.toLower() + ".adt";
        reached = reached || p.table == "CARR";
        if (reached) {
            EXPECT_EQ(after.value(name), before.value(name)) << name.toStdString() << " is unchanged";
        } else {
            EXPECT_NE(after.value(name).hash, before.value(name).hash) << name.toStdString() << " was rebuilt";
            EXPECT_EQ(after.value(name).inode, before.value(name).inode) << name.toStdString() << " in its own file";
        }
    }
    EXPECT_EQ(everyRecord(), records);
    EXPECT_EQ(after.size(), before.size()) << "no file is left behind";
    EXPECT_TRUE(QDir(folder()).entryList(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(Rebuild, TableHeldByAnotherProgramChangesNothing) {
    fill(20);
    const auto before = identities();
    QProcess holder;
    holder.start(QStringLiteral(HOLD_PROBE), {folder(), "cons", "shared"});
    ASSERT_TRUE(holder.waitForStarted(10000));
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(QString::fromUtf8(holder.readLine()).trimmed(), "ready");

    const IndexRebuild::Outcome outcome = IndexRebuild().run(folder());
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.rebuilt, 0);
    EXPECT_EQ(outcome.failedTable, "cons");
    EXPECT_TRUE(outcome.message.contains("cons.adt")) << outcome.message.toStdString();
    EXPECT_EQ(identities(), before);

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(IndexRebuild().run(folder()).completed) << "the same folder is rebuilt once it is free";
}

TEST_F(Rebuild, DeletedRecordsLeaveASmallerFile) {
    fill(1500);
    {
        RawFile header(file("BOLH"));
        ASSERT_TRUE(header.exec("DELETE FROM \"" + header.records() + "\" WHERE HBOLNO % 2 = 0"));
    }
    const qint64 sizeBefore = QFileInfo(file("BOLH")).size();
    const auto records = everyRecord();
    ASSERT_TRUE(IndexRebuild().run(folder()).completed);
    EXPECT_LT(QFileInfo(file("BOLH")).size(), sizeBefore * 3 / 4);
    EXPECT_EQ(everyRecord(), records);
    EXPECT_EQ(RawFile(file("BOLH")).everyRecord().size(), 750);
}

// A folder that is no data folder, or a missing table, changes nothing.
TEST_F(Rebuild, FolderWithoutTablesOrWithOneMissingChangesNothing) {
    QTemporaryDir empty;
    EXPECT_FALSE(reindexer::holdsBillHeader(empty.path()));
    EXPECT_FALSE(reindexer::holdsBillHeader(""));
    EXPECT_TRUE(reindexer::holdsBillHeader(folder()));

    ASSERT_TRUE(QFile::remove(file("um")));
    const auto before = identities();
    const IndexRebuild::Outcome outcome = IndexRebuild().run(folder());
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.failedTable, "um");
    EXPECT_TRUE(outcome.message.contains("um.adt")) << outcome.message.toStdString();
    EXPECT_EQ(identities(), before);
}

// Each table is written back into its own file: the files of a shared folder keep their owner,
// group and rights (a run by an administrator leaves every workstation able to save), and a
// program that has a table open outside the table layer loses nothing it commits afterwards.
TEST_F(Rebuild, EachTableKeepsItsFileAndAProgramHoldingItOpenLosesNothing) {
    fill(30);
    QMap<QString, struct stat> before;
    for (const auto& p : reindexer::rebuildPlan()) {
        const QByteArray path = QFile::encodeName(file(p.table));
        ASSERT_EQ(::chmod(path.constData(), 0664), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(path.constData(), 65534, 65534), 0);
        }
        struct stat st;
        ASSERT_EQ(::stat(path.constData(), &st), 0);
        before.insert(p.table, st);
    }
    RawFile report(file("BOLH"));
    ASSERT_EQ(report.scalar("SELECT count(*) FROM bolh"), "30");

    ASSERT_TRUE(IndexRebuild().run(folder()).completed);
    for (const auto& p : reindexer::rebuildPlan()) {
        struct stat st;
        ASSERT_EQ(::stat(QFile::encodeName(file(p.table)).constData(), &st), 0);
        const struct stat& was = before[p.table];
        EXPECT_EQ(st.st_ino, was.st_ino) << p.table.toStdString();
        EXPECT_EQ(st.st_uid, was.st_uid) << p.table.toStdString();
        EXPECT_EQ(st.st_gid, was.st_gid) << p.table.toStdString();
        EXPECT_EQ(st.st_mode, was.st_mode) << p.table.toStdString();
    }

    ASSERT_TRUE(report.exec("INSERT INTO bolh(HBOLNO, HShipperNo, HDate) VALUES(9001, '1', '2026-05-01')"));
    tables::Database db(folder());
    tables::Dataset header(db, "BOLH");
    header.setIndexName("HBOLNO");
    header.open();
    EXPECT_EQ(header.recordCount(), 31);
    EXPECT_TRUE(header.findKey({9001, "1"}));
}

// A table written by a newer version of the program is not rebuilt into a narrower file: the run
// stops before any table is changed and says why.
TEST_F(Rebuild, ATableOfANewerVersionStopsTheRunWithNothingChanged) {
    fill(5);
    ASSERT_TRUE(RawFile(file("CARR")).exec("ALTER TABLE carr ADD COLUMN ARating INTEGER; UPDATE carr SET ARating = 4"));
    const auto before = identities();
    const IndexRebuild::Outcome outcome = IndexRebuild().run(folder());
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.rebuilt, 0);
    EXPECT_EQ(outcome.failedTable, "CARR");
    EXPECT_TRUE(outcome.message.contains("carr.adt")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("newer version of the program")) << outcome.message.toStdString();
    EXPECT_TRUE(outcome.message.contains("ARating")) << outcome.message.toStdString();
    EXPECT_EQ(identities(), before);
}

// A table whose records cannot be read at all (the root page of its records zeroed) stops the run
// after a second, value-by-value try, and no file is changed: its file keeps every page it had.
TEST_F(Rebuild, RecordsThatCannotBeReadStopTheRunAfterTheSecondTryWithNothingChanged) {
    fill(400);
    qint64 root = 0, pageSize = 0;
    {
        RawFile header(file("BOLH"));
        pageSize = header.scalar("PRAGMA page_size").toLongLong();
        root = rootPage(header, true);
    }
    zeroPage(file("BOLH"), root, pageSize);
    const auto before = identities();

    const CopyWays ways;
    const IndexRebuild::Outcome outcome = IndexRebuild().run(folder());
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.failedTable, "BOLH");
    EXPECT_EQ(outcome.rebuilt, 0);
    EXPECT_TRUE(outcome.message.contains("bolh.adt")) << outcome.message.toStdString();
    // The first try stopped before it chose a way; the second one copied value by value.
    EXPECT_EQ(ways.of("BOLH"), QVector<tables::RecordCopy>({tables::RecordCopy::ByValue}));
    EXPECT_EQ(identities(), before);
    EXPECT_TRUE(QDir(folder()).entryList(QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}

// How the records of a table come over, with what happened to the table before: whole where their
// numbers survive it, value by value where they would not; either way every record keeps its
// number and every value, the zeroed index is built anew, and the next AutoInc number stays.
struct CopyCase {
    const char* name;
    const char* table;
    const char* change;  // SQL run on the table's file first ("%1" the records table), empty for none
    tables::RecordCopy expected;
};

class RecordCopyWays : public ReindexFolderTest, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(RecordCopyWays, KeepEveryRecordWithItsNumberAndBuildTheZeroedIndexAnew) {
    const CopyCase& c = GetParam();
    fill(400);
    qint64 root = 0, pageSize = 0;
    QString sequence;
    QStringList before;
    {
        RawFile f(file(c.table));
        if (*c.change) {
            ASSERT_TRUE(f.exec(QString::fromUtf8(c.change).arg(f.records())));
        }
        pageSize = f.scalar("PRAGMA page_size").toLongLong();
        root = rootPage(f, false);
        if (f.scalar("SELECT count(*) FROM sqlite_master WHERE name = 'sqlite_sequence'") == "1")
            sequence = f.scalar("SELECT seq FROM sqlite_sequence");
        before = f.everyRecord();
    }
    ASSERT_FALSE(before.isEmpty());
    zeroPage(file(c.table), root, pageSize);
    ASSERT_NE(RawFile(file(c.table)).integrity(), "ok");

    const CopyWays ways;
    const IndexRebuild::Outcome outcome = IndexRebuild().run(folder());
    ASSERT_TRUE(outcome.completed) << outcome.message.toStdString();
    EXPECT_EQ(ways.of(c.table), QVector<tables::RecordCopy>({c.expected}));
    const RawFile after(file(c.table));
    EXPECT_EQ(after.everyRecord(), before);
    EXPECT_EQ(after.integrity(), "ok");
    EXPECT_EQ(after.indexes(), expectedIndexes(c.table));
    if (!sequence.isEmpty()) {
        EXPECT_EQ(after.scalar("SELECT seq FROM sqlite_sequence"), sequence);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rebuild, RecordCopyWays,
    ::testing::Values(
        CopyCase{"BillsNumberedWithoutAGap", "BOLH", "", tables::RecordCopy::Whole},
        CopyCase{"BillsWithDeletedOnesBetween", "BOLH", "DELETE FROM \"%1\" WHERE HBOLNO % 3 = 0",
                 tables::RecordCopy::ByValue},
        CopyCase{"BillsWithTheFirstDeleted", "BOLH", "DELETE FROM \"%1\" WHERE rowid = 1", tables::RecordCopy::ByValue},
        CopyCase{"BillsNumberedFromAThousand", "BOLH", "UPDATE \"%1\" SET rowid = rowid + 1000",
                 tables::RecordCopy::ByValue},
        CopyCase{"LinesWithDeletedOnesBetweenAndAtTheTop", "BOLD",
                 "DELETE FROM \"%1\" WHERE DLno % 4 = 0 OR DLno > 1150", tables::RecordCopy::Whole},
        CopyCase{"CarriersWithAColumnDeclaredOtherwise", "CARR",
                 "PRAGMA writable_schema = ON; UPDATE sqlite_master SET sql = replace(sql, '\"AAddress1\" TEXT NOT "
                 "NULL DEFAULT ''''', '\"AAddress1\" TEXT NOT NULL DEFAULT ''-''') WHERE name = '%1'; PRAGMA "
                 "writable_schema = OFF;",
                 tables::RecordCopy::ByValue}),
    [](const ::testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

}  // namespace
