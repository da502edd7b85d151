// Datasets: navigation by index, key search, editing states, master ranges, filters and events.
#include "testfolder.h"

#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/transaction.h"

#include <QDate>
#include <QSignalSpy>
#include <functional>
#include <sqlite3.h>

using namespace testing_tables;
using tables::Dataset;
using tables::TableError;

namespace {

// Fixture for every dataset test: each test gets both layouts created in its own test folder and
// one database connected to it, shared by reference by all the datasets the test makes.
class Datasets : public TablesTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, so folder() exists before the two layouts are created in it
        // and before db connects to it.
        TablesTest::SetUp();
        create(headerLayout());
        create(linesLayout());
        db.connect(folder());
    }

    // Appends and posts one bill header. The consignee is built from the number, so bill 1001 gets
    // "CONS 1001"; the duplicate-key and locate tests rely on that text. The carrier defaults to
    // an empty string, which gives the long runs of one empty key in the equal-keys test.
    void addHeader(Dataset& ds, int no, const QString& shipper, const QDate& date, const QString& carrier = {}) {
        ds.append();
        ds.setValue("HBOLNO", no);
        ds.setValue("HShipperNo", shipper);
        ds.setValue("HDate", date);
        ds.setValue("HConsignedto", QString("CONS %1").arg(no));
        ds.setValue("HCarrierNo", carrier);
        ds.post();
    }

    // Appends and posts one line. Only the bill, shipper and description are set, so any other
    // field holds whatever the engine or a newRecord handler gave it.
    void addLine(Dataset& ds, int no, const QString& shipper, const QString& desc) {
        ds.append();
        ds.setValue("DBolNo", no);
        ds.setValue("DShipperNo", shipper);
        ds.setValue("DDesc", desc);
        ds.post();
    }

    // Collects HBOLNO of every visible record in the current tag order and filter, from first() to
    // eof or from last() to bof. An empty dataset makes first() or last() fail and gives an empty
    // list. The do-while counts the record the cursor stands on before the next move is tried.
    static QList<int> walk(Dataset& ds, bool backwards = false) {
        QList<int> seen;
        if (backwards ? !ds.last() : !ds.first()) return seen;
        do seen << ds.value("HBOLNO").toInt();
        while (backwards ? ds.prior() : ds.next());
        return seen;
    }

    tables::Database db;
};

// Bills are appended out of order, so only the HBOLNO tag can put them in order. moveBy returns
// the steps actually made. From 1001, moveBy(3) reaches 1004. moveBy(10) can make only 1 step, to
// 1005, and sets eof. moveBy(-10) from there makes 4 steps back to 1001, which shows the cursor
// stayed on 1005 at eof.
TEST_F(Datasets, StepsThroughTheTagOrderBothWays) {
    Dataset ds(db, "BOLH");
    ds.open();
    for (int no : {1005, 1001, 1003, 1002, 1004}) addHeader(ds, no, "1", QDate(2026, 1, 1));
    ds.setIndexName("HBOLNO");
    EXPECT_EQ(walk(ds), (QList<int>{1001, 1002, 1003, 1004, 1005}));
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(walk(ds, true), (QList<int>{1005, 1004, 1003, 1002, 1001}));
    EXPECT_TRUE(ds.bof());
    ASSERT_TRUE(ds.first());
    EXPECT_EQ(ds.moveBy(3), 3);
    EXPECT_EQ(ds.asInt("HBOLNO"), 1004);
    EXPECT_EQ(ds.moveBy(10), 1);
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.moveBy(-10), 4);
    EXPECT_EQ(ds.asInt("HBOLNO"), 1001);
}

TEST_F(Datasets, EqualKeysAreAllVisitedInRecordOrder) {
    // Most bills carry no carrier number: the tag on it holds long runs of one key.
    Dataset ds(db, "BOLH");
    ds.open();
    // no % 10 == 0 gives carriers C10, C20 … C50; the other 45 bills get an empty carrier.
    for (int no = 1; no <= 50; ++no)
        addHeader(ds, no, "1", QDate(2026, 1, 1), no % 10 == 0 ? QString("C%1").arg(no) : QString());
    ds.setIndexName("CARRIER NO");
    const QList<int> seen = walk(ds);
    ASSERT_EQ(seen.size(), 50);
    EXPECT_EQ(seen.first(), 1);
    // The five carriers then follow in text order, C10 before C20 and so on.
    EXPECT_EQ(seen[44], 49);  // the 45 empty keys first, in record order
    EXPECT_EQ(seen.mid(45), (QList<int>{10, 20, 30, 40, 50}));
    EXPECT_EQ(walk(ds, true).size(), 50);
}

