// Groups, running sums and counts, keep-together, and master and detail pipelines.
#include "reportfixture.h"

using namespace report_testing;

namespace {

// Rows of three days: D1 x2, D2 x3, D3 x1 (Qty = row number).
std::unique_ptr<Report> dayReport(bool newPage) {
    // listReport(0) starts with no rows; the six day rows are set just below.
    auto r = listReport(0);
    rows(*r).setRows(numberedRows(6, {"D1", "D1", "D2", "D2", "D2", "D3"}));
    // Groups the "rows" pipeline on Day. The group names its header and footer bands, and the
    // elements below are added to them.
    GroupDef g;
    g.name = QStringLiteral("byDay");
    g.pipeline = QStringLiteral("rows");
    g.field = QStringLiteral("Day");
    g.headerBand = QStringLiteral("dayHeader");
    g.headerHeight = 0.3;
    g.footerBand = QStringLiteral("dayFooter");
    g.footerHeight = 0.3;
    // True starts each day on its own page; false lets the groups follow one another.
    g.newPage = newPage;
    r->addGroup(g);
    r->addElement(
        field(QStringLiteral("day"), QStringLiteral("dayHeader"), 0, 0, QStringLiteral("rows"), QStringLiteral("Day")));
    r->addElement(
        field(QStringLiteral("name"), QStringLiteral("detail"), 0, 0, QStringLiteral("rows"), QStringLiteral("Name")));
    r->addElement(field(QStringLiteral("lastDay"), QStringLiteral("dayFooter"), 0, 0, QStringLiteral("rows"),
                        QStringLiteral("Day")));
    // Resetting by group makes the sum restart for each day: D1 is 1+2 = 3, D2 is 3+4+5 = 12 and
    // D3 is 6.
    ElementDef sum = variable(QStringLiteral("daySum"), QStringLiteral("dayFooter"), 5, 0, VariableKind::Sum,
                              QStringLiteral("rows"), QStringLiteral("Qty"));
    sum.reset = Reset::Group;
    sum.resetGroup = QStringLiteral("byDay");
    r->addElement(sum);
    // Count has no pipeline or field; it counts the records printed since its last reset.
    ElementDef count = variable(QStringLiteral("dayCount"), QStringLiteral("dayFooter"), 6, 0, VariableKind::Count);
    count.reset = Reset::Group;
    count.resetGroup = QStringLiteral("byDay");
    r->addElement(count);
    return r;
}

// Collects the texts of every item with the name, in page-list order.
QStringList textsOf(const PageList& pages, const QString& name) {
    QStringList out;
    for (const PageItem* item : pages.find(name)) out << item->text;
    return out;
}

// Collects the page of every item with the name, in page-list order.
QList<int> pagesOf(const PageList& pages, const QString& name) {
    QList<int> out;
    for (const PageItem* item : pages.find(name)) out << item->page;
    return out;
}

TEST(Groups, EachGroupOnANewPageWithItsOwnSum) {
    auto r = dayReport(true);
    const PageList pages = r->layout();
    EXPECT_EQ(pages.pageCount(), 3);
    EXPECT_EQ(textsOf(pages, "day"), (QStringList{"D1", "D2", "D3"}));
    EXPECT_EQ(pagesOf(pages, "day"), (QList<int>{1, 2, 3}));
    EXPECT_EQ(textsOf(pages, "daySum"), (QStringList{"3", "12", "6"}));
    EXPECT_EQ(textsOf(pages, "dayCount"), (QStringList{"2", "3", "1"}));
    // A footer prints with the last record of its own group, not the first of the next.
    EXPECT_EQ(textsOf(pages, "lastDay"), (QStringList{"D1", "D2", "D3"}));
    EXPECT_EQ(pagesOf(pages, "lastDay"), (QList<int>{1, 2, 3}));
    // Header, rows, footer in order down the page.
    const PageItem* header = pages.first("day", 2);
    const PageItem* footer = pages.first("lastDay", 2);
    EXPECT_LT(header->rect.top(), pages.first("name", 2)->rect.top());
    // The footer sits under the 0.3 in header and three 0.2 in D2 rows. That is 0.9 in, or 64.8
    // points, below the header's top.
    EXPECT_NEAR(footer->rect.top(), header->rect.top() + (0.3 + 3 * 0.2) * 72, 0.01);
}

TEST(Groups, WithoutNewPageGroupsFollowEachOther) {
    auto r = dayReport(false);
    const PageList pages = r->layout();
    // Six rows and three headers and footers fit on one page.
    EXPECT_EQ(pages.pageCount(), 1);
    EXPECT_EQ(textsOf(pages, "daySum"), (QStringList{"3", "12", "6"}));
}

TEST(Groups, AKeptTogetherGroupThatWouldBreakStartsOnTheNextPage) {
    // Body of 9 in = 45 rows; 40 rows of D1 then 10 of D2: D2 (with its header and footer) does
    // not fit under D1 and moves whole to page 2.
    QStringList days;
    for (int i = 0; i < 40; ++i) days << "D1";
    for (int i = 0; i < 10; ++i) days << "D2";
    auto r = dayReport(false);
    rows(*r).setRows(numberedRows(50, days));
    r->group(QStringLiteral("byDay")).setKeepTogether(true);
    PageList pages = r->layout();
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(pagesOf(pages, "day"), (QList<int>{1, 2}));
    int d2OnFirst = 0;
    // Names read "LINE n", so mid(5) takes n; rows above 40 belong to D2, and none may sit on page
    // 1.
    for (const PageItem* item : pages.find("name")) d2OnFirst += item->page == 1 && item->text.mid(5).toInt() > 40;
    EXPECT_EQ(d2OnFirst, 0);
    // Rows 1..40 sum to 820 and rows 41..50 to 455. Moving D2 to page 2 must not add its rows a
    // second time.
    EXPECT_EQ(textsOf(pages, "daySum"), (QStringList{"820", "455"})) << "sums are not counted twice";
    EXPECT_EQ(textsOf(pages, "name").size(), 50) << "each row once";

    // Without keep-together D2 starts on page 1 and runs on.
    r->group(QStringLiteral("byDay")).setKeepTogether(false);
    pages = r->layout();
    // Without keep-together, both day headers land on page 1.
    EXPECT_EQ(pagesOf(pages, "day"), (QList<int>{1, 1}));
}

TEST(Groups, AGroupLongerThanAPageIsNotMovedAgainAndAgain) {
    QStringList days;
    for (int i = 0; i < 5; ++i) days << "D1";
    // The 100 D2 rows exceed the 45 a page holds, so the group cannot fit on any page. It moves
    // once to page 2 and then breaks, with its header reprinted where it continues.
    for (int i = 0; i < 100; ++i) days << "D2";
    auto r = dayReport(false);
    rows(*r).setRows(numberedRows(105, days));
    r->group(QStringLiteral("byDay")).setKeepTogether(true);
    r->group(QStringLiteral("byDay")).setReprintHeader(true);
    const PageList pages = r->layout();
    EXPECT_EQ(textsOf(pages, "name").size(), 105);
    EXPECT_EQ(pages.first("day", 2)->text, "D2") << "D2 starts on page 2";
    EXPECT_EQ(pages.first("day", 3)->text, "D2") << "its header again on the page it continues on";
}

TEST(Sums, RunningSumInThePageFooterCountsTheRowsPrintedSoFar) {
    auto r = listReport(31);
    // Caps the detail at 30 rows per page, though 45 would fit.
    r->band(QStringLiteral("detail")).setMaxRowsPerPage(30);
    r->addElement(
        field(QStringLiteral("name"), QStringLiteral("detail"), 0, 0, QStringLiteral("rows"), QStringLiteral("Name")));
    // Never reset, this sum shows 465 on page 1 (1..30) and 496 on page 2 (1..31).
    r->addElement(variable(QStringLiteral("totals"), QStringLiteral("footer"), 5, 0, VariableKind::Sum,
                           QStringLiteral("rows"), QStringLiteral("Qty")));
    ElementDef pageSum = variable(QStringLiteral("pageSum"), QStringLiteral("footer"), 6, 0, VariableKind::Sum,
                                  QStringLiteral("rows"), QStringLiteral("Qty"));
    // Reset with each page, this sum shows 465 and then 31, since only row 31 is on page 2.
    pageSum.reset = Reset::Page;
    r->addElement(pageSum);
    // The record number runs 1 to 31 across both pages.
    ElementDef numbered = variable(QStringLiteral("no"), QStringLiteral("detail"), 6, 0, VariableKind::RecordNumber);
    r->addElement(numbered);
    ElementDef money = variable(QStringLiteral("money"), QStringLiteral("footer"), 7, 0, VariableKind::Sum,
                                QStringLiteral("rows"), QStringLiteral("Qty"));
    money.displayFormat = QStringLiteral("#,0.00");
    r->addElement(money);

    const PageList pages = r->layout();
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(textsOf(pages, "totals"), (QStringList{"465", "496"}));  // 1..30, 1..31
    EXPECT_EQ(textsOf(pages, "pageSum"), (QStringList{"465", "31"}));
    EXPECT_EQ(textsOf(pages, "money"), (QStringList{"465.00", "496.00"}));
    EXPECT_EQ(pages.find("no").back()->text, "31");
    EXPECT_EQ(pages.find("no").front()->text, "1");
}

TEST(Sums, ARowThatMovesToTheNextPageIsNotInTheFooterBeforeIt) {
    // Row 46 does not fit on page 1. The page 1 footer counts 45, leaving out the row that was
    // tried there and moved.
    auto r = listReport(46);  // 45 rows fit on page 1
    r->addElement(
        field(QStringLiteral("name"), QStringLiteral("detail"), 0, 0, QStringLiteral("rows"), QStringLiteral("Name")));
    r->addElement(variable(QStringLiteral("count"), QStringLiteral("footer"), 5, 0, VariableKind::Count));
    const PageList pages = r->layout();
    ASSERT_EQ(pages.pageCount(), 2);
    EXPECT_EQ(textsOf(pages, "count"), (QStringList{"45", "46"}));
}

// Bills (master) and their lines (detail) in memory, linked by bill number.
std::unique_ptr<Report> billsAndLines() {
    auto r = std::make_unique<Report>(QStringLiteral("ppDailyLog"));
    // Landscape Letter with a 0.5 in header, 0.2 in detail rows and a 0.3 in footer.
    r->pageSetup().orientation = Orientation::Landscape;
    r->addBand(BandKind::PageHeader, QStringLiteral("header"), 0.5);
    r->addBand(BandKind::Detail, QStringLiteral("detail"), 0.2);
    r->addBand(BandKind::PageFooter, QStringLiteral("footer"), 0.3);
    auto& bills = r->addPipeline(
        std::make_unique<RowListPipeline>(QStringLiteral("bills"), QStringList{"HBOLNO", "HTotalPcs"},
                                          QVector<QVariantList>{{1001, 5}, {1002, 7}, {1003, 11}, {1004, 13}}));
    auto& lines = r->addPipeline(std::make_unique<RowListPipeline>(
        QStringLiteral("lines"), QStringList{"DBolNo", "DDesc", "DQty"},
        QVector<QVariantList>{{1001, "A", 2}, {1001, "B", 3}, {1002, "C", 7}, {1004, "D", 6}, {1004, "E", 7}}));
    // Links DBolNo to HBOLNO, so the lines run per current bill. Bill 1003 has no lines.
    lines.setMaster(&bills, {"HBOLNO"}, {"DBolNo"});
    // The detail prints once per line, five times in all, while the bills advance as the master.
    r->setDataPipeline(QStringLiteral("lines"));
    GroupDef g;
    g.name = QStringLiteral("byBill");
    g.pipeline = QStringLiteral("bills");
    g.field = QStringLiteral("HBOLNO");
    g.footerBand = QStringLiteral("billFooter");
    g.footerHeight = 0.1;
    // The bill footer band, 0.1 in high, carries a rule drawn after each bill.
    g.keepTogether = true;
    r->addGroup(g);
    r->addElement(field(QStringLiteral("bol"), QStringLiteral("detail"), 0, 0, QStringLiteral("bills"),
                        QStringLiteral("HBOLNO")));
    r->addElement(field(QStringLiteral("desc"), QStringLiteral("detail"), 1, 0, QStringLiteral("lines"),
                        QStringLiteral("DDesc")));
    // A sum on the master pipeline counts each bill once, however many lines it has.
    r->addElement(variable(QStringLiteral("pcs"), QStringLiteral("footer"), 5, 0, VariableKind::Sum,
                           QStringLiteral("bills"), QStringLiteral("HTotalPcs")));
    r->addElement(variable(QStringLiteral("qty"), QStringLiteral("footer"), 6, 0, VariableKind::Sum,
                           QStringLiteral("lines"), QStringLiteral("DQty")));
    ElementDef rule = text(QStringLiteral("rule"), QStringLiteral("billFooter"), 0, 0, 10, 0.05);
    rule.kind = ElementKind::Line;
    r->addElement(rule);
    return r;
}

TEST(MasterDetail, EachBillPrintsItsLinesAndMasterSumsCountEachBillOnce) {
    auto r = billsAndLines();
    const PageList pages = r->layout();
    EXPECT_EQ(textsOf(pages, "desc"), (QStringList{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(textsOf(pages, "bol"), (QStringList{"1001", "1001", "1002", "1004", "1004"}));
    // Bill 1003 prints no rows and no rule, so four bills give three rules.
    EXPECT_EQ(pages.find("rule").size(), 3) << "one rule after each bill with lines";
    EXPECT_EQ(pages.first("pcs")->text, "25") << "5 + 7 + 13: a bill's total once, however many lines";
    // The line quantities give 2+3+7+6+7 = 25.
    EXPECT_EQ(pages.first("qty")->text, "25");
    // Landscape Letter is 792 points wide.
    EXPECT_NEAR(pages.pageSize(1).width(), 792, 1e-6);
}

TEST(MasterDetail, PipelinesReturnToWhereTheyStoodAfterTheLayout) {
    auto r = billsAndLines();
    auto& bills = static_cast<RowListPipeline&>(r->pipeline(QStringLiteral("bills")));
    // Row 2, counted from zero, is bill 1003. The layout moves the pipelines but must put this row
    // back.
    bills.setCurrentRow(2);
    r->layout();
    EXPECT_EQ(bills.currentRow(), 2);
    EXPECT_EQ(r->fieldValue(QStringLiteral("bills"), QStringLiteral("HBOLNO")).toInt(), 1003);
}

TEST(MasterDetail, ACurrentRecordPipelineYieldsOnlyItsRecord) {
    auto r = billsAndLines();
    auto& bills = static_cast<RowListPipeline&>(r->pipeline(QStringLiteral("bills")));
    // CurrentOnly with row 3 (bill 1004) yields just that bill, so only its lines D and E print.
    bills.setRecords(Pipeline::Records::CurrentOnly);
    bills.setCurrentRow(3);
    const PageList pages = r->layout();
    EXPECT_EQ(textsOf(pages, "desc"), (QStringList{"D", "E"}));
}

}  // namespace
