// The bill report's elements as designed, one row each, band by band in the order they print
// (later rows over earlier ones: the grey bars come before the white texts on them). Places and
// sizes are inches from the band's top-left corner; every text is Arial.
#include "ladex/printing/ppbol.h"

#include <QColor>

namespace ladex {

namespace {

using report::ElementDef;
using report::ElementKind;

// Design notes of a row.
enum Style : unsigned {
    // Each flag is one bit, so a row combines them with |, e.g. Bold | White | Right; element()
    // reads each bit on its own, and Plain (no bits) gives regular, left-aligned, black, visible
    // Arial on a transparent background.
    Plain = 0,
    // Bold, Italic and Underline map one to one onto the font's flags; the captions on the grey
    // bars use Bold | White, the amount captions Bold | Underline.
    Bold = 1u << 0,
    Italic = 1u << 1,
    Underline = 1u << 2,
    // White only sets the text colour; the grey under it comes either from a Shaded box earlier in
    // the same band (ppShape7 under ppconslabel) or, with White | Shaded, from the text's own
    // background (ppLabel24).
    White = 1u << 3,   // white text (on a grey bar, or on its own grey background)
    // On a Rectangle this fills the box (ppShape4, ppShape7, ppShape2); without it every element's
    // background is transparent.
    Shaded = 1u << 4,  // grey fill of a box, grey background of a text
    // Hidden rows are built invisible; whether they print is left to the change lists applied by
    // name before each output (ppprobarcode, the default-field labels, pplblDCharges).
    Hidden = 1u << 5,
    // element() tests Right before Centre, so a row with both prints right-aligned; a row with
    // neither is left-aligned.
    Right = 1u << 6,
    Centre = 1u << 7,
    // AutoSize rows carry token widths such as 0.0250 or 0.0383, since the box follows the text;
    // ppDBQuotedAmt, right-aligned at 7.9271, grows leftwards from that right edge.
    AutoSize = 1u << 8,  // the box follows the text, keeping its left edge (right edge when right-aligned)
    // In the table only ppMemo1, ppMemo4 and ppMemo5 wrap; ppMemo2 and ppMemo3 keep the line
    // breaks of their own strings.
    Wrap = 1u << 9,      // memo: lines break at word boundaries to the box's width
};

// The one grey of the design, equal red, green and blue at half scale; every Shaded element uses
// it.
const QColor kGrey(0x80, 0x80, 0x80);

// Band names as BolReport's constructor creates them, so each row's band string matches a band the
// report has.
constexpr const char* Header = BolReport::kHeaderBand;
constexpr const char* Detail = BolReport::kDetailBand;
constexpr const char* Footer = BolReport::kFooterBand;

// Pipeline names as BolReport's constructor registers them; a row's binding finds its data only
// through these exact strings. Detail rows bind to Lines, header and footer rows to Bill, Shipper,
// Captions, Legal and Defaults.
constexpr const char* Bill = BolReport::kBillPipeline;
constexpr const char* Lines = BolReport::kLinesPipeline;
constexpr const char* Shipper = BolReport::kShipperPipeline;
constexpr const char* Captions = BolReport::kCaptionsPipeline;
constexpr const char* Legal = BolReport::kLegalPipeline;
constexpr const char* Defaults = BolReport::kDefaultsPipeline;

// The builder every other builder calls: fills name, kind, band and geometry as given and derives
// font, alignment, visibility, sizing and colours from points and the style bits. Bindings, texts
// and kind-specific settings are added by the caller afterwards.
ElementDef element(ElementKind kind, const char* name, const char* band, double x, double y, double w, double h,
                   double points, unsigned style) {
    ElementDef d;
    d.name = QString::fromLatin1(name);
    d.kind = kind;
    d.band = QString::fromLatin1(band);
    d.x = x;
    d.y = y;
    d.w = w;
    d.h = h;
    // Every element gets Arial, including kinds that print no text.
    d.font.family = QStringLiteral("Arial");
    // A size of 0 or less means 10 points; the box, line, check-box and picture builders pass 0
    // and so get 10.
    d.font.size = points > 0 ? points : 10.0;
    d.font.bold = style & Bold;
    d.font.italic = style & Italic;
    d.font.underline = style & Underline;
    // Right first, then Centre, else Left: Right | Centre gives Right, and Centre | Hidden
    // (ppprobarcode) gives Center.
    d.align = style & Right ? report::Align::Right : style & Centre ? report::Align::Center : report::Align::Left;
    // Visibility is only the inverse of Hidden; nothing in this file changes it after an element
    // is built.
    d.visible = !(style & Hidden);
    d.autoSize = style & AutoSize;
    d.wordWrap = style & Wrap;
    // A text in a fixed box never runs into its neighbours: it shrinks to fit.
    d.shrinkToFit = kind == ElementKind::Text && !d.autoSize;
    // Text is white only with White, otherwise black; the background is kGrey only with Shaded,
    // otherwise transparent, whatever the kind.
    d.color = style & White ? QColor(Qt::white) : QColor(Qt::black);
    d.background = style & Shaded ? kGrey : QColor(Qt::transparent);
    return d;
}

// A fixed caption.
ElementDef label(const char* name, const char* band, double x, double y, double w, double h, double points,
                 unsigned style, const QString& text) {
    // The text is taken as given; an empty string (pplbl3rdname, ppRecBy) builds a sized box with
    // nothing to print.
    ElementDef d = element(ElementKind::Text, name, band, x, y, w, h, points, style);
    d.text = text;
    return d;
}

// The value of a field, with an optional display format.
ElementDef field(const char* name, const char* band, double x, double y, double w, double h, double points,
                 unsigned style, const char* pipeline, const char* fieldName, const char* format = "") {
    // Binds the element to a pipeline field by name; the default empty format leaves the value as
    // the field gives it. The formats used are "0.00" (C.O.D. amount and fee), ".00" (line
    // charges) and "#" (pptotpcs2).
    ElementDef d = element(ElementKind::Text, name, band, x, y, w, h, points, style);
    d.pipeline = QString::fromLatin1(pipeline);
    d.field = QString::fromLatin1(fieldName);
    d.displayFormat = QString::fromLatin1(format);
    return d;
}

// A memo of fixed lines.
ElementDef memo(const char* name, const char* band, double x, double y, double w, double h, double points,
                unsigned style, const QStringList& lines) {
    // Each list entry becomes one line, joined with newlines; an empty entry gives a blank line
    // (ppMemo2 has one between its two statements), and trailing spaces inside entries are kept as
    // written.
    ElementDef d = element(ElementKind::Memo, name, band, x, y, w, h, points, style);
    d.text = lines.join(QLatin1Char('\n'));
    return d;
}

// A memo whose text comes from a pipeline field; unlike field() it takes no display format.
// ppMemo1 reads the legal record's lrecmemo and wraps it to its 7.98 in box.
ElementDef memoField(const char* name, const char* band, double x, double y, double w, double h, double points,
                     unsigned style, const char* pipeline, const char* fieldName) {
    ElementDef d = element(ElementKind::Memo, name, band, x, y, w, h, points, style);
    d.pipeline = QString::fromLatin1(pipeline);
    d.field = QString::fromLatin1(fieldName);
    return d;
}

// A rectangle with the default font size; its style defaults to Plain, a transparent background,
// while Shaded fills it grey and Hidden builds it invisible (ppShape9, ppShape10, ppShape11).
ElementDef box(const char* name, const char* band, double x, double y, double w, double h, unsigned style = Plain) {
    return element(ElementKind::Rectangle, name, band, x, y, w, h, 0, style);
}

// Lines take no style: every line is built visible and black on a transparent background.
ElementDef line(const char* name, const char* band, double x, double y, double w, double h) {
    return element(ElementKind::Line, name, band, x, y, w, h, 0, Plain);
}

ElementDef checkBox(const char* name, const char* band, double x, double y, double w, double h) {
    return element(ElementKind::CheckBox, name, band, x, y, w, h, 0, Plain);
}

// An image read from a pipeline field; the table's only picture is ppBOLLogo, the shipper's
// CoLogo.
ElementDef picture(const char* name, const char* band, double x, double y, double w, double h, const char* pipeline,
                   const char* fieldName) {
    ElementDef d = element(ElementKind::Image, name, band, x, y, w, h, 0, Plain);
    d.pipeline = QString::fromLatin1(pipeline);
    d.field = QString::fromLatin1(fieldName);
    return d;
}

// Code 39 of a field, its data printed below the bars.
ElementDef barcode(const char* name, const char* band, double x, double y, double w, double h, double points,
                   unsigned style, const char* pipeline, const char* fieldName) {
    // The narrow bar is not set here: BolReport::fitBarcode sets it before each print from the box
    // width, the encoded data and the ratio set below.
    ElementDef d = element(ElementKind::Barcode39, name, band, x, y, w, h, points, style);
    d.pipeline = QString::fromLatin1(pipeline);
    d.field = QString::fromLatin1(fieldName);
    // Wide bars three times the narrow ones; fitBarcode passes this ratio to Code39::symbolWidth
    // through barcode.ratio().
    d.ratio = 3.0;
    d.readableText = true;
    return d;
}

// Prints the report's page number through a Variable element; ppPageNumber in the footer, by
// contrast, is a fixed label reading "1".
ElementDef pageNumber(const char* name, const char* band, double x, double y, double w, double h, double points) {
    ElementDef d = element(ElementKind::Variable, name, band, x, y, w, h, points, Plain);
    d.variable = report::VariableKind::PageNumber;
    return d;
}

// Builds the whole table as a value; ppbolElements calls it once and keeps the result.
QVector<ElementDef> buildElements() {
    // The signature caption puts 19 blanks between "Receiving & Carrier Signatures" and "Date";
    // perLine below is "Per " and 81 underscores, 85 characters in a 6 point label.
    const QString signatures =
        QStringLiteral("Receiving & Carrier Signatures") + QString(19, QLatin1Char(' ')) + QStringLiteral("Date");
    const QString perLine = QStringLiteral("Per ") + QString(81, QLatin1Char('_'));
    // Row order is drawing order within a band: ppShape7, ppShape4 and ppShape2 come before the
    // white captions on them, and ppShape8 before the white placard and emergency rows. Names are
    // the keys applyChanges and element() look up, so a renamed row makes any rule naming the old
    // one throw. Some rows share a place with only one starting visible, e.g. ppTotalQty1 (hidden)
    // and ppLabel17 at 6.2083, 5.0833, or ppBOLNoOther (hidden) and pplblBOLNo at 6.6979, 0.0104.
    return {
        // ---- header band ----
        label("ppBOLNoOther", Header, 6.6979, 0.0104, 1.2708, 0.1563, 10, Hidden, "BOLNoOther"),
        box("ppShape7", Header, 0.0000, 2.1354, 7.9688, 0.1667, Shaded),
        box("ppShape6", Header, 0.0104, 3.9687, 4.7292, 1.0937),
        box("ppShape3", Header, 4.7500, 3.9687, 3.2292, 1.0937),
        field("ppcarrier", Header, 0.0000, 0.3542, 1.3067, 0.1833, 11, Bold, Bill, "HCarrierName"),
        label("ppLabel1", Header, 0.0104, 0.0000, 1.8333, 0.1979, 12, Bold, "STRAIGHT BILL OF LADING"),
        label("ppLabel2", Header, 1.8542, 0.0000, 1.1250, 0.1979, 12, Plain, "- SHORT FORM - "),
        label("ppcopymessage", Header, 2.9896, 0.0000, 1.5104, 0.1979, 12, Plain, "Original - Not-Negotiable"),
        label("pplblBOLNo", Header, 6.6979, 0.0104, 0.4167, 0.1667, 10, Bold, "BOL#:"),
        field("ppBOLNo", Header, 7.1770, 0.0104, 0.4600, 0.1583, 10, Plain, Bill, "HBOLNO"),
        label("pplblDate", Header, 6.6979, 0.1667, 0.3437, 0.1667, 10, Bold, "Date:"),
        field("ppDate", Header, 7.1770, 0.1771, 0.7292, 0.1563, 10, Plain, Bill, "HDate"),
        label("ppLabel5", Header, 4.3854, 0.3646, 0.3437, 0.1563, 10, Plain, "Carrier"),
        label("ppLabel6", Header, 0.0000, 0.1979, 5.4375, 0.1250, 8, Plain,
              "RECEIVED, subject to the classifications and tariffs in effect on the date of issue of this Original "
              "Bill of Lading."),
        field("ppDBShipper1", Header, 0.0000, 1.4271, 3.8229, 0.1767, 11, Plain, Shipper, "CoName"),
        picture("ppBOLLogo", Header, 6.8959, 1.4271, 1.0313, 0.6875, Shipper, "CoLogo"),
        label("ppconslabel", Header, 0.0000, 2.1563, 1.3667, 0.1500, 9, Bold | White, "CONSIGNEE (SHIP TO)"),
        field("ppDBCons1", Header, 0.0313, 2.3125, 3.7917, 0.1771, 11, Plain, Bill, "HConsignedto"),
        field("ppDBCons2", Header, 0.0313, 2.5000, 3.7917, 0.1767, 11, Plain, Bill, "HConsAddress1"),
        field("ppDBCons3", Header, 0.0313, 2.6875, 3.7917, 0.1767, 11, Plain, Bill, "HConsAddress2"),
        field("ppDBCons4", Header, 0.0313, 2.8750, 3.7917, 0.1767, 11, Plain, Bill, "HConsAddress3"),
        field("ppDBcustorder", Header, 1.1771, 3.2396, 0.8433, 0.1650, 10, Bold, Bill, "HCustOrderNo"),
        field("ppDBourorder", Header, 5.0208, 3.2396, 0.3833, 0.1650, 10, Bold, Bill, "HOurOrderNo"),
        field("ppDBroute", Header, 0.4896, 3.4167, 0.0383, 0.1650, 10, Bold | AutoSize, Bill, "HRoute"),
        box("ppShape2", Header, 0.0104, 5.0521, 7.9688, 0.3125, Shaded),
        label("ppLabel14", Header, 0.1875, 5.0833, 0.1633, 0.1283, 8, Bold | White, "NO."),
        label("ppLabel15", Header, 0.1250, 5.1979, 0.2617, 0.1283, 8, Bold | White | Right, "PKGS"),
        label("ppLabel16", Header, 1.0729, 5.1979, 3.8433, 0.1283, 8, Bold | White,
              "DESCRIPTION OF ARTICLES, KIND OF PACKAGE, SPECIAL MARKS AND EXCEPTIONS"),
        label("ppTotalQty1", Header, 6.2083, 5.0833, 0.5313, 0.2396, 8, Bold | White | Hidden, "TOTAL"),
        label("pplblsubjcorr", Header, 5.9900, 5.1979, 0.9687, 0.1250, 8, Bold | White | Centre,
              "(subject to correction)"),
        field("ppDBConsD1", Header, 3.9375, 2.3125, 3.7917, 0.1767, 11, Plain, Bill, "HDeliveryAddress"),
        field("ppDBConsD2", Header, 3.9375, 2.5000, 3.7917, 0.1767, 11, Plain, Bill, "HDelAddress1"),
        field("ppDBConsD3", Header, 3.9375, 2.6875, 3.7917, 0.1767, 11, Plain, Bill, "HDelAddress2"),
        field("ppDBConsD4", Header, 3.9375, 2.8750, 3.7917, 0.1767, 11, Plain, Bill, "HDelAddress3"),
        label("pplblDeliverto", Header, 3.9271, 2.1563, 2.4717, 0.1500, 9, Bold | White,
              "DELIVER TO (if different from Consignee)"),
        label("pplblUM", Header, 0.5625, 5.1979, 0.1433, 0.1283, 8, Bold | White, "UM"),
        label("ppLabel21", Header, 0.8437, 5.1979, 0.1217, 0.1283, 8, Bold | White, "(X)"),
        label("pplblNMFC", Header, 7.3021, 5.0833, 0.2708, 0.1250, 8, Bold | White, "NMFC"),
        label("ppLabel23", Header, 6.7813, 5.0833, 0.3125, 0.1250, 8, Bold | White, "CLASS"),
        label("ppLabel24", Header, 0.0208, 3.9687, 4.7187, 0.1667, 10, Bold | White | Shaded,
              "Third Party Billing Information"),
        field("ppDB3rd1", Header, 0.0208, 4.1458, 2.5417, 0.1667, 10, Bold, Bill, "H3rdPartyName"),
        field("ppDB3rd2", Header, 2.6042, 4.1458, 2.1250, 0.1667, 10, Bold, Bill, "H3rdPartyAdd1"),
        field("ppDB3rd3", Header, 0.0208, 4.3125, 2.5417, 0.1667, 10, Bold, Bill, "H3rdPartyAdd2"),
        field("ppDB3rd4", Header, 2.6042, 4.3125, 2.1250, 0.1667, 10, Bold, Bill, "H3rdPartyAdd3"),
        label("ppLabel28", Header, 4.7917, 3.9687, 1.0313, 0.1667, 10, Plain, "Freight charges are:"),
        field("ppDBPrepaid", Header, 4.7917, 4.1250, 1.1354, 0.2567, 16, Bold, Bill, "Hprepaid"),
        label("pplblCODRemit", Header, 0.0208, 4.5104, 4.7187, 0.1667, 10, Bold | White | Shaded,
              "Remit C.O.D. (if different than shipper above)"),
        field("ppDBCOD1", Header, 0.0208, 4.6875, 2.5417, 0.1667, 10, Bold, Bill, "HCODName"),
        field("ppDBCOD2", Header, 2.6042, 4.6875, 2.1250, 0.1667, 10, Bold, Bill, "HCODAddress1"),
        field("ppDBCOD3", Header, 0.0208, 4.8542, 2.5417, 0.1667, 10, Bold, Bill, "HCODAddress2"),
        field("ppDBCOD4", Header, 2.6042, 4.8542, 2.1250, 0.1667, 10, Bold, Bill, "HCODAddress3"),
        label("pplblCOD1", Header, 4.7917, 4.4167, 0.5625, 0.2604, 16, Bold, "C.O.D."),
        line("pplblCOD2", Header, 5.4167, 4.6250, 0.6875, 0.0833),
        label("pplblCOD3", Header, 6.1146, 4.4896, 0.4063, 0.1250, 8, Plain, "AMOUNT"),
        memo("ppMemo2", Header, 6.5729, 4.0000, 1.3750, 0.7083, 5, Plain,
             {"  Subject to Section 7 of conditions of ", "applicable bill of lading, if this shipment",
              "is to be delivered to the consignee ", "without recourse on the consignor, the ",
              "consignor shall sign the following statement:", "", "  The carrier shall not make delivery of ",
              "this shipment without payment of freight ", "and all other lawful charges."}),
        line("ppLine2", Header, 6.5833, 4.9167, 1.3229, 0.0521),
        label("ppLabel34", Header, 6.8229, 4.9479, 0.7600, 0.0800, 5, Plain, "(Signature of Consignor)"),
        label("ppLabel43", Header, 0.8333, 5.0833, 0.1433, 0.1283, 8, Bold | White, "HM"),
        // A fixed box up to the number block at the right, which the carrier number never reaches.
        field("ppCarrierNo", Header, 6.0833, 0.3646, 0.5646, 0.1633, 10, Plain, Bill, "HCarrierNo"),
        label("pplblSCAC", Header, 4.7604, 0.3646, 0.3437, 0.1667, 10, Plain, "SCAC:"),
        field("ppSCAC", Header, 5.1250, 0.3646, 0.4896, 0.1667, 10, Plain, Bill, "HSCAC"),
        label("pplblPage", Header, 6.6979, 0.3333, 0.3750, 0.1667, 10, Bold, "Page:"),
        pageNumber("ppPage", Header, 7.1770, 0.3437, 0.3467, 0.1583, 10),
        // The amounts in cents; the amount ends clear of its "AMOUNT" caption.
        field("ppDBCOD5", Header, 5.3750, 4.4583, 0.6667, 0.1563, 10, Right, Bill, "HCODAmt", "0.00"),
        label("pplblCOD4", Header, 4.7917, 4.6771, 0.6042, 0.1667, 10, Bold, "C.O.D. FEE"),
        line("pplblCOD5", Header, 5.4167, 4.8125, 0.6771, 0.0833),
        field("ppDBCOD6", Header, 5.3750, 4.6667, 0.7292, 0.1563, 10, Right, Bill, "HCODFee", "0.00"),
        label("pplblCOD6", Header, 4.7917, 4.8646, 0.4063, 0.1667, 10, Plain, "Prepaid"),
        label("pplblCOD7", Header, 5.6875, 4.8646, 0.3542, 0.1667, 10, Plain, "Collect"),
        checkBox("ppCODPPcheck", Header, 5.2083, 4.8437, 0.2292, 0.2187),
        checkBox("ppCODCollectCheck", Header, 6.0521, 4.8333, 0.2187, 0.2292),
        line("ppLine6", Header, 6.5417, 3.9687, 0.0625, 1.0833),
        line("ppLine7", Header, 4.7604, 4.3958, 1.7813, 0.0625),
        line("ppLine8", Header, 0.0000, 3.2187, 8.0000, 0.0625),
        field("ppDBSpecIns", Header, 0.0208, 3.7604, 7.9583, 0.1875, 12, Bold, Bill, "HSpecIns"),
        label("pplblNMFCSub", Header, 7.7292, 5.0833, 0.1979, 0.1250, 8, Bold | White, "SUB"),
        field("pplblCarrierNo", Header, 5.5729, 0.3646, 0.4792, 0.1667, 10, Plain, Captions, "ypCarrierLabel"),
        field("ppCustOrderLabel", Header, 0.0208, 3.2396, 0.8817, 0.1617, 10, Bold, Captions, "ypCustOrderLabel"),
        field("ppOurOrderLabel", Header, 3.9271, 3.2396, 0.7933, 0.1617, 10, Bold, Captions, "ypOurOrderLabel"),
        field("ppConsContact", Header, 0.0313, 3.0521, 2.5313, 0.1563, 10, Plain, Bill, "HConsContact"),
        field("ppDelContact", Header, 3.9375, 3.0521, 2.6042, 0.1563, 10, Plain, Bill, "HDelContact"),
        field("ppConsPhone", Header, 2.6771, 3.0521, 1.1458, 0.1563, 10, Right, Bill, "HConsPhone"),
        field("ppDelPhone", Header, 6.5833, 3.0521, 1.1458, 0.1563, 10, Right, Bill, "HDelPhone"),
        field("ppdeptlable", Header, 7.0521, 3.2396, 0.3400, 0.1617, 10, Bold, Captions, "ypDept"),
        // A fixed box from its caption to the right edge: a long department never runs into it.
        field("ppDBDept", Header, 7.4021, 3.2396, 0.5666, 0.1650, 10, Bold | Right, Bill, "HDept"),
        field("ppDBText2", Header, 0.0208, 3.4167, 0.4896, 0.1600, 10, Bold, Captions, "ypRoute"),
        field("ppDBText3", Header, 0.0208, 3.5937, 1.1217, 0.1617, 10, Bold, Captions, "ySpecInst"),
        box("ppShape4", Header, 0.0000, 1.2604, 7.9688, 0.1667, Shaded),
        label("pplblshipper", Header, 0.0000, 1.2708, 1.0350, 0.1500, 9, Bold | White, "SHIPPER (FROM)"),
        field("ppDBShipper2", Header, 0.0000, 1.6042, 3.5937, 0.1771, 11, Plain, Shipper, "CoAdd1"),
        field("ppDBShipper3", Header, 0.0000, 1.7813, 3.5937, 0.1767, 11, Plain, Shipper, "CoAdd2"),
        field("ppDBShipper4", Header, 0.0000, 1.9583, 3.5937, 0.1767, 11, Plain, Shipper, "CoAdd3"),
        line("ppLine1", Header, 0.0000, 0.5208, 8.0000, 0.0625),
        field("ppProNo", Header, 4.3333, 1.4271, 0.0300, 0.1583, 10, AutoSize, Bill, "HPRO"),
        label("pplblProNo", Header, 3.9375, 1.4271, 0.3783, 0.1600, 10, Bold, "PRO #:"),
        box("ppShape10", Header, 0.0104, 4.5208, 4.7292, 0.1458, Hidden),
        box("ppShape11", Header, 0.0104, 3.9687, 4.7292, 0.1667, Hidden),
        barcode("ppscacbarcode", Header, 3.9375, 1.5833, 0.8958, 0.5729, 8, Centre, Bill, "HSCAC"),
        barcode("ppbolbarcode", Header, 5.6042, 1.5833, 1.0208, 0.5729, 8, Centre, Bill, "HBOLNO"),
        label("pplblbolbar", Header, 5.1458, 1.7500, 0.4479, 0.1146, 8, Right, "BOL #"),
        label("pplblscacbar", Header, 3.6354, 1.7500, 0.2708, 0.1146, 8, Plain, "SCAC"),
        field("ppSec7Sig", Header, 6.5833, 4.7500, 1.3333, 0.1667, 9, Centre, Bill, "HAgentPer"),
        field("ppDBabovedesc", Header, 2.3542, 5.0625, 0.0250, 0.1283, 8, Bold | White | AutoSize, Captions, "yLabel4"),
        memoField("ppMemo1", Header, 0.0000, 0.5313, 7.9792, 0.7813, 6, Wrap, Legal, "lrecmemo"),
        field("ppDBCarrierPhone", Header, 4.3533, 0.3646, 0.0317, 0.1617, 10, Bold | Right | AutoSize, Bill, "HCPhone"),
        field("ppDBConsID", Header, 1.4479, 2.1563, 0.0350, 0.1500, 9, Bold | White | AutoSize, Bill, "HConsID"),
        label("pplbl3rdname", Header, 0.0625, 4.1667, 0.8283, 0.1917, 12, Bold, ""),
        label("pplbl3rdAdd1", Header, 0.0625, 4.3854, 0.8333, 0.1883, 12, Bold, ""),
        label("pplbl3rdAdd2", Header, 0.0625, 4.6042, 0.8333, 0.1883, 12, Bold, ""),
        label("pplbl3rdAdd3", Header, 0.0729, 4.8229, 0.8283, 0.1917, 12, Bold, ""),
        label("ppProdIdHeading", Header, 1.0729, 5.1979, 0.5733, 0.1283, 8, Bold | White, "PRODUCT ID"),
        label("pplblUM2", Header, 1.5833, 5.1979, 0.1458, 0.1250, 8, Bold | White, "UM"),
        label("pplblQty2", Header, 1.0833, 5.1979, 0.1875, 0.1250, 8, Bold | White, "QTY"),
        barcode("ppprobarcode", Header, 4.3333, 1.5625, 2.0400, 0.5100, 8, Centre | Hidden, Bill, "HPRO"),
        label("pplblQuotedAmt", Header, 6.5833, 3.2396, 0.6933, 0.1600, 10, Bold | Underline, "Quoted Amt:"),
        field("ppDBQuotedAmt", Header, 7.9271, 3.2396, 0.0383, 0.1650, 10, Bold | Right | AutoSize, Bill, "HReceived"),
        label("pplblhandlingchg", Header, 6.5833, 3.4271, 0.7567, 0.1600, 10, Bold | Underline, "Handling Fee:"),
        field("ppDBHandlingchg", Header, 7.9304, 3.4271, 0.0383, 0.1650, 10, Bold | Right | AutoSize, Bill,
              "HChargesAdv"),
        label("ppdftcarrier", Header, 3.9271, 3.4687, 1.4683, 0.1833, 11, Bold | Hidden, "Default Carrier Field"),
        label("ppdftSpecIns", Header, 4.5104, 3.4687, 1.3854, 0.1875, 12, Bold | Hidden, "Default SpecIns Field"),
        label("ppdftRoute", Header, 5.1667, 3.4687, 1.2604, 0.1667, 10, Bold | Hidden, "Default Route Field"),
        label("ppLabel17", Header, 6.2083, 5.0833, 0.5208, 0.2396, 8, Bold | White, "*WEIGHT"),
        label("pplblDCharges", Header, 7.3854, 5.0833, 0.4617, 0.1283, 8, Bold | White | Hidden, "CHARGES"),
        barcode("ppDBCarrierNoBarCode", Header, 4.9271, 0.0104, 1.6979, 0.1875, 8, Right | Hidden, Bill, "HCarrierNo"),
        field("ppDBText1", Header, 5.5729, 0.0104, 1.0313, 0.1667, 10, Bold | Right, Captions, "yLabel2"),

        // ---- detail band: one row per line of the bill ----
        field("pppkg", Detail, 0.0417, 0.0000, 0.3958, 0.1667, 10, Right, Lines, "DQty"),
        field("ppUM", Detail, 0.4583, 0.0000, 0.3542, 0.1667, 10, Centre, Lines, "DUM"),
        field("pphm", Detail, 0.8229, 0.0000, 0.1771, 0.1667, 10, Centre, Lines, "DHM"),
        field("ppdesc", Detail, 1.0521, 0.0000, 4.9271, 0.1667, 10, Plain, Lines, "DDesc"),
        field("ppweight", Detail, 5.9896, 0.0000, 0.7292, 0.1667, 10, Right, Lines, "DWeight"),
        field("ppclass", Detail, 6.7396, 0.0000, 0.3125, 0.1667, 10, Right, Lines, "DClass"),
        field("ppNMFC", Detail, 7.1146, 0.0000, 0.0250, 0.1633, 10, AutoSize, Lines, "DMCFC"),
        line("ppdetLine", Detail, 0.0000, 0.1667, 7.9792, 0.0417),
        field("ppNMFCSub", Detail, 7.7604, 0.0000, 0.1875, 0.1667, 10, Right, Lines, "DNMFCSub"),
        field("ppProdID", Detail, 1.0521, 0.0000, 0.0250, 0.1633, 10, Hidden | AutoSize, Lines, "DProdID"),
        field("ppUM2", Detail, 1.5000, 0.0000, 0.3542, 0.1667, 10, Centre, Lines, "DUM2"),
        field("ppQty2", Detail, 1.0833, 0.0000, 0.3958, 0.1667, 10, Right, Lines, "DQty2"),
        field("ppDTQty", Detail, 6.1563, 0.0000, 0.6458, 0.1667, 10, Hidden, Lines, "DTQty"),
        field("ppDCharges", Detail, 7.1667, 0.0000, 0.6771, 0.1633, 10, Right | Hidden, Lines, "DCharge", ".00"),

        // ---- footer band ----
        box("ppShape5", Footer, 0.0729, 1.8958, 7.9479, 1.1354),
        label("ppLabel39", Footer, 0.0208, 0.2083, 7.9583, 0.1250, 8, White | Centre | Shaded,
              "MARK \"X\" IN THE HM COLUMN TO DESIGNATE HAZARDOUS MATERIALS AS DEFINED IN DOT REGULATIONS"),
        box("ppShape9", Footer, 0.0208, 0.1875, 7.9583, 0.1354, Hidden),
        box("ppShape8", Footer, 4.4479, 0.6771, 3.5208, 1.1875, Shaded),
        box("ppShape1", Footer, 0.0208, 0.0104, 7.9583, 0.1979),
        field("ppBOLmsg", Footer, 0.7292, 0.0313, 5.2500, 0.1667, 9, Plain, Bill, "HBOLMessage"),
        field("ppplacards1", Footer, 4.5104, 1.3542, 1.6250, 0.1667, 10, Bold | White, Bill, "HPlacardsReg1"),
        field("pptotpcs", Footer, 0.0521, 0.0313, 0.4063, 0.1600, 10, Right, Bill, "HTotalPcs"),
        field("pptotweight", Footer, 6.0521, 0.0313, 0.6771, 0.1667, 10, Right, Bill, "HTotalWeight"),
        memo("ppMemo3", Footer, 0.0417, 0.5000, 3.6458, 0.4167, 5, Plain,
             {"* If the shipment moves between two ports by a carrier by water, the law requires that the bill of "
              "lading ",
              "shall state whether it is \"carrier's or shipper's weight.\"",
              "NOTE - Where the rate is dependent on value, shippers are required to state specifically in writing ",
              "the agreed or declared value of the property.",
              "The agreed or declared value of the property is hereby stated by the shipper to be not exceeding"}),
        label("pplblPlacards1", Footer, 4.5104, 1.1875, 1.2567, 0.1600, 10, Bold | White, "PLACARDS REQUIRED"),
        label("pplblPlacards2", Footer, 6.6875, 1.1979, 1.2117, 0.1600, 10, Bold | White, BolReport::kSuppliedByDriver),
        label("ppLabel33", Footer, 1.4896, 0.9063, 0.2000, 0.1146, 7, Centre, "PER"),
        field("ppDBText40", Footer, 0.6875, 1.8854, 2.8437, 0.1667, 10, Plain, Shipper, "CoName"),
        label("ppLabel35", Footer, 0.0625, 1.8958, 0.5313, 0.1667, 10, Plain, "SHIPPER:"),
        field("ppper", Footer, 0.6875, 2.2083, 2.8542, 0.1563, 10, Plain, Bill, "HShipperPer"),
        field("ppDBText42", Footer, 0.0625, 2.5833, 1.0417, 0.1667, 10, Plain, Shipper, "CoPhone"),
        field("ppDBText43", Footer, 1.1458, 2.5833, 1.0521, 0.1667, 10, Plain, Shipper, "CoFax"),
        label("ppPageNumber", Footer, 3.6979, 2.3958, 0.2813, 0.5729, 36, Plain, "1"),
        label("ppLabel40", Footer, 5.3333, 2.8646, 2.3646, 0.1250, 8, Plain, signatures),
        label("ppLabel41", Footer, 5.6563, 3.0000, 2.3033, 0.1300, 8, Italic | Right,
              "Varnel Bill of Lading Software - www.halvex.com"),
        field("ppbotCarrier", Footer, 5.1667, 2.2187, 2.7917, 0.1667, 10, Plain, Bill, "HCarrierName"),
        label("ppLabel29", Footer, 4.4167, 2.2187, 0.7187, 0.1667, 10, Plain, "Carrier/Driver:"),
        line("ppLine4", Footer, 4.4479, 2.8437, 3.4375, 0.0417),
        memo("ppMemo4", Footer, 0.0417, 1.0313, 4.3542, 0.2708, 5, Bold | Wrap,
             {"+\"The fibre boxes used for this shipment conform to the specifications set forth in the box maker's "
              "certificate thereon,",
              "and all other requirements of Uniform Freight Classifications.\""}),
        label("ppLabel42", Footer, 4.5104, 0.8750, 0.5937, 0.1563, 10, Bold | White, "CONTACT:"),
        field("ppDBText46", Footer, 5.1250, 0.8750, 2.8542, 0.1667, 10, Bold | White, Shipper, "CEmergencyContact"),
        field("pptrailer", Footer, 6.3958, 0.3437, 1.5625, 0.1667, 10, Plain, Bill, "HTrailerNo"),
        field("ppDBText52", Footer, 0.0208, 0.3333, 0.0317, 0.1617, 10, Bold | AutoSize, Shipper, "CDftMessage"),
        field("ppDBText53", Footer, 6.5313, 0.7083, 1.4375, 0.1667, 10, Bold | White, Shipper, "CEmergencyPhone"),
        label("ppLabel32", Footer, 4.5104, 0.7083, 1.9583, 0.1667, 10, Bold | White, "EMERGENCY RESPONSE NUMBER:"),
        memo("ppMemo5", Footer, 0.0417, 1.2917, 4.3542, 0.4792, 7, Bold | Wrap,
             {"SHIPPER'S CERTIFICATION  This is to certify that the above-named materials are properly classified, "
              "described, packaged, marked and labeled, and are in proper condition for transportation according to "
              "the applicable regulations of the Department of Transportation."}),
        label("ppLabel38", Footer, 0.0417, 1.7604, 3.5208, 0.1146, 6, Bold, perLine),
        field("ppSeal", Footer, 6.3958, 0.5104, 1.5625, 0.1667, 10, Plain, Bill, "HSeal"),
        line("ppLine3", Footer, 0.6875, 2.3750, 2.5937, 0.0208),
        label("ppLabel3", Footer, 7.4479, 0.0313, 0.5000, 0.1633, 10, Right, "TOTALS"),
        field("ppdecvalue", Footer, 0.2396, 0.9063, 1.1979, 0.1146, 7, Right, Bill, "HDeclaredValue"),
        field("ppdecper", Footer, 1.7500, 0.9063, 1.3646, 0.1146, 7, Plain, Bill, "HDeclaredValuePer"),
        label("ppLabel4", Footer, 4.4271, 1.8854, 0.6563, 0.1667, 10, Plain, "Received by:"),
        line("ppLine5", Footer, 4.4479, 2.2083, 3.4375, 0.0417),
        field("pplblTrailerNo", Footer, 5.5833, 0.3437, 0.7917, 0.1633, 10, Right, Captions, "ypTrailerLabel"),
        field("pplblSeal", Footer, 5.6042, 0.5208, 0.6950, 0.1633, 10, Right, Captions, "ypSealLabel"),
        field("ppPerLabel", Footer, 0.0625, 2.2187, 0.2633, 0.1633, 10, Plain, Captions, "ypPerLabel"),
        field("ppplacards2", Footer, 4.5104, 1.5208, 1.6250, 0.1667, 10, Bold | White, Bill, "HPlacardsReg2"),
        field("ppplacards3", Footer, 4.5104, 1.6771, 1.6250, 0.1667, 10, Bold | White, Bill, "HPlacardsReg3"),
        field("ppDBUN1", Footer, 6.1563, 1.3542, 0.5833, 0.1667, 10, Bold | White, Bill, "HPlacardsReg1UM"),
        field("ppDBUN2", Footer, 6.1563, 1.5208, 0.5833, 0.1667, 10, Bold | White, Bill, "HPlacardsReg2UM"),
        field("ppDBUN3", Footer, 6.1563, 1.6667, 0.5833, 0.1667, 10, Bold | White, Bill, "HPlacardsReg3UM"),
        field("ppDBText9", Footer, 6.7604, 0.0313, 0.4063, 0.1667, 10, Plain, Defaults, "vweightdesc"),
        label("ppversionnumber", Footer, 0.0313, 3.0104, 0.3350, 0.1300, 8, Italic, "v10.00"),
        label("ppLabel37", Footer, 0.0625, 2.4375, 1.3917, 0.1283, 8, Plain, "Shipper's Phone # / Fax # / E-mail"),
        field("ppDBText44", Footer, 0.0625, 2.7396, 3.2187, 0.1633, 10, Plain, Shipper, "CoEmail"),
        label("ppRecBy", Footer, 5.1667, 1.8854, 2.8021, 0.1563, 10, Plain, ""),
        field("ppbotCarrierAdd1", Footer, 5.1667, 2.3646, 2.7917, 0.1354, 8, Plain, Bill, "HCadd1"),
        field("ppbotCarrierAdd2", Footer, 5.1667, 2.4792, 2.7917, 0.1354, 8, Plain, Bill, "HCadd2"),
        field("ppbotCarrierAdd3", Footer, 5.1667, 2.5937, 2.7917, 0.1354, 8, Plain, Bill, "HCadd3"),
        field("ppbotCarrierPhone", Footer, 7.1146, 2.3646, 0.7500, 0.1354, 8, Right, Bill, "HCPhone"),
        field("ppbotCarrierFax", Footer, 7.1146, 2.4792, 0.7500, 0.1354, 8, Right, Bill, "HCFax"),
        field("pptotpcs2", Footer, 0.4167, 0.0313, 0.4063, 0.1563, 10, Right, Bill, "HTotalCharges", "#"),
        label("ppcombDOTReg", Footer, 4.5104, 1.0313, 0.7604, 0.1563, 10, Bold | White, "combDOTReg"),
        label("ppdftBolMsg", Footer, 4.0729, 0.5208, 1.0625, 0.1458, 9, Bold | Hidden, "Default BOLMsg Field"),
        label("ppsuppliedbydriver", Footer, 7.3229, 1.4271, 0.0750, 0.1617, 10, Bold | White, "Y"),
    };
}

}  // namespace

// Built on the first call into a function-local static, whose initialisation C++ runs once even
// under concurrent first calls; every later call returns the same vector by reference, so each
// BolReport starts from the same design.
const QVector<report::ElementDef>& ppbolElements() {
    static const QVector<report::ElementDef> elements = buildElements();
    return elements;
}

}  // namespace ladex
