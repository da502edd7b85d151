// The bill report over a seeded data folder: every bound element prints its field of the sample
// bill, the lines run on over pages with header and footer repeated, hazardous lines print bold,
// the placard caption follows the bill, the shipper's logo, the bar codes, the paper, and the PDF
// of a long bill as a user gets it (read back with poppler-utils and zbar-tools).
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "common/tablecreators.h"
#include "ladex/printing/ppbol.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/report/code39.h"
#include "platform/report/fontmap.h"
#include "platform/report/reporterror.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// Failures show texts as texts.
namespace {

using ladex::BolReport;
using report::PageItem;
using report::PageList;
using tables::Dataset;

// One field name with its value, used to fill a record through `write` or `addBill`.
struct FieldValue {
    const char* field;
    QVariant value;
};

// The sample bill: a distinct value in every header field the report prints.
const FieldValue kBillHeader[] = {
    {"HCarrierName", "ACE MOTOR FREIGHT"},
    {"HSCAC", "ACMF"},
    {"HCarrierNo", "CN5521"},
    {"HTrailerNo", "TRL-8834"},
    {"HSeal", "SEAL-2290"},
    {"HDate", QDate(2026, 3, 2)},
    {"HConsignedto", "HARBOR SUPPLY CO"},
    {"HConsAddress1", "12 DOCK ROAD"},
    {"HConsAddress2", "SUITE 4"},
    {"HConsAddress3", "PORTLAND, OR 97201"},
    {"HConsContact", "DANA REEVES"},
    {"HConsPhone", "503-555-0101"},
    {"HDeliveryAddress", "HARBOR WAREHOUSE 2"},
    {"HDelAddress1", "88 PIER STREET"},
    {"HDelAddress2", "GATE 7"},
    {"HDelAddress3", "VANCOUVER, WA 98660"},
    {"HDelContact", "LEE OKAFOR"},
    {"HDelPhone", "360-555-0199"},
    {"HSpecIns", "CALL BEFORE DELIVERY"},
    {"HRoute", "I-5 NORTH"},
    {"HBOLMessage", "HANDLE WITH CARE"},
    {"HCustOrderNo", "CO-31337"},
    {"HOurOrderNo", "OO-2718"},
    {"HShipperPer", "PAT SHIPLEY"},
    {"HPRO", "PRO778899"},
    {"HAgentPer", "SAM AGENT"},
    {"Hprepaid", "COLLECT"},
    {"H3rdPartyName", "THIRD PARTY LOGISTICS"},
    {"H3rdPartyAdd1", "1 BILLING WAY"},
    {"H3rdPartyAdd2", "FLOOR 9"},
    {"H3rdPartyAdd3", "DENVER, CO 80202"},
    {"HTotalPcs", 31.0},
    {"HTotalWeight", 1234.5},
    {"HTotalCharges", 17.4},
    {"HCODAmt", 250.75},
    {"HCODFee", 12.5},
    {"HCODName", "COD REMIT CO"},
    {"HCODAddress1", "5 CASH LANE"},
    {"HCODAddress2", "BOX 12"},
    {"HCODAddress3", "TULSA, OK 74103"},
    {"HDeclaredValue", 500.0},
    {"HDeclaredValuePer", "PER LB"},
    {"HChargesAdv", 15.25},
    {"HReceived", 99.95},
    {"HPlacardsReg1", "FLAMMABLE 3"},
    {"HPlacardsReg1UM", "UN 1203"},
    {"HPlacardsReg2", "CORROSIVE 8"},
    {"HPlacardsReg2UM", "UN 1760"},
    {"HPlacardsReg3", "TOXIC 6"},
    {"HPlacardsReg3UM", "UN 2810"},
    {"HPlacardsSupplied", "Y"},
    {"HDept", "SHIPPING"},
    {"HConsID", "HARB01"},
    {"HCadd1", "400 FREIGHT BLVD"},
    {"HCadd2", "DOCK 3"},
    {"HCadd3", "RENO, NV 89501"},
    {"HCPhone", "775-555-0123"},
    {"HCFax", "775-555-0124"},
};

// The values of the control record. CoName is expected both in the shipper block (ppDBShipper1)
// and in the footer (ppDBText40).
const FieldValue kShipper[] = {
    {"CoName", "NORTHWIND GOODS INC"},     {"CoAdd1", "700 MAKER AVE"},       {"CoAdd2", "UNIT B"},
    {"CoAdd3", "SALEM, OR 97301"},         {"CoPhone", "503-555-0142"},       {"CoFax", "503-555-0143"},
    {"CoEmail", "ship@northwind.example"}, {"CEmergencyContact", "CHEMTREC"}, {"CEmergencyPhone", "800-424-9300"},
    {"CDftMessage", "DEFAULT MSG"},
};

// Caption overrides written to the labels record; each one reappears in kPpbolPrinted under the pp
// element that prints it.
const FieldValue kCaptions[] = {
    {"ypCarrierLabel", "CARR#:"},
    {"ypCustOrderLabel", "CUST PO:"},
    {"ypOurOrderLabel", "OUR REF:"},
    {"ypDept", "DPT:"},
    {"ypRoute", "RTE:"},
    {"ySpecInst", "SPECIAL:"},
    {"yLabel2", "TOP RIGHT"},
    {"yLabel4", "ABOVE DESC"},
    {"ypTrailerLabel", "TRAILER:"},
    {"ypSealLabel", "SEAL:"},
    {"ypPerLabel", "BY:"},
};

// Line n of a bill: hazardous ("X") on the odd lines.
QString lineDescription(int n) {
    return QStringLiteral("LINE %1 DESCRIPTION").arg(n);
}

// What each bound element prints for the sample bill (its first line for the detail band).
const std::pair<const char*, const char*> kPpbolPrinted[] = {
    // bill header
    {"ppcarrier", "ACE MOTOR FREIGHT"},
    {"ppBOLNo", "4711"},
    {"ppDate", "03/02/2026"},
    {"ppDBCons1", "HARBOR SUPPLY CO"},
    {"ppDBCons2", "12 DOCK ROAD"},
    {"ppDBCons3", "SUITE 4"},
    {"ppDBCons4", "PORTLAND, OR 97201"},
    {"ppDBcustorder", "CO-31337"},
    {"ppDBourorder", "OO-2718"},
    {"ppDBroute", "I-5 NORTH"},
    {"ppDBConsD1", "HARBOR WAREHOUSE 2"},
    {"ppDBConsD2", "88 PIER STREET"},
    {"ppDBConsD3", "GATE 7"},
    {"ppDBConsD4", "VANCOUVER, WA 98660"},
    {"ppDB3rd1", "THIRD PARTY LOGISTICS"},
    {"ppDB3rd2", "1 BILLING WAY"},
    {"ppDB3rd3", "FLOOR 9"},
    {"ppDB3rd4", "DENVER, CO 80202"},
    {"ppDBPrepaid", "COLLECT"},
    {"ppDBCOD1", "COD REMIT CO"},
    {"ppDBCOD2", "5 CASH LANE"},
    {"ppDBCOD3", "BOX 12"},
    {"ppDBCOD4", "TULSA, OK 74103"},
    {"ppCarrierNo", "CN5521"},
    {"ppSCAC", "ACMF"},
    {"ppDBCOD5", "250.75"},
    {"ppDBCOD6", "12.50"},
    {"ppDBSpecIns", "CALL BEFORE DELIVERY"},
    {"ppConsContact", "DANA REEVES"},
    {"ppDelContact", "LEE OKAFOR"},
    {"ppConsPhone", "503-555-0101"},
    {"ppDelPhone", "360-555-0199"},
    {"ppDBDept", "SHIPPING"},
    {"ppProNo", "PRO778899"},
    {"ppscacbarcode", "ACMF"},
    {"ppbolbarcode", "4711"},
    {"ppSec7Sig", "SAM AGENT"},
    {"ppDBCarrierPhone", "775-555-0123"},
    {"ppDBConsID", "HARB01"},
    {"ppprobarcode", "PRO778899"},
    {"ppDBQuotedAmt", "99.95"},
    {"ppDBHandlingchg", "15.25"},
    {"ppDBCarrierNoBarCode", "CN5521"},
    // shipper, captions, legal statement, defaults
    {"ppDBShipper1", "NORTHWIND GOODS INC"},
    {"ppDBShipper2", "700 MAKER AVE"},
    {"ppDBShipper3", "UNIT B"},
    {"ppDBShipper4", "SALEM, OR 97301"},
    {"pplblCarrierNo", "CARR#:"},
    {"ppCustOrderLabel", "CUST PO:"},
    {"ppOurOrderLabel", "OUR REF:"},
    {"ppdeptlable", "DPT:"},
    {"ppDBText2", "RTE:"},
    {"ppDBText3", "SPECIAL:"},
    {"ppDBabovedesc", "ABOVE DESC"},
    {"ppMemo1", "LEGAL TEXT OF THE SAMPLE SHIPPER"},
    {"ppDBText1", "TOP RIGHT"},
    // first line of the bill
    {"pppkg", "5"},
    {"ppUM", "CTN"},
    {"pphm", "X"},
    {"ppdesc", "LINE 1 DESCRIPTION"},
    {"ppweight", "101.5"},
    {"ppclass", "85"},
    {"ppNMFC", "156001"},
    {"ppNMFCSub", "01"},
    {"ppProdID", "PROD-1"},
    {"ppUM2", "BOX"},
    {"ppQty2", "3"},
    {"ppDTQty", "7 CTN"},
    {"ppDCharges", "42.50"},
    // footer
    {"ppBOLmsg", "HANDLE WITH CARE"},
    {"ppplacards1", "FLAMMABLE 3"},
    {"pptotpcs", "31"},
    {"pptotweight", "1234.5"},
    {"ppDBText40", "NORTHWIND GOODS INC"},
    {"ppper", "PAT SHIPLEY"},
    {"ppDBText42", "503-555-0142"},
    {"ppDBText43", "503-555-0143"},
    {"ppbotCarrier", "ACE MOTOR FREIGHT"},
    {"ppDBText46", "CHEMTREC"},
    {"pptrailer", "TRL-8834"},
    {"ppDBText52", "DEFAULT MSG"},
    {"ppDBText53", "800-424-9300"},
    {"ppSeal", "SEAL-2290"},
    {"ppdecvalue", "500"},
    {"ppdecper", "PER LB"},
    {"pplblTrailerNo", "TRAILER:"},
    {"pplblSeal", "SEAL:"},
    {"ppPerLabel", "BY:"},
    {"ppplacards2", "CORROSIVE 8"},
    {"ppplacards3", "TOXIC 6"},
    {"ppDBUN1", "UN 1203"},
    {"ppDBUN2", "UN 1760"},
    {"ppDBUN3", "UN 2810"},
    {"ppDBText9", "KGS"},
    {"ppDBText44", "ship@northwind.example"},
    {"ppbotCarrierAdd1", "400 FREIGHT BLVD"},
    {"ppbotCarrierAdd2", "DOCK 3"},
    {"ppbotCarrierAdd3", "RENO, NV 89501"},
    {"ppbotCarrierPhone", "775-555-0123"},
    {"ppbotCarrierFax", "775-555-0124"},
    {"pptotpcs2", "17"},
};

// Elements hidden as designed.
const QSet<QString> kHiddenByDesign{
    "ppBOLNoOther", "ppTotalQty1",  "ppShape10",  "ppShape11",     "ppprobarcode",
    "ppdftcarrier", "ppdftSpecIns", "ppdftRoute", "pplblDCharges", "ppDBCarrierNoBarCode",
    "ppProdID",     "ppDTQty",      "ppDCharges", "ppShape9",      "ppdftBolMsg",
};

// A 40×20 solid-coloured PNG; the logo test compares the printed image's bytes with it exactly.
QByteArray samplePng() {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(QColor(0, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct ToolRun {
    // Stays −1 when the tool did not finish, so an ASSERT on exit code 0 fails.
    int exitCode = -1;
    QString out;
};

ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    // A tool that does not start or does not finish within 60 s gives an empty result rather than
    // blocking the test.
    if (!p.waitForFinished(60000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

class BolReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::seedFolder(dm, dir.path());
        // Only these datasets are opened before the shipper, captions, defaults and legal text are
        // written into their first records.
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dblbls, &dm.dbDft, &dm.dblegl}) ds->open();
        ASSERT_TRUE(dm.dbctrl.first());
        shipperNo = dm.dbctrl.asString("Cshpno");
        write(dm.dbctrl, kShipper);
        write(dm.dblbls, kCaptions);
        // The weight description is expected to print as "KGS" in ppDBText9.
        write(dm.dbDft, {{"vweightdesc", "KGS"}});
        write(dm.dblegl, {{"lrecmemo", "LEGAL TEXT OF THE SAMPLE SHIPPER"}});
        // The report is built only after the data it reads is in place.
        bol = std::make_unique<BolReport>(dm, state);
    }

    template <typename Values>
    static void write(Dataset& ds, const Values& values) {
        // A failed ASSERT inside this helper leaves only the helper, so the test goes on without
        // the write.
        ASSERT_TRUE(ds.first()) << ds.tableName().toStdString();
        ds.edit();
        for (const FieldValue& v : values) ds.setValue(QString::fromLatin1(v.field), v.value);
        ds.post();
    }
    // A braced list such as {{"vweightdesc", "KGS"}} cannot deduce the template's type, so this
    // overload names it.
    static void write(Dataset& ds, std::initializer_list<FieldValue> values) {
        write<std::initializer_list<FieldValue>>(ds, values);
    }

    // A sample bill with `lines` lines, left as the data module's current bill.
    void addBill(int no, int lines) {
        Dataset& h = dm.dbbolh;
        h.append();
        h.setValue("HBOLNO", no);
        h.setValue("HShipperNo", shipperNo);
        // Every header field of the sample bill is set before the single post.
        for (const FieldValue& v : kBillHeader) h.setValue(QString::fromLatin1(v.field), v.value);
        h.post();
        Dataset& d = dm.dbbold;
        for (int n = 1; n <= lines; ++n) {
            d.append();
            d.setValue("DBolNo", no);
            d.setValue("DShipperNo", shipperNo);
            // The values grow with n so each row is distinct: for n = 1, quantity 5, weight 101.5,
            // NMFC "156001", sub "01" and second quantity 3; for n = 31, weight 131.5 and NMFC
            // "1560031".
            d.setValue("DQty", n + 4);
            d.setValue("DUM", "CTN");
            // Odd lines are marked hazardous with "X"; even lines get an empty mark.
            d.setValue("DHM", n % 2 == 1 ? "X" : "");
            d.setValue("DDesc", lineDescription(n));
            d.setValue("DWeight", 100.5 + n);
            d.setValue("DClass", "85");
            d.setValue("DMCFC", QStringLiteral("15600%1").arg(n));
            d.setValue("DNMFCSub", QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')));
            d.setValue("DProdID", QStringLiteral("PROD-%1").arg(n));
            d.setValue("DQty2", n + 2);
            d.setValue("DUM2", "BOX");
            d.setValue("DTQty", "7 CTN");
            d.setValue("DCharge", 42.5);
            d.post();
        }
        // Moves back to the new header after the detail appends, so the report prints this bill.
        ASSERT_TRUE(h.findKey({no}));
    }

    // Changes a field of the current bill in one edit-and-post step.
    void setBillField(const QString& field, const QVariant& value) {
        dm.dbbolh.edit();
        dm.dbbolh.setValue(field, value);
        dm.dbbolh.post();
    }

    static QString text(const PageList& pages, const QString& name, int page = 1) {
        const PageItem* item = pages.first(name, page);
        // A missing item gives a placeholder text, so a failed comparison shows "<not printed>"
        // rather than dereferencing null.
        return item ? item->text : QStringLiteral("<not printed>");
    }

    // Detail rows per page, counted by the description element.
    static QVector<int> rowsPerPage(const PageList& pages) {
        QVector<int> rows(pages.pageCount(), 0);
        // Page numbers start at 1, so page p counts into slot p − 1.
        for (const PageItem* item : pages.find("ppdesc")) ++rows[item->page - 1];
        return rows;
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    QString shipperNo;
    std::unique_ptr<BolReport> bol;
};

// ---------------------------------------------------------------- the layout as designed

TEST_F(BolReportTest, EveryBoundElementPrintsItsFieldOfTheSampleBill) {
    addBill(4711, 3);
    // Shows every element, including those hidden as designed, so that each bound one prints its
    // field.
    for (report::Element* e : bol->report().elements()) e->show();
    const PageList pages = bol->layout();

    QSet<QString> checked;
    for (const auto& [name, expected] : kPpbolPrinted) {
        EXPECT_EQ(text(pages, name), QString::fromLatin1(expected)) << name;
        checked.insert(QString::fromLatin1(name));
    }
    // A bound element that is not an image and has no entry in kPpbolPrinted fails here.
    for (const report::Element* e : bol->report().elements()) {
        if (e->isBound() && e->kind() != report::ElementKind::Image) {
            EXPECT_TRUE(checked.contains(e->name())) << e->name().toStdString() << " is bound but not checked";
        }
    }
}

TEST_F(BolReportTest, ElementsStandAtTheirDesignPlacesOnThePage) {
    addBill(4711, 3);
    const PageList pages = bol->layout();
    // In inches on Letter: 11 in, less a 0.15 in bottom margin and the footer height, gives the
    // footer's top. The first detail row starts below the 0.25 in top margin and the header.
    // Design positions are offset by the 0.25 in page margin.
    const double footerTop = 11.0 - 0.15 - BolReport::kFooterHeight;
    const double firstRow = 0.25 + BolReport::kHeaderHeight;
    struct Case {
        const char* name;
        int occurrence;  // 0: the first printing, 1: the second (second detail row)
        double left, top, width;
    } cases[] = {
        {"ppLabel1", 0, 0.25 + 0.0104, 0.25 + 0.0, 1.8333},
        {"ppMemo1", 0, 0.25 + 0.0, 0.25 + 0.5313, 7.9792},
        {"pppkg", 0, 0.25 + 0.0417, firstRow, 0.3958},
        {"ppdesc", 1, 0.25 + 1.0521, firstRow + BolReport::kDetailHeight, 4.9271},
        {"ppLabel3", 0, 0.25 + 7.4479, footerTop + 0.0313, 0.5},
        {"ppLabel41", 0, 0.25 + 5.6563, footerTop + 3.0, 2.3033},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVector<const PageItem*> items = pages.find(c.name);
        ASSERT_GT(items.size(), c.occurrence);
        const QRectF r = items[c.occurrence]->rectIn(report::Unit::Inch);
        EXPECT_NEAR(r.left(), c.left, 1e-4);
        EXPECT_NEAR(r.top(), c.top, 1e-4);
        EXPECT_NEAR(r.width(), c.width, 1e-4);
    }
    // A value whose box follows its text keeps the right edge of a right-aligned design.
    EXPECT_NEAR(pages.first("ppDBDept")->rectIn(report::Unit::Inch).right(), 0.25 + 7.9304 + 0.0383, 1e-4);
}

TEST_F(BolReportTest, TheCodAmountPrintsInCentsInsideItsBoxBeforeItsCaption) {
    addBill(4711, 1);
    // The cases cover cents padding ("125.50", "7.00"), zero, and the largest amount, "99999.99".
    for (const auto& [amount, printed] : {std::pair{125.5, "125.50"}, std::pair{99999.99, "99999.99"},
                                          std::pair{0.0, "0.00"}, std::pair{7.0, "7.00"}}) {
        SCOPED_TRACE(printed);
        setBillField("HCODAmt", amount);
        const PageList pages = bol->layout();
        const PageItem* value = pages.first("ppDBCOD5");
        const PageItem* caption = pages.first("pplblCOD3");
        const PageItem* line = pages.first("pplblCOD2");
        ASSERT_TRUE(value && caption && line);
        EXPECT_EQ(value->text, QString::fromLatin1(printed));
        const QRectF box = value->rectIn(report::Unit::Inch);
        // The text width is given in points, so it is divided by 72 to compare with the box in
        // inches.
        const double inked = report::FontMap::textWidth(value->font, value->text) / 72.0;
        EXPECT_LE(inked, box.width()) << "the amount fits its box";
        // A word space at least between the amount and "AMOUNT".
        EXPECT_GE(caption->rectIn(report::Unit::Inch).left() - box.right(), 0.04);
        EXPECT_LE(box.right(), line->rectIn(report::Unit::Inch).right()) << "over its line";
    }
}

TEST_F(BolReportTest, FixedTextsAndVisibilityAsDesigned) {
    addBill(4711, 3);
    const PageList pages = bol->layout();
    const std::pair<const char*, QString> fixed[] = {
        {"ppLabel1", "STRAIGHT BILL OF LADING"},
        {"ppLabel2", "- SHORT FORM - "},
        {"ppLabel40", "Receiving & Carrier Signatures                   Date"},
        {"ppLabel38", "Per " + QString(81, QLatin1Char('_'))},
        {"ppLabel39", "MARK \"X\" IN THE HM COLUMN TO DESIGNATE HAZARDOUS MATERIALS AS DEFINED IN DOT REGULATIONS"},
        {"ppLabel41", "Varnel Bill of Lading Software - www.halvex.com"},
        {"ppMemo3",
         "* If the shipment moves between two ports by a carrier by water, the law requires that the bill "
         "of lading \nshall state whether it is \"carrier's or shipper's weight.\"\nNOTE - Where the rate is "
         "dependent on value, shippers are required to state specifically in writing \nthe agreed or "
         "declared value of the property.\nThe agreed or declared value of the property is hereby stated by "
         "the shipper to be not exceeding"},
        {"ppversionnumber", "v10.00"},
        {"ppPageNumber", "1"},
        {"ppPage", "1"},
    };
    for (const auto& [name, expected] : fixed) EXPECT_EQ(text(pages, name), expected) << name;
    // ppMemo2 has nine lines, the sixth of which (index 5) is empty.
    EXPECT_EQ(bol->element("ppMemo2").lines().size(), 9);
    EXPECT_EQ(bol->element("ppMemo2").lines().at(5), QString());

    // Every element prints on the page but those hidden as designed (and the logo, as the
    // shipper has none).
    for (const report::Element* e : bol->report().elements()) {
        // The logo is checked on its own, since this shipper has no logo.
        if (e->name() == "ppBOLLogo") continue;
        // An element prints on page 1 exactly when it is not in kHiddenByDesign.
        EXPECT_EQ(pages.first(e->name(), 1) != nullptr, !kHiddenByDesign.contains(e->name()))
            << e->name().toStdString();
    }
    // `element` throws ReportError for an unknown name, while `findElement` returns null.
    EXPECT_THROW(bol->element("ppNoSuchElement"), report::ReportError);
    EXPECT_EQ(bol->findElement("ppNoSuchElement"), nullptr);
}

// ---------------------------------------------------------------- pages

TEST_F(BolReportTest, LinesRunOnOverPagesWithHeaderAndFooterOnEach) {
    struct Case {
        const char* what;
        int lines;
        bool letter;
        double detailHeight;
        QVector<int> rows;
    } cases[] = {
        {"3 lines on Letter", 3, true, BolReport::kDetailHeight, {3}},
        // Letter leaves 2.0375 in between header and footer: ten rows of 0.2 in.
        {"31 lines on Letter", 31, true, BolReport::kDetailHeight, {10, 10, 10, 1}},
        // Legal leaves 5.0375 in: 25 rows.
        {"31 lines on Legal", 31, false, BolReport::kDetailHeight, {25, 6}},
        // Rows low enough for more than 30 on a page: the 31st starts the next page.
        {"31 low rows on Letter", 31, true, 0.05, {30, 1}},
    };
    // Each case adds a new bill (5001, 5002, …), so lines from earlier bills never mix into its
    // count.
    int no = 5000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addBill(++no, c.lines);
        bol->setLetterPaper(c.letter);
        // The detail band height is set per case: the design height, or 0.05 in for the low-row
        // case.
        bol->report().band(BolReport::kDetailBand).setHeight(c.detailHeight);
        // The counter is reset so each case counts only its own layout.
        state.DetailLinesPrinted = 0;
        const PageList pages = bol->layout();

        // In inches: 2.0375 / 0.2 gives 10 rows on Letter and 5.0375 / 0.2 gives 25 on Legal. At
        // 0.05 in, 40 rows would fit in 2.0375, yet only 30 are expected on the first page.
        EXPECT_EQ(rowsPerPage(pages), c.rows);
        EXPECT_EQ(state.DetailLinesPrinted, 2 * c.lines) << "each row counts once in each of the two passes";
        QStringList descriptions;
        for (const PageItem* item : pages.find("ppdesc")) descriptions << item->text;
        QStringList expected;
        for (int n = 1; n <= c.lines; ++n) expected << lineDescription(n);
        EXPECT_EQ(descriptions, expected);
        for (int page = 1; page <= pages.pageCount(); ++page) {
            SCOPED_TRACE(page);
            // Page heights are in points: 11 × 72 = 792 and 14 × 72 = 1008.
            EXPECT_EQ(pages.pageSize(page).height(), c.letter ? 792 : 1008);
            EXPECT_EQ(text(pages, "ppLabel1", page), "STRAIGHT BILL OF LADING");
            EXPECT_EQ(text(pages, "ppDBCons1", page), "HARBOR SUPPLY CO");
            EXPECT_EQ(text(pages, "ppPage", page), QString::number(page));
            EXPECT_EQ(text(pages, "ppLabel3", page), "TOTALS");
            EXPECT_EQ(text(pages, "pptotweight", page), "1234.5");
            EXPECT_EQ(text(pages, "ppPageNumber", page), "1") << "the copy-number box is the same on every page";
        }
    }
}

TEST_F(BolReportTest, PaperFollowsTheSystemSwitch) {
    addBill(4711, 3);
    struct Case {
        QVariant qflag42;
        double height;
    } cases[] = {{false, 14.0}, {true, 11.0}, {false, 14.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qflag42.toString().toStdString());
        dm.dbsys.edit();
        dm.dbsys.setValue("qflag42", c.qflag42);
        dm.dbsys.post();
        // The new qflag42 value takes effect only through `applyPaperSwitch`.
        bol->applyPaperSwitch();
        EXPECT_EQ(bol->letterPaper(), c.height == 11.0);
        // The detail band stretches on Legal only.
        EXPECT_EQ(bol->report().band(BolReport::kDetailBand).stretch(), c.height != 11.0);
        EXPECT_DOUBLE_EQ(bol->layout().pageSize(1).height(), c.height * 72);
    }
}

// ---------------------------------------------------------------- events

TEST_F(BolReportTest, HazardousLinesPrintTheirMarkAndDescriptionBold) {
    addBill(4711, 3);  // DHM "X", "", "X"
    // ppProdID is hidden as designed; it is shown here to check that bold does not spread to it.
    bol->element("ppProdID").show();
    const PageList pages = bol->layout();
    const bool expected[] = {true, false, true};
    const QVector<const PageItem*> descriptions = pages.find("ppdesc");
    const QVector<const PageItem*> marks = pages.find("pphm");
    const QVector<const PageItem*> productIds = pages.find("ppProdID");
    ASSERT_EQ(descriptions.size(), 3);
    ASSERT_EQ(marks.size(), 3);
    ASSERT_EQ(productIds.size(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row + 1);
        EXPECT_EQ(descriptions[row]->font.bold, expected[row]);
        EXPECT_EQ(marks[row]->font.bold, expected[row]);
        EXPECT_EQ(marks[row]->text, expected[row] ? "X" : "");
        EXPECT_FALSE(productIds[row]->font.bold) << "the product ID keeps its font";
    }
}

TEST_F(BolReportTest, PlacardCaptionFollowsWhoSuppliesThePlacardsAndKeepsItOtherwise) {
    addBill(4711, 3);
    struct Step {
        const char* supplied;
        const char* caption;
    } steps[] = {
        {"N", "SUPPLIED BY SHIPPER"}, {"", "SUPPLIED BY SHIPPER"},  {"Y", "SUPPLIED BY DRIVER"},
        {"Q", "SUPPLIED BY DRIVER"},  {"N", "SUPPLIED BY SHIPPER"}, {"y", "SUPPLIED BY SHIPPER"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.supplied);
        setBillField("HPlacardsSupplied", s.supplied);
        const PageList pages = bol->layout();
        EXPECT_EQ(text(pages, "pplblPlacards2"), s.caption);
        // ppsuppliedbydriver prints "Y" in every step, whatever the bill's field holds.
        EXPECT_EQ(text(pages, "ppsuppliedbydriver"), "Y");
    }
}

TEST_F(BolReportTest, ChangesToElementsStayFromOneOutputToTheNext) {
    addBill(4711, 3);
    // Changes are made once, before the first output, and must survive both layouts.
    bol->element("ppBOLNo").hide();
    bol->element("ppcopymessage").setText("Shipper Copy");
    bol->element("ppdesc").setLeft(2.0);
    for (int output = 1; output <= 2; ++output) {
        SCOPED_TRACE(output);
        const PageList pages = bol->layout();
        EXPECT_EQ(pages.first("ppBOLNo"), nullptr);
        EXPECT_EQ(text(pages, "ppcopymessage"), "Shipper Copy");
        // The design left of 2.0 in plus the 0.25 in page margin gives 2.25 in.
        EXPECT_NEAR(pages.first("ppdesc")->rectIn(report::Unit::Inch).left(), 2.25, 1e-4);
    }
}

// ---------------------------------------------------------------- logo and bar codes

TEST_F(BolReportTest, ShipperLogoPrintsWhenTheShipperHasOne) {
    addBill(4711, 3);
    // With no logo in the control record, the logo element prints nothing.
    EXPECT_EQ(bol->layout().first("ppBOLLogo"), nullptr);

    const QByteArray png = samplePng();
    write(dm.dbctrl, {{"CoLogo", png}});
    const PageList pages = bol->layout();
    const PageItem* logo = pages.first("ppBOLLogo");
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(logo->kind, report::ItemKind::Image);
    EXPECT_EQ(logo->image, png);
    const QRectF r = logo->rectIn(report::Unit::Inch);
    EXPECT_NEAR(r.left(), 0.25 + 6.8959, 1e-4);
    EXPECT_NEAR(r.top(), 0.25 + 1.4271, 1e-4);
}

TEST_F(BolReportTest, BarCodesCarryTheirFieldsAndFitTheirBoxes) {
    addBill(4711, 3);
    // A 13-digit PRO number makes the longest symbol that must still fit its box.
    setBillField("HPRO", "7788990123456");
    // Both bar codes are hidden as designed, so they are shown here to be checked.
    bol->element("ppprobarcode").show();
    bol->element("ppDBCarrierNoBarCode").show();
    const PageList pages = bol->layout();
    struct Case {
        const char* name;
        const char* data;
        double left, top;
    } cases[] = {
        {"ppscacbarcode", "ACMF", 3.9375, 1.5833},
        {"ppbolbarcode", "4711", 5.6042, 1.5833},
        {"ppprobarcode", "7788990123456", 4.3333, 1.5625},
        {"ppDBCarrierNoBarCode", "CN5521", 4.9271, 0.0104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PageItem* item = pages.first(c.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->kind, report::ItemKind::Barcode39);
        EXPECT_EQ(item->text, c.data);
        const QRectF r = item->rectIn(report::Unit::Inch);
        EXPECT_NEAR(r.left(), 0.25 + c.left, 1e-4);
        EXPECT_NEAR(r.top(), 0.25 + c.top, 1e-4);
        // The symbol's width from its narrow bar and ratio must fit the item's box width, with
        // 1e-6 of slack.
        EXPECT_LE(report::Code39::symbolWidth(item->text, item->narrowBar, item->ratio), item->rect.width() + 1e-6);
        // 0.72 points is 0.01 in (0.01 × 72).
        EXPECT_LE(item->narrowBar, 0.72 + 1e-9) << "no wider than 0.01 in";
    }
}

// ---------------------------------------------------------------- the PDF as a user gets it

TEST_F(BolReportTest, LongBillAsPdf) {
    // 31 lines on Letter run over four pages (10, 10, 10 and 1 rows), which is what pdfinfo must
    // report.
    addBill(4711, 31);
    // PPBOL_KEEP_DIR keeps the PDF and the page images for a look.
    const QString keep = qEnvironmentVariable("PPBOL_KEEP_DIR");
    // Without PPBOL_KEEP_DIR the files go into the temporary folder and are removed with it.
    const QString folder = keep.isEmpty() ? dir.path() : keep;
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pdf = QDir(folder).filePath("bol4711.pdf");
    bol->toPdf(pdf);

    const ToolRun info = run("pdfinfo", {pdf});
    ASSERT_EQ(info.exitCode, 0);
    EXPECT_TRUE(info.out.contains(QRegularExpression("Pages:\\s+4\\n"))) << info.out.toStdString();
    // 612 × 792 points is Letter, 8.5 × 11 in.
    EXPECT_TRUE(info.out.contains(QRegularExpression("Page size:\\s+612 x 792 pts"))) << info.out.toStdString();
    EXPECT_TRUE(info.out.contains(QRegularExpression("Title:\\s+BOL Printout"))) << info.out.toStdString();

    const ToolRun text = run("pdftotext", {"-layout", pdf, "-"});
    ASSERT_EQ(text.exitCode, 0);
    // (As designed, the second quantity and unit columns overlap the description; the print dialog
    // moves or hides them per shipper. The weight and NMFC of the last line stand clear.)
    for (const char* expected :
         {"STRAIGHT BILL OF LADING", "ACE MOTOR FREIGHT", "HARBOR SUPPLY CO", "VANCOUVER, WA 98660",
          "CALL BEFORE DELIVERY", "NORTHWIND GOODS INC", "131.5", "1560031", "SUPPLIED BY DRIVER", "CHEMTREC"})
        EXPECT_TRUE(text.out.contains(QLatin1String(expected))) << expected;
    // The header and footer each print once per page, four times in all.
    EXPECT_EQ(text.out.count("STRAIGHT BILL OF LADING"), 4) << "the header on every page";
    EXPECT_EQ(text.out.count("TOTALS"), 4) << "the footer on every page";

    const QString look = QDir(folder).filePath("bol4711-page");
    // pdftoppm appends the page number to the prefix, hence the "-1.png" file checked below.
    ASSERT_EQ(run("pdftoppm", {"-r", "100", "-png", "-f", "1", "-l", "1", pdf, look}).exitCode, 0);
    EXPECT_TRUE(QFileInfo::exists(look + "-1.png"));

    // The bar codes on the page read back as their data.
    const QString scan = QDir(folder).filePath("bol4711-scan");
    // Page 1 is rendered again at 300 dpi, a finer scan for zbarimg to decode.
    ASSERT_EQ(run("pdftoppm", {"-r", "300", "-png", "-f", "1", "-l", "1", pdf, scan}).exitCode, 0);
    const ToolRun decoded = run("zbarimg", {"--quiet", scan + "-1.png"});
    // The trailing newline makes each match exact, so a longer code that starts with the same data
    // does not pass.
    EXPECT_TRUE(decoded.out.contains("CODE-39:ACMF\n")) << decoded.out.toStdString();
    EXPECT_TRUE(decoded.out.contains("CODE-39:4711\n")) << decoded.out.toStdString();
}

}  // namespace
