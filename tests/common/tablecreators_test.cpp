// The table creators and the re-creators on real data folders: which files they leave, which
// records survive, what a refused creation reports, and the records of defaults they write.

#include "tests/support/qtprinters.h"
#include "common/passwords.h"
#include "common/tablecreators.h"
#include "common/tablelayouts.h"
#include "common/tablerecreators.h"
#include "platform/tables/database.h"
#include "platform/tables/dataset.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVariantHash>

#include <algorithm>

// Readable QString values in failure messages.
namespace {

using common::TableCreators;
using tables::Database;
using tables::Dataset;
using tables::FieldType;
using tables::ShareMode;
using tables::TableError;

// One report passed to the creators' failure callback. The fixture collects these in failures_ in
// the order they are reported, so the tests can check how many there were and what each said.
struct Failure {
    QString caption;
    QString text;
};

// The table files of a folder (tables, memo and index files, backups), sorted; the table layer's
// own lock file is not one of them.
QStringList filesIn(const QString& folder) {
    // The pattern is compiled once and matched case-insensitively against the end of each name. A
    // backup such as "um.<stamp>.adt.bak" matches through its last suffix, and the lock file,
    // which has none of these suffixes, is left out.
    static const QRegularExpression tableFile(QStringLiteral("\\.(adt|adm|adi|bak)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // QDir::Files lists plain files only, so a subfolder such as the ".flpw-upgrade" one is never
    // counted. The list is sorted so it can be compared with sorted expected lists whatever order
    // the file system returns.
    QStringList names = QDir(folder).entryList(QDir::Files).filter(tableFile);
    std::sort(names.begin(), names.end());
    return names;
}

// Takes the list by value and returns a sorted copy, leaving the caller's list as it was.
QStringList sorted(QStringList list) {
    std::sort(list.begin(), list.end());
    return list;
}

// Appends and posts one record through the given connection. Each hash entry is set by field name,
// so the unspecified order of a QVariantHash does not matter. An empty hash posts a record holding
// only the defaults, which the refusal test uses to make a table non-empty.
void addRecord(Database& db, const QString& table, const QVariantHash& values) {
    Dataset ds(db, table);
    ds.open();
    ds.append();
    for (auto it = values.cbegin(); it != values.cend(); ++it) ds.setValue(it.key(), it.value());
    ds.post();
    ds.close();
}

// Opens a connection of its own on the folder for this one record. The connection ends when db
// goes out of scope on return.
void addRecord(const QString& folder, const QString& table, const QVariantHash& values) {
    Database db(folder);
    addRecord(db, table, values);
}

// Values of one field over all records, in natural order.
QStringList column(const QString& folder, const QString& table, const QString& field) {
    // Uses a connection of its own, so a table can be read without the fixture's db_. Values come
    // back through asString, so a logical or a number is returned as text.
    Database db(folder);
    Dataset ds(db, table);
    ds.open();
    QStringList values;
    // first() returns false on an empty table, so the loop never runs and the list comes back
    // empty.
    for (bool more = ds.first(); more; more = ds.next()) values << ds.asString(field);
    return values;
}

// The files named "<table>.<yyyy-MM-dd-HHmmss>[-n].adt.bak" in a folder.
QStringList backupsIn(const QString& folder, const QString& table) {
    // The table name is lower-cased and escaped because backups take the lower-case file name. For
    // example, "IMPBOL" only matches names starting "impbol." followed by the stamp, an optional
    // "-n" counter and ".adt.bak".
    const QRegularExpression pattern(QStringLiteral("^%1\\.\\d{4}-\\d{2}-\\d{2}-\\d{6}(-\\d+)?\\.adt\\.bak$")
                                         .arg(QRegularExpression::escape(table.toLower())));
    QStringList found;
    // Only names that filesIn has already kept are tested, so the result is sorted and holds
    // table-layer files only.
    for (const QString& name : filesIn(folder))
        if (pattern.match(name).hasMatch()) found << name;
    return found;
}

// The values of `field` held by a backup file, read by putting a copy of it back into a folder of
// its own under the table's name.
QStringList columnOfBackup(const QString& backup, const QString& table, const QString& field) {
    // The temporary folder is removed when this function returns, after column has read the values
    // out of it.
    QTemporaryDir restore;
    // The copy gets the table's own lower-case file name, so column opens it as that table. An
    // EXPECT is used because the helper returns a value, so a failed copy leaves column reading an
    // empty folder and the comparison fails too.
    EXPECT_TRUE(QFile::copy(backup, restore.filePath(table.toLower() + ".adt")));
    return column(restore.path(), table, field);
}

class CreatorsTest : public ::testing::Test {
protected:
    // Asserting here stops every test of the fixture when the temporary directory could not be
    // made.
    void SetUp() override { ASSERT_TRUE(root_.isValid()); }

    QString folder() const { return root_.path(); }
    // A fresh data folder inside the temporary directory.
    QString subFolder(const QString& name) {
        // mkdir fails when the name already exists, so each case of a loop must pass a name of its
        // own.
        EXPECT_TRUE(QDir(folder()).mkdir(name));
        return QDir(folder()).filePath(name);
    }
    // Each call builds a new TableCreators whose failure callback appends to this fixture's
    // failures_. The lambda captures this, so the creators must not outlive the fixture.
    TableCreators creators() {
        return TableCreators([this](const QString& caption, const QString& text) {
            failures_.append({caption, text});
        });
    }

    // Removed with its contents when the fixture is destroyed, so every test starts with an empty
    // folder.
    QTemporaryDir root_;
    QVector<Failure> failures_;
};

// Maps table names to their lower-case ".adt" file names, sorted so the result compares directly
// with filesIn.
QStringList adtFiles(const QStringList& tables) {
    QStringList names;
    for (const QString& table : tables) names << table.toLower() + ".adt";
    return sorted(names);
}

TEST_F(CreatorsTest, CreateAllTablesBuildsTheThirtyEightTablesInOrder) {
    const QStringList order{"BOLD",     "BOLH",   "CARR",   "um",     "clas",   "cons",   "CTRL",    "delt",
                            "desc",     "DFT",    "EACC",   "FLPW",   "IMPBOL", "lbls",   "legl",    "man",
                            "plac",     "PRGD",   "PRGH",   "sicd",   "sys",    "thir",   "rbTable", "rbField",
                            "rbFolder", "rbItem", "rbJoin", "USER01", "USER02", "USER03", "USER04",  "USER05",
                            "USER06",   "USER07", "USER08", "USER09", "USER11", "proc"};
    // The order is checked by name and case, "um" and "rbTable" included, before anything is
    // created.
    EXPECT_EQ(TableCreators::allTablesInOrder(), order);

    // Created into an empty folder without overwrite, so nothing is backed up.
    creators().CreateAllTables(folder(), false);

    // Exactly one lower-case .adt file per table: no memo, index or backup file is left.
    EXPECT_EQ(filesIn(folder()), adtFiles(order));
    EXPECT_TRUE(failures_.isEmpty());
    Database db(folder());
    // recreateProcTable builds the same table with 97 fields, as a later test checks.
    EXPECT_EQ(db.layout("proc").fields.size(), 89);  // the creators' layout, not the re-created one
    // The table name is streamed so a failure shows which table held records.
    for (const QString& table : order) EXPECT_EQ(tables::countRecords(folder(), table), 0) << table.toStdString();
}

TEST_F(CreatorsTest, CreateUserTablesBuildsThePickLists) {
    creators().CreateUserTables(folder(), true);
    EXPECT_EQ(filesIn(folder()), adtFiles(common::pickListTables()));
}

TEST_F(CreatorsTest, WithoutOverwriteOnlyMissingTablesAreCreatedAndRecordsStay) {
    TableCreators c = creators();
    // CTRL and um are made and filled before the full run, which must then skip them because it
    // does not overwrite.
    c.CreateTableCTRL(folder(), false);
    c.CreateTableum(folder(), false);
    addRecord(folder(), "CTRL", {{"Cshpno", "S1"}, {"CoName", "First Shipper"}});
    addRecord(folder(), "um", {{"UUM", "PLT"}});

    c.CreateAllTables(folder(), false);

    // Every other table is added, and no backup appears for the two that already existed.
    EXPECT_EQ(filesIn(folder()), adtFiles(TableCreators::allTablesInOrder()));
    EXPECT_EQ(column(folder(), "CTRL", "CoName"), QStringList{"First Shipper"});
    EXPECT_EQ(column(folder(), "um", "UUM"), QStringList{"PLT"});
    EXPECT_TRUE(failures_.isEmpty());
}

TEST_F(CreatorsTest, OverwriteReplacesATableAndKeepsRecordsInABackup) {
    struct Case {
        const char* table;
        const char* field;
        QStringList records;
    };
    // Each case gets a fresh subfolder, so the backup count of one case cannot leak into another.
    const Case cases[] = {
        {"BOLH", "HShipperNo", {}},            // empty: simply created anew
        {"BOLH", "HShipperNo", {"S1", "S2"}},  // records: renamed to a backup first
        {"sys", "qversion", {"10.10"}},        // the folder then counts as never seeded
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("%1 with %2 records").arg(k.table).arg(k.records.size()).toStdString());
        const QString dir = subFolder(QString::number(++n));
        TableCreators c = creators();
        // Created first without overwrite, filled with the case's records one per record, and then
        // created again with overwrite.
        c.createTable(k.table, dir, false);
        for (const QString& value : k.records) addRecord(dir, k.table, {{k.field, value}});

        c.createTable(k.table, dir, true);

        // After an overwrite the table is always empty, whether or not it held records.
        EXPECT_EQ(tables::countRecords(dir, k.table), 0);
        const QStringList backups = backupsIn(dir, k.table);
        const QString adt = QString(k.table).toLower() + ".adt";
        // With no records to keep, no backup file is written: only the table file is left.
        if (k.records.isEmpty()) {
            EXPECT_EQ(filesIn(dir), QStringList{adt});
        } else {
            // Asserting the count makes backups.first() safe. The message lists the whole folder
            // to show what was left instead.
            ASSERT_EQ(backups.size(), 1) << filesIn(dir).join(' ').toStdString();
            EXPECT_EQ(filesIn(dir), sorted({adt, backups.first()}));
            // The backup holds the records in the order they were added.
            EXPECT_EQ(columnOfBackup(QDir(dir).filePath(backups.first()), k.table, k.field), k.records);
        }
    }
    EXPECT_TRUE(failures_.isEmpty());
}

TEST_F(CreatorsTest, BackupsOfTheSameSecondDoNotOverwriteEachOther) {
    TableCreators c = creators();
    // The first call finds no table and creates one. The second backs up the table holding BOX,
    // and the third the one holding PLT.
    c.CreateTableum(folder(), true);
    addRecord(folder(), "um", {{"UUM", "BOX"}});
    c.CreateTableum(folder(), true);
    addRecord(folder(), "um", {{"UUM", "PLT"}});
    c.CreateTableum(folder(), true);

    const QStringList backups = backupsIn(folder(), "um");
    // Both backups can fall in the same second, so the second one must get a distinct name, for
    // example through the "-n" counter that backupsIn accepts.
    ASSERT_EQ(backups.size(), 2);
    QStringList held;
    // Values from both backups are pooled and sorted, because the order of the backup names need
    // not follow the order they were made in.
    for (const QString& backup : backups) held += columnOfBackup(QDir(folder()).filePath(backup), "um", "UUM");
    EXPECT_EQ(sorted(held), (QStringList{"BOX", "PLT"}));
}

TEST_F(CreatorsTest, TrailingSeparatorOrNotGivesTheSameFiles) {
    struct Case {
        const char* first;   // separator after the folder on the first call
        const char* second;  // and on the later calls
    };
    // Each pair spells the same folder two ways, for example with no separator first and a slash
    // later, or with a doubled slash and then a backslash.
    const Case cases[] = {{"", "/"}, {"/", ""}, {"\\", ""}, {"", "\\"}, {"//", "\\"}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(QStringLiteral("'%1' then '%2'").arg(k.first, k.second).toStdString());
        const QString dir = subFolder(QStringLiteral("f%1").arg(++n));
        TableCreators c = creators();

        // The records are added through the bare folder path, so the second call, given another
        // spelling, must find that same table and keep PLT.
        c.CreateTableum(dir + k.first, false);
        addRecord(dir, "um", {{"UUM", "PLT"}});
        c.CreateTableum(dir + k.second, false);
        EXPECT_EQ(column(dir, "um", "UUM"), QStringList{"PLT"});

        // An overwrite through the other spelling must back up and replace that same file.
        c.CreateTableum(dir + k.second, true);
        EXPECT_EQ(tables::countRecords(dir, "um"), 0);
        EXPECT_EQ(backupsIn(dir, "um").size(), 1);
        // Two files, the new table and one backup. A second table made under another spelling of
        // the folder would raise this count.
        EXPECT_EQ(filesIn(dir).size(), 2);
    }
    EXPECT_TRUE(failures_.isEmpty());
}

TEST_F(CreatorsTest, StaleMemoAndIndexFilesWithoutTheTableAreReplaced) {
    // Both modes must clear the memo and index files when the table itself is missing.
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite ? "overwrite" : "no overwrite");
        const QString dir = subFolder(overwrite ? "o" : "n");
        // One stale file is lower-case and one upper-case, and neither has the legl.adt table
        // beside it.
        for (const char* stale : {"legl.adm", "LEGL.ADI"}) {
            QFile file(QDir(dir).filePath(stale));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("left over by the former engine");
        }

        creators().CreateTablelegl(dir, overwrite);

        // filesIn matches suffixes whatever their case, so "LEGL.ADI" would show up here if it had
        // been left behind.
        EXPECT_EQ(filesIn(dir), QStringList{"legl.adt"});
        EXPECT_EQ(tables::countRecords(dir, "legl"), 0);
    }
}