// Bill 1001 appears twice with different shippers, so a key of the bill alone matches only partly.
// findKey needs a match of every value given: {1001, "2"} names one record, and {1010} matches on
// the first key field only.
TEST_F(Datasets, KeySearchExactAndNearestOnPartialKeys) {
    Dataset ds(db, "BOLH");
    ds.open();
    addHeader(ds, 1001, "1", QDate(2026, 3, 1));
    addHeader(ds, 1001, "2", QDate(2026, 3, 2));
    addHeader(ds, 1010, "1", QDate(2026, 3, 3));
    ds.setIndexName("HBOLNO");

    EXPECT_TRUE(ds.findKey({1001, "2"}));
    EXPECT_EQ(ds.asString("HShipperNo"), "2");
    EXPECT_TRUE(ds.findKey({1010}));
    EXPECT_EQ(ds.asInt("HBOLNO"), 1010);
    EXPECT_FALSE(ds.findKey({1005}));
    EXPECT_EQ(ds.asInt("HBOLNO"), 1010) << "a failed search leaves the cursor where it was";

    // findNearest stands on the first key at or after the one given. {1005} falls between 1001 and
    // 1010 and lands on 1010. In {1001, "15"}, "15" sorts after "1" and before "2" as text, so it
    // lands on shipper 2.
    ds.findNearest({1005});
    EXPECT_EQ(ds.asInt("HBOLNO"), 1010);
    ds.findNearest({1001, "15"});
    EXPECT_EQ(ds.asString("HShipperNo"), "2");
    ds.findNearest({2000});
    EXPECT_EQ(ds.asInt("HBOLNO"), 1010) << "past the end stands on the last record";

    // locate searches a field that is not in the tag. Only 1010's consignee "CONS 1010" starts
    // with "cons 101". Turning off the third argument alone makes the search fail, so that
    // argument is what lets the lower-case text match.
    ds.setIndexName("HDATE");
    EXPECT_TRUE(ds.findKey({QDate(2026, 3, 2)}));
    EXPECT_EQ(ds.asString("HShipperNo"), "2");
    EXPECT_TRUE(ds.locate({"HConsignedto"}, {"cons 101"}, true, true));
    EXPECT_EQ(ds.asInt("HBOLNO"), 1010);
    EXPECT_FALSE(ds.locate({"HConsignedto"}, {"cons 101"}, false, true));
}

// The second header repeats every value of the first. Changing only the consignee lets the post
// through, so the unique key that is violated covers that field.
TEST_F(Datasets, UniqueTagRejectsDuplicateAndTheRecordStaysInEdit) {
    Dataset ds(db, "BOLH");
    ds.open();
    addHeader(ds, 1001, "1", QDate(2026, 5, 5));
    ds.append();
    ds.setValue("HBOLNO", 1001);
    ds.setValue("HShipperNo", "1");
    ds.setValue("HDate", QDate(2026, 5, 5));
    ds.setValue("HConsignedto", "CONS 1001");
    // post throws a TableError rather than returning a status, so the test catches it to check its
    // kind.
    try {
        ds.post();
        FAIL() << "a duplicate key was accepted";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::KeyViolation);
    }
    // The failed post leaves the dataset in Insert with the typed values, so a second post() after
    // a correction completes the same insert.
    EXPECT_EQ(ds.state(), Dataset::State::Insert);
    EXPECT_EQ(ds.asInt("HBOLNO"), 1001) << "the values typed are kept for correction";
    ds.setValue("HConsignedto", "ANOTHER");  // another consignee makes another key
    ds.post();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(ds.recordCount(), 2);
}

// cancel of an edit brings back the value read, and HFlag01 was never set, so it reads empty.
// Deleting moves to the next record in tag order: deleting 2 leaves the cursor on 3. Deleting the
// last record moves back to the one before it, which is 1. Deleting the only record left empties
// the dataset.
TEST_F(Datasets, CancelRestoresAndDeleteMovesOn) {
    Dataset ds(db, "BOLH");
    ds.open();
    for (int no : {1, 2, 3}) addHeader(ds, no, "1", QDate(2026, 1, no));
    ds.setIndexName("HBOLNO");
    ds.findKey({2});
    ds.edit();
    ds.setValue("HFlag01", "P");
    ds.cancel();
    EXPECT_EQ(ds.asString("HFlag01"), "");
    ds.append();
    ds.cancel();
    EXPECT_EQ(ds.asInt("HBOLNO"), 2) << "a cancelled insert returns to the record before it";
    ds.deleteRecord();
    EXPECT_EQ(ds.asInt("HBOLNO"), 3);
    ds.deleteRecord();
    EXPECT_EQ(ds.asInt("HBOLNO"), 1);
    ds.deleteRecord();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.recordCount(), 0);
}

