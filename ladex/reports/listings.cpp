/*
 * Builds and runs the master-file listings. buildListing fills a ListingSpec (captions, fields,
 * pipeline name and detail height), and build turns it into a Letter-size report with a page
 * header and a detail band bound to one TDM dataset. runListing sets the consignee or description
 * index, builds the report, opens the listing datasets, fills the company label with the control
 * record's CoName and then previews, prints or hands the report to `deliver`. A guard object puts
 * back the bill-entry order whenever runListing leaves, even by exception. runCustomReports
 * recreates the report-designer tables when rbTable is missing and starts the custom report
 * program with the shipper number.
 */
#include "ladex/reports/listings.h"

#include "common/codes.h"
#include "common/tablerecreators.h"
#include "ladex/reports/reportlayouts.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/report/datasetpipeline.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace ladex::reports {

namespace {

using report::Align;
using report::BandKind;
using report::ElementDef;
using report::ElementKind;

constexpr char kHeader[] = "ppHeaderBand";
constexpr char kDetail[] = "ppDetailBand";
// Height of one text row, in the units of the 8.5 by 11 page, used for every label and to stack
// field rows: a detail band of four rows plus 0.08 is 0.80.
constexpr double kRow = 0.18;

// Every text element of a listing is one row high; callers only vary the position, width, text,
// alignment, size and weight.
ElementDef label(const QString& name, const QString& band, double x, double y, double w, const QString& text,
                 Align align = Align::Left, double size = 9, bool bold = false) {
    return textElement(name, band, x, y, w, kRow, text, align, size, bold);
}

// A layout with the page furniture: date at the top left, page n of m at the top right, the
// company label and the title centred, the column captions below.
struct ListingSpec {
    QString name;
    QString title;
    QString company;
    report::Orientation orientation;
    QString pipeline;
    double detailHeight;
    // A column caption in the page header; its name is numbered by its place in the list.
    struct Caption {
        QString text;
        double x;
        double w;
        int row = 1;  // 0: a heading over the captions of row 1 below it
    };
    QVector<Caption> captions;
    // A detail-band element that reads `field` from the listing's pipeline; y is a multiple of
    // kRow when a record takes several lines.
    struct Field {
        QString field;
        double x;
        double y;
        double w;
    };
    QVector<Field> fields;
};

// Lays out the header (date, page n of m, company, title, captions, rule) and the detail fields,
// then binds the report to `ds` through a pipeline named s.pipeline.
std::unique_ptr<report::Report> build(const ListingSpec& s, tables::Dataset& ds) {
    auto r = std::make_unique<report::Report>(s.name);
    r->pageSetup().setPaper(report::Paper::Letter);
    r->pageSetup().orientation = s.orientation;
    r->pageSetup().setMargins(0.25, 0.25, 0.25, 0.25);
    // Printable width is the paper width less the two 0.25 margins: 8.0 in portrait, 10.5 in
    // landscape.
    const double width = (s.orientation == report::Orientation::Landscape ? 11.0 : 8.5) - 0.5;
    // Captions stand on one row, under the headings of row 0 when there are any.
    const bool headings = std::any_of(s.captions.begin(), s.captions.end(), [](const auto& c) { return c.row == 0; });
    // The date, company and title rows take 0 to about 0.4, so captions start at 0.55; with row-0
    // headings they drop one row to 0.73 and the headings take 0.55. The header band is then 0.80
    // or 0.98 high.
    const double captionTop = headings ? 0.55 + kRow : 0.55;
    r->addBand(BandKind::PageHeader, kHeader, captionTop + 0.25);
    r->addBand(BandKind::Detail, kDetail, s.detailHeight);
    ElementDef date = label(s.name + QStringLiteral("Date"), kHeader, 0, 0, 1.5, {});
    date.kind = ElementKind::Variable;
    date.variable = report::VariableKind::PrintDate;
    r->addElement(date);
    // Right-aligned in the last 1.5 of the width: at x 6.5 in portrait, 9.0 in landscape.
    ElementDef page = label(s.name + QStringLiteral("Page"), kHeader, width - 1.5, 0, 1.5, {}, Align::Right);
    page.kind = ElementKind::Variable;
    page.variable = report::VariableKind::PageNofM;
    r->addElement(page);
    // Named by s.company and left empty here; runListing finds it by that name and writes the
    // shipper's company name into it.
    r->addElement(label(s.company, kHeader, 1.5, 0, width - 3.0, {}, Align::Center, 12, true));
    r->addElement(label(s.name + QStringLiteral("Title"), kHeader, 1.5, 0.22, width - 3.0, s.title, Align::Center, 11));
    // Captions are named ppCarrierReportCaption1, Caption2 and so on, in list order.
    int n = 0;
    for (const auto& c : s.captions)
        r->addElement(label(s.name + QStringLiteral("Caption%1").arg(++n), kHeader, c.x,
                            c.row == 0 ? captionTop - kRow : captionTop, c.w, c.text, Align::Left, 9, true));
    // A full-width rule 0.21 below the caption row, still inside the header band, which ends 0.25
    // below it.
    ElementDef line;
    line.name = s.name + QStringLiteral("Rule");
    line.kind = ElementKind::Line;
    line.band = kHeader;
    line.y = captionTop + 0.21;
    line.w = width;
    line.h = 0.02;
    r->addElement(line);
    n = 0;
    for (const auto& f : s.fields) {
        // Fields are numbered Field1, Field2 and so on, like the captions.
        ElementDef d = label(s.name + QStringLiteral("Field%1").arg(++n), kDetail, f.x, f.y, f.w, {});
        d.shrinkToFit = true;  // a long value stays inside its column
        d.pipeline = s.pipeline;
        d.field = f.field;
        r->addElement(d);
    }
    // Each field names the same pipeline, so every detail row prints the dataset's current record.
    r->addPipeline(std::make_unique<report::DatasetPipeline>(s.pipeline, ds));
    r->setDataPipeline(s.pipeline);
    return r;
}

// An empty tag, or the index already in use, leaves the dataset as it is, so no index change
// happens without need.
void setOrder(tables::Dataset& ds, const QString& tag) {
    if (!tag.isEmpty() && ds.indexName() != tag) ds.setIndexName(tag);
}

}  // namespace