TEST_F(CreatorsTest, RefusedCreationIsReportedAndThrownAndLeavesTheTable) {
    // Another program holds the table, exclusively or in plain shared use.
    struct Case {
        const char* table;
        ShareMode held;
        const char* message;
    };
    // The expected text names each table as spelled here, with an ".ADT" or ".adt" extension as
    // each case shows. failureMessage must give the same text as the callback received.
    const Case cases[] = {
        {"BOLD", ShareMode::Exclusive, "Table BOLD.ADT Could Not Be Created"},
        {"um", ShareMode::Shared, "Table um.adt Could Not Be Created"},
        {"rbTable", ShareMode::Exclusive, "Table rbTable.ADT Could Not Be Created"},
        {"USER01", ShareMode::Shared, "Table USER01.adt Could Not Be Created"},
        {"proc", ShareMode::Shared, "Table proc.adt Could Not Be Created"},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.table);
        // Cleared for each case, so the single-report check below applies to that case alone.
        failures_.clear();
        const QString dir = subFolder(QString::number(++n));
        TableCreators c = creators();
        c.createTable(k.table, dir, false);
        // One record of defaults makes the table non-empty, so an overwrite would have to back it
        // up first.
        addRecord(dir, k.table, {});
        {
            // A second connection holds the table in the case's share mode. The block ends before
            // the checks, so the hold is released by then.
            Database other(dir);
            tables::Table held(other, k.table);
            held.open(k.held);

            // Creation with overwrite must both report the failure and throw TableError while the
            // table is held.
            EXPECT_THROW(c.createTable(k.table, dir, true), TableError);
        }
        ASSERT_EQ(failures_.size(), 1);
        EXPECT_EQ(failures_[0].caption, "Table Creation Failure");
        EXPECT_EQ(failures_[0].text, k.message);
        EXPECT_EQ(TableCreators::failureMessage(k.table), k.message);
        // The held table keeps its record, and no backup or replacement file is left beside it.
        EXPECT_EQ(tables::countRecords(dir, k.table), 1) << "the held table must not be touched";
        EXPECT_EQ(filesIn(dir).size(), 1);
    }
}

