/*
 * Defines the fixed layout of each label stock and keeps them in one static table that
 * layoutForStock and layoutNamed search. A layout holds one label's elements in millimetres from
 * the label's top-left corner, plus a slotTable giving each label on the sheet its fill order, its
 * offset and the report names of its copy of every element. In every layout here each slot lists
 * exactly one name per element, in element order, so adding an element means adding a name to
 * every slot. The shared From and To arrangement is built by block and, for the two ten-label
 * sheets, by tenLabelSheet.
 */
#include "ladex/labels/labellayouts.h"

#include "common/labelstocks.h"

#include <algorithm>

namespace ladex::labels {

using report::ElementKind;
using report::LineStyle;

namespace {

// Element helpers, all in millimetres.
LabelElement text(Role role, double pt, double left, double top, const QString& fixed = {}) {
    // Kind and anchor keep their LabelElement defaults; only the role, text, size and position are
    // set.
    LabelElement e;
    e.role = role;
    e.fixedText = fixed;
    e.fontPt = pt;
    e.left = left;
    e.top = top;
    return e;
}
// Here extent is the right edge, not a width: on the 5526 sheet the pieces text spans 177.8 to
// 192.6 mm.
LabelElement rightEdge(Role role, double pt, double left, double top, double right) {
    LabelElement e = text(role, pt, left, top);
    e.anchor = Anchor::RightEdge;
    e.extent = right;
    return e;
}
// Here extent is the width, 34.9 mm on the 4x6 label.
LabelElement fixedWidth(Role role, double pt, double left, double top, double width) {
    LabelElement e = text(role, pt, left, top);
    e.anchor = Anchor::FixedWidth;
    e.extent = width;
    return e;
}
// Here extent is the line's length and height is fixed at 1.0 mm.
LabelElement line(double left, double top, double length, LineStyle style) {
    LabelElement e;
    e.role = Role::Separator;
    e.kind = ElementKind::Line;
    e.left = left;
    e.top = top;
    e.extent = length;
    e.height = 1.0;
    e.lineStyle = style;
    return e;
}
// The PRO bar code is Code 39; extent is its width, and ratio defaults to 3.0 (the custom 5163
// sheet passes 2.0).
LabelElement barCode(double left, double top, double width, double height, bool bold, double ratio = 3.0) {
    LabelElement e;
    e.role = Role::ProBarCode;
    e.kind = ElementKind::Barcode39;
    e.fontPt = 8;
    e.bold = bold;
    e.left = left;
    e.top = top;
    e.extent = width;
    e.height = height;
    e.ratio = ratio;
    return e;
}

// The From heading, the four From lines at one left edge, and the same for To.
void block(QVector<LabelElement>& out, Role heading, const QString& caption, double headPt, double headLeft,
           double headTop, const Role (&lines)[4], double pt, double left, std::initializer_list<double> tops) {
    // `tops` gives one top per From or To line, and every call here passes four; the heading's own
    // top may differ from the first line's (13.2 against 13.5 on the 5526 sheet).
    out << text(heading, headPt, headLeft, headTop, caption);
    int i = 0;
    for (double top : tops) out << text(lines[i++], pt, left, top);
}

const QString kFrom = QStringLiteral("From:");
const QString kTo = QStringLiteral("To:");
const QString kOrder = QStringLiteral("Order #:");
const QString kCarrier = QStringLiteral("Carrier:");

// Zero-pads to two digits: 3 gives "03", 12 gives "12".
QString two(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Four labels to a landscape sheet, filled in an order that differs from slot order.
LabelLayout shipLabel() {
    LabelLayout l;
    l.report = QStringLiteral("ppShipLabel");
    l.stock = QString(common::labelstock::kLaser5168);
    l.stockText = QStringLiteral("Laser 5168 type - 4 to a page");
    l.defaultCount = 4;
    l.fill = LabelFill::RunningSheets;
    l.orientation = report::Orientation::Landscape;
    l.bandHeight = 201.6;
    l.documentName = QStringLiteral("Labels");
    block(l.elements, Role::FromHeading, kFrom, 10, 8.7, 8.7, kFromLines, 12, 24.1, {8.7, 14.0, 19.1, 24.3});
    l.elements << line(9.3, 32.8, 117.5, LineStyle::Double);
    block(l.elements, Role::ToHeading, kTo, 10, 8.2, 38.4, kToLines, 16, 18.3, {38.4, 46.3, 54.2, 62.2});
    l.elements << text(Role::OrderHeading, 10, 8.5, 80.2, kOrder) << text(Role::OrderValue, 12, 24.9, 79.4)
               << text(Role::CarrierHeading, 10, 8.5, 86.3, kCarrier) << text(Role::CarrierName, 12, 24.9, 86.0)
               << barCode(24.9, 69.3, 38.9, 13.0, false) << text(Role::Pieces, 12, 94.2, 90.8);
    // The names of slot n: From heading n, From lines 4n-3 .. 4n, line n, To heading n, To lines
    // 4n-3 .. 4n, order heading and value n; carrier and piece names follow the fill order.
    const double dx[4] = {0.0, 128.6, 1.1, 128.6};
    const double dy[4] = {0.0, 0.0, 101.3, 101.3};
    // Fill order by slot: slot 3 is filled first, then slot 1, slot 4 and slot 2.
    const int order[4] = {2, 4, 1, 3};
    for (int s = 1; s <= 4; ++s) {
        QStringList n;
        // Slot 2, for example, gets ppFrom02, ppShipFrom05 to ppShipFrom08, ppLine2, ppTo02,
        // ppLabel5 to ppLabel8, ppOrderLabel2 and ppOrder02.
        n << QStringLiteral("ppFrom%1").arg(two(s));
        for (int i = 1; i <= 4; ++i) n << QStringLiteral("ppShipFrom%1").arg(two(4 * (s - 1) + i));
        n << QStringLiteral("ppLine%1").arg(s) << QStringLiteral("ppTo%1").arg(two(s));
        for (int i = 1; i <= 4; ++i) n << QStringLiteral("ppLabel%1").arg(4 * (s - 1) + i);
        // The first slot's order heading alone is spelled in lower case.
        n << (s == 1 ? QStringLiteral("pporderlabel1") : QStringLiteral("ppOrderLabel%1").arg(s))
          << QStringLiteral("ppOrder%1").arg(two(s));
        // Slot 2 has f = 4, so its carrier and piece names are ppCarrierHeading4, ppCarrierName4
        // and pplabelnos4, while its bar code keeps the slot number: pp5168ProBarCode2.
        const int f = order[s - 1];
        n << QStringLiteral("ppCarrierHeading%1").arg(f) << QStringLiteral("ppCarrierName%1").arg(f)
          << QStringLiteral("pp5168ProBarCode%1").arg(s) << QStringLiteral("pplabelnos%1").arg(f);
        l.slotTable << LabelSlot{f, dx[s - 1], dy[s - 1], n};
    }
    return l;
}

LabelLayout label5526() {
    LabelLayout l;
    l.report = QStringLiteral("pp5526");
    l.stock = QString(common::labelstock::kLaser5526);
    l.stockText = QStringLiteral("Laser 5526 type - 2 to a page");
    l.defaultCount = 2;
    l.fill = LabelFill::RunningSheets;
    l.bandHeight = 265.9;
    l.documentName = QStringLiteral("Labels");
    block(l.elements, Role::FromHeading, kFrom, 14, 4.8, 13.2, kFromLines, 14, 19.8, {13.5, 19.6, 25.7, 31.8});
    l.elements << line(4.8, 48.9, 185.7, LineStyle::Double);
    block(l.elements, Role::ToHeading, kTo, 14, 4.8, 62.4, kToLines, 18, 14.8, {62.4, 70.9, 79.4, 87.8});
    l.elements << text(Role::OrderHeading, 14, 4.8, 111.7, kOrder) << text(Role::OrderValue, 14, 24.3, 111.7)
               << text(Role::CarrierHeading, 14, 4.8, 119.6, kCarrier) << text(Role::CarrierName, 14, 24.3, 119.6)
               << barCode(24.3, 103.5, 38.9, 12.4, false) << rightEdge(Role::Pieces, 14, 177.8, 119.6, 192.6);
    // Two labels stacked, the second 139.2 mm below the first; fill order equals slot number.
    for (int s = 1; s <= 2; ++s) {
        const QString p = QStringLiteral("pp5526");
        QStringList n;
        n << p + QStringLiteral("lblFrom%1").arg(s);
        // Headings take the bare slot number, lines a padded running number: slot 2 has
        // pp5526lblFrom2 and pp5526lblFrom05 to pp5526lblFrom08.
        for (int i = 1; i <= 4; ++i) n << p + QStringLiteral("lblFrom%1").arg(two(4 * (s - 1) + i));
        n << p + QStringLiteral("line%1").arg(s) << p + QStringLiteral("lblTo%1").arg(s);
        for (int i = 1; i <= 4; ++i) n << p + QStringLiteral("lblTo%1").arg(two(4 * (s - 1) + i));
        // Each heading and its value differ only in padding: pp5526lblOrder1 against
        // pp5526lblOrder01.
        n << p + QStringLiteral("lblOrder%1").arg(s) << p + QStringLiteral("lblOrder%1").arg(two(s))
          << p + QStringLiteral("lblCarrier%1").arg(s) << p + QStringLiteral("lblCarrier%1").arg(two(s))
          << p + QStringLiteral("ProBarCode%1").arg(s) << p + QStringLiteral("lblPieces%1").arg(two(s));
        l.slotTable << LabelSlot{s, 0.0, s == 1 ? 0.0 : 139.2, n};
    }
    return l;
}

LabelLayout label5164() {
    LabelLayout l;
    l.report = QStringLiteral("ppShiplbl2");
    l.stock = QString(common::labelstock::kLaser5164);
    l.stockText = QStringLiteral("Laser 5164 type - 6 to a page");
    l.defaultCount = 6;
    // Filled as copies plus the rest, like both ten-label sheets, rather than as running sheets.
    l.fill = LabelFill::CopiesPlusRest;
    l.bandHeight = 265.9;
    l.documentName = QStringLiteral("Labels");
    block(l.elements, Role::FromHeading, kFrom, 10, 4.8, 13.2, kFromLines, 10, 15.1, {13.5, 18.3, 23.0, 27.8});
    l.elements << line(4.8, 38.1, 89.2, LineStyle::Double);
    block(l.elements, Role::ToHeading, kTo, 10, 4.8, 47.6, kToLines, 11, 14.8, {47.6, 53.2, 58.5, 63.8});
    // This sheet has no carrier, pieces or PRO text; only the order and the bar code follow the To
    // block.
    l.elements << text(Role::OrderHeading, 10, 4.8, 82.5, kOrder) << text(Role::OrderValue, 10, 18.8, 82.5)
               << barCode(18.8, 73.6, 38.9, 13.0, false);
    // The names as the sheet was drawn: mostly running label numbers, with their gaps.
    const QStringList fromNames[6] = {{"ppLabel37", "ppLabel38", "ppLabel39", "ppLabel40", "ppLabel41"},
                                      {"ppLabel42", "ppLabel43", "ppLabel44", "ppLabel45", "ppLabel46"},
                                      {"ppLabel48", "ppLabel49", "ppLabel50", "ppLabel52", "ppLabel53"},
                                      {"ppLabel54", "ppLabel55", "ppLabel56", "ppLabel57", "ppLabel58"},
                                      {"ppLabel67", "ppLabel68", "ppLabel69", "ppLabel70", "ppLabel72"},
                                      {"ppLabel91", "ppLabel90", "ppLabel89", "ppLabel88", "ppLabel87"}};
    // Each To list is the heading followed by four lines, as each From list above; the sixth
    // slot's names run downward.
    const QStringList toNames[6] = {{"ppLabel33", "ppLabel17", "ppLabel18", "ppLabel19", "ppLabel20"},
                                    {"ppLabel35", "ppLabel21", "ppLabel22", "ppLabel23", "ppLabel24"},
                                    {"ppLabel34", "ppLabel25", "ppLabel26", "ppLabel27", "ppLabel28"},
                                    {"ppLabel36", "ppLabel29", "ppLabel30", "ppLabel31", "ppLabel32"},
                                    {"ppLabel73", "ppLabel74", "ppLabel75", "ppLabel76", "ppLabel77"},
                                    {"ppLabel86", "ppLabel85", "ppLabel84", "ppLabel83", "ppLabel82"}};
    // Each pair is the order heading, then its value.
    const QStringList orderNames[6] = {{"ppLabel59", "ppLabel60"}, {"ppLabel61", "ppLabel62"},
                                       {"ppLabel63", "ppLabel64"}, {"ppLabel65", "ppLabel66"},
                                       {"ppLabel78", "ppLabel79"}, {"ppLabel80", "ppLabel81"}};
    // Two columns 105 mm apart and three rows about 85.9 mm apart, each slot with its own small
    // correction.
    const double dx[6] = {0.0, 105.0, 0.0, 105.0, 0.3, 105.3};
    const double dy[6] = {0.0, -0.4, 85.9, 85.7, 170.3, 170.1};
    for (int s = 1; s <= 6; ++s) {
        QStringList n = fromNames[s - 1];
        // Line names start at ppLine5: slot 1 gets ppLine5 and slot 6 gets ppLine10.
        n << QStringLiteral("ppLine%1").arg(s + 4) << toNames[s - 1] << orderNames[s - 1]
          << QStringLiteral("pp5164ProBarCode%1").arg(s);
        l.slotTable << LabelSlot{s, dx[s - 1], dy[s - 1], n};
    }
    return l;
}

// Shared by the 5163 and custom 5163 sheets: two columns about 104 mm apart and five rows from 0
// to 204.8 mm.
const double k5163dx[10] = {0.0, 104.8, 0.0, 104.2, -0.3, 104.0, -0.3, 104.2, 1.6, 104.8};
const double k5163dy[10] = {0.0, 0.0, 51.9, 51.9, 103.2, 103.2, 154.0, 154.0, 204.8, 204.8};

// The page and the From and To blocks shared by the two ten-label sheets.
LabelLayout tenLabelSheet() {
    LabelLayout l;
    l.defaultCount = 10;
    l.fill = LabelFill::CopiesPlusRest;
    l.marginBottom = 12.7;
    l.marginRight = 12.7;
    l.bandHeight = 260.4;
    l.documentName = QStringLiteral("Report");
    block(l.elements, Role::FromHeading, kFrom, 8, 0.8, 9.3, kFromLines, 8, 11.4, {9.3, 12.7, 15.9, 19.3});
    l.elements << line(0.3, 22.5, 96.6, LineStyle::Single);
    block(l.elements, Role::ToHeading, kTo, 8, 0.8, 23.8, kToLines, 8, 11.4, {23.8, 27.5, 31.2, 34.9});
    return l;
}

LabelLayout label5163() {
    LabelLayout l = tenLabelSheet();
    l.report = QStringLiteral("pp5163");
    l.stock = QString(common::labelstock::kLaser5163);
    l.stockText = QStringLiteral("Laser 5163 type - 10 to a page");
    // This heading reads "Order#:" with no space, unlike kOrder.
    l.elements << text(Role::OrderHeading, 8, 0.8, 43.7, QStringLiteral("Order#:"))
               << text(Role::OrderValue, 8, 11.4, 43.7);
    for (int s = 1; s <= 10; ++s) {
        // Slot 7, for example, has names from pp5163lbl07From to pp5163lbl07orderno.
        const QString p = QStringLiteral("pp5163lbl") + two(s);
        QStringList n;
        for (const char* suffix :
             {"From", "F1", "F2", "F3", "F4", "line", "To", "T1", "T2", "T3", "T4", "order", "orderno"})
            n << p + QLatin1String(suffix);
        l.slotTable << LabelSlot{s, k5163dx[s - 1], k5163dy[s - 1], n};
    }
    return l;
}

LabelLayout customC() {
    LabelLayout l = tenLabelSheet();
    l.report = QStringLiteral("ppcustomc");
    l.stock = QString(common::labelstock::kCustom5163);
    l.stockText = QStringLiteral("Custom 5163 type - 10 to a page");
    // The bar code comes first among the added elements, so its name in each slot is the one
    // ending in "PRONO"; the PRO heading has no value element beside it.
    l.elements << barCode(38.4, 40.0, 32.0, 11.1, false, 2.0) << text(Role::BolHeading, 8, 0.8, 39.4, "BOL:")
               << text(Role::BolValue, 8, 11.4, 39.4) << text(Role::ProHeading, 8, 0.8, 46.8, "PRO:");
    for (int s = 1; s <= 10; ++s) {
        const QString p = QStringLiteral("lbl") + two(s);
        QStringList n;
        // The From heading is spelled in lower case on the first two labels only.
        n << p + (s <= 2 ? QStringLiteral("from") : QStringLiteral("From"));
        for (const char* suffix : {"F1", "F2", "F3", "F4"}) n << p + QLatin1String(suffix);
        // The line is spelled with a capital L on the third label only.
        n << p + (s == 3 ? QStringLiteral("Line") : QStringLiteral("line"));
        for (const char* suffix : {"To", "T1", "T2", "T3", "T4", "PRONO", "BOL", "BOLNO", "PRO"})
            n << p + QLatin1String(suffix);
        l.slotTable << LabelSlot{s, k5163dx[s - 1], k5163dy[s - 1], n};
    }
    return l;
}

// One label to a landscape page, the only layout with a skids element.
LabelLayout label5165() {
    LabelLayout l;
    l.report = QStringLiteral("ppShiplbl3");
    l.stock = QString(common::labelstock::kLaser5165);
    l.stockText = QStringLiteral("Laser 5165 type - 1 to a page");
    l.orientation = report::Orientation::Landscape;
    l.bandHeight = 201.6;
    l.documentName = QStringLiteral("Report");
    block(l.elements, Role::FromHeading, kFrom, 14, 8.7, 8.7, kFromLines, 18, 23.3, {8.5, 16.1, 23.8, 31.5});
    l.elements << line(7.7, 52.7, 249.8, LineStyle::Double);
    block(l.elements, Role::ToHeading, kTo, 14, 8.7, 69.3, kToLines, 36, 23.3, {68.8, 85.2, 101.9, 118.3});
    // The bar code stands high enough that its printed text clears the PRO number below it.
    l.elements << text(Role::OrderHeading, 14, 9.0, 173.6, kOrder) << text(Role::OrderValue, 24, 29.4, 171.2)
               << text(Role::CarrierHeading, 14, 8.7, 184.4, kCarrier) << text(Role::CarrierName, 24, 29.1, 182.0)
               << text(Role::ProHeading, 14, 9.0, 163.8, QStringLiteral("Pro#:"))
               << text(Role::ProValue, 24, 29.1, 161.7) << barCode(29.4, 148.6, 38.9, 13.0, false)
               << rightEdge(Role::Pieces, 24, 234.7, 171.2, 260.1) << rightEdge(Role::Skids, 24, 239.4, 182.0, 260.1);
    // A single slot at no offset, fill order 1.
    l.slotTable << LabelSlot{
        1, 0, 0, {"pp5165lblFrom", "pp5165lblFrom1", "pp5165lblFrom2",    "pp5165lblFrom3",   "pp5165lblFrom4",
                  "pp5165line",    "pp5165lblTo",    "pp5165lblTo1",      "pp5165lblTo2",     "pp5165lblTo3",
                  "pp5165lblTo4",  "pp5165lblOrder", "pp5165lblOrderNo",  "pp5165lblCarrier", "pp5165lblCarrierName",
                  "pp5165lblPro",  "pp5165lblProNo", "pp5165ProBarCode1", "pp5165lblPieces",  "pp5165lblSkids"}};
    return l;
}

// A label printer's 101.6 by 152.4 mm page with no margins, no collating and the label printer
// caption on the print dialog.
LabelLayout fourBySix() {
    LabelLayout l;
    l.report = QStringLiteral("ppShiplbl1");
    l.stock = QString(common::labelstock::kBarCode4x6);
    l.stockText = QStringLiteral("Bar Code type - 1 to a page");
    l.letter = false;
    l.paperWidth = 101.6;
    l.paperHeight = 152.4;
    l.orientation = report::Orientation::Landscape;
    l.marginTop = l.marginLeft = l.marginBottom = l.marginRight = 0;
    l.bandHeight = 97.6;
    l.documentName = QStringLiteral("Report");
    l.collate = false;
    l.dialogCaption = kLabelPrinterCaption;
    // No separator line here, so the slot's sixth name, ppLabel47, belongs to the To heading.
    block(l.elements, Role::FromHeading, kFrom, 10, 7.1, 6.3, kFromLines, 12, 22.0, {6.3, 11.6, 16.7, 22.0});
    block(l.elements, Role::ToHeading, kTo, 10, 7.1, 36.0, kToLines, 16, 17.7, {36.0, 43.9, 51.9, 59.8});
    // The order, carrier and PRO headings sit 5.6 mm in, left of the From and To headings; the PRO
    // heading has no fixed text, and the bar code starts at the PRO value's own top.
    l.elements << text(Role::OrderHeading, 10, 5.6, 74.3, kOrder) << text(Role::OrderValue, 12, 22.0, 73.6)
               << text(Role::CarrierHeading, 10, 5.6, 79.4, kCarrier) << text(Role::CarrierName, 12, 22.0, 78.6)
               << text(Role::ProHeading, 10, 5.6, 84.1) << text(Role::ProValue, 12, 22.0, 83.6)
               << barCode(22.0, 83.6, 38.9, 14.2, true) << fixedWidth(Role::Pieces, 14, 98.2, 72.5, 34.9);
    l.slotTable << LabelSlot{1,
                             0,
                             0,
                             {"ppBFrom", "ppBFrom01", "ppBFrom02", "ppBFrom03", "ppBFrom04", "ppLabel47", "ppBTo01",
                              "ppBTo02", "ppBTo03", "ppBTo04", "ppbarOrderCap", "ppBOrderNo", "ppBlblCarrier",
                              "ppBCarrierName", "ppBlblPro", "ppBPro", "ppBProBarCode1", "pplabelnos"}};
    return l;
}

// A 101.6 by 76.2 mm thermal page with no margins; its orientation is left at the default.
LabelLayout fourByThree() {
    LabelLayout l;
    l.report = QStringLiteral("pp4x3");
    l.stock = QString(common::labelstock::kThermal4x3);
    l.stockText = QStringLiteral("4x3 Thermal Label - 1 to a page");
    l.letter = false;
    l.paperWidth = 101.6;
    l.paperHeight = 76.2;
    l.marginTop = l.marginLeft = l.marginBottom = l.marginRight = 0;
    l.bandHeight = 76.2;
    l.documentName = QStringLiteral("Report");
    l.collate = false;
    l.dialogCaption = kLabelPrinterCaption;
    block(l.elements, Role::FromHeading, kFrom, 8, 2.4, 1.3, kFromLines, 10, 11.4, {1.3, 5.6, 9.8, 14.0});
    block(l.elements, Role::ToHeading, kTo, 8, 2.4, 21.2, kToLines, 12, 11.4, {21.2, 26.7, 32.3, 37.8});
    // The order rows stand between the To block and the carrier's row; without a carrier the
    // plan moves them down into it.
    l.elements << text(Role::OrderHeading, 8, 11.4, 45.2) << text(Role::OrderValue, 10, 11.4, 48.7)
               << text(Role::CarrierHeading, 8, 11.4, 53.4, kCarrier) << text(Role::CarrierName, 10, 21.7, 52.7)
               << text(Role::ProHeading, 8, 11.4, 58.2) << text(Role::ProValue, 10, 11.4, 61.6)
               << barCode(20.4, 57.4, 38.9, 13.8, true) << rightEdge(Role::Pieces, 10, 72.0, 65.4, 98.4);
    l.slotTable << LabelSlot{
        1,
        0,
        0,
        {"pp4x3from", "pp4x3from1", "pp4x3from2", "pp4x3from3", "pp4x3from4", "ppLabel95", "pp4x3to1", "pp4x3to2",
         "pp4x3to3", "pp4x3to4", "pp4x3orderlabel", "pp4x3orderno", "pp4x3lblCarrier", "pp4x3carriername",
         "pp4x3lblPro", "pp4x3pro", "pp4x3ProBarCode1", "pp4x3pieces"}};
    return l;
}

// A feed-style page printing only the From and To blocks and the piece count; printing to a file
// is not offered.
LabelLayout threeByFive() {
    LabelLayout l;
    l.report = QStringLiteral("pp3x5");
    l.stock = QString(common::labelstock::kDotMatrix3x5);
    l.stockText = QStringLiteral("3x5 Dot Matrix Feed Style");
    l.letter = false;
    l.paperWidth = 127.0;
    l.paperHeight = 76.2;
    l.marginTop = l.marginLeft = l.marginBottom = l.marginRight = 0;
    l.bandHeight = 75.7;
    l.documentName = QStringLiteral("Report");
    l.printToFileAllowed = false;
    l.collate = false;
    block(l.elements, Role::FromHeading, kFrom, 10, 6.1, 7.1, kFromLines, 12, 16.7, {7.1, 12.2, 17.5, 22.8});
    l.elements << line(6.1, 32.5, 114.6, LineStyle::Double);
    block(l.elements, Role::ToHeading, kTo, 10, 6.1, 37.6, kToLines, 16, 16.7, {37.6, 44.5, 51.3, 57.9});
    l.elements << rightEdge(Role::Pieces, 16, 104.5, 65.1, 121.4);
    l.slotTable << LabelSlot{1,
                             0,
                             0,
                             {"pp3x5From", "pp3x5From1", "pp3x5From2", "pp3x5From3", "pp3x5From4", "pp3x5Line",
                              "ppLabel96", "pp3x5To1", "pp3x5To2", "pp3x5To3", "pp3x5To4", "pp3x5lblpieces"}};
    return l;
}

}  // namespace

// Returns the first element with that role; in these layouts every role but the From and To lines
// appears at most once.
std::optional<int> LabelLayout::indexOf(Role role) const {
    for (int i = 0; i < elements.size(); ++i)
        if (elements[i].role == role) return i;
    return std::nullopt;
}

// Gives slotTable indices sorted by fill order: the four-label sheet's orders 2, 4, 1, 3 give 2,
// 0, 3, 1. Every layout here has distinct fill orders, so the unstable sort still gives one
// answer.
QVector<int> LabelLayout::slotsInFillOrder() const {
    QVector<int> order(slotTable.size());
    for (int i = 0; i < slotTable.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [this](int a, int b) { return slotTable[a].fillOrder < slotTable[b].fillOrder; });
    return order;
}

// Built once, on the first call; pointers into it stay valid for the rest of the program.
const QVector<LabelLayout>& labelLayouts() {
    static const QVector<LabelLayout> all{shipLabel(), label5526(), label5164(),   label5163(),  customC(),
                                          label5165(), fourBySix(), fourByThree(), threeByFive()};
    return all;
}

// An exact, case-sensitive match on the stored stock code; nullptr when no layout uses it.
const LabelLayout* layoutForStock(const QString& stock) {
    for (const LabelLayout& l : labelLayouts())
        if (l.stock == stock) return &l;
    return nullptr;
}

// Looks layouts up by report name instead; nullptr for a name no layout carries.
const LabelLayout* layoutNamed(const QString& report) {
    for (const LabelLayout& l : labelLayouts())
        if (l.report == report) return &l;
    return nullptr;
}

}  // namespace ladex::labels
