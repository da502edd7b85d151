// Queries over the tables of a folder: named parameters, joins, typed columns and large results.
#include "testfolder.h"

#include "platform/tables/connection.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QTest>

using namespace testing_tables;
using tables::Dataset;
using tables::Query;
using tables::TableError;

namespace {

class Queries : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        create(headerLayout());
        create(linesLayout());
        db.connect(folder());
        Dataset h(db, "BOLH");
        Dataset d(db, "BOLD");
        h.open();
        d.open();
        tables::Transaction tx(db, {"BOLH", "BOLD"});
        for (int no = 1; no <= 1500; ++no) {
            h.append();
            h.setValue("HBOLNO", no);
            h.setValue("HShipperNo", no % 2 ? "1" : "2");
            h.setValue("HDate", QDate(2026, 1, 1).addDays(no % 60));
            h.setValue("HFlag01", no % 3 ? "A" : "P");
            h.post();
            for (int l = 0; l < 2; ++l) {
                d.append();
                d.setValue("DBolNo", no);
                d.setValue("DShipperNo", no % 2 ? "1" : "2");
                d.setValue("DQty", 1.5);
                d.setValue("DUM", l ? "PLT" : "BOX");
                d.setValue("DWeight", 10.0);
                d.post();
            }
        }
        tx.commit();
    }
    tables::Database db;
};

TEST_F(Queries, SumsWithNamedParametersAsWritten) {
    Query q(db,
            "select sum(\"Dqty\") from bold where bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo "
            "and (bold.\"DUM\"<>:xplt or bold.\"DUM\"='' or bold.\"DUM\" IS NULL)");
    EXPECT_EQ(q.parameterNames(), (QStringList{"DBolNo", "DShipperNo", "xplt"}));
    q.setParam("DBolNo", 7);
    q.setParam(":dshipperno", "1");
    q.setParam("xplt", "PLT");
    q.open();
    ASSERT_FALSE(q.isEmpty());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 1.5);
    q.setParam("xplt", "NONE");
    q.open();
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 3.0);
}

TEST_F(Queries, DateRangesAndJoinsReturnTypedColumns) {
    Query q(db,
            "SELECT * FROM bolh where bolh.\"HDate\">=:pDateFrom and bolh.\"HDate\"<=:pDateto ORDER BY HShipperPer");
    // HShipperPer is not in the cut-down header; order by the bill number instead.
    q.setSql("SELECT * FROM bolh where bolh.\"HDate\">=:pDateFrom and bolh.\"HDate\"<=:pDateto ORDER BY HBOLNO");
    q.setParam("pDateFrom", QDate(2026, 1, 2));
    q.setParam("pDateto", QDate(2026, 1, 3));
    q.open();
    EXPECT_EQ(q.recordCount(), 50);
    ASSERT_TRUE(q.first());
    EXPECT_EQ(q.value("HDate").toDate(), QDate(2026, 1, 2));
    EXPECT_EQ(q.value("HBOLNO").typeId(), QMetaType::Int);

    Query join(db, "SELECT * FROM bold INNER JOIN bolh on bold.DBolno=bolh.HBolNo and bold.DShipperNo=bolh.HShipperNo");
    join.open();
    EXPECT_EQ(join.recordCount(), 3000);
    EXPECT_TRUE(join.columnNames().contains("HFlag01"));
    EXPECT_TRUE(join.columnNames().contains("DDesc"));
}

TEST_F(Queries, LargeResultsAreReadWholeByStepping) {
    Query q(db, "SELECT * FROM bold ORDER BY DBolNo");
    q.open();
    qint64 rows = 0;
    double weight = 0;
    for (bool ok = q.first(); ok; ok = q.next()) {
        ++rows;
        weight += q.value("DWeight").toDouble();
    }
    EXPECT_EQ(rows, 3000);
    EXPECT_DOUBLE_EQ(weight, 30000.0);
    EXPECT_TRUE(q.eof());
    EXPECT_TRUE(q.last());
    EXPECT_EQ(q.value("DBolNo").toInt(), 1500);
}

