// Field types keep their rules on the way into a table file and back.
#include "testfolder.h"

#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/tableerror.h"

#include <QDate>
#include <sqlite3.h>

using namespace testing_tables;
using tables::Dataset;
using tables::TableError;

namespace {

// Table used by these tests. `name` is 5 characters wide; `num` has 19 digits and no decimals;
// `amount` has 10 digits with 2 decimals. There is one index on `name` and one on `day`.
TableLayout typesLayout() {
    return {"types",
            {{"name", FieldType::Char, 5},
             {"flag", FieldType::Logical},
             {"day", FieldType::Date},
             {"num", FieldType::Numeric, 19, 0},
             {"amount", FieldType::Numeric, 10, 2},
             {"memo", FieldType::Memo},
             {"pic", FieldType::Blob},
             {"n", FieldType::Integer},
             {"s", FieldType::ShortInt}},
            {{"NAME", {"name"}, false}, {"DAY", {"day"}, false}}};
}

class FieldTypes : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        create(typesLayout());
        db.connect(folder());
    }
    tables::Database db;
};

// Values are cut to 5 characters and then stripped of trailing spaces: "ABCD  XY" becomes "ABCD "
// and then "ABCD". Leading spaces stay ("  A"), and a null is stored as "".
TEST_F(FieldTypes, CharIsTrimmedCutToWidthAndNeverNull) {
    struct Case {
        QVariant in;
        QString stored;
    } cases[] = {
        {QString("AB   "), "AB"}, {QString("ABCDEFGH"), "ABCDE"}, {QString("ABCD  XY"), "ABCD"}, {QVariant(), ""},
        {QString(""), ""},        {QString("  A"), "  A"}};
    Dataset ds(db, "types");
    ds.open();
    for (const Case& c : cases) {
        ds.append();
        ds.setValue("name", c.in);
        ds.post();
        // A second dataset reads the stored record, not this dataset's buffer.
        Dataset check(db, "types");
        check.open();
        ASSERT_TRUE(check.gotoBookmark(ds.bookmark()));
        EXPECT_EQ(check.value("name").toString(), c.stored) << c.in.toString().toStdString();
        EXPECT_FALSE(check.value("name").isNull());
    }
}

TEST_F(FieldTypes, LogicalHasThreeStates) {
    Dataset ds(db, "types");
    ds.open();
    QVector<qint64> marks;
    for (const QVariant& v : {QVariant(), QVariant(true), QVariant(false)}) {
        ds.append();
        // The invalid variant is never written, so the first record tests a Logical that was never
        // set, not one set to null.
        if (v.isValid()) ds.setValue("flag", v);
        ds.post();
        marks << ds.bookmark();
    }
    Dataset check(db, "types");
    check.open();
    ASSERT_TRUE(check.gotoBookmark(marks[0]));
    EXPECT_FALSE(check.value("flag").isValid()) << "a Logical never written is neither true nor false";
    ASSERT_TRUE(check.gotoBookmark(marks[1]));
    EXPECT_EQ(check.value("flag"), QVariant(true));
    ASSERT_TRUE(check.gotoBookmark(marks[2]));
    EXPECT_EQ(check.value("flag"), QVariant(false));
}

TEST_F(FieldTypes, DatesSortAsDatesAndNumbersKeepTheirKind) {
    Dataset ds(db, "types");
    ds.open();
    const QDate dates[] = {QDate(2026, 12, 1), QDate(2025, 1, 31), QDate(2026, 2, 9)};
    // The dates are appended out of order. The DAY index must still return 2025-01-31 first and
    // 2026-02-09 second.
    for (const QDate& d : dates) {
        ds.append();
        ds.setValue("day", d);
        // 9223372036854775000 lies between doubles near 2^63, which are 1024 apart, so it reads
        // back exactly only if it is kept as an integer.
        ds.setValue("num", QVariant(qint64(9223372036854775000LL)));
        ds.setValue("amount", 12.345);
        ds.post();
    }
    ds.setIndexName("DAY");
    ASSERT_TRUE(ds.first());
    EXPECT_EQ(ds.value("day").toDate(), QDate(2025, 1, 31));
    ASSERT_TRUE(ds.next());
    EXPECT_EQ(ds.value("day").toDate(), QDate(2026, 2, 9));
    EXPECT_EQ(ds.value("num").toLongLong(), 9223372036854775000LL);
    // 12.345 stored with two decimals reads back as 12.35.
    EXPECT_DOUBLE_EQ(ds.value("amount").toDouble(), 12.35);
}

TEST_F(FieldTypes, MemoAndBlobHoldLongContent) {
    Dataset ds(db, "types");
    ds.open();
    // 2000 copies of "line\r\n" make 12000 characters, and the CR LF pairs must survive.
    const QString memo = QString("line\r\n").repeated(2000);
    QByteArray blob(100000, '\0');
    // The bytes are i*7 cut to a char, so zero bytes (the first is 0) appear inside the blob.
    for (int i = 0; i < blob.size(); ++i) blob[i] = char(i * 7);
    ds.append();
    ds.setValue("memo", memo);
    ds.setValue("pic", blob);
    ds.post();
    Dataset check(db, "types");
    check.open();
    ASSERT_TRUE(check.first());
    EXPECT_EQ(check.value("memo").toString(), memo);
    EXPECT_EQ(check.value("pic").toByteArray(), blob);
}

