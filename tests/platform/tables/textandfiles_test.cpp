// Text and files at their edges: filters and searches as the user sees the values, widths in
// characters, bytes another program wrote, values of the wrong kind, a folder that can only be
// read, and what a killed program leaves behind.
#include "testfolder.h"

#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/transaction.h"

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
using tables::TableError;

namespace {

// A character outside the basic plane (two UTF-16 units, four UTF-8 bytes).
const QString kFrakturU = QString::fromUtf8("\xF0\x9D\x94\x98");

// Example: withNul("ABC", "XYZ") has seven characters, the fourth being U+0000, so a comparison
// that stopped at the NUL would take it for "ABC".
QString withNul(const char* before, const char* after) {
    return QString::fromUtf8(before) + QChar(0) + QString::fromUtf8(after);
}

// Another program on a table file: plain SQLite, text bound byte for byte.
class OtherProgram {
public:
    // SQLITE_OPEN_READWRITE without SQLITE_OPEN_CREATE: the table file must already exist, because
    // nothing here makes one.
    explicit OtherProgram(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(db_); }
    // Copying is deleted so that the handle is closed by exactly one destructor.
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Runs a statement; each QByteArray is bound as text, each number as a number.
    void run(const char* sql, const QVariantList& values = {}) {
        sqlite3_stmt* st = nullptr;
        // As a gtest ASSERT inside a void function, a failed prepare returns from run at once, and
        // no value is bound and no step is taken.
        ASSERT_EQ(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        for (int i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            // The bytes go in as they are, with an explicit length, so a NUL or a sequence that is
            // not UTF-8 reaches the file untouched; SQLITE_TRANSIENT makes SQLite copy them before
            // b goes out of scope.
            if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray b = v.toByteArray();
                sqlite3_bind_text(st, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Double) {
                sqlite3_bind_double(st, i + 1, v.toDouble());
            } else if (v.isValid()) {
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            }
        }
        // Every statement given to run is expected to finish in one step, returning no row.
        EXPECT_EQ(sqlite3_step(st), SQLITE_DONE) << sqlite3_errmsg(db_);
        sqlite3_finalize(st);
    }

    // The first column of the first row as the file holds it: qint64, double, the bytes of a text
    // (QByteArray), or no value for NULL.
    QVariant cell(const char* sql, qint64 rowid) {
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql, -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db_);
        // Parameter 1 gets the second argument whatever it means in the SQL; the integrity checks
        // below pass 1 to fill a LIMIT, not a rowid.
        sqlite3_bind_int64(st, 1, rowid);
        // With no row the result is this text, which matches none of the QByteArray, number or
        // invalid values the tests expect, so a missing row fails visibly.
        QVariant out = QStringLiteral("no row");
        if (sqlite3_step(st) == SQLITE_ROW) {
            switch (sqlite3_column_type(st, 0)) {
                case SQLITE_INTEGER:
                    out = QVariant(qint64(sqlite3_column_int64(st, 0)));
                    break;
                case SQLITE_FLOAT:
                    out = QVariant(sqlite3_column_double(st, 0));
                    break;
                case SQLITE_TEXT:
                    out = QVariant(QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                                              sqlite3_column_bytes(st, 0)));
                    break;
                // NULL, and also a blob, give an invalid QVariant.
                default:
                    out = QVariant();
            }
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

QList<int> walk(Dataset& ds, bool backwards = false) {
    QList<int> seen;
    // Forward runs from first() until eof(); backward runs from last() until bof(). Each record
    // visited adds its HBOLNO.
    for (backwards ? ds.last() : ds.first(); !(backwards ? ds.bof() : ds.eof()); backwards ? ds.prior() : ds.next()) {
        seen << int(ds.asInt("HBOLNO"));
        // Stops after 21 entries, so a cursor that stays put ends the test with a wrong list
        // instead of hanging.
        if (seen.size() > 20) break;  // a cursor that does not move on
    }
    return seen;
}

class TextAndFiles : public TablesTest {
protected:
    // Every test starts with empty BOLH, BOLD and CTRL tables and a database already connected to
    // the folder.
    void SetUp() override {
        TablesTest::SetUp();
        create(headerLayout());
        create(linesLayout());
        create(counterLayout());
        db.connect(folder());
    }
    tables::Database db;
};

// ---------------------------------------------------------------- finding what the user sees

TEST_F(TextAndFiles, FiltersAndSearchesCompareWhatTheUserSeesWithoutRegardToCaseInEveryScript) {
    Dataset ds(db, "BOLH");
    // Ordered by the HBOLNO tag, walks visit bills by number, so each expected list below is in
    // ascending order.
    ds.setIndexName("HBOLNO");
    ds.open();
    // An invalid QDate or QVariant stands for no value: setValue receives an empty QVariant, and
    // the field is left without one.
    struct Bill {
        int no;
        QDate date;
        QString consignee;
        QString carrier;
        QVariant weight;
        QVariant flag;
    } bills[] = {
        {1, QDate(2024, 1, 15), QString::fromUtf8("ÜBER FREIGHT"), "ABC", 1500.0, true},
        {2, QDate(2024, 11, 5), "uber freight", withNul("ABC", "XYZ"), 12.25, false},
        {3, QDate(2023, 1, 15), kFrakturU + "NI LINES", QString::fromUtf8("Ωmega"), 0.5, {}},
        {4, QDate(), QString::fromUtf8("ΣΊΣΥΦΟΣ"), "ZED", {}, false},
        // The Kelvin sign folds to an ASCII "k".
        {5, QDate(), QString(QChar(0x212A)) + "ELVIN LINES", "KILO", {}, {}},
    };
    for (const Bill& b : bills) {
        ds.append();
        ds.setValue("HBOLNO", b.no);
        ds.setValue("HShipperNo", "1");
        // Bills 4 and 5 have no date, so no date pattern can match them.
        ds.setValue("HDate", b.date.isValid() ? QVariant(b.date) : QVariant());
        ds.setValue("HConsignedto", b.consignee);
        ds.setValue("HCarrierNo", b.carrier);
        ds.setValue("HTotalWeight", b.weight);
        ds.setValue("HB01", b.flag);
        ds.post();
    }
    // Filter goes through setFieldFilter; the four Locate kinds are locate with its case and
    // prefix switches; FindKey searches the active HBOLNO tag.
    enum Op { Filter, Locate, LocateNoCase, Prefix, PrefixNoCase, FindKey };
    struct Case {
        Op op;
        const char* field;
        QString text;
        QList<int> found;  // Filter: every record shown; the others: the record found, if any
    } cases[] = {
        // Dates as the grid shows them, whole or in part; never the stored form.
        {Filter, "HDate", "01/15/2024", {1}},
        {Filter, "HDate", "01/15*", {1, 3}},
        {Filter, "HDate", "*/2024", {1, 2}},
        {Filter, "HDate", "11/05/2024", {2}},
        {Filter, "HDate", "2024-01-15", {}},
        {Filter, "HDate", "2024*", {}},
        // Letters beyond ASCII without regard to case.
        {Filter, "HConsignedto", QString::fromUtf8("über*"), {1}},
        {Filter, "HConsignedto", QString::fromUtf8("über freight"), {1}},
        {Filter, "HConsignedto", "*FREIGHT", {1, 2}},
        {Filter, "HConsignedto", kFrakturU + "*", {3}},
        {Filter, "HConsignedto", QString::fromUtf8("σίσυφος"), {4}},
        {Filter, "HCarrierNo", QString::fromUtf8("ωMEGA"), {3}},
        // ASCII patterns against ASCII text and against text beyond it, and the other way round.
        {Filter, "HConsignedto", "*FrEiGhT", {1, 2}},
        {Filter, "HConsignedto", "*lines", {3, 5}},
        {Filter, "HConsignedto", "kelvin*", {5}},
        {Filter, "HCarrierNo", QString(QChar(0x212A)) + "ilo", {5}},
        {Filter, "HCarrierNo", "k*L*o", {5}},
        {Filter, "HCarrierNo", "*i*i*", {}},
        {Filter, "HCarrierNo", "kilo*o", {}},
        // The whole value counts: a NUL inside it is a character like any other.
        {Filter, "HCarrierNo", "abc", {1}},
        {Filter, "HCarrierNo", "abc*", {1, 2}},
        {Filter, "HCarrierNo", "*xyz", {2}},
        {Filter, "HCarrierNo", withNul("abc", "xyz"), {2}},
        {Filter, "HCarrierNo", withNul("abc", ""), {}},
        {Filter, "HCarrierNo", "50%_", {}},
        // Numbers and switches as shown.
        {Filter, "HTotalWeight", "1500", {1}},
        {Filter, "HTotalWeight", "12.25", {2}},
        {Filter, "HB01", "true", {1}},
        {Filter, "HB01", "f*", {2, 4}},
        // Searches: case folded in every script, prefixes in whole characters.
        {LocateNoCase, "HConsignedto", QString::fromUtf8("über freight"), {1}},
        {PrefixNoCase, "HConsignedto", QString::fromUtf8("ÜBER"), {1}},
        {Prefix, "HConsignedto", QString::fromUtf8("Über"), {}},
        {Prefix, "HConsignedto", kFrakturU, {3}},
        {Prefix, "HConsignedto", kFrakturU + "NI", {3}},
        {PrefixNoCase, "HConsignedto", kFrakturU + "ni", {3}},
        {LocateNoCase, "HConsignedto", kFrakturU + "ni lines", {3}},
        {PrefixNoCase, "HConsignedto", QString::fromUtf8("σίσ"), {4}},
        {Locate, "HCarrierNo", withNul("ABC", "XYZ"), {2}},
        {Locate, "HCarrierNo", "ABC", {1}},
        {Prefix, "HCarrierNo", withNul("ABC", ""), {2}},
        {LocateNoCase, "HCarrierNo", withNul("abc", "xyz"), {2}},
        // A value no record can hold finds nothing.
        {Locate, "HBOLNO", "12abc", {}},
        {Locate, "HDate", "next week", {}},
        {FindKey, "HBOLNO", "3x", {}},
        {FindKey, "HBOLNO", "3", {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 \"%3\"").arg(c.op).arg(c.field, c.text).toStdString());
        // Clears the previous case's filter, which would otherwise limit the records this case can
        // reach.
        ds.clearFilter();
        if (c.op == Filter) {
            ds.setFieldFilter(c.field, c.text);
            EXPECT_EQ(walk(ds), c.found);
            // The backward walk must show the same records in reverse, e.g. {1, 3} as {3, 1}.
            EXPECT_EQ(walk(ds, true), QList<int>(c.found.rbegin(), c.found.rend()));
            continue;
        }
        // Puts the cursor on bill 4 before each search, so the final check can tell a search that
        // found nothing (still 4) from one that moved.
        ds.findKey({4});  // a search that finds nothing stays here
        bool found = false;
        // locate's third argument is set for the two NoCase kinds and its fourth for the two
        // Prefix kinds; FindKey passes the text as the one key value.
        if (c.op == FindKey)
            found = ds.findKey({c.text});
        else
            found = ds.locate({c.field}, {c.text}, c.op == LocateNoCase || c.op == PrefixNoCase,
                              c.op == Prefix || c.op == PrefixNoCase);
        EXPECT_EQ(found, !c.found.isEmpty());
        // Example: Prefix "Über" keeps case, so it misses "ÜBER FREIGHT"; found is false and the
        // cursor is still on 4.
        EXPECT_EQ(ds.asInt("HBOLNO"), c.found.isEmpty() ? 4 : c.found.first());
    }
}

// ---------------------------------------------------------------- what is stored

TEST_F(TextAndFiles, AValueIsStoredInWholeCharactersOrRefusedWhenItIsNotOfItsFieldsType) {
    // Name holds five characters; amount is Numeric with 10 and 2, and "3.14159" is stored as
    // 3.14.
    create({"TYPES",
            {{"name", FieldType::Char, 5},
             {"day", FieldType::Date},
             {"at", FieldType::Time},
             {"amount", FieldType::Numeric, 10, 2},
             {"weight", FieldType::Double},
             {"cost", FieldType::CurDouble},
             {"flag", FieldType::Logical},
             {"n", FieldType::Integer}},
            {{"NAME", {"name"}, false}}});
    // Each field first holds a value of its own, which a refused value leaves in place.
    const QHash<QString, QVariant> before = {{"name", QString("KEEP")},
                                             {"day", QDate(2000, 1, 1)},
                                             {"at", QTime(1, 2, 3)},
                                             {"amount", 1.5},
                                             {"weight", 2.5},
                                             {"cost", 3.5},
                                             {"flag", true},
                                             {"n", 7}};
    // The before values as the file holds them: date and time as ISO text, the logical as integer
    // 1, char as UTF-8 bytes.
    const QHash<QString, QVariant> storedBefore = {{"name", QByteArray("KEEP")},
                                                   {"day", QByteArray("2000-01-01")},
                                                   {"at", QByteArray("01:02:03")},
                                                   {"amount", 1.5},
                                                   {"weight", 2.5},
                                                   {"cost", 3.5},
                                                   {"flag", qint64(1)},
                                                   {"n", qint64(7)}};
    // A QString marker, whose type differs from every stored expectation (bytes, numbers or
    // invalid), so it cannot equal one by chance.
    const QVariant refused = QStringLiteral("refused");
    struct Case {
        const char* field;
        QVariant in;
        // Width counts characters, not bytes: "ABCD" + U + "X" is six characters and keeps five,
        // eight bytes in UTF-8. "ABCD " + U keeps "ABCD " and drops the trailing blank.
        QVariant stored;  // as the file holds it, or `refused`
    } cases[] = {
        {"name", QString("ABCD") + kFrakturU + "X", (QString("ABCD") + kFrakturU).toUtf8()},
        {"name", kFrakturU.repeated(6), kFrakturU.repeated(5).toUtf8()},
        {"name", QString("ABCDE") + kFrakturU, QByteArray("ABCDE")},
        {"name", QString("ABCD ") + kFrakturU, QByteArray("ABCD")},
        {"n", QString("12abc"), refused},
        {"n", QString(" 12 "), qint64(12)},
        {"day", QString("01/15/2024"), QByteArray("2024-01-15")},
        {"day", QString("1/5/2024"), QByteArray("2024-01-05")},
        {"day", QString("2024-01-15T08:30:00"), QByteArray("2024-01-15")},
        {"day", QString("2024-02-30"), refused},
        {"day", QString("13/01/2024"), refused},
        {"day", QString("yesterday"), refused},
        {"day", QString("2024-01-15xyz"), refused},
        {"day", QString("  "), QVariant()},
        {"at", QString("10:30"), QByteArray("10:30:00")},
        {"at", QString("25:00:00"), refused},
        {"at", QString("noon"), refused},
        {"amount", QString("3.14159"), 3.14},
        {"amount", QString("3,14"), refused},
        {"weight", QString("12abc"), refused},
        {"weight", QString("1e3"), 1000.0},
        {"weight", QString(""), QVariant()},
        {"cost", QString("inf"), refused},
        {"cost", QString("12.5"), 12.5},
        {"flag", QString("maybe"), refused},
        {"flag", QString("yes"), qint64(1)},
        {"flag", QString("N"), qint64(0)},
    };
    Dataset ds(db, "TYPES");
    ds.open();
    // A second handle on the same file the dataset writes, so the checks read the stored form and
    // not the dataset's view of it.
    OtherProgram file(db.tableFile("TYPES"));
    for (const Case& c : cases) {
        const QString what = QString("%1 <- \"%2\"").arg(c.field, c.in.toString());
        SCOPED_TRACE(what.toStdString());
        ds.append();
        // The field gets its before value first; a refused value must leave that value to be
        // posted.
        ds.setValue(c.field, before.value(c.field));
        const bool refuse = c.stored == refused;
        try {
            // A refused value throws OutOfRange naming table TYPES and the field; an accepted one
            // must not throw.
            ds.setValue(c.field, c.in);
            EXPECT_FALSE(refuse) << "accepted";
        } catch (const TableError& e) {
            EXPECT_TRUE(refuse) << e.what();
            EXPECT_EQ(e.kind(), TableError::Kind::OutOfRange);
            EXPECT_EQ(e.table(), "TYPES");
            EXPECT_TRUE(e.message().contains(c.field)) << e.what();
        }
        // Posted in both cases, so a refused record is still stored, holding the before value.
        ds.post();
        // The record's bookmark is used as the rowid, so the column is read from exactly the
        // record just posted.
        const QVariant held = file.cell(
            QString("SELECT \"%1\" FROM types WHERE rowid = ?").arg(c.field).toUtf8().constData(), ds.bookmark());
        const QVariant expected = refuse ? storedBefore.value(c.field) : c.stored;
        // Types are compared first, so qint64 1 and double 1.0 do not count as equal; doubles are
        // then compared with gtest's ULP tolerance.
        EXPECT_EQ(held.typeId(), expected.typeId()) << held.toString().toStdString();
        if (expected.typeId() == QMetaType::Double) {
            EXPECT_DOUBLE_EQ(held.toDouble(), expected.toDouble());
        } else {
            EXPECT_EQ(held, expected);
        }
    }
}

TEST_F(TextAndFiles, BytesThatAreNotUtf8StayAsAnotherProgramWroteThemAndTheCursorMovesPastThem) {
    // Bytes that are not valid UTF-8, bound as text so they reach the file as they are.
    const QByteArray consignee("caf\xE9 \xFF\xFE");  // Latin-1 and stray bytes
    const QByteArray carrier("\xC3\x28");            // a two-byte sequence cut short
    {
        OtherProgram other(db.tableFile("BOLH"));
        // HDate and HFlag01 get empty strings, not NULL, just as another program might write them.
        const char* insert =
            "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HFlag01, HCarrierNo) VALUES(?, '1', '', ?, '', "
            "?)";
        // 1 binds as an integer, the QByteArrays as text bytes.
        other.run(insert, {1, QByteArray("PLAIN"), QByteArray("ALPHA")});
        other.run(insert, {2, consignee, carrier});
        other.run(insert, {3, QByteArray("ZULU"), QString::fromUtf8("Ωmega").toUtf8()});
    }
    Dataset ds(db, "BOLH");
    // Ordered by bytes, "ALPHA" (0x41 first) comes before 0xC3 0x28, which comes before the UTF-8
    // of "Ωmega" (0xCE first), so the walk gives 1, 2, 3.
    ds.setIndexName("CARRIER NO");  // the stray bytes lead this key
    ds.open();
    EXPECT_EQ(walk(ds), (QList<int>{1, 2, 3}));
    EXPECT_EQ(walk(ds, true), (QList<int>{3, 2, 1}));
    ASSERT_TRUE(ds.locate({"HBOLNO"}, {2}));
    // A form writes back what it shows of the fields it did not change.
    ds.edit();
    // Writes back what value() returns for the fields that were not changed; the checks below
    // require the file to keep the original bytes, not a decoded copy.
    ds.setValue("HConsignedto", ds.value("HConsignedto"));
    ds.setValue("HCarrierNo", ds.value("HCarrierNo"));
    ds.setValue("HTotalWeight", 99.5);
    ds.post();
    OtherProgram other(db.tableFile("BOLH"));
    // Compared as QByteArray, so every byte, the stray ones included, must be as written.
    EXPECT_EQ(other.cell("SELECT HConsignedto FROM bolh WHERE rowid = ?", ds.bookmark()), QVariant(consignee));
    EXPECT_EQ(other.cell("SELECT HCarrierNo FROM bolh WHERE rowid = ?", ds.bookmark()), QVariant(carrier));
    EXPECT_EQ(other.cell("SELECT HTotalWeight FROM bolh WHERE rowid = ?", ds.bookmark()), QVariant(99.5));
    // From the posted record the cursor moves on by the key as the file holds it.
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.asInt("HBOLNO"), 3);
    ASSERT_TRUE(ds.prior());
    ASSERT_TRUE(ds.prior());
    EXPECT_EQ(ds.asInt("HBOLNO"), 1);
    // Changing the tag repositions the cursor; the walk by number still sees all three bills.
    ds.setIndexName("HBOLNO");
    EXPECT_EQ(walk(ds), (QList<int>{1, 2, 3}));
}

// ---------------------------------------------------------------- a folder that can only be read

struct ProbeRun {
    int exitCode = -1;
    QStringList lines;
    // Returns the first output line that begins with the step name and a space, or an empty string
    // when the probe never reached that step.
    QString line(const QString& step) const {
        for (const QString& l : lines)
            if (l.startsWith(step + ' ')) return l;
        return {};
    }
};

ProbeRun runProbe(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(FILEEDGES_PROBE), args);
    EXPECT_TRUE(p.waitForStarted(10000));
    // Waits for the probe to finish; exitCode and output are read afterwards, and a probe that did
    // not start shows up as a failed expectation.
    EXPECT_TRUE(p.waitForFinished(60000));
    ProbeRun run;
    run.exitCode = p.exitCode();
    // Empty lines are dropped, so line() only ever sees reported steps.
    run.lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return run;
}

TEST_F(TextAndFiles, AFolderThatCanOnlyBeReadIsBrowsedAndEveryChangeIsRefusedWithAMessage) {
    // The probe reads the folder as a user without the right to write it: the same user made
    // read-only by the folder's mode, or, when the tests run as root (who writes anywhere), the
    // unprivileged user the probe becomes.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    struct Case {
        const char* what;
        bool lockFile;  // the folder holds the lock file of an earlier session
    } cases[] = {{"with the lock file", true}, {"never opened for writing", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString data = QDir(folder()).filePath(c.lockFile ? "locked" : "plain");
        ASSERT_TRUE(QDir().mkpath(data));
        // Every case gets its own subfolder with all three tables, so the two cases never share
        // files.
        for (const TableLayout& l : {headerLayout(), linesLayout(), counterLayout()}) tables::createTable(data, l);
        {
            // Seeds bills 1 and 2, a line for bill 1 and counter 41 through an ordinary writable
            // connection, which is then closed before the mode changes.
            tables::Database writable(data);
            Dataset bills(writable, "BOLH");
            bills.open();
            for (int no : {1, 2}) {
                bills.append();
                bills.setValue("HBOLNO", no);
                bills.setValue("HShipperNo", "1");
                bills.post();
            }
            Dataset lines(writable, "BOLD");
            lines.open();
            lines.append();
            lines.setValue("DBolNo", 1);
            lines.setValue("DShipperNo", "1");
            lines.post();
            Dataset ctrl(writable, "CTRL");
            ctrl.open();
            ctrl.append();
            ctrl.setValue("Cshpno", "1");
            ctrl.setValue("CNxtBolNo", 41);
            ctrl.post();
        }
        // Removing tables.lck leaves the folder looking as if it had never been opened for
        // writing.
        if (!c.lockFile) {
            ASSERT_TRUE(QFile::remove(QDir(data).filePath("tables.lck")));
        }
        // Takes write permission off the data folder for the probe only; it is restored before any
        // result is asserted, so a failed check cannot leave a folder the cleanup cannot remove.
        ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0555), 0);
        const ProbeRun run = runProbe({"readonly", data});
        ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
        ASSERT_EQ(run.exitCode, 0) << run.lines.join('\n').toStdString();
        EXPECT_EQ(run.line("readonly"), "readonly yes");
        EXPECT_EQ(run.line("browse"), "browse ok 1,2 2");
        EXPECT_EQ(run.line("query"), "query ok 1:1,2:0");
        // Each change the probe tries must report ReadOnly as its number and carry the user's
        // message.
        for (const char* change :
             {"append", "edit", "delete", "counter", "transaction", "statement", "exclusive", "create"}) {
            const QString line = run.line(change);
            EXPECT_TRUE(line.startsWith(QString("%1 error %2 ").arg(change).arg(int(TableError::Kind::ReadOnly))))
                << line.toStdString();
            EXPECT_TRUE(line.contains("can only be read here")) << line.toStdString();
        }
        // Nothing changed.
        tables::Database after(data);
        Dataset bills(after, "BOLH");
        bills.setIndexName("HBOLNO");
        bills.open();
        EXPECT_EQ(walk(bills), (QList<int>{1, 2}));
        bills.first();
        EXPECT_EQ(bills.asString("HFlag01"), "");
        Dataset ctrl(after, "CTRL");
        ctrl.open();
        EXPECT_EQ(ctrl.asInt("CNxtBolNo"), 41);
        EXPECT_FALSE(after.tableExists("NEWT"));
    }
}