// postPending and cancelPending do nothing without an edit or insert in progress, even on a
// dataset never opened. With one in progress, they post it or cancel it.
TEST_F(Datasets, APendingEditIsPostedOrCancelledInEveryStateAndNothingHappensWithoutOne) {
    Dataset closed(db, "BOLH");
    EXPECT_FALSE(closed.isEditing());
    closed.postPending();  // a closed dataset has nothing to post
    closed.cancelPending();

    Dataset ds(db, "BOLH");
    ds.open();
    ds.setIndexName("HBOLNO");
    EXPECT_FALSE(ds.isEditing());
    ds.postPending();  // browse on an empty table: nothing is written
    EXPECT_EQ(ds.recordCount(), 0);

    ds.append();
    ds.setValue("HBOLNO", 7);
    EXPECT_TRUE(ds.isEditing()) << "an insert is being edited";
    ds.postPending();
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
    EXPECT_EQ(ds.recordCount(), 1) << "the pending insert was posted";

    ds.edit();
    ds.setValue("HFlag01", "P");
    EXPECT_TRUE(ds.isEditing());
    ds.postPending();
    // A second cursor reads the table, so the check sees what reached the file and not only the
    // buffer of ds.
    Dataset other(db, "BOLH");
    other.open();
    other.first();
    EXPECT_EQ(other.asString("HFlag01"), "P") << "the pending edit was posted";

    ds.edit();
    ds.setValue("HFlag01", "V");
    ds.cancelPending();
    EXPECT_FALSE(ds.isEditing());
    EXPECT_EQ(ds.asString("HFlag01"), "P") << "the pending edit was cancelled";
}

// The detail is ranged on the header's HBOLNO and HShipperNo. The header's tag is set after open
// and the lines' tag before it, so both orders work. Each addLine runs while the header stands on
// the bill the line belongs to.
TEST_F(Datasets, DetailFollowsTheMasterRange) {
    Dataset header(db, "BOLH");
    header.open();
    header.setIndexName("HBOLNO");
    Dataset lines(db, "BOLD");
    lines.setIndexName("DBOLNO");
    lines.open();
    lines.setMasterSource(&header, {"HBOLNO", "HShipperNo"});
    addHeader(header, 7, "A", QDate(2026, 1, 1));
    addLine(lines, 7, "A", "first");
    addLine(lines, 7, "A", "second");
    addHeader(header, 7, "B", QDate(2026, 1, 1));
    addLine(lines, 7, "B", "other shipper");

    // Moving the master re-ranges the detail at once. Bill 7 of shipper A shows its two lines, and
    // next() moves the header to 7/B, which shows one line and stands on it.
    header.findKey({7, "A"});
    EXPECT_EQ(lines.recordCount(), 2);
    ASSERT_TRUE(lines.first());
    EXPECT_EQ(lines.asString("DDesc"), "first");
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.asString("DDesc"), "second");
    // addLine never sets DLno, yet it reads positive.
    EXPECT_GT(lines.asInt("DLno"), 0) << "the line number is given by the engine";
    EXPECT_FALSE(lines.next());
    header.next();
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.asString("DDesc"), "other shipper");
}

// setFilter binds each ? to a value, so the quote text in the second filter is compared as a whole
// shipper number and matches nothing.
TEST_F(Datasets, FiltersTakeBoundValuesAndUserPatterns) {
    Dataset ds(db, "BOLH");
    ds.open();
    addHeader(ds, 1, "1", QDate(2026, 1, 1), "50%_OFF");
    addHeader(ds, 2, "2", QDate(2026, 1, 1), "50XYOFF");
    addHeader(ds, 3, "1", QDate(2026, 1, 1), "abc");
    ds.setIndexName("HBOLNO");
    ds.setFilter("HShipperNo = ?", {"1"});
    EXPECT_EQ(walk(ds), (QList<int>{1, 3}));
    // A value that looks like SQL stays a value.
    ds.setFilter("HShipperNo = ?", {"1' OR '1'='1"});
    EXPECT_TRUE(ds.isEmpty());
    ds.clearFilter();
    // Field filter patterns: * matches any run of characters, while % and _ are plain characters.
    // "50%_OFF" matches only bill 1, and "50__OFF" matches nothing, though "50XYOFF" has two
    // characters there. "ABC" finding "abc" shows the match ignores case.
    struct Case {
        const char* pattern;
        QList<int> bills;
    } cases[] = {{"50%_OFF", {1}}, {"50*", {1, 2}}, {"ABC", {3}}, {"*b*", {3}}, {"50__OFF", {}}};
    for (const Case& c : cases) {
        ds.setFieldFilter("HCarrierNo", c.pattern);
        EXPECT_EQ(walk(ds), c.bills) << c.pattern;
    }
}

// The newRecord handler runs inside append(), so its default is already in place when append
// returns. dataChange carries the name of the field set, here HBOLNO. afterScroll fires on moves
// such as first().
TEST_F(Datasets, EventsFireWithDefaultsFromTheNewRecordHandler) {
    Dataset ds(db, "BOLH");
    ds.open();
    QObject::connect(&ds, &Dataset::newRecord, [](Dataset* d) { d->setValue("HFlag01", "A"); });
    QSignalSpy posted(&ds, &Dataset::afterPost);
    QSignalSpy changed(&ds, &Dataset::dataChange);
    QSignalSpy scrolled(&ds, &Dataset::afterScroll);
    ds.append();
    EXPECT_EQ(ds.asString("HFlag01"), "A");
    ds.setValue("HBOLNO", 5);
    ds.post();
    EXPECT_EQ(posted.count(), 1);
    EXPECT_TRUE(changed.contains(QVariantList{QString("HBOLNO")}));
    ds.first();
    EXPECT_GE(scrolled.count(), 1);
}