// CTRL is held exclusively while the full run overwrites.
TEST_F(CreatorsTest, CreateAllTablesStopsAtTheFirstRefusal) {
    TableCreators c = creators();
    c.CreateTableCTRL(folder(), false);
    Database other(folder());
    tables::Table held(other, "CTRL");
    held.open(ShareMode::Exclusive);

    // The run throws at CTRL, so no table after it in the creation order is made.
    EXPECT_THROW(c.CreateAllTables(folder(), true), TableError);

    // Released before the folder is inspected.
    held.close();
    // The first seven tables of allTablesInOrder, ending with CTRL, whose own file is the one
    // created above.
    EXPECT_EQ(filesIn(folder()), adtFiles({"BOLD", "BOLH", "CARR", "um", "clas", "cons", "CTRL"}));
    ASSERT_EQ(failures_.size(), 1);
    // Only one failure is reported: the run stops at the first refusal.
    EXPECT_EQ(failures_[0].text, "Table CTRL.ADT Could Not Be Created");
}

// ---- re-creators ----

class RecreatorsTest : public CreatorsTest {
protected:
    // The base SetUp runs first, so the temporary folder exists before db_ connects to it.
    void SetUp() override {
        CreatorsTest::SetUp();
        db_.connect(folder());
    }

    // The first record of a table, every field by name.
    QVariantHash firstRecord(const QString& table) {
        // Returns an empty hash when the table has no record. Otherwise it holds every field of
        // the layout, keyed by name.
        Dataset ds(db_, table);
        ds.open();
        QVariantHash values;
        if (ds.first())
            for (const tables::FieldDef& field : ds.fields()) values.insert(field.name, ds.value(field.name));
        return values;
    }

