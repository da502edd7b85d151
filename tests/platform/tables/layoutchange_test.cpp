// Opening with an expected layout, restructure, pack, reindex, rebuild, rewrite through a copy,
// empty and copies of table contents; files this version cannot read.
#include "testfolder.h"

#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_tables;
using tables::Dataset;
using tables::ShareMode;
using tables::Table;
using tables::TableError;

namespace {

// A program outside the table layer on one table file: a report tool or the sqlite3 shell.
class Outside {
public:
    // Opens a second SQLite connection of its own beside the layer's, without SQLITE_OPEN_CREATE,
    // so the file must already exist; its locks and open transactions are those of another program
    // as far as the layer can tell.
    explicit Outside(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    // Closing the connection also ends any transaction a test left open on it, which SQLite rolls
    // back.
    ~Outside() { sqlite3_close(db_); }
    // Copies are refused so that each handle is closed exactly once, by the object that opened it.
    Outside(const Outside&) = delete;
    Outside& operator=(const Outside&) = delete;

    // The result code of a statement run to its end.
    int run(const char* sql) {
        // sqlite3_exec runs the statements of sql one after another and stops at the first that
        // fails. A transaction begun here stays open after the call: "BEGIN; SELECT count(*) FROM
        // carr;" returns SQLITE_OK and leaves a read transaction holding the file until "COMMIT"
        // is run.
        char* error = nullptr;
        const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &error);
        // Only the result code matters to the tests, so the error text is freed unread.
        sqlite3_free(error);
        return rc;
    }
    // Gives the first column of the first row as a 64-bit number, or -1 when the statement does
    // not prepare or yields no row. A count therefore reads -1 rather than 0 when the query fails.
    qint64 number(const char* sql) {
        sqlite3_stmt* st = nullptr;
        qint64 n = -1;
        if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            n = sqlite3_column_int64(st, 0);
        // sqlite3_finalize accepts a null statement, so this also runs when prepare failed.
        sqlite3_finalize(st);
        return n;
    }

private:
    sqlite3* db_ = nullptr;
};

// What the file system knows of a file, and what it holds.
struct FileState {
    // These stay zero when stat fails. The tests compare inode, owner, group and mode to show the
    // file is still the same one, and compare the hash to show its contents changed or stayed.
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    QByteArray hash;
};
FileState stateOf(const QString& path) {
    FileState f;
    struct stat st;
    // The file-system fields are filled only when stat succeeds; the hash is read separately, so
    // an unreadable file leaves hash empty.
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        f.inode = st.st_ino;
        f.owner = st.st_uid;
        f.group = st.st_gid;
        f.mode = st.st_mode;
    }
    QFile file(path);
    // The whole file is read at once and hashed with SHA-1, so any byte that changes gives a
    // different hash.
    if (file.open(QIODevice::ReadOnly)) f.hash = QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1);
    return f;
}

// Each test gets a fresh folder from TablesTest and a connection to it made in SetUp; tests create
// their own tables in it.
class LayoutChanges : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        db.connect(folder());
    }

    // Three fields and one unique tag on ACarrier. Several tests change or copy this layout and
    // check what is left of it.
    TableLayout oldCarriers() {
        return {"CARR",
                {{"ACarrier", FieldType::Char, 40},
                 {"ASCAC", FieldType::Char, 10},
                 {"ALastPro", FieldType::Numeric, 10, 0}},
                {{"ACARRIER", {"ACarrier"}, true}}};
    }
    // Names are padded to three digits so that key order follows the number: i = 7 gives "CARRIER
    // 007", "SC7" and ALastPro 7000, and "CARRIER 010" sorts after "CARRIER 009".
    void fillCarriers(int n) {
        Dataset ds(db, "CARR");
        ds.open();
        for (int i = 1; i <= n; ++i) {
            ds.append();
            ds.setValue("ACarrier", QString("CARRIER %1").arg(i, 3, 10, QChar('0')));
            ds.setValue("ASCAC", QString("SC%1").arg(i));
            ds.setValue("ALastPro", qint64(i) * 1000);
            ds.post();
        }
    }
    // Gives the kind of the TableError that open throws. Every caller expects a different kind, so
    // an open that does not throw fails their check.
    static TableError::Kind openError(Dataset& ds) {
        try {
            ds.open();
        } catch (const TableError& e) {
            return e.kind();
        }
        return TableError::Kind::Io;  // not expected: the open succeeded
    }

    tables::Database db;
};