// The typed reads by position give what value() converted gives, for the columns of fields of
// every kind, computed columns and empty fields, by position and by name alike.
TEST_F(Queries, TypedReadsByPositionGiveTheValuesConverted) {
    Query q(db,
            "SELECT bolh.HBOLNO, bolh.HShipperNo, bolh.HDate, bolh.HTotalWeight, bolh.HB01, count(bold.DLno), "
            "sum(bold.DQty), bolh.HBOLNO * 1.5 FROM bolh LEFT JOIN bold ON bold.DBolNo = bolh.HBOLNO "
            "GROUP BY bolh.HBOLNO ORDER BY bolh.HBOLNO");
    q.open();
    qint64 rows = 0;
    for (bool ok = q.first(); ok; ok = q.next(), ++rows)
        for (int c = 0; c < q.columnNames().size(); ++c) {
            SCOPED_TRACE("row " + std::to_string(rows) + " column " + std::to_string(c));
            const QVariant v = q.value(c);
            EXPECT_EQ(q.asInt(c), v.toLongLong());
            EXPECT_EQ(q.asDouble(c), v.toDouble());
            EXPECT_EQ(q.asString(c), v.toString());
            EXPECT_EQ(q.asDate(c), v.toDate());
            EXPECT_EQ(q.asString(q.columnNames()[c]), v.toString());
        }
    EXPECT_EQ(rows, 1500);
    ASSERT_TRUE(q.moveTo(6));
    EXPECT_EQ(q.asInt(0), 7);
    EXPECT_EQ(q.asString(1), "1");
    EXPECT_EQ(q.asDate(2), QDate(2026, 1, 8));
    EXPECT_EQ(q.asDouble(6), 3.0);
    EXPECT_EQ(q.asDouble(7), 10.5);
    EXPECT_EQ(q.asInt(4), 0);  // a logical never written
    EXPECT_EQ(q.column("hdate"), 2);
    EXPECT_THROW(q.column("NoSuchColumn"), TableError);
}

TEST_F(Queries, ParameterValuesNeverBecomeSql) {
    Query q(db, "SELECT * FROM bolh WHERE HFlag01 IN('A','B') and bolh.\"HShipperNo\"=:HShipperNo ORDER BY HBolno");
    q.setParam("HShipperNo", "1' OR '1'='1");
    q.open();
    EXPECT_TRUE(q.isEmpty());
    q.setParam("HShipperNo", "1");
    q.open();
    EXPECT_EQ(q.recordCount(), 500);
}

TEST_F(Queries, MissingParametersAndTablesAreReported) {
    Query q(db, "SELECT * FROM bolh WHERE HBOLNO = :no");
    try {
        q.open();
        FAIL() << "a query ran without its parameter";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::InvalidArgument);
    }
    Query missing(db, "SELECT * FROM nosuchtable");
    try {
        missing.open();
        FAIL() << "a query on a missing table ran";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::NotFound);
    }
}

TEST_F(Queries, StatementsChangeRecordsSeenByDatasets) {
    Dataset h(db, "BOLH");
    h.setIndexName("HBOLNO");
    h.open();
    ASSERT_TRUE(h.findKey({3}));
    Query q(db, "UPDATE bolh SET HFlag01 = :flag WHERE HBOLNO = :no");
    q.setParam("flag", "B");
    q.setParam("no", 3);
    EXPECT_EQ(q.execSql(), 1);
    EXPECT_EQ(h.asString("HFlag01"), "B");
}

}  // namespace

namespace {

TEST_F(Queries, InsideATransactionQueriesSeeItsWritesAndWriteThroughIt) {
    Dataset h(db, "BOLH");
    h.open();
    {
        tables::Transaction tx(db, {"BOLH", "BOLD"});
        h.append();
        h.setValue("HBOLNO", 9001);
        h.setValue("HShipperNo", "1");
        h.post();
        Query count(db, "SELECT count(*) FROM bolh WHERE HBOLNO = :no");
        count.setParam("no", 9001);
        count.open();
        EXPECT_EQ(count.value(0).toInt(), 1) << "the transaction's own insert is seen";
        Query update(db, "UPDATE bold SET DWeight = 0 WHERE DBolNo = :no");
        update.setParam("no", 5);
        EXPECT_EQ(update.execSql(), 2);
        // leaving the scope rolls both back
    }
    Query q(db, "SELECT count(*) FROM bolh WHERE HBOLNO = 9001");
    q.open();
    EXPECT_EQ(q.value(0).toInt(), 0);
    Query w(db, "SELECT sum(DWeight) FROM bold WHERE DBolNo = 5");
    w.open();
    EXPECT_DOUBLE_EQ(w.value(0).toDouble(), 20.0);
}

}  // namespace