    // Creates sys with one record whose qflag37 is set as asked. The tests then expect the
    // re-creators to turn that flag off.
    void makeSystemRecord(bool passwordSecurity) {
        creators().CreateTablesys(folder(), false);
        addRecord(db_, "sys", {{"qversion", "10.10"}, {"qflag37", passwordSecurity}});
    }

    // Returns an invalid QVariant when sys has no record, since firstRecord is then empty.
    QVariant passwordSecurity() { return firstRecord("sys").value("qflag37"); }

    Database db_;
};

// A fixed hash string. recreateUsersTable is expected to store it whole as the administrator's
// password.
const QString kHash = QStringLiteral(
    "$argon2id$v=19$m=65536,t=2,p=1$c29tZXNhbHRzb21lc2FsdA$"
    "mC5Y0dQpQbGJxlKKnvFx9bq2mWf0dP3JXFHkOq5F0d4");

TEST_F(RecreatorsTest, MissingUsersTableGetsTheAdministratorAndLoginIsTurnedOff) {
    makeSystemRecord(true);

    // FLPW is missing here, so the result is Created rather than Upgraded.
    EXPECT_EQ(common::recreateUsersTable(db_, kHash), common::UsersRecreation::Created);

    EXPECT_EQ(tables::countRecords(folder(), "FLPW"), 1);
    const QVariantHash admin = firstRecord("FLPW");
    EXPECT_EQ(admin.value("UNAME").toString(), "ADMIN");
    EXPECT_EQ(admin.value("ULVL").toString(), "A");
    EXPECT_EQ(admin.value("UPW").toString(), kHash) << "the whole hash must be stored";
    // Field numbers are two-digit, and only flags 1 to 5 are switched on. For example n = 7 gives
    // "UBFLAG07" false and "USFLAG07" "N".
    for (int n = 1; n <= 10; ++n) {
        const QString number = QString::number(n).rightJustified(2, '0');
        EXPECT_EQ(admin.value("UBFLAG" + number), QVariant(n <= 5)) << n;
        EXPECT_EQ(admin.value("USFLAG" + number).toString(), n <= 5 ? "Y" : "N") << n;
    }
    // The created table carries one tag, on UNAME, and it is not unique.
    const tables::TableLayout layout = db_.layout("FLPW");
    ASSERT_EQ(layout.tags.size(), 1);
    EXPECT_EQ(layout.tags[0].name, "UNAME");
    EXPECT_FALSE(layout.tags[0].unique);
    // Creating the users table switches qflag37 off, though makeSystemRecord set it true.
    EXPECT_EQ(passwordSecurity(), QVariant(false));
}

