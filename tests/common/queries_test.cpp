// The data module's query texts run as written over a folder built by the creators.
#include "common/codes.h"
#include "common/tablecreators.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One data-module query: its text, its named parameters, and the number of rows it should give
// over the data built in SetUpTestSuite.
struct QueryCase {
    const char* name;
    const char* sql;
    QList<QPair<QString, QVariant>> params;
    qint64 rows;  // rows expected over the fixture
};

// Makes gtest print a case by its name instead of by its bytes.
void PrintTo(const QueryCase& c, std::ostream* os) {
    *os << c.name;
}

class DataModuleQueries : public ::testing::TestWithParam<QueryCase> {
protected:
    // Builds one data folder for the whole suite. It holds four bill headers for shipper 1,
    // numbered 1001 to 1004 on consecutive days, and three detail lines for each header. It also
    // holds two control records and three import rows.
    static void SetUpTestSuite() {
        dir = new QTemporaryDir;
        common::TableCreators().CreateAllTables(dir->path(), false);
        // The database and datasets are local, so they close when setup returns. Each test opens
        // its own Database on the same folder.
        tables::Database db(dir->path());
        tables::Dataset h(db, "BOLH"), d(db, "BOLD"), c(db, "CTRL"), i(db, "IMPBOL");
        h.open();
        d.open();
        c.open();
        i.open();
        for (int no = 1001; no <= 1004; ++no) {
            h.append();
            h.setValue("HBOLNO", no);
            h.setValue("HShipperNo", "1");
            // The day of the month is the bill number minus 1000, so kDateFrom to kDateTo selects
            // only headers 1002 and 1003.
            h.setValue("HDate", QDate(2026, 3, no - 1000));
            // Three headers carry flag "A" and one carries "P". qrybolbatch expects three rows, so
            // only one of those two flags is among its parameters.
            h.setValue("HFlag01", no == 1004 ? "P" : "A");
            h.setValue("HConsignedto", "ACME");
            // Odd numbers get BOB and even numbers get ANN. That order is used only by the ORDER
            // BY of dbbolquery, not by its count.
            h.setValue("HShipperPer", no % 2 ? "BOB" : "ANN");
            h.post();
            // The units are BOX, PLT and blank, giving 12 lines in all. qrybold and dbqrybols each
            // expect all 12.
            for (const char* um : {"BOX", "PLT", ""}) {
                d.append();
                d.setValue("DBolNo", no);
                d.setValue("DShipperNo", "1");
                d.setValue("DQty", 2);
                d.setValue("DQty2", 1);
                d.setValue("DUM", um);
                d.setValue("DUM2", um);
                d.setValue("DWeight", 10.5);
                d.setValue("DDesc", "WIDGETS");
                d.post();
            }
        }
        for (const char* shp : {"1", "2"}) {
            c.append();
            c.setValue("Cshpno", shp);
            // Only shipper 1 gets a default-shipper mark; shipper 2 has a blank one.
            c.setValue("CDftShipper", QString(shp) == "1" ? "D" : "");
            c.post();
        }
        // S1 appears twice, so SELECT DISTINCT gives two orders.
        for (const char* so : {"S1", "S1", "S2"}) {
            i.append();
            i.setValue("Sono", so);
            i.post();
        }
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
    }
    // Shared by every case of the suite and deleted in TearDownTestSuite, which removes the
    // folder.
    static QTemporaryDir* dir;
};
QTemporaryDir* DataModuleQueries::dir = nullptr;

TEST_P(DataModuleQueries, RunsAsWritten) {
    const QueryCase& c = GetParam();
    // Each case opens its own Database, so no query state passes from one case to the next.
    tables::Database db(dir->path());
    tables::Query q(db, QString::fromUtf8(c.sql));
    // Parameters are bound by name before open(). A case with no parameters binds nothing.
    for (const auto& p : c.params) q.setParam(p.first, p.second);
    q.open();
    EXPECT_EQ(q.recordCount(), c.rows);
}

// Selects the two middle headers. dbbolquery expects 2 rows, and dbbolhlotsqry expects 2 × 3 = 6
// joined lines.
const QVariant kDateFrom = QDate(2026, 3, 2), kDateTo = QDate(2026, 3, 3);

