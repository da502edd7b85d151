/*
 * Builds the layout changes the bill of lading report needs for each output (plain-paper print,
 * each printed copy, pre-printed form, PDF, e-mail, preview, blank form) from the system, control,
 * bill and label records, and writes a finished set onto a report. Every rule function fills a
 * BolChanges: an ordered list of ElementChange records keyed by element name, whose fields are
 * optional, so a rule touches only what it sets. The composite rules start from outputStart, which
 * puts the changed parts back to the report's design, then layer the smaller rules and merge other
 * sets with append, where a later set's filled fields win. applyChanges then walks the list in the
 * order the names were first mentioned and writes each filled field, followed by the paper and
 * margins.
 */
#include "ladex/printing/bolconfig.h"

#include "common/codes.h"
#include "ladex/printing/ppbol.h"
#include "platform/report/report.h"

#include <stdexcept>

namespace ladex {

namespace {

using namespace common::sysflag;
using namespace common::shipflag;

// Finds a field by a linear walk that ignores the case of the name, so "hscac" finds "HSCAC". A
// missing field gives an invalid QVariant, which the readers below turn into empty text and false.
// When keys differ only in case, the first one in the map's order wins.
QVariant valueOf(const QVariantMap& m, QLatin1StringView name) {
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}
QVariant valueOf(const QVariantMap& m, const char* name) {
    return valueOf(m, QLatin1StringView(name));
}

// All the readers go through valueOf, so a missing field reads as empty text. yes and no are
// separate tests, and the rules mostly check both in separate ifs, so a value that passes neither
// leaves that part of the layout as other rules set it.
template <typename Name>
QString text(const QVariantMap& m, Name name) {
    return valueOf(m, name).toString();
}
template <typename Name>
QString trimmed(const QVariantMap& m, Name name) {
    return valueOf(m, name).toString().trimmed();
}
template <typename Name>
bool yes(const QVariantMap& m, Name name) {
    return common::isYes(text(m, name));
}
template <typename Name>
bool no(const QVariantMap& m, Name name) {
    return common::isNo(text(m, name));
}
// A logical field: a stored boolean, or its text "T"/"True"/"Y"/"1".
template <typename Name>
bool logical(const QVariantMap& m, Name name) {
    // The text is trimmed before comparing and "true" matches in any case, so " True " counts as
    // true. A missing field, empty text, "F" and "0" all count as false.
    const QVariant v = valueOf(m, name);
    if (v.typeId() == QMetaType::Bool) return v.toBool();
    const QString t = v.toString().trimmed();
    return t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("T") ||
           t == QLatin1String("t") || t == common::kYes || t == QLatin1String("1");
}

// Plain paper and pre-printed test the same flag separately, so a value that is neither makes both
// false and skips the work meant for either kind of form.
bool plainPaper(const BolInputs& in) {
    return no(in.sys, kPreprintedForms);
}
bool preprinted(const BolInputs& in) {
    return yes(in.sys, kPreprintedForms);
}
// A delivery address made only of blanks counts as none.
bool hasDeliverTo(const BolInputs& in) {
    return !trimmed(in.bill, "HDeliveryAddress").isEmpty();
}

// Reads the control field named after the copy number, so copy 2 reads "Copy2Name". The temporary
// Latin-1 bytes last until the lookup returns.
QString copyCaption(const BolInputs& in, int copy) {
    return text(in.ctrl, QStringLiteral("Copy%1Name").arg(copy).toLatin1().constData());
}

constexpr double kCarrierNoMovedWidth = 0.6792;  // up to the moved number block
// The PRO bar code's design position and width, and the narrower place it takes beside the
// bill-number bar code, all in the report's units.
constexpr double kProDesignLeft = 4.3333;
constexpr double kProDesignWidth = 2.04;
constexpr double kProBesideBolLeft = 3.6354;
constexpr double kProBesideBolWidth = 1.4583;

// Rule 3: bar codes and logo. `pdf`: CFlag05 "Y" shows all four bar-code elements.
void barcodes(const BolInputs& in, BolChanges& c, bool pdf) {
    // The yes and no tests are separate, so any other value of the SCAC-and-bill flag leaves the
    // bar codes and the logo as they were.
    if (no(in.ctrl, kScacAndBolBarCodes)) c.hide({"ppscacbarcode", "pplblscacbar", "ppbolbarcode", "pplblbolbar"});
    if (yes(in.ctrl, kScacAndBolBarCodes)) {
        if (pdf) {
            c.show({"ppscacbarcode", "pplblscacbar", "ppbolbarcode", "pplblbolbar"});
        } else {
            // On print and preview the SCAC bar code and its caption show only when the bill has a
            // SCAC, and the bill-number bar code keeps what earlier rules gave it.
            c.show({"ppscacbarcode", "pplblscacbar"}, !trimmed(in.bill, "HSCAC").isEmpty());
        }
        c.hide({"ppBOLLogo"});
    }
    // The PRO bar code is hidden first, so only a yes of its flag brings it back and a missing
    // flag leaves it hidden.
    c.hide({"ppprobarcode"});
    if (yes(in.ctrl, kProBarCodes)) {
        c.show({"ppprobarcode"});
        c.hide({"ppscacbarcode", "pplblscacbar", "ppBOLLogo"});
        // Beside the bill-number bar code the PRO bar code takes the SCAC bar code's free place
        // instead of running under it.
        const ElementChange* bol = c.find(QStringLiteral("ppbolbarcode"));
        // Counts as beside unless an earlier rule has explicitly hidden the bill-number bar code;
        // an element the set has not mentioned, or one with no visibility decided, counts as
        // shown. After a no of the SCAC-and-bill flag has hidden it, the PRO code goes to 4.3333
        // with width 2.04; otherwise it goes to 3.6354 with width 1.4583.
        const bool besideBol = !bol || !bol->visible || *bol->visible;
        c["ppprobarcode"].left = besideBol ? kProBesideBolLeft : kProDesignLeft;
        c["ppprobarcode"].width = besideBol ? kProBesideBolWidth : kProDesignWidth;
    }
}

// Rule 4: the shipper phone caption.
void shipperPhoneCaption(const BolInputs& in, BolChanges& c) {
    // An empty company phone blanks the caption instead of hiding the label.
    c["ppLabel37"].caption =
        trimmed(in.ctrl, "CoPhone").isEmpty() ? QString() : QStringLiteral("Shipper Phone # / Fax # / E-mail");
}

void emptyBigLabels(BolChanges& c) {
    // Empties the four large labels; thirdPartyAndCod refills them only when the bill has a third
    // party or only a C.O.D. party.
    for (const char* n : {"pplbl3rdname", "pplbl3rdAdd1", "pplbl3rdAdd2", "pplbl3rdAdd3"}) c[n].caption = QString();
}

// Rule 8: consignee and deliver-to exchanged.
void exchangeBlocks(const BolInputs& in, BolChanges& c) {
    // Only a logical true of the reverse-address switch moves anything. Both branches set every
    // position of the two blocks, so the result does not depend on earlier changes: with a
    // deliver-to the consignee block goes right (label at 3.9271) and the deliver-to block to the
    // left edge, and without one the reverse.
    if (!logical(in.sys, kReverseAddresses)) return;
    if (hasDeliverTo(in)) {
        c.setLeft({"ppconslabel"}, 3.9271);
        c.setLeft({"ppDBConsID"}, 5.375);
        c.setLeft({"ppDBCons1", "ppDBCons2", "ppDBCons3", "ppDBCons4", "ppConsContact"}, 3.9375);
        c.setLeft({"ppConsPhone"}, 6.5833);
        c.setLeft({"pplblDeliverto"}, 0);
        c.setLeft({"ppDBConsD1", "ppDBConsD2", "ppDBConsD3", "ppDBConsD4", "ppDelContact"}, 0.0313);
        c.setLeft({"ppDelPhone"}, 2.6771);
    } else {
        c.setLeft({"ppconslabel"}, 0);
        c.setLeft({"ppDBConsID"}, 1.4479);
        c.setLeft({"ppDBCons1", "ppDBCons2", "ppDBCons3", "ppDBCons4", "ppConsContact"}, 0.0313);
        c.setLeft({"ppConsPhone"}, 2.6771);
        c.setLeft({"pplblDeliverto"}, 3.9271);
        c.setLeft({"ppDBConsD1", "ppDBConsD2", "ppDBConsD3", "ppDBConsD4", "ppDelContact"}, 3.9375);
        c.setLeft({"ppDelPhone"}, 6.5833);
    }
}

// Rule 9.
void deliverToCaption(const BolInputs& in, BolChanges& c) {
    // The deliver-to caption shows only with a non-blank delivery address, and the consignee
    // caption then reads SOLD TO instead of SHIP TO.
    const bool deliverTo = hasDeliverTo(in);
    c.show({"pplblDeliverto"}, deliverTo);
    c["ppconslabel"].caption =
        deliverTo ? QStringLiteral("CONSIGNEE (SOLD TO)") : QStringLiteral("CONSIGNEE (SHIP TO)");
}

// Rule 10.
void billToCaption(const BolInputs& in, BolChanges& c) {
    // The terms must match exactly after trimming, so "Collect" or "3rd party" fall to the shipper
    // caption.
    const QString terms = trimmed(in.bill, "HPREPAID");
    if (terms == QLatin1String("3RD PARTY"))
        c["ppLabel24"].caption = QString::fromLatin1(bolconfig::kBillToThirdParty);
    else if (terms == QLatin1String("COLLECT"))
        c["ppLabel24"].caption = QString::fromLatin1(bolconfig::kBillToConsignee);
    else
        c["ppLabel24"].caption = QString::fromLatin1(bolconfig::kBillToShipper);
}

// The large labels print a whole address block across the box (their design width holds a few
// letters only).
constexpr double kBigLabelWidth = 4.6;

// Rule 11. `keepCodTexts`: the preview keeps the small C.O.D. texts in the remit case.
void thirdPartyAndCod(const BolInputs& in, BolChanges& c, bool keepCodTexts) {
    // The large labels are emptied first, so a bill with both a third party and a C.O.D. party
    // leaves them empty while the small fields carry both blocks. With no C.O.D. name the large
    // labels take the third party, which is empty when there is none. A C.O.D. name without a
    // third party puts the C.O.D. remit address there and makes the bill-to caption the remit
    // text.
    emptyBigLabels(c);
    const QString cod = trimmed(in.bill, "HCODName");
    const QString third = trimmed(in.bill, "H3rdPartyName");
    // Copies the four named bill fields into the four large labels in order and widens each one to
    // kBigLabelWidth.
    auto big = [&](const char* n1, const char* n2, const char* n3, const char* n4) {
        const char* labels[] = {"pplbl3rdname", "pplbl3rdAdd1", "pplbl3rdAdd2", "pplbl3rdAdd3"};
        const char* fields[] = {n1, n2, n3, n4};
        for (int i = 0; i < 4; ++i) {
            c[labels[i]].caption = text(in.bill, fields[i]);
            c[labels[i]].width = kBigLabelWidth;
        }
    };
    if (cod.isEmpty()) {
        big("H3rdPartyName", "H3rdPartyAdd1", "H3rdPartyAdd2", "H3rdPartyAdd3");
        c.hide({"ppDB3rd1", "ppDB3rd2", "ppDB3rd3", "ppDB3rd4", "ppDBCOD1", "ppDBCOD2", "ppDBCOD3", "ppDBCOD4",
                "ppShape10", "pplblCODRemit"});
    } else if (third.isEmpty()) {
        big("HCODName", "HCODAddress1", "HCODAddress2", "HCODAddress3");
        c.hide({"ppDB3rd1", "ppDB3rd2", "ppDB3rd3", "ppDB3rd4", "ppShape10", "pplblCODRemit"});
        // Print and PDF hide the small C.O.D. fields here, while the preview shows them next to
        // the large labels.
        c.show({"ppDBCOD1", "ppDBCOD2", "ppDBCOD3", "ppDBCOD4"}, keepCodTexts);
        c["ppLabel24"].caption = QString::fromLatin1(bolconfig::kRemitCod);
    } else {
        c.show({"ppDB3rd1", "ppDB3rd2", "ppDB3rd3", "ppDB3rd4", "ppDBCOD1", "ppDBCOD2", "ppDBCOD3", "ppDBCOD4"});
        // Any value of the show-C.O.D. flag other than yes hides the remit caption.
        c.show({"pplblCODRemit"}, yes(in.ctrl, kShowCod));
    }
}

// Rule 12.
void codChecks(const BolInputs& in, BolChanges& c) {
    // Any bill value other than yes clears the box.
    c["ppCODPPcheck"].checked = yes(in.bill, "HCODPP");
    c["ppCODCollectCheck"].checked = yes(in.bill, "HCODCollect");
}

// The output the printed number is placed for; printedNumber places the number and the header
// differently for each.
enum class NumberPlace { Print, Pdf, PrePrinted, Preview };

// Rule 13: the printed number and the header block it moves.
void printedNumber(const BolInputs& in, BolChanges& c, NumberPlace place) {
    // Control values "2", "3" and "4" print the order number, the customer order number or the
    // carrier number in place of the bill number. Any other value, blank included, keeps ppBOLNo
    // and returns early. The bill-number bar code is bound to the chosen field in every case, so
    // it goes back to HBOLNO when the choice is cleared.
    const QString show = trimmed(in.ctrl, kPrintedBillNo);
    c.hide({"ppBOLNoOther"});
    c["ppbolbarcode"].field = bolconfig::printedNumberField(show);
    if (show != QLatin1String("2") && show != QLatin1String("3") && show != QLatin1String("4")) return;
    c.hide({"ppBOLNo"});
    c.show({"ppBOLNoOther"});
    // ppBOLNoOther gets the bill's value as fixed text rather than a binding.
    c["ppBOLNoOther"].caption = text(in.bill, bolconfig::printedNumberField(show).toLatin1().constData());
    // A pre-printed form takes the number, date and page into its column at 7.1771. The preview
    // moves only the number, and on plain paper moveHeader then moves it again, to 6.6979.
    if (place == NumberPlace::PrePrinted) {
        c.setLeft({"ppBOLNoOther", "ppDate", "ppPage"}, 7.1771);
    } else if (place == NumberPlace::Preview) {
        c.setLeft({"ppBOLNoOther"}, 7.1771);
    }
    // Example: show "2" on a PDF puts the labels at 6.2604, the values at 6.6979 and ppLabel5 at
    // 3.625, while show "3" puts ppLabel5 at 3.825. Pre-printed output never moves the header, and
    // the preview moves it only on plain paper.
    const bool moveHeader =
        place == NumberPlace::Print || place == NumberPlace::Pdf || (place == NumberPlace::Preview && plainPaper(in));
    if (moveHeader) {
        c.setLeft({"pplblBOLNo", "pplblDate", "pplblPage"}, 6.2604);
        c.setLeft({"ppBOLNoOther", "ppDate", "ppPage"}, 6.6979);
        c.setLeft({"ppLabel5"}, place == NumberPlace::Pdf && show == QLatin1String("2") ? 3.625 : 3.825);
        c.setLeft({"ppDBCarrierPhone"}, 2.9375);
        c.setLeft({"pplblSCAC"}, 4.2083);
        c.setLeft({"ppSCAC"}, 4.5729);
        // With "4" the carrier number is the printed number, so its own caption and field are
        // hidden rather than moved.
        if (show != QLatin1String("4")) {
            c.setLeft({"pplblCarrierNo"}, 5.0208);
            c.setLeft({"ppCarrierNo"}, 5.5312);
            c["ppCarrierNo"].width = kCarrierNoMovedWidth;
        }
    }
    if (show == QLatin1String("4")) c.hide({"pplblCarrierNo", "ppCarrierNo"});
}

// Rule 14.
void declaredValue(const BolInputs& in, BolChanges& c) {
    const bool zero = valueOf(in.bill, "HDeclaredValue").toString().trimmed().toDouble() == 0;
    c.show({"ppdecvalue", "ppdecper"}, !zero);
}

void copyMarks(const BolInputs& in, BolChanges& c, int copy) {
    // The page-number element prints the copy number, so copy 3 prints "3".
    c["ppcopymessage"].caption = copyCaption(in, copy);
    c["ppPageNumber"].caption = QString::number(copy);
}

// Step 2 of the pre-printed configuration: the form's fixed parts.
const char* const kFormParts[] = {
    "ppLabel1",        "ppLabel2",       "ppLabel3",     "ppcopymessage",  "ppLabel6",       "ppLabel5",
    "pplblSCAC",       "pplblCarrierNo", "pplblDate",    "pplblPage",      "pplblshipper",   "pplblProNo",
    "ppMemo1",         "ppShape7",       "ppconslabel",  "pplblDeliverto", "ppLine8",        "ppCustOrderLabel",
    "ppOurOrderLabel", "ppdeptlable",    "ppDBText2",    "ppDBText3",      "ppLabel24",      "pplblCODRemit",
    "ppShape3",        "ppShape4",       "ppShape2",     "ppShape6",       "ppShape8",       "ppShape5",
    "ppLabel28",       "ppMemo2",        "ppLine2",      "ppLabel34",      "pplblCOD1",      "pplblCOD2",
    "pplblCOD3",       "pplblCOD4",      "pplblCOD5",    "pplblCOD6",      "pplblCOD7",      "ppLabel14",
    "ppLabel15",       "pplblUM",        "ppLabel43",    "ppLabel21",      "ppLabel16",      "ppLabel17",
    "ppLabel23",       "pplblNMFC",      "pplblNMFCSub", "pplblsubjcorr",  "ppLabel39",      "ppMemo3",
    "pplblTrailerNo",  "pplblSeal",      "ppLabel32",    "ppLabel42",      "pplblPlacards1", "pplblPlacards2",
    "ppLabel33",       "ppMemo4",        "ppMemo5",      "ppLabel38",      "ppLabel35",      "ppPerLabel",
    "ppLine3",         "ppLabel4",       "ppLine5",      "ppLabel29",      "ppPageNumber",   "ppLabel40",
    "ppLine1",         "pplblBOLNo",     "ppLine6",      "ppLine7",        "ppShape1",       "ppLine4",
    "ppdetLine"};

// Step 3: the data printed white on the form's grey parts print black on a pre-printed form.
const char* const kWhiteData[] = {"ppDBText53", "ppDBText46", "ppplacards1", "ppplacards2",        "ppplacards3",
                                  "ppDBUN1",    "ppDBUN2",    "ppDBUN3",     "ppsuppliedbydriver", "ppDBConsID"};

// The shipper's block with the logo, which a blind shipment hides and outputStart puts back to
// design.
const char* const kShipperBlock[] = {"ppDBShipper1", "ppDBShipper2", "ppDBShipper3", "ppDBShipper4", "ppBOLLogo",
                                     "ppDBText40",   "ppDBText42",   "ppDBText43",   "ppDBText44"};

// Sets the visibility of `count` names taken from a plain array, which the initializer-list
// helpers can't take.
void showAll(BolChanges& c, const char* const* names, std::size_t count, bool visible) {
    for (std::size_t i = 0; i < count; ++i) c[QString::fromLatin1(names[i])].visible = visible;
}

// What of an element outputStart puts back to its design.
enum DesignPart : unsigned { kVisible = 1u, kLeft = 2u, kWidth = 4u, kCaption = 8u, kField = 16u };

// The name-to-position table is built once, on the first call, from ppbolElements; a later
// definition with the same name replaces an earlier one in it. An unknown name throws
// std::logic_error, so every name given to toDesign or designOf must exist in the design.
const report::ElementDef& designOf(const QString& name) {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> out;
        const QVector<report::ElementDef>& defs = ppbolElements();
        for (int i = 0; i < defs.size(); ++i) out.insert(defs[i].name, i);
        return out;
    }();
    const auto it = index.constFind(name);
    if (it == index.cend()) throw std::logic_error("the bill report has no element " + name.toStdString());
    return ppbolElements()[*it];
}

// Copies only the parts the mask names. For example, kLeft | kWidth takes x and w and leaves
// visibility and caption unset, so those don't override the report.
void toDesign(BolChanges& c, std::initializer_list<const char*> names, unsigned parts) {
    for (const char* n : names) {
        const QString name = QString::fromLatin1(n);
        const report::ElementDef& d = designOf(name);
        ElementChange& e = c[name];
        if (parts & kVisible) e.visible = d.visible;
        if (parts & kLeft) e.left = d.x;
        if (parts & kWidth) e.width = d.w;
        if (parts & kCaption) e.caption = d.text;
        if (parts & kField) e.field = d.field;
    }
}

}  // namespace