TEST_F(RecreatorsTest, OlderUsersTableGainsShipperPerWithItsRecords) {
    makeSystemRecord(true);
    // The older layout is the current one without its last field and with UPW narrowed to 20, so
    // 24 fields.
    tables::TableLayout old = common::tableLayout("FLPW");
    old.fields.removeLast();  // no USHIPPERPER
    old.fields[old.fieldIndex("UPW")].width = 20;
    tables::createTable(folder(), old);
    addRecord(db_, "FLPW", {{"UNAME", "ADMIN"}, {"UPW", "QVERN"}, {"ULVL", "A"}});
    addRecord(db_, "FLPW", {{"UNAME", "CLERK"}, {"UPW", "SECRET"}, {"ULVL", "U"}});

    // An existing table of the older layout is upgraded in place, not created anew.
    EXPECT_EQ(common::recreateUsersTable(db_, kHash), common::UsersRecreation::Upgraded);

    const tables::TableLayout layout = db_.layout("FLPW");
    // 25 fields after the upgrade, with USHIPPERPER appended last as Char 30.
    ASSERT_EQ(layout.fields.size(), 25);
    EXPECT_EQ(tables::describeField(layout.fields.last()), "Char 30");
    EXPECT_EQ(layout.fields.last().name.toUpper(), "USHIPPERPER");
    // The user records survive in their original order.
    EXPECT_EQ(column(folder(), "FLPW", "UNAME"), (QStringList{"ADMIN", "CLERK"}));
    // The clear passwords of the older table are hashed: each user still logs in with the same one.
    const QStringList upw = column(folder(), "FLPW", "UPW");
    ASSERT_EQ(upw.size(), 2);
    EXPECT_TRUE(common::verifyPassword(upw[0], "QVERN")) << upw[0].toStdString();
    EXPECT_TRUE(common::verifyPassword(upw[1], "SECRET")) << upw[1].toStdString();
    // A hash verifies only its own password, not another user's.
    EXPECT_FALSE(common::verifyPassword(upw[1], "QVERN"));
    EXPECT_EQ(column(folder(), "FLPW", "ULVL"), (QStringList{"A", "U"}));
    EXPECT_EQ(passwordSecurity(), QVariant(false));
    // The upgraded table now opens with the current layout.
    Dataset users(db_, "FLPW");
    // Opening with the current field list is how a layout mismatch shows: the import test below
    // expects such an open to throw on an older table.
    users.setFields(common::tableLayout("FLPW").fields);
    EXPECT_NO_THROW(users.open());
}