// Counts after each step. The first next() is heard by nobody. The second next() gives 1 scroll
// and one dataChange with an empty field name, which stands for a move. After disconnect, prior()
// adds only a change, making 2. last() is heard by the short-lived spy and adds change 3. first()
// adds change 4 and no scroll.
TEST_F(Datasets, MovesSignalTheReceiversConnectedAtTheTimeOfTheMove) {
    Dataset ds(db, "BOLH");
    ds.open();
    for (int no : {1001, 1002, 1003, 1004}) addHeader(ds, no, "1", QDate(2026, 1, 1));
    ds.setIndexName("HBOLNO");
    ASSERT_TRUE(ds.first());
    ASSERT_TRUE(ds.next());  // moves without receivers
    int scrolls = 0;
    QList<QString> changes;
    const auto scroll = QObject::connect(&ds, &Dataset::afterScroll, [&] { ++scrolls; });
    QObject::connect(&ds, &Dataset::dataChange, [&](const QString& f) { changes << f; });
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.asInt("HBOLNO"), 1003);
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(changes, QList<QString>{QString()});
    QObject::disconnect(scroll);
    ASSERT_TRUE(ds.prior());
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(changes.size(), 2);  // the other receiver still hears every move
    {
        QSignalSpy spy(&ds, &Dataset::afterScroll);  // a receiver that comes and goes
        ds.last();
        EXPECT_EQ(spy.count(), 1);
    }
    ds.first();
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(changes.size(), 4);
}

// The bill numbers of a peek beside the current record, nearest first.
QList<int> peeked(Dataset& ds, int count, bool forward) {
    QList<int> bills;
    // value(0), the first field of each row, holds the bill number in these tests; QList::value
    // gives 0 for an empty row instead of failing.
    for (const QVariantList& row : ds.peek(count, forward)) bills << row.value(0).toInt();
    return bills;
}

// peek lists up to count records beside the current one, nearest first, without moving the cursor.
// The cases run in turn on one dataset, so each move starts where the last one left off.
TEST_F(Datasets, APeekShowsTheNeighboursOfTheCurrentRecordWhereverItStands) {
    Dataset ds(db, "BOLH");
    ds.open();
    // Odd bills get shipper 1 and even bills shipper 2; every fifth bill gets carrier SMITH and
    // the rest ACE.
    for (int no = 1; no <= 20; ++no) addHeader(ds, no, no % 2 ? "1" : "2", QDate(2026, 1, 1), no % 5 ? "ACE" : "SMITH");
    ds.setIndexName("HBOLNO");
    struct Case {
        const char* where;
        std::function<void(Dataset&)> move;
        int count;
        QList<int> before, after;
    } cases[] = {
        {"first", [](Dataset& d) { d.first(); }, 3, {}, {2, 3, 4}},
        {"last", [](Dataset& d) { d.last(); }, 3, {19, 18, 17}, {}},
        {"two on from the first", [](Dataset& d) { d.first(), d.moveBy(2); }, 4, {2, 1}, {4, 5, 6, 7}},
        {"more than a batch", [](Dataset& d) { d.first(); }, 12, {}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"second of a filter",
         [](Dataset& d) {
             // "*mit*" keeps only bills 5, 10, 15 and 20. The filter leaves the cursor on 5, so
             // next() stands on 10, and a peek of 5 finds only one record before it and two after.
             d.setFieldFilter("HCarrierNo", "*mit*");
             d.next();
         },
         5, {5}, {15, 20}},
        {"filter removed", [](Dataset& d) { d.clearFilter(); }, 2, {}, {2, 3}},
    };
    for (const Case& c : cases) {
        c.move(ds);
        EXPECT_EQ(peeked(ds, c.count, false), c.before) << c.where;
        EXPECT_EQ(peeked(ds, c.count, true), c.after) << c.where;
    }
}

// a stands on 10 by its first() before b posts 15 and 5. The peeks show both new bills without a
// refresh of a: 15 comes between 10 and 20, and 5 before 10.
TEST_F(Datasets, APeekRightAfterAMoveShowsAnotherCursorsPostAtOnce) {
    Dataset a(db, "BOLH");
    Dataset b(db, "BOLH");
    a.setIndexName("HBOLNO");
    a.open();
    for (int no : {10, 20, 30}) addHeader(a, no, "1", QDate(2026, 1, 1));
    b.open();
    a.first();
    addHeader(b, 15, "1", QDate(2026, 1, 1));
    addHeader(b, 5, "1", QDate(2026, 1, 1));
    EXPECT_EQ(peeked(a, 2, true), (QList<int>{15, 20}));
    EXPECT_EQ(peeked(a, 2, false), (QList<int>{5}));
}