TEST_F(LayoutChanges, AnOldLayoutFailsToOpenAndOpensAfterRestructureWithRecordsIntact) {
    create(oldCarriers());
    fillCarriers(3);
    // Compared with oldCarriers, ALastPro is widened from 10 to 20 and three fields are added, so
    // this expected list matches the file only after the restructure below.
    const QVector<FieldDef> current{{"ACarrier", FieldType::Char, 40},       {"ASCAC", FieldType::Char, 10},
                                    {"ALastPro", FieldType::Numeric, 20, 0}, {"AUsePro", FieldType::Logical},
                                    {"ATrackA1", FieldType::Char, 100},      {"ATrackProPosition", FieldType::Integer}};
    Dataset ds(db, "CARR");
    ds.setFields(current);
    ds.setIndexName("ACARRIER");
    EXPECT_EQ(openError(ds), TableError::Kind::LayoutMismatch);
    EXPECT_FALSE(ds.isOpen());

    Table t(db, "CARR");
    t.open(ShareMode::Exclusive);
    // A change of five parts (old name, new name, type, width, decimals) alters a field in place;
    // one of three parts (name, type, width) adds a field.
    t.restructure(
        {"ALastPro,ALastPro,numeric,20,0", "AUsePro,logical,1", "ATrackA1,char,100", "ATrackProPosition,integer,1"});
    t.close();

    // The same dataset, still expecting the current fields, now opens because the file's layout
    // matches them.
    ds.open();
    EXPECT_EQ(ds.recordCount(), 3);
    ASSERT_TRUE(ds.findKey({"CARRIER 002"}));
    EXPECT_EQ(ds.asString("ASCAC"), "SC2");
    EXPECT_EQ(ds.value("ALastPro").toLongLong(), 2000);
    EXPECT_FALSE(ds.value("AUsePro").isValid()) << "an added Logical is unwritten";
    EXPECT_EQ(ds.asString("ATrackA1"), "");
    const TableLayout l = db.layout("CARR");
    ASSERT_EQ(l.fields.size(), 6);
    EXPECT_EQ(l.fields[3].name, "AUsePro") << "added fields go to the end";
    EXPECT_EQ(l.fields[2].width, 20);
}

TEST_F(LayoutChanges, ChangesOfNameTypeAndWidthKeepPositionAndValues) {
    create(
        {"CTRL",
         {{"Cshpno", FieldType::Integer}, {"CoName", FieldType::Char, 40}, {"CEmergencyContact", FieldType::Char, 20}},
         {{"SDFT", {"Cshpno"}, false}}});
    {
        Dataset ds(db, "CTRL");
        ds.open();
        ds.append();
        ds.setValue("Cshpno", 42);
        ds.setValue("CoName", "ACME FREIGHT");
        ds.setValue("CEmergencyContact", "JOHN");
        ds.post();
    }
    Table t(db, "CTRL");
    t.open(ShareMode::Exclusive);
    // The Integer Cshpno becomes Char 10, CEmergencyContact widens to 35, and CoName is renamed
    // CompanyName and narrowed to 5. The checks below show that positions hold, that the tag
    // follows Cshpno, and that values survive.
    t.restructure(
        {"Cshpno,Cshpno,char,10", "CEmergencyContact,CEmergencyContact,char,35", "CoName,CompanyName,char,5"});
    t.close();
    const TableLayout l = db.layout("CTRL");
    ASSERT_EQ(l.fields.size(), 3);
    EXPECT_EQ(tables::describeField(l.fields[0]), "Char 10");
    EXPECT_EQ(l.fields[1].name, "CompanyName");
    EXPECT_EQ(l.tags[0].fields, QStringList{"Cshpno"});
    Dataset ds(db, "CTRL");
    ds.setIndexName("SDFT");
    ds.open();
    // The key is searched as a string because Cshpno is now a Char field.
    EXPECT_TRUE(ds.findKey({"42"}));
    // "ACME FREIGHT" cut to 5 characters is "ACME " (with a trailing space), which reads back as
    // "ACME".
    EXPECT_EQ(ds.asString("CompanyName"), "ACME") << "a narrowed Char is cut and trimmed";
    EXPECT_EQ(ds.asString("CEmergencyContact"), "JOHN");
}