// A users table left with clear passwords (an upgrade cut short after its password field was
// widened) is completed: the clear ones are hashed, the hashed ones kept, and a second run finds
// nothing to do.
TEST_F(RecreatorsTest, ClearPasswordsAreHashedOnceAndHashesKept) {
    // The current layout is made directly, with no sys table in the folder.
    tables::createTable(folder(), common::tableLayout("FLPW"));
    const QString kept = common::hashPassword("ALREADY");
    addRecord(db_, "FLPW", {{"UNAME", "ADMIN"}, {"UPW", "QVERN"}, {"ULVL", "A"}});
    addRecord(db_, "FLPW", {{"UNAME", "CLERK"}, {"UPW", kept}, {"ULVL", "U"}});
    // An empty password counts as a clear one and is hashed too.
    addRecord(db_, "FLPW", {{"UNAME", "VIEWER"}, {"UPW", ""}, {"ULVL", "V"}});

    // The return value counts the passwords hashed: QVERN and the empty one make 2, while the
    // existing hash is left alone.
    EXPECT_EQ(common::hashClearPasswords(db_), 2);
    const QStringList upw = column(folder(), "FLPW", "UPW");
    ASSERT_EQ(upw.size(), 3);
    EXPECT_TRUE(common::verifyPassword(upw[0], "QVERN"));
    EXPECT_EQ(upw[1], kept);
    // The empty password's hash verifies only the empty string.
    EXPECT_TRUE(common::verifyPassword(upw[2], ""));
    EXPECT_FALSE(common::verifyPassword(upw[2], "QVERN"));

    // A second run finds no clear password, returns 0 and leaves every stored value unchanged.
    EXPECT_EQ(common::hashClearPasswords(db_), 0);
    EXPECT_EQ(column(folder(), "FLPW", "UPW"), upw);
}