// b opens after a's post and stands on bill 1. It reads a's later edit with no move or refresh of
// its own.
TEST_F(Datasets, TwoCursorsOnOneTableSeeEachOthersPosts) {
    Dataset a(db, "BOLH");
    Dataset b(db, "BOLH");
    a.open();
    addHeader(a, 1, "1", QDate(2026, 1, 1));
    b.open();
    ASSERT_EQ(b.asInt("HBOLNO"), 1);
    a.edit();
    a.setValue("HFlag01", "P");
    a.post();
    EXPECT_EQ(b.asString("HFlag01"), "P") << "the other cursor sees the post at once";
}

// setFields limits some to three fields, so DWeight is unknown to it. Its post still adds a record
// to the one table, which is counted through the full dataset.
TEST_F(Datasets, PersistentFieldsLimitWhatIsWritten) {
    Dataset all(db, "BOLD");
    all.open();
    addLine(all, 1, "1", "kept");
    Dataset some(db, "BOLD");
    some.setFields(
        {{"DBolNo", FieldType::Integer}, {"DShipperNo", FieldType::Char, 10}, {"DDesc", FieldType::Char, 75}});
    some.open();
    EXPECT_FALSE(some.hasField("DWeight"));
    some.append();
    some.setValue("DBolNo", 2);
    some.setValue("DDesc", "copy");
    some.post();
    EXPECT_EQ(all.recordCount(), 2);
}

// A Transaction covers both tables. Leaving its scope without commit() undoes both posts.
// header.refresh() re-reads the header table before its count is checked.
TEST_F(Datasets, WritesInsideATransactionCommitOrRollBackTogether) {
    Dataset header(db, "BOLH");
    Dataset lines(db, "BOLD");
    header.open();
    lines.open();
    {
        tables::Transaction tx(db, {"BOLH", "BOLD"});
        addHeader(header, 1, "1", QDate(2026, 1, 1));
        addLine(lines, 1, "1", "a");
        // no commit: leaving the scope rolls both back
    }
    header.refresh();
    EXPECT_EQ(header.recordCount(), 0);
    EXPECT_EQ(lines.recordCount(), 0);
    {
        tables::Transaction tx(db, {"BOLH", "BOLD"});
        addHeader(header, 2, "1", QDate(2026, 1, 1));
        addLine(lines, 2, "1", "b");
        tx.commit();
    }
    EXPECT_EQ(header.recordCount(), 1);
    EXPECT_EQ(lines.recordCount(), 1);
}

}  // namespace

namespace {

// While the transaction is open, the new bill 2 is current. After the rollback, the dataset stands
// on bill 1, the record that remains.
TEST_F(Datasets, ARolledBackInsertIsNotShownAsCurrent) {
    Dataset ds(db, "BOLH");
    ds.setIndexName("HBOLNO");
    ds.open();
    addHeader(ds, 1, "1", QDate(2026, 1, 1));
    {
        tables::Transaction tx(db, {"BOLH"});
        addHeader(ds, 2, "1", QDate(2026, 1, 2));
        EXPECT_EQ(ds.asInt("HBOLNO"), 2);
    }
    EXPECT_EQ(ds.asInt("HBOLNO"), 1) << "the record of the rolled-back insert is gone";
}

}  // namespace

namespace {

// append on a ranged detail fills DBolNo and DShipperNo from the master's current record before
// the newRecord handler adds its default. None of these count as a user change: moving away
// discards the record. Once DDesc is typed, the same move posts the record with its default kept.
TEST_F(Datasets, ANewDetailRecordTakesItsMastersKeyAndAnUntouchedOneIsDropped) {
    Dataset header(db, "BOLH");
    header.setIndexName("HBOLNO");
    header.open();
    addHeader(header, 7, "A", QDate(2026, 1, 1));
    Dataset lines(db, "BOLD");
    lines.setIndexName("DBOLNO");
    lines.open();
    lines.setMasterSource(&header, {"HBOLNO", "HShipperNo"});
    QObject::connect(&lines, &Dataset::newRecord, [](Dataset* d) { d->setValue("DUM", "BOX"); });
    lines.append();
    EXPECT_EQ(lines.asInt("DBolNo"), 7);
    EXPECT_EQ(lines.asString("DShipperNo"), "A");
    EXPECT_FALSE(lines.modified()) << "defaults are not a change of the user";
    lines.first();  // moving away drops the untouched record
    EXPECT_EQ(lines.recordCount(), 0);
    lines.append();
    lines.setValue("DDesc", "TYPED");
    lines.first();  // a typed record is posted on a move
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.asString("DUM"), "BOX");
}

}  // namespace