// ---------------------------------------------------------------- BolChanges

ElementChange& BolChanges::operator[](const QString& name) {
    // A new name is appended with every field unset, so the list keeps the order of first mention,
    // which applyChanges follows.
    auto it = index_.constFind(name);
    if (it != index_.cend()) return list_[*it];
    index_.insert(name, int(list_.size()));
    list_.push_back(ElementChange{});
    list_.back().name = name;
    return list_.back();
}

// Unlike operator[], find never adds an entry; nullptr means no rule has mentioned the element
// yet.
const ElementChange* BolChanges::find(const QString& name) const {
    auto it = index_.constFind(name);
    return it == index_.cend() ? nullptr : &list_[*it];
}

void BolChanges::show(std::initializer_list<const char*> names, bool visible) {
    for (const char* n : names) (*this)[QString::fromLatin1(n)].visible = visible;
}

void BolChanges::setLeft(std::initializer_list<const char*> names, double left) {
    for (const char* n : names) (*this)[QString::fromLatin1(n)].left = left;
}

// An element with no position yet starts from its design x, so the shift is relative to the
// design; a name missing from the design starts from 0. Example: ppdesc set to 0.49 and moved by
// 0.3646 lands at 0.8546.
void BolChanges::moveRight(std::initializer_list<const char*> names, double by) {
    for (const char* n : names) {
        ElementChange& c = (*this)[QString::fromLatin1(n)];
        if (!c.left) {
            for (const report::ElementDef& d : ppbolElements())
                if (d.name == c.name) c.left = d.x;
        }
        c.left = c.left.value_or(0) + by;
    }
}

