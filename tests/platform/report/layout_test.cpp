// The page list of a report: where bands and elements land, page breaks, page n of m, the title
// band, and changes made to elements at run time.
#include "reportfixture.h"

#include "platform/report/fontmap.h"
#include "platform/report/reporterror.h"

#include <iterator>

using namespace report_testing;

namespace {

// ---- positions ----

struct PositionCase {
    Unit unit;
    double marginLeft, marginTop, headerHeight;
    double x, y;          // element in the detail band, report unit
    double pageX, pageY;  // expected top-left of the first detail row's element, points
};

void PrintTo(const PositionCase& c, std::ostream* os) {
    *os << (c.unit == Unit::Inch ? "in" : "mm") << " " << c.x << "," << c.y;
}

class Positions : public ::testing::TestWithParam<PositionCase> {};

// Puts a field in the detail band under a page header on Letter with two rows. It checks the first
// item's place in points and the same place read back in the report's unit.
TEST_P(Positions, ElementsLandAtMarginPlusBandPlusOffset) {
    const PositionCase c = GetParam();
    Report r(QStringLiteral("pos"));
    r.pageSetup().unit = c.unit;
    r.pageSetup().setPaper(Paper::Letter);
    // The expectations hold only if the first and third arguments set the vertical margins and the
    // second and fourth the horizontal ones.
    r.pageSetup().setMargins(c.marginTop, c.marginLeft, c.marginTop, c.marginLeft);
    r.addBand(BandKind::PageHeader, QStringLiteral("header"), c.headerHeight);
    // 0.25 in and 6.35 mm are both 18 points, so both units give the same detail height.
    const double detailHeight = c.unit == Unit::Inch ? 0.25 : 6.35;
    r.addBand(BandKind::Detail, QStringLiteral("detail"), detailHeight);
    r.addPipeline(
        std::make_unique<RowListPipeline>(QStringLiteral("rows"), QStringList{QStringLiteral("Name")},
                                          QVector<QVariantList>{{QStringLiteral("a")}, {QStringLiteral("b")}}));
    r.setDataPipeline(QStringLiteral("rows"));
    r.addElement(field(QStringLiteral("name"), QStringLiteral("detail"), c.x, c.y, QStringLiteral("rows"),
                       QStringLiteral("Name")));

    const PageList pages = r.layout();
    const auto items = pages.find(QStringLiteral("name"));
    ASSERT_EQ(items.size(), 2);
    EXPECT_NEAR(items[0]->rect.left(), c.pageX, 0.01);
    EXPECT_NEAR(items[0]->rect.top(), c.pageY, 0.01);
    // The second row one detail band lower; the same place read back in the report's unit.
    EXPECT_NEAR(items[1]->rect.top() - items[0]->rect.top(), toPoints(detailHeight, c.unit), 0.01);
    // Read back, x is the left margin plus the offset; the header adds to the top only.
    EXPECT_NEAR(items[0]->rectIn(c.unit).left(), c.marginLeft + c.x, 1e-6);
    EXPECT_NEAR(items[0]->rectIn(c.unit).top(), c.marginTop + c.headerHeight + c.y, 1e-6);
    EXPECT_EQ(items[0]->text, "a");
    EXPECT_EQ(items[1]->text, "b");
}

// In the first case x = (0.25 + 1.0) × 72 = 90 and y = (0.5 + 1.0 + 0.05) × 72 = 111.6.
// Millimetres convert by 72 / 25.4, so 6.35 + 24.1 = 30.45 mm gives 86.315 pt.
INSTANTIATE_TEST_SUITE_P(
    InchesAndMillimetres, Positions,
    ::testing::Values(PositionCase{Unit::Inch, 0.25, 0.5, 1.0, 1.0, 0.05, 90.0, 111.6},
                      PositionCase{Unit::Inch, 0.15, 0.25, 5.3646, 1.0521, 0.0, 86.5512, 404.2512},
                      PositionCase{Unit::Millimetre, 6.35, 6.35, 0.0, 24.1, 8.7, 86.31496, 42.66142},
                      PositionCase{Unit::Millimetre, 0.0, 0.0, 25.4, 98.2, 72.5, 278.3622, 277.5118}),
    [](const ::testing::TestParamInfo<PositionCase>& info) {
        // Names each case by its unit plus its index.
        return std::string(info.param.unit == Unit::Inch ? "inches" : "millimetres") + std::to_string(info.index);
    });

TEST(PageSetup, PaperAndOrientationGiveThePageSizeInPoints) {
    struct Case {
        Unit unit;
        Paper paper;
        double w, h;
        Orientation orientation;
        QSizeF expected;
    };
    // Letter 8.5 × 11 in is 612 × 792 pt, and Legal's 14 in is 1008. Custom 101.6 × 76.2 mm is 4 ×
    // 3 in, or 288 × 216. Landscape swaps the sides, so custom 8.5 × 20 in gives 1440 × 612.
    // Letter comes out the same whether the unit is inches or millimetres.
    const Case cases[] = {
        {Unit::Inch, Paper::Letter, 0, 0, Orientation::Portrait, {612, 792}},
        {Unit::Inch, Paper::Legal, 0, 0, Orientation::Portrait, {612, 1008}},
        {Unit::Millimetre, Paper::Letter, 0, 0, Orientation::Landscape, {792, 612}},
        {Unit::Millimetre, Paper::Custom, 101.6, 76.2, Orientation::Portrait, {288, 216}},
        {Unit::Inch, Paper::Custom, 8.5, 20, Orientation::Landscape, {1440, 612}},
    };
    for (const Case& c : cases) {
        PageSetup s;
        s.unit = c.unit;
        // A custom size is given in the case's unit; a named paper is not.
        if (c.paper == Paper::Custom)
            s.setCustomSize(c.w, c.h);
        else
            s.setPaper(c.paper);
        s.orientation = c.orientation;
        EXPECT_NEAR(s.pageSizePoints().width(), c.expected.width(), 1e-6);
        EXPECT_NEAR(s.pageSizePoints().height(), c.expected.height(), 1e-6);
    }
}

// ---- fonts and autosize ----

TEST(Fonts, ArialAndCourierNewMeasureAsTheirMetricTwins) {
    // Advance widths of the metric-compatible faces, in 1/1000 em: H 722, e 556, l 222, o 556;
    // every Courier New glyph 600.
    EXPECT_NEAR(FontMap::textWidth(Font{QStringLiteral("Arial"), 10}, QStringLiteral("Hello")), 22.78, 0.05);
    // Courier New at 8 pt is 8 characters × 0.6 × 8 = 38.4 pt. Arial "Hello" at 10 pt is
    // (722+556+222+222+556) / 1000 × 10 = 22.78 pt.
    EXPECT_NEAR(FontMap::textWidth(Font{QStringLiteral("Courier New"), 8}, QStringLiteral("PRO12345")), 38.4, 0.05);
    Font bold{QStringLiteral("Arial"), 10};
    bold.bold = true;
    // Bold must measure above regular, so a separate bold face is used.
    EXPECT_GT(FontMap::textWidth(bold, QStringLiteral("Hello")), 22.9) << "bold measures wider";
    // The requested families are mapped to their Liberation counterparts.
    EXPECT_EQ(FontMap::family(QStringLiteral("Arial")), "Liberation Sans");
    EXPECT_EQ(FontMap::family(QStringLiteral("Courier New")), "Liberation Mono");
}

// Widths are kept once measured: a text measured in one face and size first must still measure
// as its own face and size asks, in whatever order the faces come.
TEST(Fonts, AWidthMeasuredBeforeServesOnlyItsOwnFaceAtItsOwnSize) {
    auto face = [](const char* family, double size, bool bold, bool italic) {
        Font f{QString::fromLatin1(family), size};
        f.bold = bold;
        f.italic = italic;
        return f;
    };
    const QString text = QStringLiteral("Kept widths 0123");
    // Bold is measured before regular and Courier before Times. A width kept under the wrong face
    // or size would then show up in the second loop.
    const Font faces[] = {face("Arial", 10, true, false), face("Arial", 10, false, false),
                          face("Arial", 10, false, true), face("Courier New", 10, false, false),
                          face("Times New Roman", 10, false, false)};
    QVector<double> first;
    for (const Font& f : faces) first << FontMap::textWidth(f, text);
    EXPECT_GT(first[0], first[1]) << "bold measured first, regular after it";
    // Sixteen characters × 0.6 × 10 = 96 pt.
    EXPECT_NEAR(first[3], 0.6 * 10 * text.size(), 0.05) << "every Courier New glyph 600/1000 em";
    // Times New Roman must not get Arial's widths.
    EXPECT_NE(first[4], first[1]);
    // A second measurement must return exactly the first, whatever the order. Doubling the size to
    // 20 must exactly double the width.
    for (int i = 0; i < int(std::size(faces)); ++i) {
        EXPECT_DOUBLE_EQ(FontMap::textWidth(faces[i], text), first[i]);
        Font twice = faces[i];
        twice.size = 20;
        EXPECT_DOUBLE_EQ(FontMap::textWidth(twice, text), 2 * first[i]);
    }
}

struct AutoSizeCase {
    Align align;
    QString text;
    bool keepsLeft;   // the left edge stays at the design left
    bool keepsRight;  // the right edge stays at the design right
};

void PrintTo(const AutoSizeCase& c, std::ostream* os) {
    *os << c.text.toStdString();
}

class AutoSize : public ::testing::TestWithParam<AutoSizeCase> {};

// The element is 1.0 in wide at x 2.0 with zero margins, so its design box spans 144 to 216
// points.
TEST_P(AutoSize, KeepsTheLeftOrTheRightEdge) {
    const AutoSizeCase c = GetParam();
    Report r(QStringLiteral("auto"));
    r.pageSetup().setMargins(0, 0, 0, 0);
    r.addBand(BandKind::Detail, QStringLiteral("detail"), 1);
    ElementDef d = text(QStringLiteral("t"), QStringLiteral("detail"), 2.0, 0, 1.0, 0.2, c.text);
    d.autoSize = true;
    d.align = c.align;
    r.addElement(d);

    const PageList pages = r.layout();
    const PageItem* item = pages.first(QStringLiteral("t"));
    ASSERT_NE(item, nullptr);
    // The expected width uses a default Font{}, so each case assumes text() leaves the element
    // with that font.
    const double width = FontMap::textWidth(Font{}, c.text);
    EXPECT_NEAR(item->rect.width(), width, 0.01);
    if (c.keepsLeft) {
        EXPECT_NEAR(item->rect.left(), 144.0, 0.01);
    }
    if (c.keepsRight) {
        EXPECT_NEAR(item->rect.right(), 216.0, 0.01);
    }
}

// Left alignment keeps the left edge at 144 and moves the right edge. Right alignment keeps the
// right edge at 216 and moves the left. Texts longer than the box behave the same way.
INSTANTIATE_TEST_SUITE_P(
    LeftAndRight, AutoSize,
    ::testing::Values(AutoSizeCase{Align::Left, QStringLiteral("12"), true, false},
                      AutoSizeCase{Align::Left, QStringLiteral("A NAME LONGER THAN ITS DESIGN BOX"), true, false},
                      AutoSizeCase{Align::Right, QStringLiteral("3 OF 12"), false, true},
                      AutoSizeCase{Align::Right, QStringLiteral("PIECES 1 THRU 9999 OF 9999 TOTAL"), false, true}),
    [](const ::testing::TestParamInfo<AutoSizeCase>& info) {
        return std::string(info.param.align == Align::Right ? "keepsRight" : "keepsLeft") + std::to_string(info.index);
    });

TEST(AutoSize, WithoutItTheDesignBoxStays) {
    Report r(QStringLiteral("fixed"));
    r.pageSetup().setMargins(0, 0, 0, 0);
    r.addBand(BandKind::Detail, QStringLiteral("detail"), 1);
    ElementDef d = text(QStringLiteral("t"), QStringLiteral("detail"), 1.0, 0, 1.3958, 0.2, QStringLiteral("x"));
    d.align = Align::Right;
    r.addElement(d);
    const PageList pages = r.layout();
    const PageItem* item = pages.first(QStringLiteral("t"));
    ASSERT_NE(item, nullptr);
    // Without auto-size the box stays 1.3958 in, or 100.4976 pt, even for a single "x".
    EXPECT_NEAR(item->rect.width(), 1.3958 * 72, 1e-6);
    EXPECT_EQ(item->align, Align::Right);
}

// ---- word wrap ----

TEST(WordWrap, BreaksAtBlanksInsideTheBoxAndStretchesTheBand) {
    // The words are separated by single blanks, so joining the lines with one blank must give the
    // text back.
    const QString words = QStringLiteral(
        "SHIPPER'S CERTIFICATION This is to certify that the above-named materials are properly classified, described, "
        "packaged, marked and labeled");
    Report r(QStringLiteral("wrap"));
    r.pageSetup().setMargins(0, 0, 0, 0);
    Band& detail = r.addBand(BandKind::Detail, QStringLiteral("detail"), 0.2);
    // Both the band and the memo stretch, so the memo can grow past its 0.1 in design height and
    // push the summary down.
    detail.setStretch(true);
    r.addBand(BandKind::Summary, QStringLiteral("summary"), 0.2);
    ElementDef memo = text(QStringLiteral("memo"), QStringLiteral("detail"), 0, 0, 1.5, 0.1, words);
    memo.kind = ElementKind::Memo;
    memo.wordWrap = true;
    memo.stretch = true;
    memo.font.size = 8;
    r.addElement(memo);
    r.addElement(text(QStringLiteral("after"), QStringLiteral("summary"), 0, 0, 1, 0.2, QStringLiteral("after")));

    const PageList pages = r.layout();
    const PageItem* item = pages.first(QStringLiteral("memo"));
    ASSERT_NE(item, nullptr);
    ASSERT_GT(item->lines.size(), 3);
    // Each line fits 1.5 in, or 108 pt, and the blank at a break belongs to no line.
    for (const QString& line : item->lines) {
        EXPECT_LE(FontMap::textWidth(memo.font, line), 1.5 * 72 + 0.01) << line.toStdString();
        EXPECT_FALSE(line.startsWith(' ') || line.endsWith(' '));
    }
    EXPECT_EQ(item->lines.join(' '), words) << "every word kept, in order";
    // The memo grew to its lines, and the band below starts under it.
    EXPECT_NEAR(item->rect.height(), item->lines.size() * FontMap::lineHeight(memo.font), 0.01);
    // The summary band starts exactly at the memo's bottom.
    EXPECT_NEAR(pages.first(QStringLiteral("after"))->rect.top(), item->rect.bottom(), 0.01);
}

// Without word wrap, a memo splits only at line breaks. Leading and trailing blanks stay, "\n\n"
// yields an empty line, and the narrow 0.5 in box does not wrap anything.
TEST(WordWrap, FixedLinesPrintAsGiven) {
    Report r(QStringLiteral("memo"));
    r.addBand(BandKind::Detail, QStringLiteral("detail"), 1);
    ElementDef memo = text(QStringLiteral("memo"), QStringLiteral("detail"), 0, 0, 0.5, 0.7,
                           QStringLiteral("  Subject to Section 7 of conditions of \n\nand all other lawful charges."));
    memo.kind = ElementKind::Memo;
    r.addElement(memo);
    const PageList pages = r.layout();
    const PageItem* item = pages.first(QStringLiteral("memo"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->lines, (QStringList{QStringLiteral("  Subject to Section 7 of conditions of "), QString(),
                                        QStringLiteral("and all other lawful charges.")}));
}

// ---- detail rows, pages, page n of m ----

TEST(Pages, ThirtyOneRowsAtThirtyPerPageGiveTwoPagesWithHeaderAndFooterOnBoth) {
    // 31 rows with a 1 in page header and a 0.5 in page footer.
    auto r = listReport(31, 1.0, 0.5);
    r->band(QStringLiteral("detail")).setMaxRowsPerPage(30);
    r->addElement(text(QStringLiteral("title"), QStringLiteral("header"), 0, 0, 3, 0.3,
                       QStringLiteral("STRAIGHT BILL OF LADING")));
    ElementDef pageNo = variable(QStringLiteral("page"), QStringLiteral("header"), 6, 0, VariableKind::PageNofM);
    r->addElement(pageNo);
    r->addElement(
        field(QStringLiteral("name"), QStringLiteral("detail"), 0, 0, QStringLiteral("rows"), QStringLiteral("Name")));
    r->addElement(text(QStringLiteral("foot"), QStringLiteral("footer"), 0, 0, 3, 0.2, QStringLiteral("Received by:")));

    const PageList pages = r->layout();
    ASSERT_EQ(pages.pageCount(), 2);
    for (int page : {1, 2}) {
        ASSERT_NE(pages.first(QStringLiteral("title"), page), nullptr) << page;
        ASSERT_NE(pages.first(QStringLiteral("foot"), page), nullptr) << page;
        // The footer top is at (11 − 0.25 − 0.5) × 72 = 738 pt on each page, wherever the rows
        // stop.
        EXPECT_NEAR(pages.first(QStringLiteral("foot"), page)->rect.top(), (11 - 0.25 - 0.5) * 72, 0.01)
            << "at the page's foot";
    }
    // "of 2" on page 1 means the page total is known before page 1 is finished.
    EXPECT_EQ(pages.first(QStringLiteral("page"), 1)->text, "Page 1 of 2");
    EXPECT_EQ(pages.first(QStringLiteral("page"), 2)->text, "Page 2 of 2");
    int onFirst = 0;
    for (const PageItem* item : pages.find(QStringLiteral("name"))) onFirst += item->page == 1;
    EXPECT_EQ(onFirst, 30);
    const PageItem* last = pages.find(QStringLiteral("name")).back();
    EXPECT_EQ(last->page, 2);
    EXPECT_EQ(last->text, "LINE 31");
    // The first row of page 2 sits at (0.25 + 1.0) × 72 = 90 pt.
    EXPECT_NEAR(last->rect.top(), (0.25 + 1.0) * 72, 0.01) << "the second page starts under its header";
}

TEST(Pages, RowsBreakWhereTheFooterBegins) {
    // Header 1 in, footer 0.5 in, margins 0.25: 9 in of body on Letter hold 45 rows of 0.2 in.
    auto r = listReport(46, 1.0, 0.5);
    r->addElement(
        field(QStringLiteral("name"), QStringLiteral("detail"), 0, 0, QStringLiteral("rows"), QStringLiteral("Name")));
    ElementDef page = variable(QStringLiteral("page"), QStringLiteral("footer"), 6, 0, VariableKind::PageNumber);
    r->addElement(page);
    ElementDef count = variable(QStringLiteral("count"), QStringLiteral("footer"), 7, 0, VariableKind::PageCount);
    r->addElement(count);
    const PageList pages = r->layout();
    ASSERT_EQ(pages.pageCount(), 2);
    // Index 44 is row 45, the last on page 1; index 45 is row 46, the first on page 2.
    EXPECT_EQ(pages.find(QStringLiteral("name"))[44]->page, 1);
    EXPECT_EQ(pages.find(QStringLiteral("name"))[45]->page, 2);
    EXPECT_EQ(pages.first(QStringLiteral("page"), 2)->text, "2");
    EXPECT_EQ(pages.first(QStringLiteral("count"), 1)->text, "2") << "the page count is known on the first page";
}

TEST(Pages, ATitlePrintsOnceUnderTheFirstPageHeader) {
    // 60 rows with a 0.5 in header and a 0.3 in footer.
    auto r = listReport(60, 0.5, 0.3);
    r->addBand(BandKind::Title, QStringLiteral("title"), 0.75);
    r->addElement(
        text(QStringLiteral("caption"), QStringLiteral("title"), 0, 0, 2, 0.2, QStringLiteral("DAILY SHIPPING LOG")));
    r->addElement(text(QStringLiteral("date"), QStringLiteral("header"), 0, 0, 2, 0.2, QStringLiteral("date")));
    r->addElement(
        field(QStringLiteral("name"), QStringLiteral("detail"), 0, 0, QStringLiteral("rows"), QStringLiteral("Name")));
    const PageList pages = r->layout();
    ASSERT_GE(pages.pageCount(), 2);
    const auto titles = pages.find(QStringLiteral("caption"));
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles[0]->page, 1);
    // The title sits under the first page header at (0.25 + 0.5) × 72 = 54 pt. Page 1 rows start
    // below the title at 108 pt, and page 2 rows start at 54 pt, with no title.
    EXPECT_NEAR(titles[0]->rect.top(), (0.25 + 0.5) * 72, 0.01);
    EXPECT_NEAR(pages.first(QStringLiteral("name"), 1)->rect.top(), (0.25 + 0.5 + 0.75) * 72, 0.01);
    EXPECT_NEAR(pages.first(QStringLiteral("name"), 2)->rect.top(), (0.25 + 0.5) * 72, 0.01);
    // The page header prints once on every page.
    EXPECT_EQ(pages.find(QStringLiteral("date")).size(), pages.pageCount());
}

TEST(Pages, AReportWithoutRecordsPrintsItsHeadingsOnly) {
    auto r = listReport(0);
    r->addBand(BandKind::Summary, QStringLiteral("summary"), 0.3);
    r->addElement(
        text(QStringLiteral("heading"), QStringLiteral("header"), 0, 0, 2, 0.2, QStringLiteral("BOL Report - ")));
    r->addElement(
        field(QStringLiteral("name"), QStringLiteral("detail"), 0, 0, QStringLiteral("rows"), QStringLiteral("Name")));
    r->addElement(variable(QStringLiteral("total"), QStringLiteral("summary"), 0, 0, VariableKind::Sum,
                           QStringLiteral("rows"), QStringLiteral("Qty")));
    // With no records there is still one page: headings print, no detail prints, and the sum reads
    // 0.
    const PageList pages = r->layout();
    EXPECT_EQ(pages.pageCount(), 1);
    EXPECT_NE(pages.first(QStringLiteral("heading")), nullptr);
    EXPECT_TRUE(pages.find(QStringLiteral("name")).isEmpty());
    EXPECT_EQ(pages.first(QStringLiteral("total"))->text, "0");
}

TEST(Pages, WithoutADataPipelineTheDetailPrintsOnce) {
    Report labels(QStringLiteral("pp4x3"));
    labels.pageSetup().unit = Unit::Millimetre;
    labels.pageSetup().setCustomSize(101.6, 76.2);
    labels.pageSetup().setMargins(0, 0, 0, 0);
    labels.addBand(BandKind::Detail, QStringLiteral("detail"), 76.2);
    labels.addElement(
        text(QStringLiteral("pp4x3from"), QStringLiteral("detail"), 2.4, 1.3, 10, 4, QStringLiteral("From:")));
    // With no data pipeline set, the detail band prints once. Here it fills a 4 × 3 in label given
    // in millimetres.
    const PageList pages = labels.layout();
    EXPECT_EQ(pages.pageCount(), 1);
    EXPECT_EQ(pages.find(QStringLiteral("pp4x3from")).size(), 1);
}

// ---- run-time changes and events ----

TEST(RunTime, ElementsHiddenMovedResizedAndRecaptionedByName) {
    auto r = listReport(2);
    r->addElements(
        {text(QStringLiteral("ppLabel15"), QStringLiteral("header"), 0.125, 0.5, 0.26, 0.13, QStringLiteral("PKGS")),
         text(QStringLiteral("ppLabel14"), QStringLiteral("header"), 0.1875, 0.3, 0.16, 0.13, QStringLiteral("NO.")),
         field(QStringLiteral("ppdesc"), QStringLiteral("detail"), 1.0521, 0, QStringLiteral("rows"),
               QStringLiteral("Name"))});
    // A hidden element leaves no item at all.
    r->element(QStringLiteral("ppLabel14")).hide();
    r->element(QStringLiteral("ppLabel15")).setText(QStringLiteral("QTY"));
    // moveBy shifts x by 0.8709 in, while setWidth sets an absolute width. The left edge becomes
    // 0.25 + 1.0521 + 0.8709 = 2.173 in.
    r->element(QStringLiteral("ppdesc")).moveBy(0.8709);
    r->element(QStringLiteral("ppdesc")).setWidth(4.0008);
    r->element(QStringLiteral("ppdesc")).setFontSize(9);

    PageList pages = r->layout();
    EXPECT_TRUE(pages.find(QStringLiteral("ppLabel14")).isEmpty());
    EXPECT_EQ(pages.first(QStringLiteral("ppLabel15"))->text, "QTY");
    const PageItem* desc = pages.first(QStringLiteral("ppdesc"));
    EXPECT_NEAR(desc->rectIn(Unit::Inch).left(), 0.25 + 1.0521 + 0.8709, 1e-6);
    EXPECT_NEAR(desc->rectIn(Unit::Inch).width(), 4.0008, 1e-6);
    EXPECT_EQ(desc->font.size, 9);

    // The changes stay for the next output until changed again; restore() gives the design back.
    pages = r->layout();
    // Run-time changes last across layouts until restoreElements() puts the design back.
    EXPECT_TRUE(pages.find(QStringLiteral("ppLabel14")).isEmpty());
    r->restoreElements();
    pages = r->layout();
    EXPECT_EQ(pages.first(QStringLiteral("ppLabel15"))->text, "PKGS");
    EXPECT_NEAR(pages.first(QStringLiteral("ppdesc"))->rectIn(Unit::Inch).left(), 0.25 + 1.0521, 1e-6);
}

TEST(RunTime, DetailEventsSetBoldPerRowAndChangeTexts) {
    auto r = listReport(4);
    r->addElement(field(QStringLiteral("ppdesc"), QStringLiteral("detail"), 1, 0, QStringLiteral("rows"),
                        QStringLiteral("Name")));
    r->addElement(text(QStringLiteral("pplblPlacards2"), QStringLiteral("footer"), 0, 0, 2, 0.2,
                       QStringLiteral("SUPPLIED BY DRIVER")));
    // Odd rows bold (as a hazardous line), the rest regular.
    r->element(QStringLiteral("ppdesc")).setOnGetText([&](Element& e, QString& text) {
        // Reads the current record's No at the moment the text is fetched. The first row's No is
        // odd, so rows 0 and 2 print bold.
        e.setBold(r->fieldValue(QStringLiteral("rows"), QStringLiteral("No")).toInt() % 2 == 1);
        text = text.toLower();
    });
    // The footer's before-print event runs before its elements are laid out, so the new text is
    // what prints.
    r->band(QStringLiteral("footer")).setBeforePrint([&](Band&) {
        r->element(QStringLiteral("pplblPlacards2")).setText(QStringLiteral("SUPPLIED BY SHIPPER"));
    });

    const PageList pages = r->layout();
    const auto rows = pages.find(QStringLiteral("ppdesc"));
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i]->font.bold, i % 2 == 0) << i;
        EXPECT_EQ(rows[i]->text, QStringLiteral("line %1").arg(i + 1));
    }
    EXPECT_EQ(pages.first(QStringLiteral("pplblPlacards2"))->text, "SUPPLIED BY SHIPPER");
}