namespace {

// Posting a header edit that keeps its key leaves the detail on its second line. Appending bill 8
// moves the master, and bill 8 has no lines.
TEST_F(Datasets, PostingTheMasterWithoutAKeyChangeLeavesTheDetailWhereItStands) {
    Dataset header(db, "BOLH");
    header.setIndexName("HBOLNO");
    header.open();
    addHeader(header, 7, "A", QDate(2026, 1, 1));
    Dataset lines(db, "BOLD");
    lines.setIndexName("DBOLNO");
    lines.open();
    lines.setMasterSource(&header, {"HBOLNO", "HShipperNo"});
    addLine(lines, 7, "A", "first");
    addLine(lines, 7, "A", "second");
    lines.first();
    lines.next();
    header.edit();
    header.setValue("HFlag01", "P");
    header.post();
    EXPECT_EQ(lines.asString("DDesc"), "second");
    addHeader(header, 8, "A", QDate(2026, 1, 2));
    EXPECT_EQ(lines.recordCount(), 0) << "another master record still moves the detail";
}

}  // namespace

namespace {

// What the lines table holds, as "bill:description" in line order.
QStringList storedLines(tables::Database& db) {
    // A separate unranged dataset reads every line in DBOLNO order, whatever any master link
    // shows.
    Dataset all(db, "BOLD");
    all.setIndexName("DBOLNO");
    all.open();
    QStringList out;
    for (bool more = all.first(); more; more = all.next())
        out << QString("%1:%2").arg(all.asInt("DBolNo")).arg(all.asString("DDesc"));
    return out;
}

// The bookmark of 1001 is taken right after its post, while it is current. Line "on 1001" is added
// before the master link exists, so no range applies to it. Each move below starts with a pending
// line typed on 1002. The expected list shows each move posted the line onto 1002 before the
// detail followed the header to its new bill.
TEST_F(Datasets, ALineTypedBeforeTheBillMovesIsStoredOnTheBillItWasTypedOn) {
    Dataset header(db, "BOLH");
    header.setIndexName("HBOLNO");
    header.open();
    addHeader(header, 1001, "1", QDate(2026, 1, 1));
    const qint64 bill1001 = header.bookmark();
    addHeader(header, 1002, "1", QDate(2026, 1, 1));
    Dataset lines(db, "BOLD");
    lines.setIndexName("DBOLNO");
    lines.open();
    addLine(lines, 1001, "1", "on 1001");
    lines.setMasterSource(&header, {"HBOLNO", "HShipperNo"});
    QObject::connect(&lines, &Dataset::newRecord, [](Dataset* d) { d->setValue("DUM", "EA"); });
    ASSERT_TRUE(header.last());
    addLine(lines, 1002, "1", "on 1002");

    // Each way the bill moves: the pending line goes to the bill it was typed on first.
    const struct Move {
        const char* name;
        std::function<void()> go;
    } moves[] = {{"prior", [&] { header.prior(); }},
                 {"first", [&] { header.first(); }},
                 {"key search", [&] { header.findKey({1001}); }},
                 {"bookmark", [&] { header.gotoBookmark(bill1001); }}};
    int typed = 0;
    for (const Move& m : moves) {
        // Each round returns the header to 1002 first, so every line is typed on the same bill.
        ASSERT_TRUE(header.findKey({1002})) << m.name;
        lines.append();
        lines.setValue("DQty", 2);
        // The counter gives each line its own description, so the stored list shows which move
        // posted which line.
        lines.setValue("DDesc", QString("typed %1").arg(++typed));
        m.go();
        EXPECT_EQ(lines.state(), Dataset::State::Browse) << m.name;
        EXPECT_EQ(lines.asInt("DBolNo"), header.asInt("HBOLNO")) << m.name << ": the lines follow the bill";
    }
    EXPECT_EQ(storedLines(db), (QStringList{"1001:on 1001", "1002:on 1002", "1002:typed 1", "1002:typed 2",
                                            "1002:typed 3", "1002:typed 4"}));

    // An edit of a line is posted to its own bill as well.
    ASSERT_TRUE(header.findKey({1002}));
    ASSERT_TRUE(lines.first());
    lines.edit();
    lines.setValue("DDesc", "edited on 1002");
    // The pending edit is posted with the move, and the detail then shows only 1001's line.
    header.prior();
    EXPECT_EQ(header.asInt("HBOLNO"), 1001);
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.asString("DDesc"), "on 1001") << "1001 shows its own line";
    // The first two stored lines are 1001's line and 1002's first line, now carrying the edited
    // text.
    EXPECT_EQ(storedLines(db).mid(0, 2), (QStringList{"1001:on 1001", "1002:edited on 1002"}));
}