void BolChanges::setFontSize(std::initializer_list<const char*> names, double points) {
    for (const char* n : names) (*this)[QString::fromLatin1(n)].fontSize = points;
}

// Every filled field of `other` overwrites this set's field, unset fields leave it alone, and
// names new to this set are appended in other's order. Later appends therefore win:
// prcmakedtlfont9 after prcmakedtlfont10 leaves the detail texts at 9 points.
void BolChanges::append(const BolChanges& other) {
    for (const ElementChange& o : other.list_) {
        ElementChange& c = (*this)[o.name];
        if (o.visible) c.visible = o.visible;
        if (o.left) c.left = o.left;
        if (o.top) c.top = o.top;
        if (o.width) c.width = o.width;
        if (o.caption) c.caption = o.caption;
        if (o.fontSize) c.fontSize = o.fontSize;
        if (o.bold) c.bold = o.bold;
        if (o.color) c.color = o.color;
        if (o.background) c.background = o.background;
        if (o.checkStyle) c.checkStyle = o.checkStyle;
        if (o.checked) c.checked = o.checked;
        if (o.displayFormat) c.displayFormat = o.displayFormat;
        if (o.field) c.field = o.field;
    }
    if (other.letterPaper) letterPaper = other.letterPaper;
    if (other.leftMargin) leftMargin = other.leftMargin;
    if (other.bottomMargin) bottomMargin = other.bottomMargin;
}

