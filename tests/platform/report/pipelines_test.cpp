// Pipelines over the table layer: a dataset with its master source drives the detail band, a
// current-record dataset feeds the header, a query feeds a listing; the datasets stand where they
// stood before the report ran.
#include "reportfixture.h"

#include "../tables/testfolder.h"
#include "platform/report/datasetpipeline.h"
#include "platform/report/querypipeline.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"

#include <QDate>

using namespace report_testing;
using tables::Dataset;

namespace {

// Fixture with two tables, BOLH for bill headers and BOLD for their lines. Bills 7, 8 and 9 get 1,
// 2 and 3 lines. The lines dataset is tied to the header through a master source, and every test
// relies on that link to show only the current bill's lines.
class TablePipelines : public testing_tables::TablesTest {
protected:
    // The tables are created before the database connects, and both datasets are opened before any
    // append.
    void SetUp() override {
        TablesTest::SetUp();
        create(testing_tables::headerLayout());
        create(testing_tables::linesLayout());
        db.connect(folder());
        header.open();
        lines.open();
        // Bill `no` gets no - 6 lines: 7 gets 1, 8 gets 2 and 9 gets 3. Weights are 700, 800 and
        // 900, so all bills together total 2400.
        for (int no : {7, 8, 9}) {
            header.append();
            header.setValue("HBOLNO", no);
            header.setValue("HShipperNo", "1");
            // The bill number is also the day of January, so bill 8 is dated 2024-01-08 and prints
            // as 01/08/2024.
            header.setValue("HDate", QDate(2024, 1, no));
            header.setValue("HConsignedto", QString("CONS %1").arg(no));
            header.setValue("HTotalWeight", no * 100.0);
            header.post();
            for (int line = 1; line <= no - 6; ++line) {
                lines.append();
                lines.setValue("DBolNo", no);
                lines.setValue("DShipperNo", "1");
                lines.setValue("DDesc", QString("BILL %1 LINE %2").arg(no).arg(line));
                lines.setValue("DWeight", 10.0 * line);
                lines.post();
            }
        }
        // Indexes and the master link are set after every row is posted. Lines follow the header
        // on the pair HBOLNO and HShipperNo, which matches DBolNo and DShipperNo in each line.
        header.setIndexName("HBOLNO");
        lines.setIndexName("DBOLNO");
        lines.setMasterSource(&header, {"HBOLNO", "HShipperNo"});
    }

    // The bill report's shape: one bill's header as the current record, its lines as the detail.
    std::unique_ptr<Report> billReport() {
        // The header pipeline is CurrentOnly, so the page header prints only the record the header
        // dataset stands on. The lines pipeline is the data pipeline, so the detail band prints
        // once per line record.
        auto r = std::make_unique<Report>(QStringLiteral("ppbol"));
        r->addBand(BandKind::PageHeader, QStringLiteral("ppHeaderBand1"), 1);
        r->addBand(BandKind::Detail, QStringLiteral("ppDetailBand1"), 0.2);
        r->addPipeline(
            std::make_unique<DatasetPipeline>(QStringLiteral("DBboldh"), header, Pipeline::Records::CurrentOnly));
        r->addPipeline(std::make_unique<DatasetPipeline>(QStringLiteral("dbbold2"), lines));
        r->setDataPipeline(QStringLiteral("dbbold2"));
        r->addElement(field(QStringLiteral("ppBOLNo"), QStringLiteral("ppHeaderBand1"), 7, 0, QStringLiteral("DBboldh"),
                            QStringLiteral("HBOLNO")));
        r->addElement(field(QStringLiteral("ppDate"), QStringLiteral("ppHeaderBand1"), 7, 0.2,
                            QStringLiteral("DBboldh"), QStringLiteral("HDate")));
        r->addElement(field(QStringLiteral("ppdesc"), QStringLiteral("ppDetailBand1"), 1, 0, QStringLiteral("dbbold2"),
                            QStringLiteral("DDesc")));
        return r;
    }