// ---------------------------------------------------------------- what a killed program leaves

TEST_F(TextAndFiles, WhatAKilledProgramLeftIsClearedWhenTheFolderIsNextOpenedAndNothingIsLost) {
    struct Case {
        const char* stop;      // where the probe stops until it is killed
        const char* leftover;  // the files it leaves
    } cases[] = {
        {"super", "*.adt-mj*"}, {"commit", "*.adt-mj*"}, {"create", "*.adt.new-*"}, {"rebuild", "*.adt.work-*"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stop);
        // One subfolder per stop point, so leftovers from one case cannot satisfy another.
        const QDir data(QDir(folder()).filePath(c.stop));
        ASSERT_TRUE(QDir().mkpath(data.path()));
        for (const TableLayout& l : {headerLayout(), linesLayout()}) tables::createTable(data.path(), l);
        {
            tables::Database before(data.path());
            // Bill 100 and one line for it are committed together in one transaction before the
            // probe starts.
            tables::Transaction tx(before, {"BOLH", "BOLD"});
            Dataset bills(before, "BOLH");
            Dataset lines(before, "BOLD");
            bills.open();
            lines.open();
            bills.append();
            bills.setValue("HBOLNO", 100);
            bills.setValue("HShipperNo", "1");
            bills.post();
            lines.append();
            lines.setValue("DBolNo", 100);
            lines.setValue("DShipperNo", "1");
            lines.post();
            tx.commit();
        }
        QProcess probe;
        probe.start(QStringLiteral(FILEEDGES_PROBE), {c.stop, data.path()});
        ASSERT_TRUE(probe.waitForStarted(10000));
        ASSERT_TRUE(probe.waitForReadyRead(30000));
        ASSERT_EQ(QString::fromUtf8(probe.readLine()).trimmed(), "ready");
        auto leftovers = [&] {
            // Hidden entries and folders are included, because a leftover may be either.
            return data.entryList({c.leftover}, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
        };
        ASSERT_FALSE(leftovers().isEmpty());
        {
            // While its program lives, what it is writing is its own.
            tables::Database alive(data.path());
            EXPECT_FALSE(leftovers().isEmpty());
        }
        probe.kill();  // SIGKILL
        ASSERT_TRUE(probe.waitForFinished(10000));
        ASSERT_FALSE(leftovers().isEmpty());
        // The first open after the kill has to clear every leftover and leave no SQLite journal.
        tables::Database next(data.path());
        EXPECT_EQ(leftovers(), QStringList());
        EXPECT_EQ(data.entryList({"*-journal"}, QDir::Files | QDir::Hidden), QStringList());
        // The bill committed before is whole, the interrupted one is nowhere.
        Dataset bills(next, "BOLH");
        bills.setIndexName("HBOLNO");
        bills.open();
        EXPECT_EQ(walk(bills), QList<int>{100});
        tables::Query lines(next, "SELECT DBolNo FROM bold ORDER BY DBolNo");
        lines.open();
        EXPECT_EQ(lines.recordCount(), 1);
        EXPECT_EQ(lines.asInt("DBolNo"), 100);
        for (const char* table : {"BOLH", "BOLD"}) {
            OtherProgram check(next.tableFile(table));
            // The 1 fills LIMIT through cell's single parameter; SQLite reports a clean file as
            // the one text row "ok".
            EXPECT_EQ(check.cell("SELECT integrity_check FROM pragma_integrity_check LIMIT ?", 1),
                      QVariant(QByteArray("ok")));
        }
        // The table whose creation was cut short can be made now.
        EXPECT_FALSE(next.tableExists("BOLX"));
        // Creating BOLX must succeed where the killed create stopped, and tableExists must then
        // see it.
        tables::createTable(data.path(), {"BOLX", {{"XNo", FieldType::Integer}}, {}});
        EXPECT_TRUE(next.tableExists("BOLX"));
    }
}

// A rebuild killed while it writes the new contents into the table file: the engine's journal of
// the table file puts it back as it was at its next read, and the work folder goes with the next
// open of the folder.
TEST_F(TextAndFiles, ARebuildKilledWhileWritingTheTableFileLeavesItAsItWas) {
    {
        Dataset bills(db, "BOLH");
        bills.open();
        for (int n : {100, 101, 102, 103}) {
            bills.append();
            bills.setValue("HBOLNO", n);
            bills.setValue("HShipperNo", "1");
            // The consignee is 30 copies of one letter, e.g. bill 103 gives 'A' + 25 = 'Z'.
            bills.setValue("HConsignedto", QString(30, QChar('A' + n % 26)));
            bills.post();
        }
        bills.setIndexName("HBOLNO");
        // The key is given as number then shipper, the first two fields of the HBOLNO tag.
        ASSERT_TRUE(bills.findKey({101, "1"}));
        // Bill 101 is deleted, so the file holds 100, 102 and 103 before the probe runs.
        bills.deleteRecord();
    }
    QProcess probe;
    probe.start(QStringLiteral(FILEEDGES_PROBE), {"writeback", folder()});
    ASSERT_TRUE(probe.waitForStarted(10000));
    ASSERT_TRUE(probe.waitForReadyRead(30000));
    ASSERT_EQ(QString::fromUtf8(probe.readLine()).trimmed(), "ready");
    const QDir data(folder());
    // The probe has stopped while the table file's own journal exists, so the kill lands in the
    // middle of writing the file.
    ASSERT_EQ(data.entryList({"bolh.adt-journal"}, QDir::Files), QStringList{"bolh.adt-journal"});
    probe.kill();  // SIGKILL
    ASSERT_TRUE(probe.waitForFinished(10000));

    tables::Database next(folder());
    // Opening the folder clears the work folder the probe left.
    EXPECT_EQ(data.entryList({"*.adt.work-*"}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot), QStringList());
    Dataset bills(next, "BOLH");
    bills.setIndexName("HBOLNO");
    bills.open();
    // Bill 101 stays deleted and the others are whole, so the file is exactly as it was before the
    // rebuild began.
    EXPECT_EQ(walk(bills), (QList<int>{100, 102, 103}));
    ASSERT_TRUE(bills.findKey({103, "1"}));
    EXPECT_EQ(bills.asString("HConsignedto"), QString(30, QChar('A' + 103 % 26)));
    OtherProgram check(next.tableFile("BOLH"));
    EXPECT_EQ(check.cell("SELECT integrity_check FROM pragma_integrity_check LIMIT ?", 1), QVariant(QByteArray("ok")));
    // The journal has gone after the read that put the table back.
    EXPECT_EQ(data.entryList({"*-journal"}, QDir::Files), QStringList());
}

// A rebuild that an administrator ran on another user's folder and that was killed leaves a work
// folder that user's next open clears away.
TEST_F(TextAndFiles, AWorkFolderAnAdministratorLeftIsClearedByTheFoldersOwner) {
    if (::geteuid() != 0) GTEST_SKIP() << "only an administrator writes into another user's folder";
    const QDir data(QDir(folder()).filePath("shared"));
    ASSERT_TRUE(QDir().mkpath(data.path()));
    for (const TableLayout& l : {headerLayout(), linesLayout()}) tables::createTable(data.path(), l);
    // The test folder is opened for others; the data folder gets group write, and the folder and
    // both table files are given to user and group 65534.
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data.path()).constData(), 0775), 0);
    for (const QString& name : QStringList{".", "bolh.adt", "bold.adt"})
        ASSERT_EQ(::chown(QFile::encodeName(data.filePath(name)).constData(), 65534, 65534), 0);

    QProcess administrator;
    // The probe starts as the same process user as the test, then pauses in rebuild until it is
    // killed.
    administrator.start(QStringLiteral(FILEEDGES_PROBE), {"rebuild", data.path()});
    ASSERT_TRUE(administrator.waitForStarted(10000));
    ASSERT_TRUE(administrator.waitForReadyRead(30000));
    ASSERT_EQ(QString::fromUtf8(administrator.readLine()).trimmed(), "ready");
    administrator.kill();
    ASSERT_TRUE(administrator.waitForFinished(10000));
    // Exactly one work folder must remain, and it must belong to uid 65534 like the folder it sits
    // in, not to the process that made it.
    const QStringList left = data.entryList({"*.adt.work-*"}, QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(left.size(), 1);
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(data.filePath(left.first())).constData(), &st), 0);
    EXPECT_EQ(st.st_uid, uid_t(65534));

    QProcess owner;
    // A probe told to open BOLH must print "opened", and afterwards no work folder may remain.
    owner.start(QStringLiteral(FILEEDGES_PROBE), {"open", data.path(), "BOLH"});
    ASSERT_TRUE(owner.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(owner.readAllStandardOutput()).trimmed(), "opened");
    EXPECT_EQ(data.entryList({"*.adt.work-*"}, QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
}

}  // namespace