// Both consignee orders share one label name, and so do both description orders, because they
// share one layout.
QString listingCompanyLabel(Listing l) {
    switch (l) {
        case Listing::Carriers:
            return QStringLiteral("rptCarCoName");
        case Listing::ConsigneesByName:
        case Listing::ConsigneesById:
            return QStringLiteral("rptConsCoName");
        case Listing::DescriptionsByDesc:
        case Listing::DescriptionsByProdId:
            return QStringLiteral("rptDescCoName");
        case Listing::DeliverTo:
            return QStringLiteral("ppDeliverToCoName");
    }
    return {};
}

// Each case fills ListingSpec in field order: name, title, company label, orientation, pipeline,
// detail height, captions, fields. Both orders of a file give the same layout; the order comes
// from runListing's index tag.
std::unique_ptr<report::Report> buildListing(Listing l, TDM& dm) {
    using O = report::Orientation;
    switch (l) {
        case Listing::Carriers:
            // Carrier columns end at 6.6 + 1.4 = 8.0, the portrait width; the address takes rows 1
            // to 3 under the name.
            return build({"ppCarrierReport",
                          "Carrier Report",
                          listingCompanyLabel(l),
                          O::Portrait,
                          "ppdbCarrier",
                          4 * kRow + 0.08,
                          {{"Carriers", 0, 3.0},
                           {"SCAC", 3.1, 0.8},
                           {"Carrier#", 4.0, 1.1},
                           {"Phone#", 5.2, 1.4},
                           {"Fax#", 6.6, 1.4}},
                          {{"ACarrier", 0, 0, 3.0},
                           {"ASCAC", 3.1, 0, 0.8},
                           {"ACarrierNo", 4.0, 0, 1.1},
                           {"APhone", 5.2, 0, 1.4},
                           {"AFax", 6.6, 0, 1.4},
                           {"AAddress1", 0, kRow, 3.0},
                           {"AAddress2", 0, 2 * kRow, 3.0},
                           {"AAddress3", 0, 3 * kRow, 3.0}}},
                         dm.dbCarrier);
        case Listing::ConsigneesByName:
        case Listing::ConsigneesById:
            // The ID is on row 0 and the name and address on rows 1 to 4, beside the instructions
            // and carrier defaults.
            return build({"ppConsigneeReport",
                          "Consignee Report",
                          listingCompanyLabel(l),
                          O::Portrait,
                          "ppdbConsigned",
                          5 * kRow + 0.08,
                          {{"Consignee", 0, 3.0},
                           {"Default Special Instructions/Route", 3.1, 3.0},
                           {"Default Carrier/Prepaid", 6.2, 1.8}},
                          {{"BConsID", 0, 0, 3.0},
                           {"BConsigned", 0, kRow, 3.0},
                           {"BConsAdd1", 0, 2 * kRow, 3.0},
                           {"BConsAdd2", 0, 3 * kRow, 3.0},
                           {"BConsAdd3", 0, 4 * kRow, 3.0},
                           {"BSpecInst", 3.1, kRow, 3.0},
                           {"BRoute", 3.1, 2 * kRow, 3.0},
                           {"BDftCarrier", 6.2, kRow, 1.8},
                           {"BDftPrepaid", 6.2, 2 * kRow, 1.8}}},
                         dm.dbConsigned);
        case Listing::DescriptionsByDesc:
        case Listing::DescriptionsByProdId:
            // The "Default Values" caption is on row 0, a heading over the UM to SUB captions
            // below it, so this header is 0.98 high.
            return build({"ppDescReport",
                          "Description of Articles/Items Report",
                          listingCompanyLabel(l),
                          O::Portrait,
                          "ppDBDesc",
                          2 * kRow + 0.08,
                          {{"Item ID/Description", 0, 3.6},
                           {"Default Values", 3.7, 1.6, 0},
                           {"UM", 3.7, 0.5},
                           {"HM", 4.25, 0.4},
                           {"Class", 4.7, 0.6},
                           {"Weight", 5.35, 0.8},
                           {"NMFC", 6.2, 1.0},
                           {"SUB", 7.25, 0.5}},
                          {{"DProdId", 0, 0, 3.6},
                           {"DDesc", 0, kRow, 3.6},
                           {"DUM", 3.7, kRow, 0.5},
                           {"DHM", 4.25, kRow, 0.4},
                           {"DClass", 4.7, kRow, 0.6},
                           {"Dweight", 5.35, kRow, 0.8},
                           {"DCode", 6.2, kRow, 1.0},
                           {"DSub", 7.25, kRow, 0.5}}},
                         dm.dbDesc);
        case Listing::DeliverTo:
            // Landscape, with one row per record (0.22 high); the last column ends at 8.1 + 2.4 =
            // 10.5, the landscape width.
            return build({"rptDelivertoReport",
                          "Deliver-to File Listing",
                          listingCompanyLabel(l),
                          O::Landscape,
                          "ppDBDelto",
                          kRow + 0.04,
                          {{"Deliver to Name", 0, 3.0},
                           {"Address 1", 3.1, 2.4},
                           {"Address 2", 5.6, 2.4},
                           {"Address 3", 8.1, 2.4}},
                          {{"mdelname", 0, 0, 3.0},
                           {"mdeladd1", 3.1, 0, 2.4},
                           {"mdeladd2", 5.6, 0, 2.4},
                           {"mdeladd3", 8.1, 0, 2.4}}},
                         dm.dbdelto1);
    }
    return nullptr;
}