// The upgrade of an older users table is one step: a run cut short leaves the original as it
// was and its half-made copy behind, which the next run clears before it completes the upgrade.
TEST_F(RecreatorsTest, AUsersUpgradeCutShortIsMadeAgainWhole) {
    tables::TableLayout old = common::tableLayout("FLPW");
    old.fields.removeLast();  // no USHIPPERPER
    old.fields[old.fieldIndex("UPW")].width = 20;
    tables::createTable(folder(), old);
    addRecord(db_, "FLPW", {{"UNAME", "CLERK"}, {"UPW", "SECRET"}, {"ULVL", "U"}});
    // A ".flpw-upgrade" folder holding a partial flpw.adt stands where a cut-short run leaves its
    // copy.
    const QString leftover = QDir(folder()).filePath(".flpw-upgrade");
    ASSERT_TRUE(QDir().mkpath(leftover));
    {
        QFile half(QDir(leftover).filePath("flpw.adt"));
        ASSERT_TRUE(half.open(QIODevice::WriteOnly));
        half.write("half a table");
    }

    // The run still reports Upgraded, and it removes the leftover folder.
    EXPECT_EQ(common::recreateUsersTable(db_, kHash), common::UsersRecreation::Upgraded);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    const tables::TableLayout layout = db_.layout("FLPW");
    EXPECT_EQ(layout.fields.size(), common::tableLayout("FLPW").fields.size());
    const QStringList upw = column(folder(), "FLPW", "UPW");
    ASSERT_EQ(upw.size(), 1);
    EXPECT_TRUE(common::verifyPassword(upw[0], "SECRET"));
    // Apart from the upgraded table, no flpw file is left in the data folder, backup or otherwise.
    EXPECT_EQ(QDir(folder()).entryList({"flpw*"}, QDir::Files), QStringList{"flpw.adt"});
}

TEST_F(RecreatorsTest, SystemTableWithoutRecordIsLeftEmpty) {
    // sys exists but holds no record, so there is no flag to switch off.
    creators().CreateTablesys(folder(), false);
    // Must not throw without a sys record, must not add one, and must still create FLPW with its
    // administrator.
    EXPECT_NO_THROW(common::recreateUsersTable(db_, kHash));
    EXPECT_EQ(tables::countRecords(folder(), "sys"), 0);
    EXPECT_EQ(tables::countRecords(folder(), "FLPW"), 1);
}

TEST_F(RecreatorsTest, PickListIsCreatedOnlyWhenMissingAndThenAcceptsEqualValues) {
    creators().CreateTableUSER03(folder(), false);
    addRecord(db_, "USER03", {{"user03", "SMITH"}});

    // USER03 exists, so it is not re-created: false is returned and its record and unique tag
    // stay.
    EXPECT_FALSE(common::recreatePickListTable(db_, "USER03"));
    EXPECT_EQ(column(folder(), "USER03", "user03"), QStringList{"SMITH"});
    EXPECT_TRUE(db_.layout("USER03").tags.value(0).unique) << "an existing pick list keeps its tag";

    // A missing pick list is created and true is returned. Its tag is not unique, unlike the tag
    // the creators give.
    EXPECT_TRUE(common::recreatePickListTable(db_, "USER05"));
    const tables::TableLayout layout = db_.layout("USER05");
    ASSERT_EQ(layout.tags.size(), 1);
    EXPECT_EQ(layout.tags[0].name, "USER05");
    EXPECT_FALSE(layout.tags[0].unique);
    addRecord(db_, "USER05", {{"user05", "TRL-1"}});
    // The non-unique tag is why a repeated value is accepted here.
    EXPECT_NO_THROW(addRecord(db_, "USER05", {{"user05", "TRL-1"}}));
    EXPECT_EQ(tables::countRecords(folder(), "USER05"), 2);
    // The name is matched regardless of case: "user05" finds the table just made and returns
    // false.
    EXPECT_FALSE(common::recreatePickListTable(db_, "user05"));
}

TEST_F(RecreatorsTest, MandatoryTableHoldsOneRecordOfFalseSwitches) {
    // The table is asked for as "MAN", while its file is "man.adt" in the creators' layout.
    common::recreateMandatoryTable(db_);

    EXPECT_EQ(tables::countRecords(folder(), "MAN"), 1);
    const QVariantHash record = firstRecord("MAN");
    // 41 values, one per field of the man layout, so every field of the record is checked, not
    // just some.
    ASSERT_EQ(record.size(), 41);
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        EXPECT_EQ(it.value(), QVariant(false)) << it.key().toStdString();
}