namespace {

// A result streams through a window of rows: every position reads the right row, forwards, backwards,
// from the end and again from the start.
TEST_F(Queries, AStreamedResultReadsTheRightRowAtEveryPosition) {
    Query q(db, "SELECT DBolNo, DUM FROM bold ORDER BY DBolNo, DUM");
    q.open();
    struct Step {
        const char* move;
        qint64 row;
    };
    // Row r holds bill r / 2 + 1; even rows "BOX", odd rows "PLT".
    const Step steps[] = {{"first", 0}, {"to", 2500},   {"to", 2999}, {"prior", 2998}, {"to", 100},
                          {"to", 2000}, {"last", 2999}, {"first", 0}, {"to", 1}};
    for (const Step& s : steps) {
        const QString move = QString::fromLatin1(s.move);
        bool ok = move == "first"   ? q.first()
                  : move == "last"  ? q.last()
                  : move == "prior" ? q.prior()
                                    : q.moveTo(s.row);
        ASSERT_TRUE(ok) << s.move << ' ' << s.row;
        EXPECT_EQ(q.recNo(), s.row) << s.move;
        EXPECT_EQ(q.value(0).toLongLong(), s.row / 2 + 1) << s.move << ' ' << s.row;
        EXPECT_EQ(q.value(1).toString(), s.row % 2 ? "PLT" : "BOX") << s.move << ' ' << s.row;
    }
    EXPECT_EQ(q.recordCount(), 3000);
    EXPECT_FALSE(q.moveTo(3000));
    Query fresh(db, "SELECT DBolNo FROM bold ORDER BY DBolNo");
    fresh.open();
    ASSERT_TRUE(fresh.last()) << "the last row of a result not read yet";
    EXPECT_EQ(fresh.value(0).toLongLong(), 1500);
    EXPECT_EQ(fresh.recordCount(), 3000);
}

// A statement run beside an open query takes the query's parameters and the query's tables (and any
// other it names), sees what the query sees (inside a transaction: its writes), and leaves the query
// where it stood.
TEST_F(Queries, AStatementBesideAQueryTakesItsParametersAndLeavesItWhereItStood) {
    Query q(db, "SELECT * FROM bolh WHERE HShipperNo = :s ORDER BY HBOLNO");
    q.setParam("s", "1");
    q.open();
    ASSERT_TRUE(q.moveTo(300));  // shipper "1" has the odd bills: row r is bill 2r + 1
    struct Case {
        const char* sql;
        QVector<QVariant> row;
    };
    const Case cases[] = {{"SELECT count(*), min(HBOLNO) FROM bolh WHERE HShipperNo = :s", {750, 1}},
                          {"SELECT count(*) FROM bold WHERE DShipperNo = :s", {1500}},
                          {"SELECT count(*) FROM bolh WHERE HShipperNo = :s AND HBOLNO > 1495", {2}}};
    for (const Case& c : cases) {
        const auto rows = q.selectBeside(QString::fromLatin1(c.sql));
        ASSERT_EQ(rows.size(), 1) << c.sql;
        EXPECT_EQ(rows[0], c.row) << c.sql;
        EXPECT_EQ(q.value("HBOLNO").toInt(), 601) << c.sql;
    }
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value("HBOLNO").toInt(), 603);
    q.close();
    EXPECT_EQ(q.selectBeside("SELECT count(*) FROM bolh WHERE HShipperNo = :s").value(0).value(0).toInt(), 750)
        << "a closed query runs it all the same";

    Dataset h(db, "BOLH");
    h.open();
    tables::Transaction tx(db, {"BOLH", "BOLD"});
    h.append();
    h.setValue("HBOLNO", 9001);
    h.setValue("HShipperNo", "1");
    h.post();
    Query inside(db, "SELECT * FROM bolh WHERE HShipperNo = :s ORDER BY HBOLNO");
    inside.setParam("s", "1");
    inside.open();
    EXPECT_EQ(inside.selectBeside("SELECT count(*) FROM bolh WHERE HShipperNo = :s").value(0).value(0).toInt(), 751);
    // The queries' own functions work on the transaction's connection too.
    Query matched(db, "SELECT count(*) FROM bolh WHERE adt_textmatch(:p, HShipperNo)");
    matched.setParam("p", "1*");
    matched.open();
    EXPECT_EQ(matched.value(0).toInt(), 751);
}