TEST_F(FieldTypes, WritingOutsideEditStateIsRefused) {
    Dataset ds(db, "types");
    ds.open();
    // A freshly opened dataset browses, so any setValue throws InvalidState.
    try {
        ds.setValue("name", "X");
        FAIL() << "a value was written in browse state";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::InvalidState);
    }
}

TEST_F(FieldTypes, WholeNumbersKeepTheirExactRangeAndAValueOutsideIsRefused) {
    struct Case {
        const char* field;
        QVariant in;
        // Integer holds -2^31 to 2^31-1, so "2147483648" is refused. ShortInt holds -32768 to
        // 32767. Numeric 19,0 holds the whole qint64 range: 2^63 as unsigned, 1e19 and
        // 9999999999999999999 are refused, as is "4abc".
        QVariant stored;  // invalid: refused
    } cases[] = {
        {"n", QVariant(2147483647), QVariant(qint64(2147483647))},
        {"n", QString("2147483647"), QVariant(qint64(2147483647))},
        {"n", QVariant(qint64(-2147483648LL)), QVariant(qint64(-2147483648LL))},
        {"n", QVariant(qint64(2147483648LL)), {}},
        {"n", QString("2147483648"), {}},
        {"n", QVariant(-2147483649.0), {}},
        {"n", QString("4abc"), {}},
        {"s", QVariant(32767), QVariant(qint64(32767))},
        {"s", QString("-32768"), QVariant(qint64(-32768))},
        {"s", QVariant(32768), {}},
        {"num", QString("12345678901234567"), QVariant(qint64(12345678901234567LL))},
        {"num", QString("9223372036854775807"), QVariant(qint64(9223372036854775807LL))},
        {"num", QVariant(qint64(-9223372036854775807LL - 1)), QVariant(qint64(-9223372036854775807LL - 1))},
        {"num", QString("9999999999999999999"), {}},
        {"num", QVariant(quint64(9223372036854775808ULL)), {}},
        {"num", QVariant(1e19), {}},
    };
    Dataset ds(db, "types");
    ds.open();
    for (const Case& c : cases) {
        const QString what = QString("%1 <- %2").arg(c.field, c.in.toString());
        ds.append();
        // Each record first gets 7, so a refused value must leave 7 in the field after the post.
        ds.setValue(c.field, 7);
        if (c.stored.isValid()) {
            ds.setValue(c.field, c.in);
        } else {
            try {
                ds.setValue(c.field, c.in);
                ADD_FAILURE() << what.toStdString() << " was accepted";
            } catch (const TableError& e) {
                EXPECT_EQ(e.kind(), TableError::Kind::OutOfRange) << what.toStdString();
                // A refusal names the table and the field.
                EXPECT_EQ(e.table(), "types");
                EXPECT_TRUE(e.message().contains(c.field)) << e.what();
            }
        }
        ds.post();
        Dataset check(db, "types");
        check.open();
        ASSERT_TRUE(check.gotoBookmark(ds.bookmark()));
        EXPECT_EQ(check.value(c.field).toLongLong(), c.stored.isValid() ? c.stored.toLongLong() : 7)
            << what.toStdString() << ": a refused value leaves the field as it was";
    }
}

// An older program may have stored a whole number beyond 32 bits in an Integer field: a dataset and
// a query both read it as it is, never wrapped.
TEST_F(FieldTypes, AWholeNumberBeyond32BitsReadsAsItIsInDatasetsAndQueries) {
    Dataset ds(db, "types");
    ds.open();
    ds.append();
    ds.setValue("n", 5);
    ds.post();
    const qint64 rowid = ds.bookmark();
    ds.close();
    // 2^32 + 5 is outside the Integer range that setValue accepts, so it is written with a raw
    // SQLite handle straight into the table's file.
    const qint64 big = 4294967301LL;  // 2^32 + 5
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.tableFile("types").toUtf8().constData(), &other), SQLITE_OK);
    const QByteArray update = QString("UPDATE types SET n = %1 WHERE rowid = %2").arg(big).arg(rowid).toUtf8();
    ASSERT_EQ(sqlite3_exec(other, update.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    Dataset check(db, "types");
    check.open();
    ASSERT_TRUE(check.gotoBookmark(rowid));
    EXPECT_EQ(check.value("n").toLongLong(), big);
    // Queries take a separate reading path from datasets, so the same 64-bit value is checked
    // there too.
    tables::Query q(db, "SELECT n FROM types");
    q.open();
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value(0).toLongLong(), big);
}

TEST_F(FieldTypes, ACounterIsNotTakenPastItsFieldsRange) {
    create(counterLayout());
    Dataset ctrl(db, "CTRL");
    ctrl.open();
    ctrl.append();
    ctrl.setValue("Cshpno", "1");
    // 2147483646 increments to 2147483647, the largest Integer. The next increment is refused with
    // OutOfRange rather than wrapping.
    ctrl.setValue("CNxtBolNo", 2147483646);
    ctrl.post();
    EXPECT_EQ(db.incrementCounter("CTRL", "CNxtBolNo"), 2147483647);
    try {
        db.incrementCounter("CTRL", "CNxtBolNo");
        FAIL() << "the counter wrapped";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::OutOfRange);
    }
    // After refresh, the stored counter still holds 2147483647, so the refused increment wrote
    // nothing.
    ctrl.refresh();
    EXPECT_EQ(ctrl.value("CNxtBolNo").toLongLong(), 2147483647);
}

}  // namespace