// A line holding only master key and handler defaults is dropped both when the master moves and
// when the master closes, so the table stays empty.
TEST_F(Datasets, AnAppendedLineNobodyTypedInIsNeverStored) {
    Dataset header(db, "BOLH");
    header.setIndexName("HBOLNO");
    header.open();
    addHeader(header, 1001, "1", QDate(2026, 1, 1));
    addHeader(header, 1002, "1", QDate(2026, 1, 1));
    Dataset lines(db, "BOLD");
    lines.setIndexName("DBOLNO");
    lines.open();
    lines.setMasterSource(&header, {"HBOLNO", "HShipperNo"});
    QObject::connect(&lines, &Dataset::newRecord, [](Dataset* d) { d->setValue("DUM", "EA"); });
    ASSERT_TRUE(header.first());
    lines.append();  // defaults only
    header.next();
    EXPECT_EQ(lines.state(), Dataset::State::Browse);
    lines.append();
    header.close();  // closing the bill settles its lines too
    EXPECT_EQ(lines.state(), Dataset::State::Browse);
    EXPECT_TRUE(storedLines(db).isEmpty());
}

}  // namespace

// An open reads the layout and the first records under one lock of the file; whatever way the open
// ends, that lock is given back, so that another workstation can write at once.
TEST_F(Datasets, AnOpenLeavesNoLockBehindHoweverItEnds) {
    {
        // The writer leaves scope before the cases run, so its own connection holds no lock.
        Dataset ds(db, "BOLH");
        ds.open();
        for (int no = 1; no <= 3; ++no) addHeader(ds, no, "S1", QDate(2024, 1, no));
    }
    struct Case {
        const char* name;
        std::function<void(Dataset&)> setUp;
        bool opens;
    };
    const std::vector<Case> cases = {
        {"open on the first record", [](Dataset& ds) { ds.setIndexName("HBOLNO"); }, true},
        {"open of an empty range",
         [](Dataset& ds) {
             ds.setIndexName("HBOLNO");
             // No bill 999 exists, so the range is empty, yet the open succeeds.
             ds.setRange({999});
         },
         true},
        {"unknown index tag", [](Dataset& ds) { ds.setIndexName("NOSUCHTAG"); }, false},
        {"fields of another type",
         [](Dataset& ds) {
             // HBOLNO is declared as text of 10 characters; the open throws, as the case shows.
             ds.setFields({{"HBOLNO", tables::FieldType::Char, 10, 0}});
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dataset ds(db, "BOLH");
        c.setUp(ds);
        if (c.opens)
            ds.open();
        else
            EXPECT_THROW(ds.open(), TableError);
        EXPECT_EQ(ds.isOpen(), c.opens);
        // Exclusive access to the file, asked without waiting, is only granted when nobody holds a lock.
        sqlite3* other = nullptr;
        // A raw SQLite connection opens the same file that the table uses.
        ASSERT_EQ(sqlite3_open(db.tableFile("BOLH").toUtf8().constData(), &other), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK)
            << "the open kept a lock of the file";
        // ROLLBACK ends the exclusive transaction before close, so no lock from this check is left
        // for the next case.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    }
}

namespace {

// Same setup as Datasets, under a separate suite name for the handle tests.
class FieldHandles : public Datasets {};

// Every typed read through a handle gives what the same read by name gives, on records with
// values and on an appended record whose fields were never written (NULL in the file).
TEST_F(FieldHandles, ReadTheSameValuesAsTheNamesOnEveryType) {
    Dataset ds(db, "BOLH");
    ds.setIndexName("HBOLNO");
    ds.open();
    addHeader(ds, 7, "S1", QDate(2026, 2, 28), "C9");
    ds.edit();
    ds.setValue("HTotalWeight", 12.5);
    ds.setValue("HB01", true);
    ds.post();
    ds.append();
    ds.setValue("HBOLNO", 8);
    // The second record sets only its bill number, so date, weight and logical stay NULL in the
    // file.
    ds.post();  // date, weight and logical left NULL
    ds.close();
    ds.open();  // read from the file, not from what was posted
    QStringList names;
    for (const tables::FieldDef& f : ds.fields()) names << f.name;
    std::vector<tables::FieldHandle> handles;
    // Handles are taken once, in the order of fields(), and reused on every record.
    for (const QString& n : names) handles.push_back(ds.field(n));
    int records = 0;
    // records is raised in the loop's step, so it counts the records passed and ends at 2.
    for (bool ok = ds.first(); ok; ok = ds.next(), ++records)
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString() + " of record " + std::to_string(records));
            const tables::FieldHandle& h = handles[size_t(i)];
            EXPECT_EQ(ds.asString(h), ds.asString(names[i]));
            EXPECT_EQ(ds.asInt(h), ds.asInt(names[i]));
            EXPECT_EQ(ds.asDouble(h), ds.asDouble(names[i]));
            EXPECT_EQ(ds.asBool(h), ds.asBool(names[i]));
            EXPECT_EQ(ds.asDate(h), ds.asDate(names[i]));
            EXPECT_EQ(ds.isNull(h), ds.isNull(names[i]));
            EXPECT_EQ(ds.value(h), ds.value(names[i]));
        }
    EXPECT_EQ(records, 2);
    ASSERT_TRUE(ds.first());
    EXPECT_EQ(ds.asDate(ds.field("HDate")), QDate(2026, 2, 28));
    EXPECT_EQ(ds.asDouble(ds.field("HTotalWeight")), 12.5);
    EXPECT_TRUE(ds.asBool(ds.field("HB01")));
    // Read back from the file, the integer field comes back as an Int QVariant.
    EXPECT_EQ(ds.value(ds.field("HBOLNO")).typeId(), QMetaType::Int);
    ASSERT_TRUE(ds.next());
    EXPECT_FALSE(ds.asDate(ds.field("HDate")).isValid());
    EXPECT_TRUE(ds.isNull(ds.field("HTotalWeight")));
    EXPECT_FALSE(ds.value(ds.field("HB01")).isValid());
}

// Stepping over many records of texts of every length (batches whose bytes outgrow their buffers
// many times over), forward and back, gives each record's own values through handles and names
// alike; a record being edited shows the value set, not the one read.
TEST_F(FieldHandles, ReadEveryRecordOfManyBatchesAsWritten) {
    // Each text starts with QChar(0x00e9), then no % 70 copies of one letter, then the number. For
    // 75 that is 5 'x' (75 % 26 = 23) followed by "75", so lengths run from the number alone up to
    // 69 letters more.
    const auto descOf = [](int no) {
        return QString(QChar(0x00e9)) + QString(no % 70, QChar('a' + no % 26)) + QString::number(no);
    };
    constexpr int kLines = 3000;
    {
        Dataset writer(db, "BOLD");
        writer.open();
        // All 3000 posts run in one transaction that is committed before reading.
        tables::Transaction tx(db, {"BOLD"});
        for (int no = 1; no <= kLines; ++no) addLine(writer, no, "S1", descOf(no));
        tx.commit();
    }
    Dataset ds(db, "BOLD");
    ds.setIndexName("DBOLNO");
    ds.open();
    // The two handles are found once after open and read on every record, forward and back.
    const tables::FieldHandle bolNo = ds.field("DBolNo"), desc = ds.field("DDesc");
    int expected = 0;
    for (bool ok = ds.first(); ok; ok = ds.next()) {
        ++expected;
        ASSERT_EQ(ds.asInt(bolNo), expected);
        ASSERT_EQ(ds.asString(desc), descOf(expected));
        ASSERT_EQ(ds.asString("DDesc"), descOf(expected));
    }
    EXPECT_EQ(expected, kLines);
    for (bool ok = ds.last(); ok; ok = ds.prior()) {
        ASSERT_EQ(ds.asInt(bolNo), expected);
        ASSERT_EQ(ds.asString(desc), descOf(expected));
        --expected;
    }
    EXPECT_EQ(expected, 0);
    // During the edit, the handle reads the value set. After cancel, it reads the text stored for
    // bill 1500 again.
    ASSERT_TRUE(ds.findKey({1500}));
    ds.edit();
    ds.setValue("DDesc", "CHANGED");
    EXPECT_EQ(ds.asString(desc), "CHANGED");
    ds.cancel();
    EXPECT_EQ(ds.asString(desc), descOf(1500));
}

// A handle names its field: a handle of another dataset, or one found before the dataset was
// opened again with other fields, reads the field of that name.
TEST_F(FieldHandles, FromAnotherDatasetOrAnotherFieldListReadTheFieldOfTheirName) {
    {
        Dataset writer(db, "BOLH");
        writer.open();
        addHeader(writer, 3, "S1", QDate(2026, 3, 1), "C3");
    }
    Dataset whole(db, "BOLH");
    whole.open();
    Dataset cut(db, "BOLH");
    // cut holds only two fields, in an order unlike the full layout.
    cut.setFields({{"HCarrierNo", tables::FieldType::Char, 10}, {"HBOLNO", tables::FieldType::Integer}});
    cut.open();
    const tables::FieldHandle carrier = cut.field("HCarrierNo");
    EXPECT_EQ(cut.asString(carrier), "C3");
    EXPECT_EQ(whole.asString(carrier), "C3");  // index 0 of cut is HBOLNO in whole
    EXPECT_EQ(cut.asInt(whole.field("HBOLNO")), 3);
    cut.close();
    // Reopening with the fields in another order leaves the old handle reading HCarrierNo by its
    // name.
    cut.setFields({{"HBOLNO", tables::FieldType::Integer}, {"HCarrierNo", tables::FieldType::Char, 10}});
    cut.open();
    EXPECT_EQ(cut.asString(carrier), "C3");
    EXPECT_THROW(whole.field("NoSuchField"), TableError);
    // A handle of HDate from whole throws on cut, which has no such field.
    EXPECT_THROW(cut.asString(whole.field("HDate")), TableError);
}

}  // namespace