TEST_F(RecreatorsTest, SchedulingTableHasNinetySevenFieldsAndItsDefaults) {
    // This version has 97 fields, against the creators' 89 for proc.
    common::recreateProcTable(db_);

    const tables::TableLayout layout = db_.layout("PROC");
    ASSERT_EQ(layout.fields.size(), 97);
    EXPECT_EQ(tables::countRecords(folder(), "PROC"), 1);
    const QVariantHash record = firstRecord("PROC");
    // The default record has "A" in arbeforeorafter and an empty oifilen.
    EXPECT_EQ(record.value("arbeforeorafter").toString(), "A");
    EXPECT_EQ(record.value("oifilen").toString(), "");
    int logicals = 0;
    for (const tables::FieldDef& field : layout.fields) {
        if (field.type != FieldType::Logical) continue;
        ++logicals;
        EXPECT_EQ(record.value(field.name), QVariant(false)) << field.name.toStdString();
    }
    // 42 logicals: seven groups of six (active and check1 to check5), each of which must default
    // to false.
    EXPECT_EQ(logicals, 7 * 6);
}

TEST_F(RecreatorsTest, ImportTableOfAnOlderLayoutIsReplacedAndItsRecordsKept) {
    tables::TableLayout old = common::tableLayout("IMPBOL");
    // Dropping the last three fields leaves an older layout of 55 fields.
    old.fields.resize(old.fields.size() - 3);
    tables::createTable(folder(), old);
    addRecord(db_, "IMPBOL", {{"Sono", "SO-1"}});
    Dataset imports(db_, "IMPBOL");
    imports.setFields(common::tableLayout("IMPBOL").fields);
    // The same dataset object is opened again after the re-creation, with the current field list
    // still set.
    ASSERT_THROW(imports.open(), TableError);  // how the program finds the older layout

    common::recreateImportTable(db_);

    const tables::TableLayout layout = db_.layout("IMPBOL");
    // 58 fields and only the SONO tag on Sono. The table starts empty, and its old records go to a
    // backup.
    EXPECT_EQ(layout.fields.size(), 58);
    ASSERT_EQ(layout.tags.size(), 1);
    EXPECT_EQ(layout.tags[0].name, "SONO");
    EXPECT_EQ(layout.tags[0].fields, QStringList{"Sono"});
    EXPECT_FALSE(layout.tags[0].unique);
    EXPECT_EQ(tables::countRecords(folder(), "IMPBOL"), 0);
    // The current field list now opens without error.
    EXPECT_NO_THROW(imports.open());
    const QStringList backups = backupsIn(folder(), "IMPBOL");
    ASSERT_EQ(backups.size(), 1);
    // The one record of the older table is found in its backup.
    EXPECT_EQ(columnOfBackup(QDir(folder()).filePath(backups[0]), "IMPBOL", "Sono"), QStringList{"SO-1"});
}

TEST_F(RecreatorsTest, ReportTablesAreCreatedOnlyWhereMissing) {
    // rbTable exists with a record. The run must create only RPTS and the other missing report
    // tables.
    creators().CreateTableRBTABLE(folder(), false);
    addRecord(db_, "rbTable", {{"TableName", "BOLH"}});

    common::recreateReportTables(db_);

    // RPTS is added, which the creators never build, as the schema tests check.
    EXPECT_EQ(filesIn(folder()), adtFiles({"RPTS", "rbTable", "rbField", "rbFolder", "rbItem", "rbJoin"}));
    EXPECT_EQ(column(folder(), "rbTable", "TableName"), QStringList{"BOLH"});
    const tables::TableLayout rpts = db_.layout("RPTS");
    ASSERT_EQ(rpts.tags.size(), 1);
    EXPECT_EQ(rpts.tags[0].name, "RPTNAME");
    EXPECT_FALSE(rpts.tags[0].unique);

    addRecord(db_, "RPTS", {{"rptname", "Bills by date"}});
    // A second run leaves RPTS and its record as they are.
    common::recreateReportTables(db_);
    EXPECT_EQ(column(folder(), "RPTS", "rptname"), QStringList{"Bills by date"});
}

}  // namespace