// Unset fields leave the report element as it stands, so a set changes only what its rules
// decided.
void applyChanges(report::Report& report, const BolChanges& changes) {
    for (const ElementChange& c : changes.list()) {
        report::Element& e = report.element(c.name);
        if (c.visible) e.setVisible(*c.visible);
        if (c.left) e.setLeft(*c.left);
        if (c.top) e.setTop(*c.top);
        if (c.width) e.setWidth(*c.width);
        if (c.caption) e.setText(*c.caption);
        if (c.fontSize) e.setFontSize(*c.fontSize);
        if (c.bold) e.setBold(*c.bold);
        if (c.color) e.setColor(*c.color);
        if (c.background) e.setBackground(*c.background);
        if (c.checkStyle) e.setCheckStyle(*c.checkStyle);
        if (c.checked) e.setChecked(*c.checked);
        if (c.displayFormat) e.setDisplayFormat(*c.displayFormat);
        // The element is rebound on its own pipeline, or on the bill pipeline when it has none.
        if (c.field)
            e.setBinding(e.pipelineName().isEmpty() ? QString::fromLatin1(BolReport::kBillPipeline) : e.pipelineName(),
                         *c.field);
    }
    report::PageSetup& page = report.pageSetup();
    // The detail band stretches only on legal paper.
    if (changes.letterPaper) {
        page.setPaper(*changes.letterPaper ? report::Paper::Letter : report::Paper::Legal);
        report.band(QString::fromLatin1(BolReport::kDetailBand)).setStretch(!*changes.letterPaper);
    }
    if (changes.leftMargin) page.marginLeft = *changes.leftMargin;
    if (changes.bottomMargin) page.marginBottom = *changes.bottomMargin;
}