    tables::Database db;
    Dataset header{db, "BOLH"};
    Dataset lines{db, "BOLD"};
};

// Gathers the text of every item with the given name, in the order pages.find returns them. The
// result is an empty list when no item has that name.
QStringList pipelineTextsOf(const PageList& pages, const QString& name) {
    QStringList out;
    for (const PageItem* item : pages.find(name)) out << item->text;
    return out;
}

// Moving the header with findKey is enough to change what the report prints. The same report
// object, laid out again after the move to bill 9, prints bill 9's three lines.
TEST_F(TablePipelines, TheCurrentBillPrintsWithItsOwnLines) {
    auto r = billReport();
    ASSERT_TRUE(header.findKey({8}));
    PageList pages = r->layout();
    EXPECT_EQ(pages.first("ppBOLNo")->text, "8");
    EXPECT_EQ(pages.first("ppDate")->text, "01/08/2024");
    EXPECT_EQ(pipelineTextsOf(pages, "ppdesc"), (QStringList{"BILL 8 LINE 1", "BILL 8 LINE 2"}));

    ASSERT_TRUE(header.findKey({9}));
    pages = r->layout();
    EXPECT_EQ(pipelineTextsOf(pages, "ppdesc"), (QStringList{"BILL 9 LINE 1", "BILL 9 LINE 2", "BILL 9 LINE 3"}));
}

// Both datasets are placed before the layout: the header on bill 9 and the lines on that bill's
// second line. The layout walks them, but afterwards each must be back on the same record.
TEST_F(TablePipelines, DatasetsStandWhereTheyStoodAfterTheReport) {
    auto r = billReport();
    ASSERT_TRUE(header.findKey({9}));
    ASSERT_TRUE(lines.first());
    ASSERT_TRUE(lines.next());
    const qint64 line = lines.bookmark();
    r->layout();
    EXPECT_EQ(header.asInt("HBOLNO"), 9);
    EXPECT_EQ(lines.bookmark(), line);
}

// With Records::All and the lines pipeline made a child of the header pipeline, the report walks
// bills 7, 8 and 9, each followed by its own lines. The summary sums HTotalWeight over the header
// records: 700 + 800 + 900 = 2400.
TEST_F(TablePipelines, AMasterDatasetWalksEveryBillWithItsLines) {
    auto r = billReport();
    r->pipeline(QStringLiteral("DBboldh")).setRecords(Pipeline::Records::All);
    r->pipeline(QStringLiteral("dbbold2")).setMaster(&r->pipeline(QStringLiteral("DBboldh")));
    r->element(QStringLiteral("ppBOLNo")).setBinding(QStringLiteral("DBboldh"), QStringLiteral("HBOLNO"));
    r->band(QStringLiteral("ppHeaderBand1")).setHeight(0.5);
    r->addBand(BandKind::Summary, QStringLiteral("summary"), 0.2);
    r->addElement(variable(QStringLiteral("total"), QStringLiteral("summary"), 0, 0, VariableKind::Sum,
                           QStringLiteral("DBboldh"), QStringLiteral("HTotalWeight")));
    const PageList pages = r->layout();
    // One detail row per line across the three bills: 1 + 2 + 3 = 6.
    EXPECT_EQ(pipelineTextsOf(pages, "ppdesc").size(), 1 + 2 + 3);
    EXPECT_EQ(pipelineTextsOf(pages, "ppdesc").front(), "BILL 7 LINE 1");
    EXPECT_EQ(pipelineTextsOf(pages, "ppdesc").back(), "BILL 9 LINE 3");
    EXPECT_EQ(pages.first("total")->text, "2400");
}

// With pFrom = 8 the query keeps bills 8 and 9 and drops 7. The descending order puts CONS 9
// before CONS 8.
TEST_F(TablePipelines, AQueryFeedsAListing) {
    tables::Query query(db, "SELECT HBOLNO, HConsignedto FROM BOLH WHERE HBOLNO >= :pFrom ORDER BY HBOLNO DESC");
    query.setParam("pFrom", 8);
    query.open();
    Report r(QStringLiteral("listing"));
    r.addBand(BandKind::Detail, QStringLiteral("detail"), 0.2);
    r.addPipeline(std::make_unique<QueryPipeline>(QStringLiteral("q"), query));
    r.setDataPipeline(QStringLiteral("q"));
    r.addElement(field(QStringLiteral("cons"), QStringLiteral("detail"), 0, 0, QStringLiteral("q"),
                       QStringLiteral("HConsignedto")));
    EXPECT_EQ(pipelineTextsOf(r.layout(), "cons"), (QStringList{"CONS 9", "CONS 8"}));
}

}  // namespace