// The three sums return one aggregate row each. The rest count what the fixture holds: 2 dated
// headers, 3 headers with the batch flags, 2 distinct orders, 2 control records, 6 lot lines, and
// 12 detail lines twice. Each case's test is named after its name field.
INSTANTIATE_TEST_SUITE_P(
    All, DataModuleQueries,
    ::testing::Values(
        QueryCase{"SumQuery",
                  "select sum(\"Dqty\") from bold\nwhere bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo\n"
                  "and (bold.\"DUM\"<>:xplt or bold.\"DUM\"='' or bold.\"DUM\" IS NULL)",
                  {{"DBolNo", 1001}, {"DShipperNo", "1"}, {"xplt", "PLT"}},
                  1},
        QueryCase{"SumQuery2",
                  "select sum(\"Dqty2\") from bold\nwhere bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo\n"
                  "and (bold.\"DUM2\"<>:xplt or bold.\"DUM2\"='' or bold.\"DUM2\" IS NULL)",
                  {{"DBolNo", 1001}, {"DShipperNo", "1"}, {"xplt", "PLT"}},
                  1},
        QueryCase{
            "QrySumWeight",
            "select sum(\"Dweight\") from bold\nwhere bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo",
            {{"DBolNo", 1001}, {"DShipperNo", "1"}},
            1},
        QueryCase{
            "dbbolquery",
            "SELECT * FROM bolh\nwhere bolh.\"HDate\">=:pDateFrom and bolh.\"HDate\"<=:pDateto\nORDER BY HShipperPer",
            {{"pDateFrom", kDateFrom}, {"pDateto", kDateTo}},
            2},
        QueryCase{"qrybolbatch",
                  "SELECT * FROM bolh\nWHERE HFlag01 IN(:pNew,:pBatched) and bolh.\"HShipperNo\"=:HShipperNo\nORDER BY "
                  "HBolno",
                  {{"pNew", QString(common::status::kNew)},
                   {"pBatched", QString(common::status::kBatched)},
                   {"HShipperNo", "1"}},
                  3},
        QueryCase{"qryimpbol", "SELECT DISTINCT \"Sono\" FROM IMPBOL", {}, 2},
        QueryCase{"qryCtrl", "SELECT * FROM ctrl\nORDER BY CdftShipper", {}, 2},
        QueryCase{"dbbolhlotsqry",
                  "SELECT b.dbolno, b.dqty, b.ddesc, b.dprodid, b2.hbolno, b2.HShipperNo, b2.hconsignedto, b2.hconsid, "
                  "b2.hConsAddress1, b2.hConsAddress2, b2.hConsAddress3, b2.hdate\nFROM bolh b2, bold b\n"
                  "WHERE b2.HBOLNO=b.DBOLNO and b2.HDate>=:pDateFrom and b2.HDate<=:pDateto and "
                  "b2.Hconsignedto=:pConsignedto and b.DDesc=:pProdID",
                  {{"pDateFrom", kDateFrom}, {"pDateto", kDateTo}, {"pConsignedto", "ACME"}, {"pProdID", "WIDGETS"}},
                  6},
        QueryCase{"qrybold",
                  "SELECT * FROM bold\nwhere bold.\"DShipperNo\"=:pShipperNo\nORDER BY DBolNo",
                  {{"pShipperNo", "1"}},
                  12},
        QueryCase{"dbqrybols",
                  "SELECT * FROM bold\nINNER JOIN bolh on bold.DBolno=bolh.HBolNo and bold.DShipperNo=bolh.HShipperNo",
                  {},
                  12}),
    [](const ::testing::TestParamInfo<QueryCase>& info) { return std::string(info.param.name); });

// A separate folder holds three lines for bill 7: BOX 3, PLT 2 and blank 4. The sum should be 3 +
// 4 = 7, leaving out the PLT line. The `='' or IS NULL` terms keep the blank line whether it is
// stored empty or as NULL, since NULL <> 'PLT' is not true in SQL.
TEST(DataModuleQuerySums, SumsLeaveOutTheExcludedUnit) {
    QTemporaryDir dir;
    common::TableCreators().CreateAllTables(dir.path(), false);
    tables::Database db(dir.path());
    tables::Dataset d(db, "BOLD");
    d.open();
    const QList<QPair<const char*, double>> lines{{"BOX", 3}, {"PLT", 2}, {"", 4}};
    for (const auto& l : lines) {
        d.append();
        d.setValue("DBolNo", 7);
        d.setValue("DShipperNo", "1");
        d.setValue("DUM", l.first);
        d.setValue("DQty", l.second);
        d.post();
    }
    tables::Query q(db,
                    "select sum(\"Dqty\") from bold where bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo "
                    "and (bold.\"DUM\"<>:xplt or bold.\"DUM\"='' or bold.\"DUM\" IS NULL)");
    q.setParam("DBolNo", 7);
    q.setParam("DShipperNo", "1");
    q.setParam("xplt", "PLT");
    q.open();
    // An aggregate query gives one row, so column 0 of the current row is the sum.
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 7.0);
}

}  // namespace