TEST(RunTime, EventsRunInBothPassesAndTellWhichPassRuns) {
    auto r = listReport(3);
    r->addElement(
        field(QStringLiteral("name"), QStringLiteral("detail"), 0, 0, QStringLiteral("rows"), QStringLiteral("Name")));
    int beforeReport = 0;
    QList<int> passes;
    // The report's event runs once per layout, even with two passes.
    r->setBeforePrint([&](Report&) { ++beforeReport; });
    // The detail's after-print event runs for each row in each pass; pass() reports which pass is
    // running.
    r->band(QStringLiteral("detail")).setAfterPrint([&](Band&) { passes << r->pass(); });
    r->layout();
    EXPECT_EQ(beforeReport, 1);
    // Three rows in each of two passes give six calls.
    EXPECT_EQ(passes, (QList<int>{1, 1, 1, 2, 2, 2})) << "a detail line counts twice, once per pass";

    passes.clear();
    // With one pass, each row counts once.
    r->setTwoPass(false);
    r->layout();
    EXPECT_EQ(passes, (QList<int>{1, 1, 1}));
}

TEST(RunTime, UnknownNamesAndDuplicatesAreRefused) {
    auto r = listReport(1);
    // Unknown element, band and pipeline names throw ReportError.
    EXPECT_THROW(r->element(QStringLiteral("ppNothing")), ReportError);
    EXPECT_THROW(r->band(QStringLiteral("nowhere")), ReportError);
    EXPECT_THROW(r->pipeline(QStringLiteral("none")), ReportError);
    // An element placed in an unknown band is refused.
    EXPECT_THROW(r->addElement(text(QStringLiteral("x"), QStringLiteral("nowhere"), 0, 0, 1, 1)), ReportError);
    r->addElement(text(QStringLiteral("x"), QStringLiteral("detail"), 0, 0, 1, 1));
    // A second element with an existing name is refused.
    EXPECT_THROW(r->addElement(text(QStringLiteral("x"), QStringLiteral("detail"), 0, 0, 1, 1)), ReportError);
    // The report already has a detail band, so a second one is refused.
    EXPECT_THROW(r->addBand(BandKind::Detail, QStringLiteral("second"), 1), ReportError);
    // findElement returns null for an unknown name instead of throwing.
    EXPECT_EQ(r->findElement(QStringLiteral("ppNothing")), nullptr);
}

}  // namespace