// The same statements run on a thread of their own give the rows selectBeside gives; a read that is
// cancelled (destroyed) before it ran never reports; inside a transaction there is none.
TEST_F(Queries, StatementsReadAsideGiveTheSameRowsAndACancelledReadNeverReports) {
    Query q(db, "SELECT * FROM bolh WHERE HShipperNo = :s ORDER BY HBOLNO");
    q.setParam("s", "1");
    q.open();
    const QStringList sqls{"SELECT count(*), min(HBOLNO) FROM bolh WHERE HShipperNo = :s",
                           "SELECT DBolNo % 3, count(*) FROM bold WHERE DShipperNo = :s GROUP BY 1 ORDER BY 1"};
    QVector<Query::Rows> got;
    bool called = false;
    auto read = q.selectAside(sqls, [&](QVector<Query::Rows> rows) {
        got = rows;
        called = true;
    });
    ASSERT_TRUE(read);
    read->wait();
    ASSERT_TRUE(called);
    ASSERT_EQ(got.size(), 2);
    for (int i = 0; i < sqls.size(); ++i) EXPECT_EQ(got[i], q.selectBeside(sqls[i])) << sqls[i].toStdString();

    // A long read cancelled at once: the engine stops and nothing is reported.
    bool late = false;
    auto cancelled = q.selectAside({"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
                                    "SELECT count(*) FROM n, bolh WHERE HShipperNo = :s"},
                                   [&](QVector<Query::Rows>) { late = true; });
    ASSERT_TRUE(cancelled);
    cancelled.reset();
    EXPECT_FALSE(late);

    Dataset h(db, "BOLH");
    h.open();
    tables::Transaction tx(db, {"BOLH"});
    Query inside(db, "SELECT * FROM bolh WHERE HShipperNo = :s ORDER BY HBOLNO");
    inside.setParam("s", "1");
    inside.open();
    EXPECT_FALSE(inside.selectAside(sqls, [](QVector<Query::Rows>) {}));
}

// A query opened after another closed runs on the connection the other left, with its tables
// attached: it sees what another program committed in between, and a table file that another
// program made anew in place of the old one is read, never the old one.
TEST_F(Queries, AQueryOpenedAgainSeesAnotherProgramsCommitsAndATableMadeAnew) {
    create(counterLayout());
    {
        Dataset ctrl(db, "CTRL");
        ctrl.open();
        ctrl.append();
        ctrl.setValue("Cshpno", "1");
        ctrl.setValue("CNxtBolNo", 1000);
        ctrl.post();
    }
    const QString sql = "SELECT CNxtBolNo FROM ctrl WHERE Cshpno = '1'";
    auto read = [&] {
        Query q(db, sql);
        q.open();
        EXPECT_EQ(Query::keptConnections(db), 0) << "the kept connection serves the query";
        return q.isEmpty() ? QVariant() : q.value(0);
    };
    auto stored = [&] {
        tables::Connection c(db.tableFile("CTRL"), "CTRL");
        return c.scalar("SELECT CNxtBolNo FROM ctrl WHERE Cshpno = '1'");
    };
    auto other = [&](const QStringList& args) {
        QProcess probe;
        probe.start(QStringLiteral(TABLES_PROBE), QStringList{args.first(), folder()} + args.mid(1));
        ASSERT_TRUE(probe.waitForFinished(20000));
        ASSERT_EQ(probe.exitCode(), 0) << probe.readAllStandardOutput().toStdString();
    };
    EXPECT_EQ(read().toInt(), 1000);
    ASSERT_EQ(Query::keptConnections(db), 1);
    other({"numbers", "1"});
    ASSERT_NE(stored().toInt(), 1000);
    EXPECT_EQ(read().toInt(), stored().toInt()) << "another program's commit is seen";
    ASSERT_EQ(Query::keptConnections(db), 1);
    other({"relayout", "recreate"});
    EXPECT_FALSE(read().isValid()) << "the table made anew has no record";
    // A table of another folder never runs on this folder's connection.
    QTemporaryDir second;
    tables::createTable(second.path(), counterLayout());
    tables::Database elsewhere(second.path());
    Query q(elsewhere, sql);
    q.open();
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(Query::keptConnections(db), 1) << "this folder's connection stays kept";
}

