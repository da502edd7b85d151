/*
 * Builds each report's layout in code, keyed by a report code. A new Report gets the same set of
 * data pipelines over the data module's datasets, then its paper, bands, optional group and named
 * elements. Most layouts are described as a Tabular value, and buildTabular spreads its columns
 * over the printable width by weight; the carrier daily, the daily log and the bill export place
 * their columns by hand. Callers build with buildLayout and then call applyHeadings, which fills
 * company, period and captions and sets visibility by looking elements up under the names the
 * builders gave them. A renamed element therefore silently stops being filled. exportWorkbook
 * turns a built layout's detail columns into workbook columns.
 */
#include "ladex/reports/reportlayouts.h"

#include "ladex/startup/tdm.h"
#include "platform/report/datasetpipeline.h"
#include "platform/report/querypipeline.h"
#include "platform/report/xlsxexport.h"

#include <QMap>
#include <algorithm>
#include <cmath>

namespace ladex::reports {

namespace {

using report::Align;
using report::BandKind;
using report::ElementDef;
using report::ElementKind;
using report::Orientation;
using report::Paper;
using report::Report;
using report::VariableKind;

// Band names. Each element names the band it sits in, so these must equal the names passed to
// addBand.
constexpr char kPageHeader[] = "ppHeaderBand";
constexpr char kTitleBand[] = "ppTitleBand";
constexpr char kLayoutDetail[] = "ppDetailBand";
constexpr char kPageFooter[] = "ppFooterBand";
// Sizes in the page setup's units. A text row is 0.2 high. The tabular page header is 0.95 high
// with its captions at 0.7, so the captions end at 0.9, just above the caption rule at 0.91.
constexpr double kLayoutRow = 0.2;
constexpr double kHeaderHeight = 0.95;
constexpr double kCaptionTop = 0.7;

// One column of a tabular layout: its caption (fixed, or filled from the caption record under
// `captionName`), and what the row prints.
struct Column {
    // The layouts fill this positionally, so the member order is part of them. A fifth value is
    // captionName and a sixth is fieldName: {"Shipper", kShipper, "CoName", 1.4, {},
    // "rpt4ShipperName"} names only the field.
    QString caption;
    QString pipeline;
    QString field;
    // A relative share of the printable width; only its ratio to the sum of all columns' weights
    // matters.
    double weight = 1.0;
    QString captionName = {};  // the heading label's name when the caption is renameable
    QString fieldName = {};    // the element's name when something addresses it
    // Variable makes the row print `variable` and ignore pipeline and field; `variable` is read
    // only in that case.
    ElementKind kind = ElementKind::Text;
    VariableKind variable = VariableKind::PageNumber;
};

// An empty label means no totals at all: no footer rule, label, count or sums, and a page footer
// only 0.05 high.
struct Totals {
    QString label;       // "Totals:"
    QString pipeline;    // the records summed
    QStringList fields;  // summed, under their columns
    bool count = false;  // a count of the records under the first column
};

// The whole description of a tabular layout. The defaults give Letter landscape with no group and
// no totals. `company`, `from` and `to` are element names, not texts; applyHeadings fills them
// later.
struct Tabular {
    QString name = {};
    QString title = {};
    Paper paper = Paper::Letter;
    Orientation orientation = Orientation::Landscape;
    QString data = {};
    QString prefix = {};  // of the furniture's element names
    QString company = {};
    QString from = {};
    QString to = {};
    QVector<Column> columns = {};
    // Empty means no group. Otherwise one group, ppGroup1, breaks on this field of `data`; its
    // bands get no elements here.
    QString groupField = {};
    bool groupNewPage = false;
    bool groupKeepTogether = false;
    Totals totals = {};
};

// A text built here is always one row high (kLayoutRow); a second row is placed by its y.
ElementDef text(const QString& name, const QString& band, double x, double y, double w, const QString& t,
                Align align = Align::Left, double size = 9, bool bold = false) {
    return textElement(name, band, x, y, w, kLayoutRow, t, align, size, bold);
}

// An empty text element whose value comes from `field` of `pipeline`.
ElementDef bound(const QString& name, const QString& band, double x, double y, double w, const QString& pipeline,
                 const QString& field) {
    ElementDef d = text(name, band, x, y, w, {});
    d.pipeline = pipeline;
    d.field = field;
    return d;
}

// A text element turned into a variable of `kind`; its text stays empty.
ElementDef variable(const QString& name, const QString& band, double x, double y, double w, VariableKind kind,
                    Align align = Align::Left) {
    ElementDef d = text(name, band, x, y, w, {}, align);
    d.kind = ElementKind::Variable;
    d.variable = kind;
    return d;
}

// A Sum variable over `field` of `pipeline`, always left-aligned. Its reset keeps the ElementDef
// default unless the caller changes it, as products does.
ElementDef sum(const QString& name, const QString& band, double x, double y, double w, const QString& pipeline,
               const QString& field) {
    ElementDef d = variable(name, band, x, y, w, VariableKind::Sum, Align::Left);
    d.pipeline = pipeline;
    d.field = field;
    return d;
}

ElementDef rule(const QString& name, const QString& band, double y, double w) {
    ElementDef d;
    d.name = name;
    d.kind = ElementKind::Line;
    d.band = band;
    d.y = y;
    d.w = w;
    d.h = 0.02;
    return d;
}

// Landscape takes the paper height across, so the sizes are held as portrait width and height.
// Example: a paper 11 high in landscape with 0.25 margins gives 11 - 0.25 - 0.25 = 10.5.
double printableWidth(const report::PageSetup& p) {
    const double across = p.orientation == Orientation::Landscape ? p.paperHeight : p.paperWidth;
    return across - p.marginLeft - p.marginRight;
}

// Every layout except the bill export starts from these settings. dailyLog replaces the margins
// afterwards, so the margins it sets must come after this call.
void setPaper(Report& r, Paper paper, Orientation orientation) {
    r.pageSetup().setPaper(paper);
    r.pageSetup().orientation = orientation;
    r.pageSetup().setMargins(0.25, 0.25, 0.25, 0.25);
    r.pageSetup().documentName = QStringLiteral("Report");
}

// Date at the top left, page n of m at the top right, company and title centred, the period
// below them.
void addFurniture(Report& r, const QString& prefix, const QString& company, const QString& title, const QString& from,
                  const QString& to, double width) {
    // Element names are `prefix` plus a fixed suffix, except company, from and to. Those names are
    // passed in, and their texts stay empty until applyHeadings. With width 10.5 the page number
    // spans 9.0 to 10.5 and the centred texts span 1.5 to 9.0.
    const QString band = QString::fromLatin1(kPageHeader);
    r.addElement(variable(prefix + QStringLiteral("Date"), band, 0, 0, 1.5, VariableKind::PrintDate));
    r.addElement(
        variable(prefix + QStringLiteral("Page"), band, width - 1.5, 0, 1.5, VariableKind::PageNofM, Align::Right));
    r.addElement(text(company, band, 1.5, 0, width - 3.0, {}, Align::Center, 12, true));
    r.addElement(text(prefix + QStringLiteral("RptName"), band, 1.5, 0.22, width - 3.0, title, Align::Center, 11));
    // Only `from` is checked; a layout without a period passes both empty. The period is laid
    // round the centre. For width 10.5 (mid 5.25), `from` spans 3.65 to 4.95 right-aligned, "to"
    // spans 5.0 to 5.5, and `to` starts at 5.55.
    if (!from.isEmpty()) {
        const double mid = width / 2;
        r.addElement(text(from, band, mid - 1.6, 0.42, 1.3, {}, Align::Right));
        r.addElement(
            text(prefix + QStringLiteral("Hto"), band, mid - 0.25, 0.42, 0.5, QStringLiteral("to"), Align::Center));
        r.addElement(text(to, band, mid + 0.3, 0.42, 1.3, {}));
    }
}

// The lines of the current bill, and for a bill without lines one blank line (every field
// empty): walked inside the bills, it prints every bill of the period, with or without lines.
class LinesOfEveryBill : public report::DatasetPipeline {
public:
    using DatasetPipeline::DatasetPipeline;

protected:
    // The result of the base call is dropped and true is returned regardless. So under its master,
    // the lines pipeline never reports a bill as having no first record.
    bool sourceFirst() override {
        DatasetPipeline::sourceFirst();  // on the first line, or on none (a blank line)
        return true;
    }
};

// How the bills' lines are walked: only the lines there are (a bill without lines is left out),
// or a blank line for a bill without lines.
enum class BillLines { AsStored, BlankWhenNone };

// Every layout gets all of these pipelines, used or not, so any column may bind to any of them by
// its pipe:: name.
void addPipelines(Report& r, TDM& dm, BillLines billLines) {
    using report::DatasetPipeline;
    using report::Pipeline;
    r.addPipeline(std::make_unique<DatasetPipeline>(pipe::kByDate, dm.dbbolhbydate));
    // Only the lines pipeline varies: BlankWhenNone swaps in LinesOfEveryBill. The explicit
    // unique_ptr<Pipeline> gives both branches of the conditional one type.
    auto& lines = r.addPipeline(
        billLines == BillLines::BlankWhenNone
            ? std::unique_ptr<Pipeline>(std::make_unique<LinesOfEveryBill>(pipe::kLinesByDate, dm.dbboldbydate))
            : std::make_unique<DatasetPipeline>(pipe::kLinesByDate, dm.dbboldbydate));
    // The lines follow the bill that is current in the by-date pipeline. That is what lets the
    // daily log and the bill export walk lines while grouping and printing bill fields.
    lines.setMaster(&r.pipeline(pipe::kByDate));
    r.addPipeline(std::make_unique<DatasetPipeline>(pipe::kByConsignee, dm.dbbolhbycons));
    r.addPipeline(std::make_unique<DatasetPipeline>(pipe::kMainBills, dm.dbbolh));
    r.addPipeline(std::make_unique<DatasetPipeline>(pipe::kShipper, dm.dbctrl, Pipeline::Records::CurrentOnly));
    r.addPipeline(std::make_unique<DatasetPipeline>(pipe::kCaptions, dm.dblbls, Pipeline::Records::CurrentOnly));
    r.addPipeline(std::make_unique<report::QueryPipeline>(pipe::kProductivity, dm.dbbolquery));
    r.addPipeline(std::make_unique<DatasetPipeline>(pipe::kLotLines, dm.dbboldlots));
    r.addPipeline(std::make_unique<DatasetPipeline>(pipe::kLotHeaders, dm.dbbolhlots, Pipeline::Records::CurrentOnly));
    r.addPipeline(std::make_unique<report::QueryPipeline>(pipe::kProducts, dm.dbbolhlotsqry));
}

// The pipelines are attached before the caller adds bands and elements. Only dailyLog asks for
// BlankWhenNone.
std::unique_ptr<Report> newReport(const QString& name, TDM& dm, BillLines billLines = BillLines::AsStored) {
    auto r = std::make_unique<Report>(name);
    addPipelines(*r, dm, billLines);
    return r;
}

// The paper is set first because the width read from it sizes every column and furniture element.
// The bands come before the elements that name them.
std::unique_ptr<Report> buildTabular(const Tabular& t, TDM& dm) {
    auto r = newReport(t.name, dm);
    setPaper(*r, t.paper, t.orientation);
    const double width = printableWidth(r->pageSetup());
    r->addBand(BandKind::PageHeader, kPageHeader, kHeaderHeight);
    r->addBand(BandKind::Detail, kLayoutDetail, kLayoutRow);
    // With totals, the footer is 0.3 high to hold its rule at 0 and its row at 0.05.
    r->addBand(BandKind::PageFooter, kPageFooter, t.totals.label.isEmpty() ? 0.05 : 0.3);
    r->setDataPipeline(t.data);
    // The group's header and footer bands get no elements here. products adds a second group of
    // its own after the build.
    if (!t.groupField.isEmpty()) {
        report::GroupDef g;
        g.name = QStringLiteral("ppGroup1");
        g.pipeline = t.data;
        g.field = t.groupField;
        g.headerBand = QStringLiteral("ppGroupHeaderBand1");
        g.footerBand = QStringLiteral("ppGroupFooterBand1");
        g.newPage = t.groupNewPage;
        g.keepTogether = t.groupKeepTogether;
        r->addGroup(g);
    }
    addFurniture(*r, t.prefix, t.company, t.title, t.from, t.to, width);

    // Column widths follow the weights. Example: the daily manifest's weights sum to 10.0, so on a
    // width of 10.5 its 0.8 BOL# column is 0.84 wide. Its elements are 0.79 wide (a 0.05 gap), and
    // the next column starts at 0.84.
    double weights = 0;
    for (const Column& c : t.columns) weights += c.weight;
    double x = 0;
    // Left edge of each column, keyed by field, used to place the footer sums. A field used twice
    // keeps its last column. A summed field that no column has gets 0.
    QMap<QString, double> columnX;
    // A 1-based column number used in the default names, e.g. rpt1Caption3 and rpt1Field3 for the
    // daily manifest's third column. products relies on pp11Field4 being its QTY column.
    int n = 0;
    for (const Column& c : t.columns) {
        const double w = width * c.weight / weights;
        ++n;
        const QString captionName =
            c.captionName.isEmpty() ? QStringLiteral("%1Caption%2").arg(t.prefix).arg(n) : c.captionName;
        ElementDef caption = text(captionName, kPageHeader, x, kCaptionTop, w - 0.05, c.caption, Align::Left, 9, true);
        caption.shrinkToFit = true;  // a renamed caption stays over its column
        r->addElement(caption);
        const QString fieldName =
            c.fieldName.isEmpty() ? QStringLiteral("%1Field%2").arg(t.prefix).arg(n) : c.fieldName;
        // A Variable column, such as shipping report 2's report date, ignores pipeline and field.
        ElementDef d = c.kind == ElementKind::Variable ? variable(fieldName, kLayoutDetail, x, 0, w - 0.05, c.variable)
                                                       : bound(fieldName, kLayoutDetail, x, 0, w - 0.05, c.pipeline, c.field);
        d.shrinkToFit = true;  // a long value stays inside its column
        r->addElement(d);
        columnX.insert(c.field, x);
        x += w;
    }
    // Spans the full width at 0.95 - 0.04 = 0.91, just under the captions, which end at 0.9.
    r->addElement(rule(t.prefix + QStringLiteral("CaptionRule"), kPageHeader, kHeaderHeight - 0.04, width));
    if (!t.totals.label.isEmpty()) {
        r->addElement(rule(t.prefix + QStringLiteral("TotalsRule"), kPageFooter, 0, width));
        r->addElement(
            text(t.prefix + QStringLiteral("Totals"), kPageFooter, 0, 0.05, 1.0, t.totals.label, Align::Left, 9, true));
        // The count takes x 1.0, right after the 1.0-wide label.
        if (t.totals.count) {
            ElementDef count =
                variable(t.prefix + QStringLiteral("Count"), kPageFooter, 1.0, 0.05, 1.0, VariableKind::Count);
            r->addElement(count);
        }
        // Each sum sits at its column's left edge and is 1.2 wide, whatever the column's width.
        // Example: the daily manifest's HTotalPcs is its sixth column, so on width 10.5 it sits at
        // (0.8+0.9+2.5+2.2+1.5)/10 × 10.5 = 8.295.
        for (const QString& f : t.totals.fields)
            r->addElement(sum(t.prefix + QStringLiteral("Sum") + f, kPageFooter, columnX.value(f), 0.05, 1.2,
                              t.totals.pipeline, f));
    }
    return r;
}

// ---- the layouts ----

std::unique_ptr<Report> dailyManifest(TDM& dm) {
    // Bills by date with a new page for each date (grouped on HDate), and pieces and weight summed
    // in the page footer.
    const QString p = pipe::kByDate;
    Tabular t{.name = "ppDailyManifest",
              .title = "Daily Manifest - ",
              .data = p,
              .prefix = "rpt1",
              .company = "rpt1CoName",
              .from = "rpt1from",
              .to = "rpt1To",
              .columns = {{"BOL#", p, "HBOLNO", 0.8},
                          {"Date", p, "HDate", 0.9},
                          {"Consignee", p, "HConsignedto", 2.5},
                          {"Carrier", p, "HCarrierName", 2.2},
                          {"Pro#", p, "HPRO", 1.5},
                          {"Total Pcs", p, "HTotalPcs", 1.0},
                          {"Total Weight", p, "HTotalWeight", 1.1}},
              .groupField = "HDate",
              .groupNewPage = true,
              .totals = {"Totals:", p, {"HTotalPcs", "HTotalWeight"}}};
    return buildTabular(t, dm);
}

std::unique_ptr<Report> consigneeManifest(TDM& dm) {
    // The same frame as the daily manifest, but over bills by consignee with a page per consignee.
    // Cust Order# is renameable as ppLabel23, which applyHeadings fills only for this code.
    const QString p = pipe::kByConsignee;
    Tabular t{.name = "ppConsigneeManifest",
              .title = "Consignee Manifest - ",
              .data = p,
              .prefix = "rpt2",
              .company = "rpt2CoName",
              .from = "rpt2from",
              .to = "rpt2To",
              .columns = {{"BOL#", p, "HBOLNO", 0.8},
                          {"Date", p, "HDate", 0.9},
                          {"Consignee", p, "HConsignedto", 2.5},
                          {"Carrier", p, "HCarrierName", 2.2},
                          {"Pro#", p, "HPRO", 1.5},
                          {"Cust Order#", p, "HCustOrderNo", 1.5, "ppLabel23"},
                          {"Total Weight", p, "HTotalWeight", 1.1}},
              .groupField = "HConsignedto",
              .groupNewPage = true,
              .totals = {"Totals:", p, {"HTotalWeight"}}};
    return buildTabular(t, dm);
}

std::unique_ptr<Report> bolReport(TDM& dm) {
    // No group and no totals: a plain list of the main bills, with two renameable order captions,
    // ppLabel5 and ppLabel9.
    const QString p = pipe::kMainBills;
    Tabular t{.name = "ppBolReport",
              .title = "BOL Report - ",
              .data = p,
              .prefix = "rpt3",
              .company = "rpt3CoName",
              .from = "rpt3from",
              .to = "rpt3to",
              .columns = {{"BOL#", p, "HBOLNO", 0.8},
                          {"Date", p, "HDate", 0.9},
                          {"Consignee", p, "HConsignedto", 2.4},
                          {"Carrier", p, "HCarrierName", 2.0},
                          {"Pro#", p, "HPRO", 1.4},
                          {"Cust Order#", p, "HCustOrderNo", 1.4, "ppLabel5"},
                          {"Our Order#", p, "HOurOrderNo", 1.4, "ppLabel9"}}};
    return buildTabular(t, dm);
}

std::unique_ptr<Report> shippingReport(TDM& dm) {
    // Legal paper in landscape for fifteen columns. The Shipper column reads CoName from the
    // shipper pipeline under the name rpt4ShipperName, and Accnt is renameable as ppLabel48.
    const QString p = pipe::kMainBills;
    Tabular t{.name = "ppshipperprint",
              .title = "Shipping report - ",
              .paper = Paper::Legal,
              .data = p,
              .prefix = "rpt4",
              .company = "rpt4Coname",
              .from = "rpt4from",
              .to = "rpt4to",
              .columns = {{"Carrier", p, "HCarrierName", 1.4},
                          {"SCAC", p, "HSCAC", 0.5},
                          {"BOL#", p, "HBOLNO", 0.6},
                          {"Date", p, "HDate", 0.8},
                          {"Shipper", pipe::kShipper, "CoName", 1.4, {}, "rpt4ShipperName"},
                          {"Pro#", p, "HPRO", 0.9},
                          {"Consignee", p, "HConsignedto", 1.4},
                          {"Address", p, "HConsAddress1", 1.3},
                          {"Address2", p, "HConsAddress2", 1.1},
                          {"Phone #", p, "HConsPhone", 0.9},
                          {"Accnt", p, "HDept", 0.6, "ppLabel48"},
                          {"Frt Chg.", p, "Hprepaid", 0.7},
                          {"Charge", p, "HChargesAdv", 0.6},
                          {"Pkgs.", p, "HTotalPcs", 0.5},
                          {"Weight", p, "HTotalWeight", 0.6}}};
    return buildTabular(t, dm);
}

std::unique_ptr<Report> shippingReport2(TDM& dm) {
    // The company element is spelt rpt4ACoName while the other names use rpt4a. applyHeadings and
    // shipping2HeaderItems use the same spelling, so all three must change together.
    const QString p = pipe::kMainBills;
    Tabular t{
        .name = "ppShipper2print",
        .title = "Shipping report - ",
        .paper = Paper::Legal,
        .data = p,
        .prefix = "rpt4a",
        .company = "rpt4ACoName",
        .from = "rpt4afrom",
        .to = "rpt4ato",
        .columns = {
            {"Report Date", {}, {}, 1.2, {}, "rpt4aReportDate", ElementKind::Variable, VariableKind::PrintDateTime},
            {"Carrier", p, "HCarrierName", 1.2},
            {"BOL#", p, "HBOLNO", 0.6},
            {"Our Order No", p, "HOurOrderNo", 0.9, "rpt4aHOurOrderNo"},
            {"Customer Order No", p, "HCustOrderNo", 0.9, "rpt4aHCustomerOrderNo"},
            {"Date", p, "HDate", 0.8},
            {"Shipper", pipe::kShipper, "CoName", 1.2, {}, "rpt4aShipperName"},
            {"Pro#", p, "HPRO", 0.8},
            {"Consignee", p, "HConsignedto", 1.2},
            {"Address", p, "HConsAddress1", 1.1},
            {"Address2", p, "HConsAddress2", 1.0},
            {"Frt Chg.", p, "Hprepaid", 0.6},
            {"Charge", p, "HChargesAdv", 0.6},
            {"Pkgs.", p, "HTotalPcs", 0.5},
            {"Weight", p, "HTotalWeight", 0.6}}};
    return buildTabular(t, dm);
}

std::unique_ptr<Report> carrierDaily(TDM& dm) {
    // A hand-placed portrait layout grouped by HDate with a page per date. It has furniture under
    // prefix pp5, a carrier line under the title, and a footer with the driver's signature, the
    // piece total, the shipper block and the carrier.
    const QString p = pipe::kByDate;
    auto r = newReport(QStringLiteral("ppCustomDaily"), dm);
    setPaper(*r, Paper::Letter, Orientation::Portrait);
    const double width = printableWidth(r->pageSetup());
    // Detail rows are 0.5 high: the column row at 0, special instructions at 0.22 and a rule at
    // 0.46.
    r->addBand(BandKind::PageHeader, kPageHeader, 1.15);
    r->addBand(BandKind::Detail, kLayoutDetail, 0.5);
    r->addBand(BandKind::PageFooter, kPageFooter, 1.75);
    r->setDataPipeline(p);
    report::GroupDef g{.name = "ppGroup1",
                       .pipeline = p,
                       .field = "HDate",
                       .headerBand = "ppGroupHeaderBand1",
                       .footerBand = "ppGroupFooterBand1",
                       .newPage = true};
    r->addGroup(g);
    addFurniture(*r, QStringLiteral("pp5"), QStringLiteral("pp5companyname"), QStringLiteral("Daily Manifest - "),
                 QStringLiteral("pp5from"), QStringLiteral("pp5to"), width);
    r->addElement(text("pp5for", kPageHeader, 1.5, 0.62, width - 3.0, {}, Align::Center, 10, true));
    struct Col {
        const char* caption;
        const char* field;
        double x;
        double w;
    };
    // Fixed x and w rather than weights; the rightmost column ends at 7.95. The first entry has no
    // caption text and no field, and it reserves 0 to 0.35 for the bill number.
    const Col cols[] = {{"", "", 0, 0.35},
                        {"Consignee/Comments", "HConsignedto", 0.4, 2.6},
                        {"BOL#", "HBOLNO", 3.05, 0.8},
                        {"Invoice#", "HPRO", 3.9, 1.2},
                        {"COD", "HCODAmt", 5.15, 0.8},
                        {"Terms", "HCODName", 6.0, 1.2},
                        {"Pcs", "HTotalPcs", 7.25, 0.7}};
    int n = 0;
    for (const Col& c : cols) {
        ++n;
        r->addElement(text(QStringLiteral("pp5Caption%1").arg(n), kPageHeader, c.x, 0.9, c.w,
                           QString::fromLatin1(c.caption), Align::Left, 9, true));
        // An empty field adds only the empty caption; the bill-number variable below fills that
        // column.
        if (*c.field) {
            ElementDef d =
                bound(QStringLiteral("pp5Field%1").arg(n), kLayoutDetail, c.x, 0, c.w, p, QString::fromLatin1(c.field));
            d.shrinkToFit = true;  // a long value stays inside its column
            r->addElement(d);
        }
    }
    // The running number of the bill over the whole report.
    r->addElement(variable("pp5BillNo", kLayoutDetail, 0, 0, 0.35, VariableKind::RecordNumber));
    // The special instructions run from 0.4 to the full width, below the column row.
    r->addElement(bound("pp5SpecIns", kLayoutDetail, 0.4, 0.22, width - 0.4, p, "HSpecIns"));
    r->addElement(rule("pp5Rule", kLayoutDetail, 0.46, width));
    r->addElement(rule("pp5CaptionRule", kPageHeader, 1.11, width));

    const QString f = kPageFooter;
    r->addElement(text("pp5Signature", f, 0, 0.1, 4.5, "Drivers Signature: ________________________________"));
    r->addElement(text("pp5Totals", f, 6.0, 0.1, 0.9, "Totals:", Align::Left, 9, true));
    r->addElement(sum("pp5SumPcs", f, 7.25, 0.1, 0.7, p, "HTotalPcs"));
    r->addElement(text("pp5ShipperCaption", f, 0, 0.45, 0.8, "Shipper:", Align::Left, 9, true));
    const char* shipper[] = {"pp5shipname", "pp5shipadd1", "pp5shipadd2", "pp5shipadd3", "pp5shipphone"};
    // Five shipper lines at 0.45, 0.65, …, 1.25, inside the 1.75-high footer. applyHeadings fills
    // them from shipperBlock in the same order.
    for (int i = 0; i < 5; ++i) r->addElement(text(shipper[i], f, 0.85, 0.45 + 0.2 * i, 3.0, {}));
    r->addElement(text("pp5CarrierCaption", f, 4.2, 0.45, 0.8, "Carrier:", Align::Left, 9, true));
    r->addElement(text("pp5carrname", f, 5.05, 0.45, 2.9, {}));
    r->addElement(text("pp5carrphone", f, 5.05, 0.65, 2.9, {}));
    return r;
}

std::unique_ptr<Report> dailyLog(TDM& dm) {
    const QString h = pipe::kByDate;
    const QString l = pipe::kLinesByDate;
    // The bills are the report's records: each prints with its lines, a bill without lines on one
    // row of its own, and each counts once in the totals.
    auto r = newReport(QStringLiteral("ppDailyLog"), dm, BillLines::BlankWhenNone);
    setPaper(*r, Paper::Letter, Orientation::Landscape);
    r->pageSetup().setMargins(0.25, 0.1, 0.25, 0.1);
    const double width = printableWidth(r->pageSetup());
    // The headings and column captions sit in a 1.0-high title band, with the captions at 0.75.
    r->addBand(BandKind::Title, kTitleBand, 1.0);
    r->addBand(BandKind::Detail, kLayoutDetail, kLayoutRow);
    r->addBand(BandKind::PageFooter, kPageFooter, 0.3);
    // The report walks lines, not bills. Under the by-date master with BlankWhenNone, a bill with
    // three lines gives three rows and a bill with none gives one row of empty line fields.
    r->setDataPipeline(l);
    // The group is kept together, and its 0.06-high footer holds only the rule between bills.
    report::GroupDef g{.name = "ppGroup1",
                       .pipeline = h,
                       .field = "HBOLNO",
                       .headerBand = "ppGroupHeaderBand1",
                       .footerBand = "ppGroupFooterBand1",
                       .footerHeight = 0.06,
                       .keepTogether = true};
    report::Group& group = r->addGroup(g);
    report::Report* raw = r.get();
    // A bill is its number and its shipper: equal numbers of two shippers are two bills.
    group.setBreakKey([raw, h] {
        return QVariant(raw->fieldValue(h, QStringLiteral("HBOLNO")).toString() + QLatin1Char('/') +
                        raw->fieldValue(h, QStringLiteral("HShipperNo")).toString());
    });
    const QString t = kTitleBand;
    r->addElement(text("ppDailyShipperName", t, 0, 0, 4.0, {}, Align::Left, 12, true));
    r->addElement(text("ppDailyDateCaption", t, 4.5, 0, 0.6, "DATE", Align::Left, 10, true));
    r->addElement(text("ppDailyDate", t, 5.1, 0, 1.2, {}));
    r->addElement(text("ppDailyTitle", t, 0, 0.3, 2.2, "DAILY SHIPPING LOG", Align::Left, 11, true));
    r->addElement(text("ppDailyFrom", t, 2.3, 0.3, 1.0, {}));
    r->addElement(text("ppDailyHto", t, 3.35, 0.3, 0.3, "to"));
    r->addElement(text("ppDailyTo", t, 3.7, 0.3, 1.0, {}));
    struct Col {
        const char* caption;
        const char* captionName;
        const char* pipeline;
        const char* field;
        const char* fieldName;
        double x;
        double w;
    };
    const char* hp = pipe::kByDate;
    const char* lp = pipe::kLinesByDate;
    // PRO# and Trailer# share x 5.7 and width 1.0; applyHeadings shows one pair at a time. An
    // empty captionName or fieldName gives the default name ppDailyCaptionN or ppDailyFieldN.
    const Col cols[] = {{"CONSIGNEE", "", hp, "HConsignedto", "", 0, 1.9},
                        {"Cust Order#", "ppDailyCustOrder", hp, "HCustOrderNo", "", 1.95, 1.05},
                        {"Our Order#", "ppDailyOurOrder", hp, "HOurOrderNo", "", 3.05, 1.05},
                        {"CARRIER", "", hp, "HCarrierName", "", 4.15, 1.5},
                        {"PRO#", "ppProHeading", hp, "HPRO", "ppDBProno", 5.7, 1.0},
                        {"Trailer#", "ppDBTrailerHeading", hp, "HTrailerNo", "ppdbtrailerno", 5.7, 1.0},
                        {"DESCRIPTION", "", lp, "DDesc", "", 6.75, 1.7},
                        {"QTY", "", lp, "DQty", "", 8.5, 0.5},
                        {"WEIGHT", "", lp, "DWeight", "", 9.05, 0.6},
                        {"DATE", "", hp, "HDate", "", 9.7, 0.7},
                        {"BOL#", "", hp, "HBOLNO", "", 10.45, 0.5}};
    int n = 0;
    for (const Col& c : cols) {
        ++n;
        const QString cn =
            *c.captionName ? QString::fromLatin1(c.captionName) : QStringLiteral("ppDailyCaption%1").arg(n);
        const QString fn = *c.fieldName ? QString::fromLatin1(c.fieldName) : QStringLiteral("ppDailyField%1").arg(n);
        r->addElement(text(cn, t, c.x, 0.75, c.w, QString::fromLatin1(c.caption), Align::Left, 8, true));
        ElementDef d = bound(fn, kLayoutDetail, c.x, 0, c.w, QString::fromLatin1(c.pipeline), QString::fromLatin1(c.field));
        d.font.size = 8;
        d.shrinkToFit = true;  // a long value stays inside its column
        r->addElement(d);
    }
    // Hidden here, so a daily log built without applyHeadings shows PRO#.
    r->element("ppDBTrailerHeading").hide();
    r->element("ppdbtrailerno").hide();
    r->addElement(rule("ppDailyBillRule", "ppGroupFooterBand1", 0.02, width));
    r->addElement(text("ppDailyTotal", kPageFooter, 6.75, 0.05, 1.0, "TOTAL:", Align::Left, 9, true));
    // The totals sum the bill pipeline's HTotalPcs and HTotalWeight under the QTY and WEIGHT
    // columns (x 8.5 and 9.05), not the lines' DQty and DWeight.
    r->addElement(sum("ppDailySumPcs", kPageFooter, 8.5, 0.05, 0.5, h, "HTotalPcs"));
    r->addElement(sum("ppDailySumWeight", kPageFooter, 9.05, 0.05, 0.6, h, "HTotalWeight"));
    return r;
}

// Built for the Excel device: a 20-high custom page, one caption row in a 0.25 title band, and a
// row per bill line with the bill's own fields beside each line. There is no page header, page
// footer or totals.
std::unique_ptr<Report> billExport(TDM& dm) {
    const QString h = pipe::kByDate;
    const QString l = pipe::kLinesByDate;
    auto r = newReport(QStringLiteral("ppDelExcel"), dm);
    r->pageSetup().setCustomSize(8.5, 20);
    r->pageSetup().orientation = Orientation::Landscape;
    r->pageSetup().setMargins(0.25, 0.1, 0.25, 0.1);
    r->setDevice(report::Device::ExcelFile);
    r->addBand(BandKind::Title, kTitleBand, 0.25);
    r->addBand(BandKind::Detail, kLayoutDetail, kLayoutRow);
    r->setDataPipeline(l);
    report::GroupDef g{.name = "ppGroup1",
                       .pipeline = h,
                       .field = "HBOLNO",
                       .headerBand = "ppGroupHeaderBand1",
                       .footerBand = "ppGroupFooterBand1"};
    report::Report* raw = r.get();
    // The same bill key as the daily log, without keepTogether. The lines are walked as stored, so
    // a bill without lines gets no row.
    r->addGroup(g).setBreakKey([raw, h] {
        return QVariant(raw->fieldValue(h, QStringLiteral("HBOLNO")).toString() + QLatin1Char('/') +
                        raw->fieldValue(h, QStringLiteral("HShipperNo")).toString());
    });
    struct Col {
        const char* caption;
        const char* captionName;
        bool line;
        const char* field;
        double w;
    };
    // `line` selects the lines pipeline; otherwise the bill pipeline is used. The three "Ship to
    // Address" captions share a text but get the distinct names pp8Caption5 to pp8Caption7.
    const Col cols[] = {{"Date", "", false, "HDate", 0.8},
                        {"BOL#", "", false, "HBOLNO", 0.6},
                        {"Carrier", "", false, "HCarrierName", 1.3},
                        {"Ship toName", "", false, "HConsignedto", 1.4},
                        {"Ship to Address", "", false, "HConsAddress1", 1.3},
                        {"Ship to Address", "", false, "HConsAddress2", 1.3},
                        {"Ship to Address", "", false, "HConsAddress3", 1.3},
                        {"Qty", "", true, "DQty", 0.5},
                        {"UM", "", true, "DUM", 0.45},
                        {"Qty", "", true, "DQty2", 0.5},
                        {"UM", "", true, "DUM2", 0.45},
                        {"Prod ID", "", true, "DProdID", 1.0},
                        {"Pkg Desc", "", true, "DDesc", 2.0},
                        {"Weight", "", true, "DWeight", 0.6},
                        {"Class", "", true, "DClass", 0.5},
                        {"Cust Order No", "ppLabel81", false, "HCustOrderNo", 1.1},
                        {"Our Order No.", "ppLabel82", false, "HOurOrderNo", 1.1},
                        {"PRO#", "", false, "HPRO", 1.0},
                        {"Dept", "", false, "HDept", 0.7},
                        {"Freight Charges.", "", false, "Hprepaid", 1.0}};
    // Columns are laid end to end by w: Date at 0, BOL# at 0.8, Carrier at 1.4. exportWorkbook
    // later turns these left edges into workbook columns.
    double x = 0;
    int n = 0;
    for (const Col& c : cols) {
        ++n;
        const QString cn = *c.captionName ? QString::fromLatin1(c.captionName) : QStringLiteral("pp8Caption%1").arg(n);
        r->addElement(text(cn, kTitleBand, x, 0, c.w - 0.05, QString::fromLatin1(c.caption), Align::Left, 8, true));
        ElementDef d = bound(QStringLiteral("pp8Field%1").arg(n), kLayoutDetail, x, 0, c.w - 0.05, c.line ? l : h,
                             QString::fromLatin1(c.field));
        d.font.size = 8;
        r->addElement(d);
        x += c.w;
    }
    return r;
}

// Over the productivity query, grouped by HShipperPer and kept together, with a record count
// beside the pieces and weight totals.
std::unique_ptr<Report> productivity(TDM& dm) {
    const QString p = pipe::kProductivity;
    Tabular t{.name = "ppshipperper",
              .title = "Shipper Per Productivity - ",
              .data = p,
              .prefix = "pp9",
              .company = "pp9companyname",
              .from = "pp9from",
              .to = "pp9to",
              .columns = {{"Shipper Per", p, "HShipperPer", 1.5},
                          {"BOL#", p, "HBOLNO", 0.8},
                          {"Date", p, "HDate", 0.9},
                          {"Consignee", p, "HConsignedto", 2.5},
                          {"Carrier", p, "HCarrierName", 2.2},
                          {"Total Pcs", p, "HTotalPcs", 1.0},
                          {"Total Weight", p, "HTotalWeight", 1.1}},
              .groupField = "HShipperPer",
              .groupKeepTogether = true,
              .totals = {"Totals:", p, {"HTotalPcs", "HTotalWeight"}, true}};
    return buildTabular(t, dm);
}

// Lot lines, with the date and consignee taken from the lot-header pipeline. No `from` is given,
// so addFurniture adds no period.
std::unique_ptr<Report> lots(TDM& dm) {
    const QString l = pipe::kLotLines;
    const QString h = pipe::kLotHeaders;
    Tabular t{.name = "ppLots",
              .title = "LOT REPORT",
              .data = l,
              .prefix = "pp10",
              .company = "ppreport10heading",
              .columns = {{"BOL#", l, "DBolNo", 0.8},
                          {"LOT#", l, "DMCFC", 1.0},
                          {"ITEM CD", l, "DProdID", 1.3},
                          {"DESCRIPTION", l, "DDesc", 3.0},
                          {"QTY", l, "DQty", 0.7},
                          {"DATE", h, "HDate", 0.9},
                          {"CONSIGNEE", h, "HConsignedto", 2.5}}};
    return buildTabular(t, dm);
}

// buildTabular adds no group here. The product group ppGroup5 is added afterwards, with a footer
// of its own that holds a quantity subtotal.
std::unique_ptr<Report> products(TDM& dm) {
    const QString p = pipe::kProducts;
    Tabular t{.name = "ppbyproductid",
              .title = "PRODUCT SHIPPED REPORT",
              .data = p,
              .prefix = "pp11",
              .company = "ppreport11heading",
              .columns = {{"BOL#", p, "dbolno", 0.8},
                          {"ITEM CD", p, "dprodid", 1.4},
                          {"DESCRIPTION", p, "ddesc", 3.0},
                          {"QTY", p, "dqty", 0.8},
                          {"DATE", p, "hdate", 0.9},
                          {"CONSIGNEE", p, "hconsignedto", 2.5}}};
    auto r = buildTabular(t, dm);
    report::GroupDef g{.name = "ppGroup5",
                       .pipeline = p,
                       .field = "dprodid",
                       .headerBand = "ppGroupHeaderBand5",
                       .footerBand = "ppGroupFooterBand5",
                       .footerHeight = 0.3,
                       .keepTogether = true};
    r->addGroup(g);
    // The QTY field is found by its default name, pp11Field4, for the fourth column; reordering
    // the columns above changes what this reads.
    const double qtyX = r->element("pp11Field4").left();
    r->addElement(
        text("pp11GroupTotals", "ppGroupFooterBand5", qtyX - 1.0, 0.05, 0.95, "Totals:", Align::Left, 9, true));
    ElementDef total = sum("pp11GroupSumQty", "ppGroupFooterBand5", qtyX, 0.05, 0.8, p, "dqty");
    // Reset by ppGroup5, so each product's footer sums only that product's rows.
    total.reset = report::Reset::Group;
    total.resetGroup = QStringLiteral("ppGroup5");
    r->addElement(total);
    return r;
}

}  // namespace

// The names must equal the ones the builders give their Report. An unknown code gives an empty
// string.
QString layoutName(const QString& c) {
    static const QMap<QString, QString> names{
        {code::kDailyManifest, "ppDailyManifest"}, {code::kConsigneeManifest, "ppConsigneeManifest"},
        {code::kBolReport, "ppBolReport"},         {code::kShipping, "ppshipperprint"},
        {code::kShipping2, "ppShipper2print"},     {code::kCarrierDaily, "ppCustomDaily"},
        {code::kDailyLog, "ppDailyLog"},           {code::kBillExport, "ppDelExcel"},
        {code::kProductivity, "ppshipperper"},     {code::kLots, "ppLots"},
        {code::kProducts, "ppbyproductid"}};
    return names.value(c);
}

// An unknown code leaves r empty, so the caller gets a null pointer.
std::unique_ptr<report::Report> buildLayout(const QString& c, TDM& dm) {
    std::unique_ptr<Report> r;
    if (c == code::kDailyManifest)
        r = dailyManifest(dm);
    else if (c == code::kConsigneeManifest)
        r = consigneeManifest(dm);
    else if (c == code::kBolReport)
        r = bolReport(dm);
    else if (c == code::kShipping)
        r = shippingReport(dm);
    else if (c == code::kShipping2)
        r = shippingReport2(dm);
    else if (c == code::kCarrierDaily)
        r = carrierDaily(dm);
    else if (c == code::kDailyLog)
        r = dailyLog(dm);
    else if (c == code::kBillExport)
        r = billExport(dm);
    else if (c == code::kProductivity)
        r = productivity(dm);
    else if (c == code::kLots)
        r = lots(dm);
    else if (c == code::kProducts)
        r = products(dm);
    return r;
}

// Call this after buildLayout with the same code. The company and period names of all layouts are
// tried on every report, and set skips those that are absent. The visibility and group changes use
// element() and group() directly, so they run only for codes whose layouts create those names.
void applyHeadings(Report& r, const QString& c, const Headings& h) {
    auto set = [&r](const char* name, const QString& value) {
        if (report::Element* e = r.findElement(QString::fromLatin1(name))) e->setText(value);
    };
    // Company labels and periods of every layout: only the present ones are filled.
    for (const char* n : {"rpt1CoName", "rpt2CoName", "rpt3CoName", "rpt4Coname", "rpt4ACoName", "pp5companyname",
                          "ppDailyShipperName", "pp9companyname", "ppreport10heading", "ppreport11heading"})
        set(n, h.company);
    for (const char* n :
         {"rpt1from", "rpt2from", "rpt3from", "rpt4from", "rpt4afrom", "pp5from", "ppDailyFrom", "pp9from"})
        set(n, h.from);
    for (const char* n : {"rpt1To", "rpt2To", "rpt3to", "rpt4to", "rpt4ato", "pp5to", "ppDailyTo", "pp9to"})
        set(n, h.to);
    if (c == code::kConsigneeManifest) set("ppLabel23", h.custOrderCaption);
    if (c == code::kBolReport) {
        set("ppLabel5", h.custOrderCaption);
        set("ppLabel9", h.ourOrderCaption);
    }
    if (c == code::kShipping) set("ppLabel48", h.deptCaption);
    if (c == code::kShipping2) {
        set("rpt4aHCustomerOrderNo", h.custOrderCaption);
        set("rpt4aHOurOrderNo", h.ourOrderCaption);
    }
    if (c == code::kBillExport) {
        set("ppLabel81", h.custOrderCaption);
        set("ppLabel82", h.ourOrderCaption);
    }
    if (c == code::kDailyLog) {
        set("ppDailyCustOrder", h.custOrderCaption);
        set("ppDailyOurOrder", h.ourOrderCaption);
        set("ppDBTrailerHeading", h.trailerCaption);
        set("ppDailyDate", h.firstBillDate);
        // When showTrailer is true, the Trailer# pair shows and the PRO# pair at the same x is
        // hidden; when false, the reverse.
        for (const char* n : {"ppDBTrailerHeading", "ppdbtrailerno"})
            r.element(QString::fromLatin1(n)).setVisible(h.showTrailer);
        for (const char* n : {"ppProHeading", "ppDBProno"})
            r.element(QString::fromLatin1(n)).setVisible(!h.showTrailer);
    }
    if (c == code::kCarrierDaily) {
        set("pp5for", h.carrierLine);
        const char* block[] = {"pp5shipname", "pp5shipadd1", "pp5shipadd2", "pp5shipadd3", "pp5shipphone"};
        // A shipperBlock with fewer than five lines gives empty strings (QStringList::value) for
        // the rest, clearing them.
        for (int i = 0; i < 5; ++i) set(block[i], h.shipperBlock.value(i));
        set("pp5carrname", h.carrierName);
        set("pp5carrphone", h.carrierPhone);
    }
    // An empty groupField keeps the dprodid break that products set.
    if (c == code::kProducts && !h.groupField.isEmpty())
        r.group(QStringLiteral("ppGroup5")).setBreakField(pipe::kProducts, h.groupField);
}

// Exactly the seven header names addFurniture produces for shipping report 2: prefix rpt4a,
// company rpt4ACoName, period rpt4afrom and rpt4ato.
const QStringList& shipping2HeaderItems() {
    static const QStringList items{"rpt4aDate", "rpt4ACoName", "rpt4aRptName", "rpt4afrom",
                                   "rpt4aHto",  "rpt4ato",     "rpt4aPage"};
    return items;
}

void exportWorkbook(Report& r, const QString& path) {
    // Columns: the left edges of the detail band's visible texts as designed, so that a column
    // stands even where no record fills it.
    QVector<double> columns;
    // Without a detail band, no columns are passed.
    const report::Band* detail = r.bandOf(BandKind::Detail);
    const double left = r.pageSetup().leftPoints();
    const report::Unit unit = r.pageSetup().unit;
    if (detail)
        for (report::Element* e : r.elementsOf(detail->name())) {
            if (!e->visible() || (e->kind() != ElementKind::Text && e->kind() != ElementKind::Variable)) continue;
            // Edges are made absolute in points and rounded to 0.1 so that near-equal edges merge.
            // Example: a left of 18 and an edge of 43.26 give round(612.6)/10 = 61.3.
            const double x = std::round((left + report::toPoints(e->left(), unit)) * 10) / 10;
            // Visible elements that share an edge give one column.
            if (!columns.contains(x)) columns.push_back(x);
        }
    // Sorted ascending because the elements come in insertion order, not by position.
    std::sort(columns.begin(), columns.end());
    r.exportXlsx(path, columns);
}

// Sets only the placement, text and font; the kind and all other fields keep their ElementDef
// defaults.
ElementDef textElement(const QString& name, const QString& band, double x, double y, double w, double h,
                       const QString& text, Align align, double size, bool bold) {
    ElementDef d;
    d.name = name;
    d.band = band;
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    d.text = text;
    d.align = align;
    d.font.size = size;
    d.font.bold = bold;
    return d;
}

}  // namespace ladex::reports