// A "no" consignee-ID search means entry by name and a "yes" means by ID; any other value gives
// "", which keeps the current order.
QString consigneeEntryOrder(const QString& consigneeIdSearch) {
    if (common::isNo(consigneeIdSearch)) return QStringLiteral("BCONSIGNED");
    if (common::isYes(consigneeIdSearch)) return QStringLiteral("BCONSID");
    return {};
}

// "Yes" always orders by product ID. "No" still orders by product ID when the system's product-ID
// switch is on, otherwise by description.
QString descriptionEntryOrder(const QString& productIdSearch, bool productIds) {
    if (common::isYes(productIdSearch)) return QStringLiteral("DPRODID");
    if (common::isNo(productIdSearch)) return productIds ? QStringLiteral("DPRODID") : QStringLiteral("DDESC");
    return {};
}

void runListing(Listing l, bool preview, TDM& dm, QWidget* parent,
                const std::function<void(report::Report&, bool)>& deliver) {
    // Only the consignee and description listings change an index; for the others `ordered` stays
    // null and the guard does nothing.
    tables::Dataset* ordered = nullptr;
    QString tag;
    switch (l) {
        case Listing::ConsigneesByName:
            ordered = &dm.dbConsigned, tag = QStringLiteral("BCONSIGNED");
            break;
        case Listing::ConsigneesById:
            ordered = &dm.dbConsigned, tag = QStringLiteral("BCONSID");
            break;
        case Listing::DescriptionsByDesc:
            ordered = &dm.dbDesc, tag = QStringLiteral("DDESC");
            break;
        case Listing::DescriptionsByProdId:
            ordered = &dm.dbDesc, tag = QStringLiteral("DPRODID");
            break;
        case Listing::Carriers:
        case Listing::DeliverTo:
            break;
    }
    // The order bill entry uses comes back however the printing ends.
    struct PutBack {
        TDM& dm;
        tables::Dataset* ordered;
        ~PutBack() {
            // The switches are read from the control record, so with it closed the order stays as
            // the listing left it.
            if (!ordered || !dm.dbctrl.isOpen()) return;
            // A destructor running during unwinding must not throw, so failures only log a
            // warning.
            try {
                if (ordered == &dm.dbConsigned)
                    setOrder(*ordered, consigneeEntryOrder(dm.dbctrl.asString(common::shipflag::kConsigneeIdSearch)));
                else
                    setOrder(*ordered,
                             descriptionEntryOrder(dm.dbctrl.asString(common::shipflag::kProductIdSearch),
                                                   dm.dbsys.isOpen() && dm.dbsys.asBool(common::sysflag::kProductIds)));
            } catch (const std::exception& e) {
                qWarning("The listing's order could not be put back: %s", e.what());
            }
        }
    } putBack{dm, ordered};
    // The index is set before building and opening, so the pipeline walks the records in the
    // listing's order.
    if (ordered) setOrder(*ordered, tag);
    std::unique_ptr<report::Report> r = buildListing(l, dm);
    // All four listing datasets are opened, not only the one this listing reads.
    for (tables::Dataset* ds : {&dm.dbCarrier, &dm.dbConsigned, &dm.dbDesc, &dm.dbdelto1})
        if (!ds->isOpen()) ds->open();
    // Found by the name from listingCompanyLabel; it stays empty when the control record is
    // closed.
    r->element(listingCompanyLabel(l))
        .setText(dm.dbctrl.isOpen() ? dm.dbctrl.asString(QStringLiteral("CoName")) : QString());
    if (deliver)
        deliver(*r, preview);
    else if (preview)
        r->preview(parent, true);
    else
        r->print(parent);
}

// The caller gets back whether the tables were created, whether the program started, and the
// launcher's error text.
CustomReportsResult runCustomReports(TDM& dm, const ProgramState& state, sys::Launcher& launcher) {
    CustomReportsResult result;
    if (!dm.AdsConnection1.tableExists(QStringLiteral("rbTable"))) {
        common::recreateReportTables(dm.AdsConnection1);
        result.tablesCreated = true;
    }
    // The open control record's shipper number wins over the one in the program state.
    const QString shipper = dm.dbctrl.isOpen() ? dm.dbctrl.asString(QStringLiteral("Cshpno")) : state.CurrentShipperNo;
    result.started = launcher.start(QString::fromLatin1(kCustomReportProgram), {shipper}, &result.error);
    return result;
}

}  // namespace ladex::reports