// The statement a closed query left prepared serves the next query of the same text; when the
// table was given another layout in place meanwhile, the query opened again reads the new layout's
// columns, typed by their fields, and a short result is read whole either way.
TEST_F(Queries, AQueryOpenedAgainAfterItsTableGotAnotherLayoutInPlaceReadsTheNewColumns) {
    create(counterLayout());
    {
        Dataset ctrl(db, "CTRL");
        ctrl.open();
        ctrl.append();
        ctrl.setValue("Cshpno", "1");
        ctrl.setValue("CNxtBolNo", 1000);
        ctrl.post();
    }
    struct Read {
        QStringList columns;
        QVariant number;
        qint64 rows = -1;
    };
    auto read = [&] {
        Query q(db, "SELECT * FROM ctrl ORDER BY Cshpno");
        q.open();
        return Read{q.columnNames(), q.value("CNxtBolNo"), q.knownCount()};
    };
    const Read before = read();
    ASSERT_EQ(read().columns, before.columns) << "the kept statement reads as the first";
    EXPECT_EQ(read().number, QVariant(1000));
    {
        tables::Table t(db, "CTRL");
        t.open(tables::ShareMode::Exclusive);
        t.restructure({"Extra,integer", "CNxtBolNo,CNxtBolNo,char,8"});
    }
    const Read after = read();
    EXPECT_EQ(after.columns, before.columns + QStringList{"Extra"});
    EXPECT_EQ(after.number, QVariant(QStringLiteral("1000"))) << "read as the field's new type";
    EXPECT_EQ(after.rows, 1);
}

// A cursor standing in the middle of a result holds a read lock; a write of the same program never
// waits for it (the write would otherwise sit out the whole busy time-out), and the cursor goes on
// where it stood.
TEST_F(Queries, APausedCursorNeverMakesTheProgramWaitForItself) {
    Query q(db, "SELECT DBolNo, DUM FROM bold ORDER BY DBolNo, DUM");
    q.open();
    ASSERT_TRUE(q.moveTo(10));
    Dataset d(db, "BOLD");
    d.open();
    d.append();
    d.setValue("DBolNo", 9999);
    d.setValue("DShipperNo", "1");
    d.post();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.recNo(), 11);
    EXPECT_EQ(q.value(0).toLongLong(), 6);
    EXPECT_EQ(q.value(1).toString(), "PLT");
    ASSERT_TRUE(q.last());
    EXPECT_EQ(q.value(0).toLongLong(), 9999) << "the row written meanwhile is part of the rest of the result";
}

// Once the program is back in its event loop, a paused cursor gives its read lock back, so another
// workstation's write goes through at once instead of waiting for the cursor to be read to its end.
TEST_F(Queries, APausedCursorLetsAnotherProgramWrite) {
    create(counterLayout());
    {
        Dataset ctrl(db, "CTRL");
        ctrl.open();
        tables::Transaction tx(db, {"CTRL"});
        for (int i = 1; i <= 2000; ++i) {
            ctrl.append();
            ctrl.setValue("Cshpno", QString::number(i));
            ctrl.setValue("CNxtBolNo", 1000);
            ctrl.post();
        }
        tx.commit();
    }
    // This test program has no application of its own; the event loop needs one.
    int argc = 1;
    char name[] = "tables_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    Query q(db, "SELECT Cshpno FROM ctrl ORDER BY Cshpno");
    q.open();
    ASSERT_TRUE(q.moveTo(5));
    QTest::qWait(400);
    QProcess writer;
    writer.start(QStringLiteral(TABLES_PROBE), {"numbers", folder(), "1"});
    ASSERT_TRUE(writer.waitForFinished(20000)) << "the other program still waits for the paused cursor";
    EXPECT_EQ(writer.exitCode(), 0) << writer.readAllStandardOutput().toStdString();
    EXPECT_EQ(writer.readAllStandardOutput().trimmed(), "1001");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.recNo(), 6);
}

}  // namespace