namespace bolconfig {

// The twelve detail-line data elements whose font size and visibility are set as a group; the list
// is built once.
const QStringList& detailTexts() {
    static const QStringList names{"pppkg",  "ppUM",      "pphm",     "ppdesc", "ppclass", "ppDTQty",
                                   "ppNMFC", "ppNMFCSub", "ppProdID", "ppQty2", "ppUM2",   "ppweight"};
    return names;
}

// Rescans the design on every call for elements whose design font color is white, the ones that
// removing the shading turns black.
QStringList whiteElements() {
    QStringList out;
    for (const report::ElementDef& d : ppbolElements())
        if (d.color == QColor(Qt::white)) out << d.name;
    return out;
}

// Trimmed before the test, so " 3 " picks HCustOrderNo; any other value gives HBOLNO.
QString printedNumberField(const QString& showBolNo) {
    const QString s = showBolNo.trimmed();
    if (s == QLatin1String("2")) return QStringLiteral("HOurOrderNo");
    if (s == QLatin1String("3")) return QStringLiteral("HCustOrderNo");
    if (s == QLatin1String("4")) return QStringLiteral("HCarrierNo");
    return QStringLiteral("HBOLNO");
}

BolChanges prcmakedtlfont10() {
    BolChanges c;
    for (const QString& n : detailTexts()) c[n].fontSize = 10;
    return c;
}

BolChanges prcmakedtlfont9() {
    BolChanges c;
    for (const QString& n : detailTexts()) c[n].fontSize = 9;
    return c;
}

// The shipper's display rules, with the detail-grid layout added on plain paper only.
BolChanges printsetup(const BolInputs& in) {
    BolChanges c = displayRules(in);
    if (plainPaper(in)) c.append(prcsetprintgrid(in));
    return c;
}

// For the PRO, carrier-number, trailer, seal and section 7 captions, any value other than yes
// hides. For SCAC, C.O.D., placards and contacts the yes and no tests are separate, so other
// values leave those elements unset.
BolChanges displayRules(const BolInputs& in) {
    BolChanges c;
    c.show({"pplblProNo"}, yes(in.ctrl, kShowPro));
    c.show({"pplblCarrierNo"}, yes(in.ctrl, kShowCarrierNo));
    c.show({"pplblTrailerNo"}, yes(in.ctrl, kShowTrailer));
    c.show({"pplblSeal"}, yes(in.ctrl, kShowSeal));
    c.show({"ppSec7Sig"}, yes(in.ctrl, kSection7Signature));
    if (yes(in.ctrl, kShowScac)) c.show({"pplblSCAC"});
    if (no(in.ctrl, kShowScac)) c.hide({"pplblSCAC", "ppscacbarcode", "pplblscacbar"});
    if (no(in.ctrl, kShowCod))
        c.hide({"pplblCODRemit", "ppShape10", "pplblCOD1", "pplblCOD2", "pplblCOD3", "pplblCOD4", "pplblCOD5",
                "pplblCOD6", "pplblCOD7", "ppCODPPcheck", "ppCODCollectCheck"});
    if (yes(in.ctrl, kShowCod))
        c.show({"pplblCODRemit", "pplblCOD1", "pplblCOD2", "pplblCOD3", "pplblCOD4", "pplblCOD5", "pplblCOD6",
                "pplblCOD7", "ppCODPPcheck", "ppCODCollectCheck"});
    if (no(in.ctrl, kShowPlacards)) c.hide({"pplblPlacards1", "pplblPlacards2", "ppsuppliedbydriver"});
    if (yes(in.ctrl, kShowPlacards)) {
        c.show({"pplblPlacards1", "pplblPlacards2", "ppsuppliedbydriver"});
        // The driver-supplied line hides when all three placard registrations are blank.
        if (trimmed(in.bill, "HPlacardsReg1").isEmpty() && trimmed(in.bill, "HPlacardsReg2").isEmpty() &&
            trimmed(in.bill, "HPlacardsReg3").isEmpty())
            c.hide({"ppsuppliedbydriver"});
    }
    if (no(in.ctrl, kContacts)) c.hide({"ppConsContact", "ppConsPhone", "ppDelContact", "ppDelPhone"});
    if (yes(in.ctrl, kContacts)) c.show({"ppConsContact", "ppConsPhone", "ppDelContact", "ppDelPhone"});
    return c;
}

// Puts back to design every part of an element that the print, PDF, e-mail, preview and blank-form
// rules change, so each output starts from the design whatever the report was last set to. The
// rules built on it then change only what they need.
BolChanges outputStart(const BolInputs& in) {
    BolChanges c;
    // The printed number and the header block it moves.
    toDesign(c, {"ppBOLNo", "ppBOLNoOther", "pplblCarrierNo", "ppCarrierNo"}, kVisible);
    // The captions of the carrier line the preview shows or hides.
    toDesign(c, {"pplblSCAC", "pplblTrailerNo", "pplblSeal"}, kVisible);
    toDesign(c,
             {"pplblBOLNo", "pplblDate", "pplblPage", "ppBOLNoOther", "ppDate", "ppPage", "ppLabel5",
              "ppDBCarrierPhone", "pplblSCAC", "ppSCAC", "pplblCarrierNo", "ppCarrierNo"},
             kLeft);
    toDesign(c, {"ppCarrierNo"}, kWidth);
    toDesign(c, {"ppBOLNoOther"}, kCaption);
    toDesign(c, {"ppbolbarcode"}, kField);
    // Bar codes, logo, the shipper's block (a blind shipment hides it) and the carrier number's
    // bar code.
    toDesign(c,
             {"ppscacbarcode", "pplblscacbar", "ppbolbarcode", "pplblbolbar", "ppprobarcode", "ppDBCarrierNoBarCode",
              "ppLabel41"},
             kVisible);
    toDesign(c, {"ppprobarcode"}, kLeft | kWidth);
    // Each shipper-block element gets its design visibility, read through designOf.
    for (const char* n : kShipperBlock) c[n].visible = designOf(QString::fromLatin1(n)).visible;
    // The bill's texts, captions and blocks.
    toDesign(c,
             {"ppRecBy", "ppLabel37", "pplbl3rdname", "pplbl3rdAdd1", "pplbl3rdAdd2", "pplbl3rdAdd3", "ppconslabel",
              "ppLabel24", "ppcopymessage", "ppPageNumber", "pplblPlacards2"},
             kCaption);
    toDesign(c, {"pplbl3rdname", "pplbl3rdAdd1", "pplbl3rdAdd2", "pplbl3rdAdd3"}, kWidth);
    toDesign(c,
             {"ppconslabel", "ppDBConsID", "ppDBCons1", "ppDBCons2", "ppDBCons3", "ppDBCons4", "ppConsContact",
              "ppConsPhone", "pplblDeliverto", "ppDBConsD1", "ppDBConsD2", "ppDBConsD3", "ppDBConsD4", "ppDelContact",
              "ppDelPhone"},
             kLeft);
    toDesign(c,
             {"pplblDeliverto", "ppDB3rd1", "ppDB3rd2", "ppDB3rd3", "ppDB3rd4", "ppDBCOD1", "ppDBCOD2", "ppDBCOD3",
              "ppDBCOD4", "ppShape10", "pplblCODRemit", "ppdecvalue", "ppdecper", "ppdetLine"},
             kVisible);
    // The shading a print took away.
    if (plainPaper(in) && yes(in.sys, kRemoveBoxShading)) {
        // A plain-paper print with shading removed changes backgrounds, text colors and two
        // shapes, so all of these go back to design.
        for (const char* n :
             {"ppShape4", "ppShape7", "ppShape2", "ppShape8", "ppLabel24", "pplblCODRemit", "ppLabel39"})
            c[n].background = designOf(QString::fromLatin1(n)).background;
        for (const QString& n : whiteElements()) c[n].color = designOf(n).color;
        toDesign(c, {"ppShape9", "ppShape11"}, kVisible);
    }
    // Where the shipper's display rules decide an element too, they decide where it starts.
    const BolChanges display = displayRules(in);
    // Takes the display rule's visibility only for elements both sets decide. An element only
    // displayRules mentions is not added, and a display rule without a visibility changes nothing.
    for (const ElementChange& shown : display.list()) {
        const ElementChange* start = c.find(shown.name);
        if (start && start->visible && shown.visible) c[shown.name].visible = shown.visible;
    }
    if (plainPaper(in)) {
        if (no(in.ctrl, kLineSeparator)) c.hide({"ppdetLine"});
        if (yes(in.ctrl, kLineSeparator)) c.show({"ppdetLine"});
    }
    // The parts of a pre-printed form stay as its configuration leaves them (resetprintform).
    if (preprinted(in))
        for (const char* n : kFormParts)
            if (c.find(QString::fromLatin1(n))) c[QString::fromLatin1(n)].visible.reset();
    return c;
}

// Lays out the detail grid. It sets 10-point detail texts and fixed start columns, then each
// option shifts the later columns right, and the shifts add up in step order. Example: with units,
// two quantities and the hazardous mark all on, ppdesc goes 0.49 + 0.3646 + 0.8709 + 0.1875 =
// 1.913 before step 9.
BolChanges prcsetprintgrid(const BolInputs& in) {
    BolChanges c = prcmakedtlfont10();
    // 2. Start positions.
    c.setLeft({"pplblQty2"}, 0.6041);
    c.setLeft({"ppQty2", "ppLabel43", "pphm"}, 0.4583);
    c.setLeft({"pplblUM2"}, 1.0625);
    c.setLeft({"ppUM2"}, 0.9583);
    c.setLeft({"ppLabel21"}, 0.4687);
    c.setLeft({"ppProdIdHeading", "ppProdID", "ppdesc"}, 0.49);
    c.setLeft({"ppLabel16"}, 0.9);
    c.setLeft({"ppDBabovedesc"}, 2.1813);
    c.setLeft({"ppweight"}, 5.9896);
    c.setLeft({"ppclass"}, 6.7396);
    c.setLeft({"pptotweight"}, 6.0521);
    c.setLeft({"ppDBText9"}, 6.7604);
    c.setLeft({"ppLabel17"}, 6.2292);
    c.setLeft({"ppLabel23"}, 6.7812);
    c.setLeft({"pplblNMFC"}, 7.3021);
    c.setLeft({"pplblNMFCSub"}, 7.7292);
    c.setLeft({"pplblsubjcorr"}, 6.3958);
    // 3. Units.
    if (no(in.ctrl, kShowUm)) c.hide({"pplblUM", "ppUM", "pplblUM2", "ppUM2"});
    if (yes(in.ctrl, kShowUm)) {
        c.show({"pplblUM", "ppUM"});
        // Every column after the unit column moves right by 0.3646.
        c.moveRight({"pplblQty2", "ppQty2", "pplblUM2", "ppUM2", "ppLabel43", "ppLabel21", "pphm", "ppProdIdHeading",
                     "ppProdID", "ppLabel16", "ppDBabovedesc", "ppdesc"},
                    0.3646);
    }
    // 4. Second quantity.
    if (no(in.sys, kTwoUnitsAndQuantities)) {
        // Without the second quantity, ppBOLmsg gets a fixed place and width.
        c.show({"ppLabel14"});
        c["ppLabel15"].caption = QStringLiteral("PKGS");
        c.hide({"pplblUM2", "ppUM2", "pplblQty2", "ppQty2", "pptotpcs2"});
        c["ppBOLmsg"].left = 0.7292;
        c["ppBOLmsg"].width = 5.25;
    }
    if (yes(in.sys, kTwoUnitsAndQuantities)) {
        c.hide({"ppLabel14"});
        c["ppLabel15"].caption = QStringLiteral("QTY");
        c.show({"pplblUM2", "ppUM2", "pplblQty2", "ppQty2", "pptotpcs2"});
        c.moveRight({"ppLabel43", "ppLabel21", "pphm", "ppProdIdHeading", "ppProdID", "ppdesc"}, 0.8709);
        c.moveRight({"ppLabel16", "ppDBabovedesc"}, 0.6709);
        // The second total lines up with ppQty2 as already shifted, 0.4583 + 0.3646 = 0.8229 with
        // units on. ppBOLmsg starts at the hazardous-mark column; both dereferences rely on
        // positions set above in this function.
        c["pptotpcs2"].left = *c["ppQty2"].left;
        c["ppBOLmsg"].left = *c["pphm"].left;
        c["ppBOLmsg"].width = 4.5;
    }
    // 5. Hazardous mark.
    if (no(in.sys, kHazmatCheckMark)) c.hide({"pphm", "ppLabel43", "ppLabel21", "ppLabel39"});
    if (yes(in.sys, kHazmatCheckMark)) {
        c.show({"pphm", "ppLabel43", "ppLabel21", "ppLabel39"});
        c.moveRight({"ppProdIdHeading", "ppProdID", "ppdesc"}, 0.1875);
    }
    // 6. Canadian wording.
    const QStringList usLines{
        QStringLiteral("SHIPPER'S CERTIFICATION  This is to certify that the above-named materials are properly "
                       "classified, described,"),
        QStringLiteral("packaged, marked and labeled, and are in proper condition for transportation according to "
                       "the applicable")};
    // The Canadian captions replace the DOT ones, and the certification text is the US lines
    // joined by spaces, or the consignor text when that flag is yes.
    if (yes(in.sys, kCanadianDangerousGoods)) {
        c["ppLabel43"].caption = QStringLiteral("DG");
        c["ppLabel39"].caption = QStringLiteral(
            "MARK \"X\" IN THE DG COLUMN TO DESIGNATE DANGEROUS GOODS MATERIALS AS DEFINED BY CANADIAN REGULATIONS");
        c["ppLabel42"].caption = QStringLiteral("24 HOUR NUMBER:");
        c["ppDBText46"].left = 5.5938;
        c["ppDBText46"].width = 2.375;
        // If the consignor flag is neither yes nor no, ppMemo5 keeps whatever caption it already
        // had.
        if (no(in.sys, kConsignorCertification))
            c["ppMemo5"].caption =
                (usLines + QStringList{QStringLiteral("regulations of the Ministry of Transportation.")})
                    .join(QLatin1Char(' '));
        if (yes(in.sys, kConsignorCertification))
            c["ppMemo5"].caption =
                QStringList{QStringLiteral("CONSIGNOR'S CERTIFICATION  I hereby declare that the contents of this "
                                           "consignment are fully and accurately"),
                            QStringLiteral("described above by the proper shipping name, are properly classified and "
                                           "packaged, have dangerous goods"),
                            QStringLiteral("safety marks properly affixed or displayed on them, and are in all "
                                           "respects in proper condition for transport"),
                            QStringLiteral("according to the Transportation of Dangerous Goods Regulations.")}
                    .join(QLatin1Char(' '));
    }
    if (no(in.sys, kCanadianDangerousGoods)) {
        c["ppLabel43"].caption = QStringLiteral("HM");
        c["ppLabel39"].caption = QStringLiteral(
            "MARK \"X\" IN THE HM COLUMN TO DESIGNATE HAZARDOUS MATERIALS AS DEFINED IN DOT REGULATIONS");
        c["ppLabel42"].caption = QStringLiteral("CONTACT:");
        c["ppDBText46"].left = 5.1146;
        c["ppDBText46"].width = 2.8542;
        c["ppMemo5"].caption =
            (usLines + QStringList{QStringLiteral("regulations of the Department of Transportation.")})
                .join(QLatin1Char(' '));
    }
    // 7. NMFC.
    const QString nmfc = text(in.ctrl, kShowNmfc);
    if (common::isNo(nmfc)) c.hide({"pplblNMFC", "ppNMFC", "pplblNMFCSub", "ppNMFCSub"});
    if (common::isYes(nmfc)) {
        c.show({"pplblNMFC", "ppNMFC", "pplblNMFCSub", "ppNMFCSub"});
        c["pplblNMFC"].caption = QStringLiteral("NMFC");
    }
    // 8. Lot numbers.
    const bool lots = yes(in.ctrl, kLotNumbers);
    // Lot numbers use the NMFC column with a LOT# caption and hide the sub-column caption,
    // whatever the NMFC flag says.
    if (lots) {
        c.show({"pplblNMFC", "ppNMFC"});
        c["pplblNMFC"].caption = QStringLiteral("LOT#");
        c.hide({"pplblNMFCSub"});
    }
    // 9. Product ID.
    const bool productIds = logical(in.sys, kProductIds);
    // With product IDs on, the columns change only when the NMFC setting is a definite yes or no;
    // any other NMFC value leaves the product-ID elements as they were.
    if (!productIds) {
        c.hide({"ppProdID", "ppProdIdHeading"});
        c["ppdesc"].width = 5.0321;
        c["ppLabel16"].caption =
            QStringLiteral("DESCRIPTION OF ARTICLES, KIND OF PACKAGE, SPECIAL MARKS AND EXCEPTIONS");
    } else if (common::isYes(nmfc) || common::isNo(nmfc)) {
        c.show({"ppProdIdHeading", "ppProdID"});
        c["ppdesc"].width = 4.0008;
        c.moveRight({"ppLabel16", "ppDBabovedesc"}, 0.9583);
        // The description starts under its heading once the heading has shifted.
        c["ppdesc"].left = *c["ppLabel16"].left;
        c["ppLabel16"].caption = QStringLiteral("DESCRIPTION OF ARTICLES, KIND OF PACKAGE, SPECIAL MARKS, ETC.");
        // When the NMFC or lot column shows, the above-description text goes to a fixed place.
        // Otherwise the weight, class and related columns move right by 0.2, and ppDBText9 by
        // 0.22.
        if (common::isYes(nmfc) || lots) {
            c["ppDBabovedesc"].left = 3.4542;
        } else {
            c.moveRight({"ppLabel17", "ppLabel23", "pplblsubjcorr", "ppweight", "ppclass", "pptotweight"}, 0.2);
            c.moveRight({"ppDBText9"}, 0.22);
        }
    }
    // 10. Total quantity.
    if (yes(in.ctrl, kTotalQuantity)) {
        c.show({"ppDTQty", "ppTotalQty1"});
        // The heading comes from ypLabel3 when it isn't blank, else from yLabel3. Of the captions
        // below, the last that applies wins, so product IDs together with two units give the
        // shortest one.
        const QString heading = trimmed(in.lbls, "ypLabel3");
        c["ppTotalQty1"].caption = heading.isEmpty() ? text(in.lbls, "yLabel3") : text(in.lbls, "ypLabel3");
        c["ppdesc"].width = 4.75;
        c["ppweight"].left = 5.175;
        c["ppLabel17"].left = 5.5;
        c["pplblsubjcorr"].left = 5.185;
        c["pptotweight"].left = 5.1875;
        c["ppLabel16"].caption = QStringLiteral("DESCRIPTION OF ARTICLES, KIND OF PACKAGE, SPECIAL MARKS, ETC.");
        c.append(prcmakedtlfont9());
        const bool two = yes(in.sys, kTwoUnitsAndQuantities);
        if (two) c["ppLabel16"].caption = QStringLiteral("DESCRIPTION OF ARTICLES, KIND OF PKGS, ETC.");
        if (productIds) c["ppLabel16"].caption = QStringLiteral("DESCRIPTION OF ARTICLES, KIND OF PKGS, ETC.");
        if (productIds && two) c["ppLabel16"].caption = QStringLiteral("DESC. OF ARTICLES, KIND OF PKGS, ETC.");
    }
    if (no(in.ctrl, kTotalQuantity)) c.hide({"ppDTQty", "ppTotalQty1"});
    // 11, 12.
    if (no(in.ctrl, kLineSeparator)) c.hide({"ppdetLine"});
    if (yes(in.ctrl, kLineSeparator)) c.show({"ppdetLine"});
    if (no(in.ctrl, kDetailChargesHidden)) c.show({"ppDCharges", "pplblDCharges"});
    if (yes(in.ctrl, kDetailChargesHidden)) c.hide({"ppDCharges", "pplblDCharges"});
    // 13. Paper.
    const QVariant letter = valueOf(in.sys, kLetterPaper);
    c.letterPaper = !letter.isValid() || letter.isNull() || logical(in.sys, kLetterPaper);
    return c;
}

BolChanges printRules(const BolInputs& in) {
    BolChanges c = outputStart(in);
    // The separator shows for any value except no, missing included.
    c.show({"ppdetLine"}, !no(in.ctrl, kLineSeparator));
    const QString deliverTo = text(in.bill, "HDeliveryAddress");
    // The stored delivery address is used as it is when it isn't blank; otherwise the consigned-to
    // name is used.
    c["ppRecBy"].caption = deliverTo.trimmed().isEmpty() ? text(in.bill, "HConsignedto") : deliverTo;
    barcodes(in, c, false);
    shipperPhoneCaption(in, c);
    emptyBigLabels(c);
    // The 0.15 left margin applies only when both the dot-matrix flag and the margin flag are yes.
    if (yes(in.sys, kBlankFormsDotMatrix) && yes(in.sys, kAdjustMarginLeft)) c.leftMargin = 0.15;
    // Any value other than no of the pre-printed flag stops here, so the shading, carrier-number
    // bar code and shipper-block steps apply on plain paper only.
    if (!plainPaper(in)) return c;
    if (yes(in.sys, kRemoveBoxShading)) {
        for (const char* n : {"ppShape4", "ppShape7", "ppShape2", "ppShape8"})
            c[n].background = QColor(Qt::transparent);
        for (const QString& n : whiteElements()) c[n].color = QColor(Qt::black);
        for (const char* n : {"ppLabel24", "pplblCODRemit", "ppLabel39"}) c[n].background = QColor(Qt::white);
        c.show({"ppShape9", "ppShape11"});
        // The C.O.D. box and remit caption come back only when show-C.O.D. is yes.
        if (yes(in.ctrl, kShowCod)) c.show({"ppShape10", "pplblCODRemit"});
    }
    if (yes(in.sys, kCarrierNoBarCodes)) c.show({"ppDBCarrierNoBarCode"});
    if (in.blindShipment) {
        c.hide({"ppDBShipper1", "ppDBShipper2", "ppDBShipper3", "ppDBShipper4", "ppBOLLogo", "ppDBText40", "ppDBText42",
                "ppDBText43", "ppDBText44"});
    } else {
        // Showing the shipper block also shows the logo, so barcodes runs again to hide the logo
        // where the bar-code flags call for it.
        c.show({"ppDBShipper1", "ppDBShipper2", "ppDBShipper3", "ppDBShipper4", "ppBOLLogo", "ppDBText40", "ppDBText42",
                "ppDBText43", "ppDBText44"});
        barcodes(in, c, false);
    }
    return c;
}

// The bill-to caption is set before thirdPartyAndCod so that a bill with only a C.O.D. party ends
// with the remit text.
BolChanges perCopy(const BolInputs& in, int copy) {
    BolChanges c;
    exchangeBlocks(in, c);
    deliverToCaption(in, c);
    billToCaption(in, c);
    thirdPartyAndCod(in, c, false);
    codChecks(in, c);
    printedNumber(in, c, NumberPlace::Print);
    declaredValue(in, c);
    copyMarks(in, c, copy);
    return c;
}

BolChanges prePrinted(const BolInputs& in) {
    BolChanges c;
    // A blind shipment hides the product IDs and the shipper block but still gets the bar-code
    // rule. Otherwise a no of the SCAC-and-bill flag hides both bar codes and shows the logo.
    if (in.blindShipment) {
        c.hide({"ppProdID", "ppProdIdHeading"});
        showAll(c, kShipperBlock, std::size(kShipperBlock), false);
        barcodes(in, c, false);
    } else {
        showAll(c, kShipperBlock, std::size(kShipperBlock), true);
        if (no(in.ctrl, kScacAndBolBarCodes)) {
            c.hide({"ppscacbarcode", "pplblscacbar", "ppbolbarcode", "pplblbolbar"});
            c.show({"ppBOLLogo"});
        }
        if (yes(in.ctrl, kScacAndBolBarCodes)) barcodes(in, c, false);
    }
    // The form's fixed parts are hidden, the C.O.D. boxes print a plain X, and the white data
    // prints black.
    showAll(c, kFormParts, std::size(kFormParts), false);
    for (const char* n : {"ppCODPPcheck", "ppCODCollectCheck"}) c[n].checkStyle = report::CheckStyle::PlainX;
    for (const char* n : kWhiteData) c[n].color = QColor(Qt::black);
    codChecks(in, c);
    declaredValue(in, c);
    printedNumber(in, c, NumberPlace::PrePrinted);
    c["ppDate"].displayFormat = QStringLiteral("m/dd/yyyy");
    c["ppbotCarrier"].top = 2.365;
    c["ppbotCarrier"].left = 5.2;
    c["ppRecBy"].left = 5.2;
    c["ppLabel41"].left = 5.479;
    exchangeBlocks(in, c);
    return c;
}

// Undoes prePrinted's form changes; on anything but pre-printed forms the set is empty, so
// appending it changes nothing.
BolChanges resetprintform(const BolInputs& in) {
    BolChanges c;
    if (!preprinted(in)) return c;
    showAll(c, kFormParts, std::size(kFormParts), true);
    c.show({"ppBOLLogo", "ppLabel37"});
    for (const char* n : {"ppCODPPcheck", "ppCODCollectCheck"}) c[n].checkStyle = report::CheckStyle::XInBox;
    for (const char* n : kWhiteData) c[n].color = QColor(Qt::white);
    return c;
}

// Starts from outputStart plus resetprintform, so on pre-printed forms the PDF shows the form's
// own parts. Then the print and copy rules run for copy 1, with all four bar codes shown when the
// SCAC-and-bill flag is yes, and the detail grid is added whatever the paper.
BolChanges pdfRules(const BolInputs& in) {
    BolChanges c = outputStart(in);
    c.append(resetprintform(in));
    const QString deliverTo = text(in.bill, "HDeliveryAddress");
    c["ppRecBy"].caption = deliverTo.trimmed().isEmpty() ? text(in.bill, "HConsignedto") : deliverTo;
    barcodes(in, c, true);
    shipperPhoneCaption(in, c);
    emptyBigLabels(c);
    exchangeBlocks(in, c);
    deliverToCaption(in, c);
    billToCaption(in, c);
    thirdPartyAndCod(in, c, false);
    codChecks(in, c);
    printedNumber(in, c, NumberPlace::Pdf);
    declaredValue(in, c);
    c.append(prcsetprintgrid(in));
    copyMarks(in, c, 1);
    return c;
}

BolChanges emailRules(const BolInputs& in) {
    BolChanges c = pdfRules(in);
    // A remit caption from thirdPartyAndCod stays. Otherwise "3RD PARTY" gives the third-party
    // text, and any other terms, COLLECT included, give the lower-case shipper text.
    ElementChange& billTo = c["ppLabel24"];
    if (billTo.caption != QString::fromLatin1(kRemitCod))
        billTo.caption = trimmed(in.bill, "HPREPAID") == QLatin1String("3RD PARTY")
                             ? QString::fromLatin1(kBillToThirdParty)
                             : QString::fromLatin1(kBillToShipperLower);
    const QString show = trimmed(in.ctrl, kPrintedBillNo);
    // For choices 2 to 4 this puts ppLabel5 at 3.825, overriding the 3.625 the PDF rules give
    // choice 2.
    if (show == QLatin1String("2") || show == QLatin1String("3") || show == QLatin1String("4"))
        c.setLeft({"ppLabel5"}, 3.825);
    return c;
}

BolChanges previewRules(const BolInputs& in) {
    // The preview always shows page 1, and its bill-to caption follows the same terms test as the
    // e-mail.
    BolChanges c = outputStart(in);
    c["ppPageNumber"].caption = QStringLiteral("1");
    c["ppLabel24"].caption = trimmed(in.bill, "HPREPAID") == QLatin1String("3RD PARTY")
                                 ? QString::fromLatin1(kBillToThirdParty)
                                 : QString::fromLatin1(kBillToShipperLower);
    emptyBigLabels(c);
    // The third-party and C.O.D. blocks apply only on plain paper, and there the small C.O.D.
    // texts stay shown.
    if (plainPaper(in)) thirdPartyAndCod(in, c, true);
    barcodes(in, c, false);
    exchangeBlocks(in, c);
    deliverToCaption(in, c);
    codChecks(in, c);
    c["ppcopymessage"].caption = copyCaption(in, 1);
    printedNumber(in, c, NumberPlace::Preview);
    declaredValue(in, c);
    if (yes(in.ctrl, kShowPlacards)) {
        c.show({"pplblPlacards1", "pplblPlacards2", "ppsuppliedbydriver"});
        if (trimmed(in.bill, "HPlacardsReg1").isEmpty() && trimmed(in.bill, "HPlacardsReg2").isEmpty() &&
            trimmed(in.bill, "HPlacardsReg3").isEmpty())
            c.hide({"ppsuppliedbydriver"});
    }
    if (no(in.ctrl, kShowPlacards)) c.hide({"pplblPlacards1", "pplblPlacards2", "ppsuppliedbydriver"});
    // These captions are set again after outputStart's display merge, each shown only for yes; the
    // grid appended last overrides anything it also sets.
    c.show({"pplblSCAC"}, yes(in.ctrl, kShowScac));
    c.show({"pplblCarrierNo"}, yes(in.ctrl, kShowCarrierNo));
    c.show({"pplblTrailerNo"}, yes(in.ctrl, kShowTrailer));
    c.show({"pplblSeal"}, yes(in.ctrl, kShowSeal));
    if (plainPaper(in) && yes(in.sys, kCarrierNoBarCodes)) c.show({"ppDBCarrierNoBarCode"});
    c.append(prcsetprintgrid(in));
    return c;
}

BolChanges beforePrint(const BolInputs& in) {
    BolChanges c;
    // Bolding follows each logical flag, so a missing flag gives regular type.
    c["pppkg"].bold = logical(in.sys, kQtyDetailOnPrint);
    c["pptotpcs"].bold = logical(in.sys, kQtyTotalOnPrint);
    c["ppweight"].bold = logical(in.sys, kWeightDetailOnPrint);
    c["pptotweight"].bold = logical(in.sys, kWeightTotalOnPrint);
    // Each text drops one point when longer than 90 characters: a 91-character route prints at 9,
    // one of 90 at 10.
    c["ppDBroute"].fontSize = in.route.size() > 90 ? 9 : 10;
    c["ppDBSpecIns"].fontSize = in.specialInstructions.size() > 90 ? 11 : 12;
    c["ppBOLmsg"].fontSize = in.bolMessage.size() > 90 ? 8 : 9;
    if (no(in.sys, kPrintBolNoOnForm)) c.hide({"ppBOLNo", "ppBOLNoOther"});
    // A yes of the show-DOT-registration flag takes the bill's number, anything else takes the
    // control record's; the label text and a space come first.
    const QString reg = yes(in.ctrl, kShowDotReg) ? text(in.bill, "HHazmatRegNo") : text(in.ctrl, "CDOTHazmatRegNo");
    c["ppcombDOTReg"].caption = text(in.lbls, "ypDOTHazLabel") + QLatin1Char(' ') + reg;
    if (preprinted(in)) c.bottomMargin = 0.25;
    if (!logical(in.sys, kWatermark)) c.hide({"ppLabel41"});
    // A non-blank yLabel2 hides the carrier-number bar code.
    if (!trimmed(in.lbls, "yLabel2").isEmpty()) c.hide({"ppDBCarrierNoBarCode"});
    return c;
}

// Blanks after trimming don't count as a default.
bool hasBlankDefaults(const QVariantMap& ctrl) {
    for (const char* n : {"cdftCarrier", "cdftRoute", "cdftSpecInst", "cdftBolMessage"})
        if (!trimmed(ctrl, n).isEmpty()) return true;
    return false;
}

// Starts from design, hides every data element, keeps the captions the flags allow and takes the
// detail-grid layout.
BolChanges blankForm(const BolInputs& in, bool defaults) {
    BolChanges c = outputStart(in);
    c["ppPageNumber"].caption = QStringLiteral("1");
    c.hide({"ppDate",
            "ppPage",
            "ppSCAC",
            "ppCarrierNo",
            "ppcarrier",
            "ppDBCarrierPhone",
            "ppDBCons1",
            "ppDBCons2",
            "ppDBCons3",
            "ppDBCons4",
            "ppDBConsD1",
            "ppDBConsD2",
            "ppDBConsD3",
            "ppDBConsD4",
            "ppConsContact",
            "ppConsPhone",
            "ppDelContact",
            "ppDelPhone",
            "ppDBConsID",
            "ppProNo",
            "ppBOLLogo",
            "ppbolbarcode",
            "pplblbolbar",
            "ppscacbarcode",
            "pplblscacbar",
            "ppprobarcode",
            "ppDBCarrierNoBarCode",
            "ppDBcustorder",
            "ppDBourorder",
            "ppDBDept",
            "ppDBroute",
            "ppDB3rd1",
            "ppDB3rd2",
            "ppDB3rd3",
            "ppDB3rd4",
            "ppDBCOD1",
            "ppDBCOD2",
            "ppDBCOD3",
            "ppDBCOD4",
            "ppDBCOD5",
            "ppDBCOD6",
            "pplbl3rdname",
            "pplbl3rdAdd1",
            "pplbl3rdAdd2",
            "pplbl3rdAdd3",
            "ppDBPrepaid",
            "ppBOLmsg",
            "ppDBSpecIns",
            "pptotpcs",
            "pptotpcs2",
            "pptotweight",
            "pptrailer",
            "ppSeal",
            "ppplacards1",
            "ppplacards2",
            "ppplacards3",
            "ppDBUN1",
            "ppDBUN2",
            "ppDBUN3",
            "ppRecBy",
            "ppsuppliedbydriver",
            "ppSec7Sig",
            "ppper",
            "pplblDeliverto",
            "ppBOLNo",
            "ppBOLNoOther",
            "ppbotCarrier",
            "ppbotCarrierAdd1",
            "ppbotCarrierAdd2",
            "ppbotCarrierAdd3",
            "ppbotCarrierPhone",
            "ppbotCarrierFax",
            "ppdecvalue",
            "ppdecper",
            "ppDBQuotedAmt",
            "ppDBHandlingchg"});
    for (const QString& n : detailTexts()) c[n].visible = false;
    c.hide({"ppDCharges"});
    c["ppCODPPcheck"].checked = false;
    c["ppCODCollectCheck"].checked = false;
    if (no(in.ctrl, kScacAndBolBarCodes)) c.show({"ppBOLLogo"});
    if (no(in.ctrl, kShowScac)) c.hide({"pplblSCAC"});
    if (no(in.ctrl, kShowCarrierNo)) c.hide({"pplblCarrierNo"});
    if (no(in.ctrl, kShowTrailer)) c.hide({"pplblTrailerNo"});
    if (no(in.ctrl, kShowSeal)) c.hide({"pplblSeal"});
    c.append(prcsetprintgrid(in));
    // prcsetprintgrid shows some detail texts again (ppUM, pphm, ppNMFC among them), so the detail
    // texts and these elements are hidden once more after it.
    for (const QString& n : detailTexts()) c[n].visible = false;
    c.hide({"ppDCharges", "ppNMFCSub", "ppdetLine", "pptotpcs2"});
    // Each non-blank default shows on its label at the place of the data element it stands for:
    // that change's left and top when set, else the design's x and y. A place missing from the
    // design leaves the label's position unset.
    if (defaults) {
        struct Default {
            const char* field;
            const char* label;
            const char* place;
        };
        for (const Default& d :
             {Default{"cdftCarrier", "ppdftcarrier", "ppcarrier"}, Default{"cdftRoute", "ppdftRoute", "ppDBroute"},
              Default{"cdftSpecInst", "ppdftSpecIns", "ppDBSpecIns"},
              Default{"cdftBolMessage", "ppdftBolMsg", "ppBOLmsg"}}) {
            const QString value = text(in.ctrl, d.field);
            if (value.trimmed().isEmpty()) continue;
            ElementChange& label = c[QString::fromLatin1(d.label)];
            label.visible = true;
            label.caption = value;
            const ElementChange* placed = c.find(QString::fromLatin1(d.place));
            for (const report::ElementDef& def : ppbolElements()) {
                if (def.name != QLatin1String(d.place)) continue;
                label.left = placed && placed->left ? *placed->left : def.x;
                label.top = placed && placed->top ? *placed->top : def.y;
            }
        }
    }
    copyMarks(in, c, 1);
    return c;
}

// Shows the PRO bar code and hides the SCAC code, its caption and the logo when the PRO flag is
// yes. It moves nothing, and any other value gives an empty set.
BolChanges prcCFlag06(const QVariantMap& ctrl) {
    BolChanges c;
    if (yes(ctrl, kProBarCodes)) {
        c.show({"ppprobarcode"});
        c.hide({"ppscacbarcode", "pplblscacbar", "ppBOLLogo"});
    }
    return c;
}

}  // namespace bolconfig

}  // namespace ladex