TEST_F(LayoutChanges, RestructureIsAllOrNothing) {
    create(oldCarriers());
    fillCarriers(2);
    Table t(db, "CARR");
    t.open(ShareMode::Exclusive);
    const TableLayout before = t.layout();
    struct Case {
        QStringList changes;
    } cases[] = {{{"ANew,char,10", "ASCAC,char,5"}},            // the second adds a field that exists
                 {{"ANew,char,10", "Missing,Missing,char,5"}},  // changes a field that does not exist
                 {{"ANew,char,10", "rubbish"}}};
    for (const Case& c : cases) {
        EXPECT_THROW(t.restructure(c.changes), TableError) << c.changes.join(" ").toStdString();
        EXPECT_EQ(db.layout("CARR").fields.size(), before.fields.size()) << c.changes.join(" ").toStdString();
    }
    EXPECT_EQ(t.recordCount(), 2);
}

TEST_F(LayoutChanges, RestructurePackReindexAndEmptyNeedExclusiveUse) {
    create(oldCarriers());
    Table t(db, "CARR");
    t.open(ShareMode::Shared);
    // The unary plus turns each lambda without captures into a plain function pointer, so the
    // braced list has a single element type to loop over.
    for (auto op : {+[](Table& x) { x.restructure({"A,char,1"}); }, +[](Table& x) { x.pack(); },
                    +[](Table& x) { x.reindex(); }, +[](Table& x) { x.empty(); }}) {
        try {
            op(t);
            ADD_FAILURE() << "a table operation ran on a shared open";
        } catch (const TableError& e) {
            EXPECT_EQ(e.kind(), TableError::Kind::InvalidState);
        }
    }
}

TEST_F(LayoutChanges, PackAndReindexKeepEveryRecordAndEmptyRemovesThem) {
    create(oldCarriers());
    fillCarriers(200);
    {
        Dataset ds(db, "CARR");
        ds.setIndexName("ACARRIER");
        ds.open();
        // Deleting 50 times at the cursor in ACARRIER order removes CARRIER 001 to 050, as the
        // later check that the first record is CARRIER 051 expects.
        for (int i = 0; i < 50; ++i) ds.deleteRecord();
    }
    Table t(db, "CARR");
    t.open(ShareMode::Exclusive);
    t.pack();
    t.reindex();
    EXPECT_EQ(t.recordCount(), 150);
    t.close();
    {
        Dataset ds(db, "CARR");
        ds.setIndexName("ACARRIER");
        ds.open();
        EXPECT_EQ(ds.asString("ACarrier"), "CARRIER 051");
        EXPECT_TRUE(ds.findKey({"CARRIER 200"}));
        ds.append();
        ds.setValue("ACarrier", "CARRIER 100");
        // CARRIER 100 still exists after the pack, so a second record with that key must be
        // refused by the rebuilt unique tag; cancel drops the unposted append.
        EXPECT_THROW(ds.post(), TableError) << "the rebuilt unique tag still rejects duplicates";
        ds.cancel();
    }
    // The table was closed above, and empty needs the exclusive open again.
    t.open(ShareMode::Exclusive);
    t.empty();
    EXPECT_EQ(t.recordCount(), 0);
}

TEST_F(LayoutChanges, CopyByPositionMovesValuesBetweenEqualLayouts) {
    TableLayout lines = linesLayout();
    create(lines);
    TableLayout archive = lines;
    archive.name = "PRGD";
    // The archive has the same fields in the same order and no tags, which is the equal layout a
    // copy by position needs.
    archive.tags.clear();
    create(archive);
    {
        Dataset ds(db, "BOLD");
        ds.open();
        for (int i = 1; i <= 3; ++i) {
            ds.append();
            ds.setValue("DBolNo", 100 + i);
            ds.setValue("DShipperNo", "7");
            ds.setValue("DQty", 2.5 * i);
            ds.setValue("DDesc", QString("ITEM %1").arg(i));
            ds.post();
        }
    }
    tables::copyContents(db, "BOLD", db, "PRGD", tables::CopyMode::ByPosition);
    Dataset src(db, "BOLD");
    Dataset dst(db, "PRGD");
    src.open();
    dst.open();
    ASSERT_EQ(dst.recordCount(), 3);
    // No index is set on either dataset, so both are walked in record order. The do-while compares
    // the first record before any step, and the two cursors move together until the source runs
    // out.
    do {
        for (const FieldDef& f : lines.fields) EXPECT_EQ(dst.value(f.name), src.value(f.name)) << f.name.toStdString();
        dst.next();
    } while (src.next());
}

TEST_F(LayoutChanges, CopyByNameMatchesFieldsAcrossFolders) {
    // QTemporaryDir removes its folder when destroyed. target is declared later, so it is
    // destroyed first and closes before the folder goes.
    QTemporaryDir other;
    create(oldCarriers());
    fillCarriers(2);
    // The target's fields are in another order, lack ASCAC and add AWeb. Copying by name fills
    // ACarrier and ALastPro, drops ASCAC and leaves AWeb empty.
    tables::createTable(
        other.path(),
        {"CARR",
         {{"ALastPro", FieldType::Numeric, 20, 0}, {"AWeb", FieldType::Char, 50}, {"ACarrier", FieldType::Char, 40}},
         {}});
    tables::Database target(other.path());
    tables::copyContents(db, "CARR", target, "CARR", tables::CopyMode::ByName);
    Dataset ds(target, "CARR");
    ds.open();
    EXPECT_EQ(ds.asString("ACarrier"), "CARRIER 001");
    EXPECT_EQ(ds.value("ALastPro").toLongLong(), 1000);
    EXPECT_EQ(ds.asString("AWeb"), "");
}

TEST_F(LayoutChanges, MissingDamagedAndForeignFilesGiveTypedErrors) {
    Dataset missing(db, "nothere");
    EXPECT_EQ(openError(missing), TableError::Kind::NotFound);
    QFile junk(QDir(folder()).filePath("junk.adt"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 8192 bytes of 'x' form a file under a table's name that holds no table, which must be
    // reported as Damaged, not NotFound.
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    Dataset damaged(db, "junk");
    EXPECT_EQ(openError(damaged), TableError::Kind::Damaged);
}

TEST_F(LayoutChanges, TableFilesAreFoundAndDeletedWithoutRegardToCase) {
    create(oldCarriers());
    EXPECT_TRUE(tables::tableExists(folder(), "carr"));
    // Both the folder with a trailing slash and a name in another case must find the lowercase
    // carr.adt.
    EXPECT_TRUE(tables::tableExists(folder() + "/", "Carr"));
    // Stray companion files with mixed-case names must go too; afterwards the check finds no .ad?
    // file in either case.
    for (const char* stale : {"CARR.adm", "carr.ADI"}) {
        QFile f(QDir(folder()).filePath(stale));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    EXPECT_TRUE(tables::deleteTableFiles(folder(), "Carr"));
    EXPECT_TRUE(QDir(folder()).entryList({"*.ad?", "*.AD?"}, QDir::Files).isEmpty());
}

TEST_F(LayoutChanges, AFileReplacedBehindTheConnectionIsReadAfresh) {
    TableLayout newer = oldCarriers();
    newer.fields.append({"AProRangeHigh", FieldType::Numeric, 10, 0});
    const struct Case {
        const char* name;
        std::function<void()> replace;
    } cases[] = {{"deleted and created anew",
                  [&] {
                      ASSERT_TRUE(tables::deleteTableFiles(folder(), "CARR"));
                      create(newer);
                  }},
                 {"moved aside and created anew in capitals", [&] {
                      QDir dir(folder());
                      ASSERT_TRUE(dir.rename("carr.adt", "carr.bak"));
                      TableLayout capitals = newer;
                      create(capitals);
                      // After the rename the new file differs from the old one in the case of its
                      // name as well as in its contents.
                      ASSERT_TRUE(dir.rename("carr.adt", "CARR.ADT"));
                  }}};
    for (const Case& c : cases) {
        // Each case starts from one table of three records; the .bak left by the second case and
        // the previous table are cleared first.
        QDir(folder()).remove("carr.bak");
        tables::deleteTableFiles(folder(), "CARR");
        create(oldCarriers());
        fillCarriers(3);
        {
            Dataset ds(db, "CARR");
            ds.open();
            ASSERT_EQ(ds.recordCount(), 3) << c.name;
        }
        c.replace();
        // The same connection, without being told: the layer notices the other file.
        Dataset ds(db, "CARR");
        ds.open();
        EXPECT_TRUE(ds.hasField("AProRangeHigh")) << c.name;
        EXPECT_EQ(ds.recordCount(), 0) << c.name;
        EXPECT_EQ(db.layout("CARR").fields.size(), newer.fields.size()) << c.name;
    }
}

// A table written anew (rebuilt, changed through a copy, packed, restructured) stays the same
// file: its inode, owner, group and rights are kept, so that the other users of a shared folder can
// still write it, and a program holding it open outside this layer writes into the new contents,
// where nothing it commits is lost.
// A program keeps the layouts it has read, so that a new connection to an unchanged file does not
// read them again; whatever another program does to a table, the next open here reads what the file
// holds now.
TEST_F(LayoutChanges, AnOpenAfterAnotherProgramGaveTheTableAnotherLayoutSeesTheNewLayout) {
    struct Case {
        const char* change;  // what the second program does (see the probe's "relayout")
        int nameWidth;       // the width of CoName afterwards
        bool uniqueTag;      // whether the tag SDFT is unique afterwards
        int tags;
    } cases[] = {
        {"widen", 60, false, 1},
        {"retag", 40, true, 2},
        {"recreate", 50, false, 1},
        {"outside", 30, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        tables::deleteTableFiles(folder(), "CTRL");
        create(counterLayout());
        // Each call opens through a new Database, so a second call with the same file unchanged
        // shows whether layouts kept across connections are used.
        const auto layoutSeen = [&] {
            tables::Database fresh(folder());
            Dataset ds(fresh, "CTRL");
            ds.open();
            return ds.layout();
        };
        // Read here twice before the change: the second time from what the program kept.
        for (int i = 0; i < 2; ++i) EXPECT_EQ(layoutSeen().fields[1].width, 40);

        QProcess other;
        // The probe runs in its own process and changes the table as the named case says. Waiting
        // up to 30 seconds for it and requiring "done" makes sure the change has finished before
        // this program reads again.
        other.start(QStringLiteral(TABLES_PROBE), {"relayout", folder(), c.change});
        ASSERT_TRUE(other.waitForFinished(30000));
        ASSERT_EQ(QString::fromUtf8(other.readAllStandardOutput()).trimmed(), "done");

        const TableLayout seen = layoutSeen();
        ASSERT_EQ(seen.fields.size(), 3);
        EXPECT_EQ(seen.fields[1].name, "CoName");
        EXPECT_EQ(seen.fields[1].width, c.nameWidth);
        ASSERT_EQ(seen.tags.size(), c.tags);
        EXPECT_EQ(seen.tags[0].unique, c.uniqueTag);
        // An open that expects the former width is refused as an older layout.
        tables::Database fresh(folder());
        Dataset expecting(fresh, "CTRL");
        expecting.setFields({{"CoName", FieldType::Char, 40}});
        // Only a changed width makes the former layout older. For "retag" CoName keeps width 40,
        // so the open is not tried.
        if (c.nameWidth != 40) {
            EXPECT_EQ(openError(expecting), TableError::Kind::LayoutMismatch);
        }
    }
}

TEST_F(LayoutChanges, ATableWrittenAnewStaysTheSameFileForEveryProgramThatHasItOpen) {
    const struct Case {
        const char* name;
        std::function<void(Table&)> change;
    } cases[] = {
        {"rebuild", [](Table& t) { t.rebuild(t.layout().tags); }},
        {"rewrite",
         [](Table& t) {
             t.rewrite([](const QString& copyFolder) {
                 tables::Database copy(copyFolder);
                 Table c(copy, "CARR");
                 c.open(ShareMode::Exclusive);
                 c.restructure({"AWeb,char,50"});
             });
         }},
        {"pack", [](Table& t) { t.pack(); }},
        {"restructure", [](Table& t) { t.restructure({"ASCAC,ASCAC,char,20"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables::deleteTableFiles(folder(), "CARR");
        create(oldCarriers());
        fillCarriers(60);
        {
            Dataset ds(db, "CARR");
            ds.setIndexName("ACARRIER");
            ds.open();
            // Twenty deletions leave 40 of the 60 records, the count that both this layer and the
            // outside connection must see before and after.
            for (int i = 0; i < 20; ++i) ds.deleteRecord();
        }
        const QString file = db.tableFile("CARR");
        // Another user's file, that the group may write (root can give it away; others keep their own).
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0664), 0);
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown(QFile::encodeName(file).constData(), 65534, 65534), 0);
        }
        const FileState before = stateOf(file);

        // The outside connection is opened before the change and kept through it, like a report
        // tool left running.
        Outside report(file);
        ASSERT_EQ(report.number("SELECT count(*) FROM carr"), 40);
        {
            Table t(db, "CARR");
            t.open(ShareMode::Exclusive);
            c.change(t);
            EXPECT_EQ(t.recordCount(), 40);
        }
        const FileState after = stateOf(file);
        // A different hash proves the contents were rewritten, so the equal inode, owner, group
        // and mode below cannot come from a file that was left untouched.
        EXPECT_NE(after.hash, before.hash) << "written anew";
        EXPECT_EQ(after.inode, before.inode);
        EXPECT_EQ(after.owner, before.owner);
        EXPECT_EQ(after.group, before.group);
        EXPECT_EQ(after.mode, before.mode);
        // Hidden folders are listed as well, so a work folder left behind under a dot name would
        // also fail the check.
        EXPECT_EQ(QDir(folder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
            << "no work folder is left";

        // The program that had the file open all along commits a carrier of its own.
        EXPECT_EQ(report.number("SELECT count(*) FROM carr"), 40);
        ASSERT_EQ(report.run("INSERT INTO carr(ACarrier, ASCAC, ALastPro) VALUES('OUTSIDE CARRIER', 'OUT', 7)"),
                  SQLITE_OK);
        Dataset ds(db, "CARR");
        ds.setIndexName("ACARRIER");
        ds.open();
        // 40 records plus the one inserted outside; finding it by key shows the tag of the
        // rewritten file holds it too.
        EXPECT_EQ(ds.recordCount(), 41);
        ASSERT_TRUE(ds.findKey({"OUTSIDE CARRIER"}));
        EXPECT_EQ(ds.asString("ASCAC"), "OUT");
        ASSERT_TRUE(ds.findKey({"CARRIER 060"}));
        EXPECT_EQ(ds.value("ALastPro").toLongLong(), 60000);
    }
}

// A program outside this layer that is reading or writing the table when it is to be written anew
// is waited for; one that keeps it past the wait leaves the table as it was, and the next attempt
// keeps what that program committed.
TEST_F(LayoutChanges, ATableIsWrittenAnewOnlyWhenNoOtherProgramIsReadingOrWritingIt) {
    // The first holds a read transaction open; the second holds a write transaction with an
    // uncommitted row.
    for (const char* hold : {"BEGIN; SELECT count(*) FROM carr;",
                             "BEGIN IMMEDIATE; INSERT INTO carr(ACarrier) VALUES('OUTSIDE CARRIER');"}) {
        SCOPED_TRACE(hold);
        tables::deleteTableFiles(folder(), "CARR");
        create(oldCarriers());
        fillCarriers(5);
        const QString file = db.tableFile("CARR");
        Outside other(file);
        ASSERT_EQ(other.run(hold), SQLITE_OK);
        const FileState before = stateOf(file);
        const int wait = db.busyTimeout();
        // A short busy timeout makes the rebuild give up quickly while the transaction is held;
        // the former value is put back afterwards.
        db.setBusyTimeout(300);
        {
            Table t(db, "CARR");
            t.open(ShareMode::Exclusive);
            try {
                t.rebuild(t.layout().tags);
                ADD_FAILURE() << "rebuilt under another program's transaction";
            } catch (const TableError& e) {
                EXPECT_EQ(e.kind(), TableError::Kind::Busy) << e.what();
                EXPECT_TRUE(e.message().contains("left as it was")) << e.what();
            }
            // The refused rebuild must leave the file's bytes exactly as they were.
            EXPECT_EQ(stateOf(file).hash, before.hash);
            // Once the other program commits, the same rebuild succeeds. The insert case then
            // counts six records, the read case five.
            ASSERT_EQ(other.run("COMMIT"), SQLITE_OK);
            t.rebuild(t.layout().tags);
        }
        db.setBusyTimeout(wait);
        Dataset ds(db, "CARR");
        ds.setIndexName("ACARRIER");
        ds.open();
        EXPECT_EQ(ds.recordCount(), QString(hold).contains("INSERT") ? 6 : 5);
    }
}

// A program outside this layer that commits to the table while its copy is being changed makes the
// copy be taken again: what it committed is in the table afterwards. One that commits every time
// leaves the table as it was after three tries.
TEST_F(LayoutChanges, ACommitToTheTableWhileItsCopyIsChangedIsNotLost) {
    create(oldCarriers());
    fillCarriers(3);
    const QString file = db.tableFile("CARR");
    Outside other(file);
    // before is read per pass, so the second pass starts from the records the first one left.
    for (const int commits : {1, 3}) {
        SCOPED_TRACE(commits);
        int copies = 0;
        Table t(db, "CARR");
        t.open(ShareMode::Exclusive);
        const qint64 before = t.recordCount();
        // Each call adds one COPY record to the copy. While copies <= commits, the outside
        // connection also commits a record to the table itself, as if committing during the
        // change. With commits = 1 the first copy is spoiled and the second is kept: two calls,
        // before + 2 records.
        auto change = [&](const QString& copyFolder) {
            ++copies;
            tables::Database copy(copyFolder);
            {
                Dataset ds(copy, "CARR");
                ds.open();
                ds.append();
                ds.setValue("ACarrier", QString("COPY %1 %2").arg(commits).arg(copies));
                ds.post();
            }
            if (copies <= commits) {
                const QString sql =
                    QString("INSERT INTO carr(ACarrier) VALUES('OUTSIDE %1 %2')").arg(commits).arg(copies);
                ASSERT_EQ(other.run(sql.toUtf8().constData()), SQLITE_OK);
            }
        };
        if (commits < 3) {
            t.rewrite(change);
            EXPECT_EQ(copies, commits + 1);
            // 1 outside carrier plus the COPY record of the second, kept copy.
            EXPECT_EQ(t.recordCount(), before + commits + 1) << "the outside carriers and one copy's";
        } else {
            try {
                t.rewrite(change);
                ADD_FAILURE() << "written over the outside commits";
            } catch (const TableError& e) {
                EXPECT_EQ(e.kind(), TableError::Kind::Busy) << e.what();
            }
            EXPECT_EQ(copies, 3);
            // With commits = 3 every one of the three tries sees an outside commit; the three
            // outside records stay and no COPY record is kept.
            EXPECT_EQ(t.recordCount(), before + 3) << "the outside carriers, none of the copies'";
        }
        // Both connections must agree on the count, so the outside view is not left on older
        // contents.
        EXPECT_EQ(other.number("SELECT count(*) FROM carr"), t.recordCount());
    }
}

// A table of a newer version of the program (a higher format number, fields or a field type this
// version does not know) is refused with a message that names it, and no operation gets to change
// its file; a file of this version's format or an older one opens.
TEST_F(LayoutChanges, ATableOfANewerVersionIsRefusedAndLeftAsItIs) {
    const struct Case {
        const char* name;
        const char* sql;     // what the newer version wrote
        const char* reason;  // what the message says, beside the table and its file
        bool opens;
    } cases[] = {
        {"format 2", "UPDATE adt_table SET format = 2", "was written by a newer version of the program", false},
        {"an unknown field", "ALTER TABLE carr ADD COLUMN ARating INTEGER; UPDATE carr SET ARating = 5",
         "does not know (ARating)", false},
        {"an unknown type", "UPDATE adt_fields SET type = 'Decimal128' WHERE name = 'ALastPro'", "(Decimal128)", false},
        {"format 0", "UPDATE adt_table SET format = 0", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables::deleteTableFiles(folder(), "CARR");
        create(oldCarriers());
        fillCarriers(3);
        const QString file = db.tableFile("CARR");
        // The temporary Outside runs the change and is destroyed at the end of the statement, so
        // its connection is closed before the table is used here.
        ASSERT_EQ(Outside(file).run(c.sql), SQLITE_OK);
        const FileState before = stateOf(file);
        // A program started after the newer version wrote the file.
        tables::Database db(folder());
        if (c.opens) {
            Dataset ds(db, "CARR");
            ds.open();
            EXPECT_EQ(ds.recordCount(), 3);
            continue;
        }
        // Plain open, rebuild, restructure and a copy out of the table each have to stop with
        // NewerFormat before changing anything.
        const std::function<void()> attempts[] = {
            [&] {
                Dataset ds(db, "CARR");
                ds.open();
            },
            [&] {
                Table t(db, "CARR");
                t.open(ShareMode::Exclusive);
                t.rebuild(t.layout().tags);
            },
            [&] {
                Table t(db, "CARR");
                t.open(ShareMode::Exclusive);
                t.restructure({"ASCAC,ASCAC,char,5"});
            },
            [&] {
                tables::createTable(folder(), {"PRGC", oldCarriers().fields, {}});
                tables::copyContents(db, "CARR", db, "PRGC", tables::CopyMode::ByName);
            },
        };
        for (const auto& attempt : attempts) {
            try {
                attempt();
                ADD_FAILURE() << "a table of a newer version was used";
            } catch (const TableError& e) {
                EXPECT_EQ(e.kind(), TableError::Kind::NewerFormat) << e.what();
                EXPECT_TRUE(e.message().contains("Table CARR (" + file + ")")) << e.what();
                EXPECT_TRUE(e.message().contains(c.reason)) << e.what();
            }
            // PRGC is made only by the last attempt; removing it after each one lets that attempt
            // create it again on the next case.
            tables::deleteTableFiles(folder(), "PRGC");
        }
        // None of the refused attempts may have changed the file's bytes.
        EXPECT_EQ(stateOf(file).hash, before.hash);
    }
}

// A file that is no table of the name asked for, or that this user may not read, says why.
TEST_F(LayoutChanges, AFileThatCannotBeOpenedAsItsTableSaysWhy) {
    create(oldCarriers());
    fillCarriers(2);
    create(headerLayout());
    const struct Case {
        const char* name;
        std::function<void()> make;
        TableError::Kind kind;
        const char* reason;
    } cases[] = {
        {"bytes of no table",
         [&] {
             QFile f(db.tableFile("BOLH"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write(QByteArray(8192, 'x'));
         },
         TableError::Kind::Damaged, "is damaged or not a table file"},
        {"the file of another table",
         [&] {
             ASSERT_TRUE(QFile::remove(db.tableFile("BOLH")));
             // The copy is given the lowercase name bolh.adt, so the BOLH table finds a valid
             // table file that holds CARR.
             ASSERT_TRUE(QFile::copy(db.tableFile("CARR"), QDir(folder()).filePath("bolh.adt")));
         },
         TableError::Kind::Damaged, "is not a BOLH table: the file holds the table CARR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tables::deleteTableFiles(folder(), "BOLH");
        create(headerLayout());
        c.make();
        // Taken after the bad file is made: the failing open must leave it as it was.
        const FileState before = stateOf(db.tableFile("BOLH"));
        Dataset ds(db, "BOLH");
        try {
            ds.open();
            ADD_FAILURE() << "opened";
        } catch (const TableError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_TRUE(e.message().contains("Table BOLH")) << e.what();
            EXPECT_TRUE(e.message().contains(c.reason)) << e.what();
        }
        EXPECT_EQ(stateOf(db.tableFile("BOLH")).hash, before.hash);
    }

    // A file this user may not read, opened by a program of an unprivileged user.
    tables::deleteTableFiles(folder(), "BOLH");
    create(headerLayout());
    const QString file = db.tableFile("BOLH");
    // The folder stays listable while the file is made unreadable; without root, mode 0 takes
    // reading away even from the file's owner.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0600), 0);
    if (::geteuid() != 0) {
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
    }
    QProcess user;
    user.start(QStringLiteral(FILEEDGES_PROBE), {"open", folder(), "BOLH"});
    ASSERT_TRUE(user.waitForFinished(30000));
    const QString said = QString::fromUtf8(user.readAllStandardOutput()).trimmed();
    ::chmod(QFile::encodeName(file).constData(), 0644);
    EXPECT_TRUE(said.startsWith("error ")) << said.toStdString();
    // The probe writes "error " and the message to standard output, which must name the table, its
    // file and the reason.
    EXPECT_TRUE(said.contains("Table BOLH (" + file + ") cannot be opened: permission denied")) << said.toStdString();
}

}  // namespace
