// The bill report's configuration as plain functions: switches and bill in, element changes out;
// and the changes applied to the report by name (every name they use exists on the report).
#include "tests/support/qtprinters.h"
#include "ladex/printing/batchprint.h"
#include "ladex/printing/bolconfig.h"
#include "ladex/printing/ppbol.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/report/report.h"
#include "platform/ui/messageservice.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using namespace ladex;
namespace cfg = ladex::bolconfig;

// A plain-paper shipper with everything switched off, and a plain bill.
BolInputs plainInputs() {
    // Every test starts from these inputs and switches on only what it checks, so each expectation
    // can be traced to the one or two entries the test changes.
    BolInputs in;
    // The system record mixes text switches ("Y"/"N") with bool ones.
    // EveryNameOfEveryRuleIsAnElementOfTheReport keeps each entry's type when it flips them, so a
    // new switch here must use the type the rules read. Every entry is "N" or false except
    // qflag25, qflag42 and qflag45.
    in.sys = {{"qprtondot", "N"}, {"qflag1", "N"},    {"qflag7", "N"},   {"qflag2", "N"},  {"qflag10", "N"},
              {"qflag13", "N"},   {"qflag14", "N"},   {"qflag23", "N"},  {"qflag24", "N"}, {"qflag25", "Y"},
              {"qflag33", false}, {"qflag34", false}, {"qflag42", true}, {"qflag45", true}};
    // CShowBOLNo "1" prints the bill number itself; the three copy names are what perCopy puts on
    // ppcopymessage for copies 1 to 3.
    in.ctrl = {{"CShowUM", "N"},
               {"CShowNMFC", "N"},
               {"CFlag09", "N"},
               {"CFlag10", "N"},
               {"CShowFlag3", "Y"},
               {"CShowFlag4", "Y"},
               {"CFlag05", "N"},
               {"CFlag06", "N"},
               {"CShowBOLNo", "1"},
               {"CShowCOD", "Y"},
               {"Copy1Name", "SHIPPER COPY"},
               {"Copy2Name", "CARRIER COPY"},
               {"Copy3Name", "CONSIGNEE COPY"}};
    // HBOLNO, HOurOrderNo, HCustOrderNo and HCarrierNo hold different values, so the CShowBOLNo
    // cases can tell which one was printed or read by the bar code.
    in.bill = {{"HBOLNO", 4711},         {"HOurOrderNo", "OO-2718"},           {"HCustOrderNo", "CO-31337"},
               {"HCarrierNo", "CN5521"}, {"HConsignedto", "HARBOR SUPPLY CO"}, {"HPREPAID", "PREPAID"},
               {"HDeclaredValue", 0.0}};
    return in;
}

// Returns -1 both when the element has no change and when its change leaves the left edge unset;
// no expected position in these tests is negative, so -1 reads as "not moved".
double leftOf(const BolChanges& c, const char* name) {
    const ElementChange* e = c.find(QString::fromLatin1(name));
    return e && e->left ? *e->left : -1;
}
// An element without a change and one whose change leaves visibility alone both give nullopt,
// which the tests read as "keeps its standing on the report".
std::optional<bool> visibleOf(const BolChanges& c, const char* name) {
    const ElementChange* e = c.find(QString::fromLatin1(name));
    return e ? e->visible : std::nullopt;
}
// The "<unset>" marker matches no caption the tests expect, so a missing caption fails the
// comparison instead of passing as an empty string.
QString captionOf(const BolChanges& c, const char* name) {
    const ElementChange* e = c.find(QString::fromLatin1(name));
    return e && e->caption ? *e->caption : QStringLiteral("<unset>");
}

TEST(BolConfig, TheWorkedExampleOfTheDetailGrid) {
    BolInputs in = plainInputs();
    // These four switches together give the positions below. ppLabel16 and ppdesc share the
    // description's left edge at 2.8938, and pphm stands 1.2 to its left (2.8938 - 1.2 = 1.6938).
    in.ctrl["CShowUM"] = "Y";
    in.ctrl["CShowNMFC"] = "Y";
    in.sys["qflag13"] = "Y";
    in.sys["qflag23"] = "Y";
    in.sys["qflag34"] = true;
    const BolChanges c = cfg::prcsetprintgrid(in);
    EXPECT_NEAR(leftOf(c, "ppLabel16"), 2.8938, 1e-4);
    EXPECT_NEAR(leftOf(c, "ppdesc"), 2.8938, 1e-4);
    EXPECT_NEAR(leftOf(c, "pphm"), 1.6938, 1e-4);
    EXPECT_NEAR(leftOf(c, "ppDBabovedesc"), 3.4542, 1e-4);
    // The width is dereferenced without a check, so ppdesc's change must carry a width or the test
    // crashes instead of failing.
    EXPECT_NEAR(*c.find("ppdesc")->width, 4.0008, 1e-4);
    EXPECT_EQ(visibleOf(c, "ppProdID"), true);
}

TEST(BolConfig, TotalQuantityMakesTheDetailNinePoints) {
    BolInputs in = plainInputs();
    in.ctrl["CFlag10"] = "Y";
    // ypLabel3 is empty, and the expected TOTAL QTY caption is yLabel3's text.
    in.lbls = {{"ypLabel3", ""}, {"yLabel3", "TOTAL QTY"}};
    const BolChanges c = cfg::prcsetprintgrid(in);
    // detailTexts() names the grid's text elements; each one must get a font size from
    // prcsetprintgrid whichever way CFlag10 is set, since find() is dereferenced here.
    for (const QString& n : cfg::detailTexts()) EXPECT_EQ(c.find(n)->fontSize, 9.0) << n.toStdString();
    EXPECT_NEAR(leftOf(c, "ppweight"), 5.175, 1e-9);
    EXPECT_EQ(captionOf(c, "ppTotalQty1"), "TOTAL QTY");
    EXPECT_EQ(visibleOf(c, "ppDTQty"), true);
    // The same inputs with CFlag10 off bring every detail text back to 10 points and hide ppDTQty,
    // so the rule sets both values each time instead of only when the switch is on.
    in.ctrl["CFlag10"] = "N";
    const BolChanges off = cfg::prcsetprintgrid(in);
    for (const QString& n : cfg::detailTexts()) EXPECT_EQ(off.find(n)->fontSize, 10.0) << n.toStdString();
    EXPECT_EQ(visibleOf(off, "ppDTQty"), false);
}

TEST(BolConfig, CanadianWordingAndTheCertificationMemo) {
    struct Case {
        const char* qflag24;
        const char* last;
        const char* first;
    };
    // qflag24 picks only the wording: the memo's first and last phrases change, while the DG and
    // 24-hour captions and ppDBText46's place at 5.5938 are the same in both cases.
    for (const Case& k :
         {Case{"N", "regulations of the Ministry of Transportation.", "SHIPPER'S CERTIFICATION"},
          Case{"Y", "according to the Transportation of Dangerous Goods Regulations.", "CONSIGNOR'S CERTIFICATION"}}) {
        BolInputs in = plainInputs();
        // qflag10 is on in both cases; only qflag24 differs between them.
        in.sys["qflag10"] = "Y";
        in.sys["qflag24"] = k.qflag24;
        const BolChanges c = cfg::prcsetprintgrid(in);
        const QString memo = captionOf(c, "ppMemo5");
        EXPECT_TRUE(memo.startsWith(QLatin1String(k.first))) << memo.toStdString();
        EXPECT_TRUE(memo.endsWith(QLatin1String(k.last))) << memo.toStdString();
        EXPECT_EQ(captionOf(c, "ppLabel43"), "DG");
        EXPECT_EQ(captionOf(c, "ppLabel42"), "24 HOUR NUMBER:");
        EXPECT_NEAR(leftOf(c, "ppDBText46"), 5.5938, 1e-9);
    }
}

TEST(BolConfig, ThePrintedNumberByCShowBOLNo) {
    struct Case {
        const char* show;
        const char* field;
        const char* printed;
        bool carrierNoShown;
    };
    // Each CShowBOLNo value maps to the field the bar code reads: "1" HBOLNO, "2" HOurOrderNo, "3"
    // HCustOrderNo, "4" HCarrierNo. With "4" the carrier number already prints as the bill number,
    // so its own element and caption are hidden.
    for (const Case& k : {Case{"1", "HBOLNO", "", true}, Case{"2", "HOurOrderNo", "OO-2718", true},
                          Case{"3", "HCustOrderNo", "CO-31337", true}, Case{"4", "HCarrierNo", "CN5521", false}}) {
        SCOPED_TRACE(k.show);
        BolInputs in = plainInputs();
        in.ctrl["CShowBOLNo"] = k.show;
        const BolChanges c = cfg::perCopy(in, 1);
        EXPECT_EQ(*c.find("ppbolbarcode")->field, k.field);
        // Every value but "1" prints the other reference in ppBOLNoOther and hides ppBOLNo.
        const bool other = QLatin1String(k.show) != QLatin1String("1");
        EXPECT_EQ(visibleOf(c, "ppBOLNoOther"), other);
        // With "1" perCopy leaves ppBOLNo's visibility and pplblBOLNo's place unset, so the report
        // keeps whatever it holds; the printed text is not checked on this path.
        if (!other) {
            EXPECT_EQ(visibleOf(c, "ppBOLNo"), std::nullopt) << "the bill number keeps its standing";
            EXPECT_EQ(leftOf(c, "pplblBOLNo"), -1);
            continue;
        }
        EXPECT_EQ(captionOf(c, "ppBOLNoOther"), k.printed);
        EXPECT_EQ(visibleOf(c, "ppBOLNo"), false);
        // Moving to another reference shifts the BOL# caption, the number and the carrier caption
        // ppLabel5 (to 3.825) together.
        EXPECT_NEAR(leftOf(c, "pplblBOLNo"), 6.2604, 1e-9);
        EXPECT_NEAR(leftOf(c, "ppBOLNoOther"), 6.6979, 1e-9);
        EXPECT_NEAR(leftOf(c, "ppLabel5"), 3.825, 1e-9);
        if (k.carrierNoShown) {
            EXPECT_NEAR(leftOf(c, "ppCarrierNo"), 5.5312, 1e-9);
        } else {
            EXPECT_EQ(visibleOf(c, "ppCarrierNo"), false);
            EXPECT_EQ(visibleOf(c, "pplblCarrierNo"), false);
        }
    }
    // The PDF with "2" moves the carrier caption further.
    BolInputs in = plainInputs();
    // pdfRules puts ppLabel5 at 3.625 for "2", 0.2 left of the 3.825 that perCopy gives.
    in.ctrl["CShowBOLNo"] = "2";
    EXPECT_NEAR(leftOf(cfg::pdfRules(in), "ppLabel5"), 3.625, 1e-9);
}

TEST(BolConfig, TheEmailedPdfNamesTheShipperAndKeepsTheCarrierCaptionAt3825) {
    struct Case {
        const char* terms;
        const char* codName;
        const char* show;
        const char* billTo;
        double carrierLeft;  // the bill number printed: the caption stands where it was drawn
    };
    const char* shipper = "SEND FREIGHT BILL TO: (if different than shipper above)";
    // The bill-to caption follows the bill: 3RD PARTY terms give kBillToThirdParty, a C.O.D. remit
    // name gives kRemitCod even on COLLECT terms, and every other case the shipper wording.
    // ppLabel5 stays at 4.3854 only when CShowBOLNo is "1".
    for (const Case& k : {Case{"PREPAID", "", "1", shipper, 4.3854}, Case{"COLLECT", "", "2", shipper, 3.825},
                          Case{"", "", "3", shipper, 3.825}, Case{"3RD PARTY", "", "4", cfg::kBillToThirdParty, 3.825},
                          Case{"COLLECT", "COD REMIT CO", "2", cfg::kRemitCod, 3.825}}) {
        SCOPED_TRACE(std::string(k.terms) + " " + k.codName + " " + k.show);
        BolInputs in = plainInputs();
        in.bill["HPREPAID"] = k.terms;
        in.bill["HCODName"] = k.codName;
        in.ctrl["CShowBOLNo"] = k.show;
        const BolChanges c = cfg::emailRules(in);
        EXPECT_EQ(captionOf(c, "ppLabel24"), k.billTo);
        EXPECT_NEAR(leftOf(c, "ppLabel5"), k.carrierLeft, 1e-9);
    }
}

TEST(BolConfig, ACodRemitOnlyBillPrintsTheRemitAddressLarge) {
    BolInputs in = plainInputs();
    // A C.O.D. remit name with an empty third-party name lets the remit block use the third-party
    // captions, and the small C.O.D. texts are hidden so the remit does not print twice.
    in.bill["HCODName"] = "COD REMIT CO";
    in.bill["HCODAddress1"] = "5 CASH LANE";
    in.bill["H3rdPartyName"] = "";
    const BolChanges c = cfg::perCopy(in, 1);
    EXPECT_EQ(captionOf(c, "pplbl3rdname"), "COD REMIT CO");
    EXPECT_EQ(captionOf(c, "pplbl3rdAdd1"), "5 CASH LANE");
    EXPECT_EQ(captionOf(c, "ppLabel24"), "Remit C.O.D. (if different than shipper above)");
    EXPECT_EQ(visibleOf(c, "ppDBCOD1"), false);
    EXPECT_EQ(visibleOf(c, "pplblCODRemit"), false);
    // The preview keeps the small C.O.D. texts.
    EXPECT_EQ(visibleOf(cfg::previewRules(in), "ppDBCOD1"), true);
}

TEST(BolConfig, NoShadingPrintsEveryWhiteTextBlack) {
    BolInputs in = plainInputs();
    // qflag2 "Y" turns every element of whiteElements() black, makes four shapes' backgrounds
    // transparent (alpha 0) and shows ppShape9.
    in.sys["qflag2"] = "Y";
    const BolChanges c = cfg::printRules(in);
    const QStringList white = cfg::whiteElements();
    // Guards the list itself: a list that lost these two elements would let the loop below pass
    // while checking fewer of them.
    EXPECT_TRUE(white.contains("ppTotalQty1") && white.contains("pplblDCharges")) << "TOTAL and CHARGES";
    for (const QString& n : white) EXPECT_EQ(c.find(n)->color, QColor(Qt::black)) << n.toStdString();
    for (const char* n : {"ppShape4", "ppShape7", "ppShape2", "ppShape8"})
        EXPECT_EQ(c.find(n)->background->alpha(), 0) << n;
    EXPECT_EQ(visibleOf(c, "ppShape9"), true);
    // With qflag2 off printRules gives no change for ppTotalQty1 at all, so its colour comes from
    // whatever the report holds.
    in.sys["qflag2"] = "N";
    EXPECT_EQ(cfg::printRules(in).find("ppTotalQty1"), nullptr);
}

TEST(BolConfig, RouteLengthSetsItsFontSize) {
    // The limit sits between 90 and 91 characters: a route of 90 stays at 10 points, and one of 91
    // drops to 9.
    for (const auto& [length, points] : {std::pair{90, 10.0}, std::pair{91, 9.0}}) {
        BolInputs in = plainInputs();
        in.route = QString(length, QLatin1Char('R'));
        EXPECT_EQ(cfg::beforePrint(in).find("ppDBroute")->fontSize, points) << length;
    }
}

TEST(BolConfig, ExchangedConsigneeAndDeliverToFollowTheDeliverToAddress) {
    BolInputs in = plainInputs();
    // qflag33 with a deliver-to address swaps the two address columns: the consignee moves to
    // 3.9375, the deliver-to block to 0.0313, and the caption reads SOLD TO.
    in.sys["qflag33"] = true;
    in.bill["HDeliveryAddress"] = "HARBOR WAREHOUSE 2";
    BolChanges c = cfg::perCopy(in, 1);
    EXPECT_NEAR(leftOf(c, "ppDBCons1"), 3.9375, 1e-9);
    EXPECT_NEAR(leftOf(c, "ppDBConsD1"), 0.0313, 1e-9);
    EXPECT_NEAR(leftOf(c, "pplblDeliverto"), 0, 1e-9);
    EXPECT_EQ(captionOf(c, "ppconslabel"), "CONSIGNEE (SOLD TO)");
    EXPECT_EQ(visibleOf(c, "pplblDeliverto"), true);
    // Without a deliver-to address the consignee goes back to 0.0313 with the SHIP TO caption, and
    // the deliver-to caption is hidden, so perCopy sets these values both ways.
    in.bill["HDeliveryAddress"] = "";
    c = cfg::perCopy(in, 1);
    EXPECT_NEAR(leftOf(c, "ppDBCons1"), 0.0313, 1e-9);
    EXPECT_NEAR(leftOf(c, "ppDBConsD1"), 3.9375, 1e-9);
    EXPECT_EQ(captionOf(c, "ppconslabel"), "CONSIGNEE (SHIP TO)");
    EXPECT_EQ(visibleOf(c, "pplblDeliverto"), false);
    in.sys["qflag33"] = false;
    EXPECT_EQ(leftOf(cfg::perCopy(in, 1), "ppDBCons1"), -1) << "without the switch nothing moves";
}

TEST(BolConfig, CopyCaptionsAndNumbers) {
    const BolInputs in = plainInputs();
    // Copy n's page number is n and its message is the ctrl entry Copy<n>Name; for example, copy 2
    // prints "2" and CARRIER COPY.
    for (int n = 1; n <= 3; ++n) {
        const BolChanges c = cfg::perCopy(in, n);
        EXPECT_EQ(captionOf(c, "ppPageNumber"), QString::number(n));
        EXPECT_EQ(captionOf(c, "ppcopymessage"), in.ctrl.value(QStringLiteral("Copy%1Name").arg(n)).toString());
    }
}

TEST(BolConfig, TheShipperSetupsProBarCodeRule) {
    // prcCFlag06 takes only the shipper record. "Y" shows the pro bar code and hides the SCAC bar
    // code and the logo, while "N" gives no changes at all.
    const BolChanges on = cfg::prcCFlag06({{"CFlag06", "Y"}});
    EXPECT_EQ(visibleOf(on, "ppprobarcode"), true);
    EXPECT_EQ(visibleOf(on, "ppscacbarcode"), false);
    EXPECT_EQ(visibleOf(on, "ppBOLLogo"), false);
    EXPECT_TRUE(cfg::prcCFlag06({{"CFlag06", "N"}}).isEmpty());
}

// Applied to the report: a blind shipment hides the shipper; the next normal print shows it again.
class BolConfigOnReport : public ::testing::Test {
protected:
    // Members are built in declaration order: dm needs state and messages, and bol needs dm and
    // state, so this order must stay.
    ProgramState state;
    ui::ScriptedMessageService messages;
    TDM dm{state, messages};
    BolReport bol{dm, state};
};

TEST_F(BolConfigOnReport, ABlindShipmentFollowedByANormalPrint) {
    BolInputs in = plainInputs();
    in.blindShipment = true;
    // The rules are applied straight to the report without printsetup, so the second pass shows
    // that printRules itself makes the five elements visible again when the bill is not blind.
    applyChanges(bol.report(), cfg::printRules(in));
    for (const char* n : {"ppDBShipper1", "ppDBShipper4", "ppBOLLogo", "ppDBText40", "ppDBText44"})
        EXPECT_FALSE(bol.element(n).visible()) << n;
    in.blindShipment = false;
    applyChanges(bol.report(), cfg::printRules(in));
    for (const char* n : {"ppDBShipper1", "ppDBShipper4", "ppBOLLogo", "ppDBText40", "ppDBText44"})
        EXPECT_TRUE(bol.element(n).visible()) << n;
}

TEST_F(BolConfigOnReport, EveryNameOfEveryRuleIsAnElementOfTheReport) {
    // Every switch on and off, every path: applying must not meet an unknown name.
    for (const bool on : {false, true}) {
        BolInputs in = plainInputs();
        // Flips every system switch except qprtondot, keeping bool entries bool and text entries
        // "Y"/"N"; qprtondot is looped separately below.
        for (auto it = in.sys.begin(); it != in.sys.end(); ++it)
            if (it.key() != QLatin1String("qprtondot"))
                it.value() = it.value().typeId() == QMetaType::Bool ? QVariant(on) : QVariant(on ? "Y" : "N");
        // Copy names and CShowBOLNo are not switches and keep their values; CShowBOLNo alternates
        // between "2" and "4" so both other-reference paths run.
        for (auto it = in.ctrl.begin(); it != in.ctrl.end(); ++it)
            if (!it.key().startsWith(QLatin1String("Copy")) && it.key() != QLatin1String("CShowBOLNo"))
                it.value() = on ? "Y" : "N";
        in.ctrl["CShowBOLNo"] = on ? "4" : "2";
        in.ctrl["cdftCarrier"] = "DEFAULT CARRIER";
        for (const char* dot : {"N", "Y"}) {
            in.sys["qprtondot"] = dot;
            // All eleven rule sets are applied one after another; EXPECT_NO_THROW is the whole
            // check, so an unknown name is caught only if applyChanges throws on it.
            for (const BolChanges& c :
                 {cfg::printsetup(in), cfg::prcsetprintgrid(in), cfg::printRules(in), cfg::perCopy(in, 2),
                  cfg::prePrinted(in), cfg::resetprintform(in), cfg::pdfRules(in), cfg::previewRules(in),
                  cfg::beforePrint(in), cfg::blankForm(in, true), cfg::prcCFlag06(in.ctrl)})
                EXPECT_NO_THROW(applyChanges(bol.report(), c));
        }
    }
}

TEST_F(BolConfigOnReport, ASnapshotPutsEveryElementBack) {
    report::Report& r = bol.report();
    // The snapshot is taken before any change, so restore must also undo every element that
    // blankForm shows, hides or moves.
    const report::Report::Snapshot before = r.snapshot();
    BolInputs in = plainInputs();
    in.ctrl["cdftCarrier"] = "DEFAULT CARRIER";
    applyChanges(r, cfg::blankForm(in, true));
    EXPECT_TRUE(bol.element("ppdftcarrier").visible());
    EXPECT_FALSE(bol.element("ppDBCons1").visible());
    r.restore(before);
    const report::Report::Snapshot after = r.snapshot();
    ASSERT_EQ(after.elements.size(), before.elements.size());
    // Elements are compared by index, which works because both snapshots come from the same
    // report; height and background are not compared here.
    for (int i = 0; i < before.elements.size(); ++i) {
        const report::ElementDef& a = before.elements[i].def;
        const report::ElementDef& b = after.elements[i].def;
        EXPECT_TRUE(a.visible == b.visible && a.x == b.x && a.y == b.y && a.w == b.w && a.text == b.text &&
                    a.font == b.font && a.color == b.color)
            << a.name.toStdString();
    }
}

// Whatever printed before, an output of a bill comes out as it would on its own: the rules of a
// shipper who prints another reference as the bill number, bar codes, a blind shipment, a C.O.D.
// remit or a deliver-to block, and the shading a print takes away, do not stay behind for the
// next shipper's bill. The print dialog applies its shipper's display rules when it shows (print,
// PDF, e-mail); the main window's preview and blank form find the standing settings of its last
// showing.
enum class Output { Print, Pdf, Preview, Batch, Blank };
// Labels used only in SCOPED_TRACE messages.
const char* nameOf(Output o) {
    switch (o) {
        case Output::Print:
            return "print";
        case Output::Pdf:
            return "PDF or e-mail";
        case Output::Preview:
            return "preview";
        case Output::Batch:
            return "batch";
        case Output::Blank:
            return "blank form";
    }
    return "?";
}
// Print, PDF and batch come through the print dialog, which applies printsetup for its shipper
// first; preview and blank form do not.
bool fromTheDialog(Output o) {
    return o == Output::Print || o == Output::Pdf || o == Output::Batch;
}

// Applies an output's rule sets in the order that output uses them, with beforePrint always last;
// perCopy and batchPerCopy use copy 1.
void produce(report::Report& r, Output o, const BolInputs& in) {
    QVector<BolChanges> steps;
    switch (o) {
        case Output::Print:
            steps = {cfg::printRules(in), cfg::perCopy(in, 1)};
            break;
        case Output::Pdf:
            steps = {cfg::resetprintform(in), cfg::pdfRules(in)};
            break;
        case Output::Preview:
            steps = {cfg::previewRules(in)};
            break;
        case Output::Batch:
            steps = {cfg::printsetup(in), batchconfig::batchRules(in), batchconfig::batchPerCopy(in, 1)};
            break;
        case Output::Blank:
            steps = {cfg::blankForm(in, false)};
            break;
    }
    steps << cfg::beforePrint(in);
    for (const BolChanges& c : steps) applyChanges(r, c);
}

// The elements that differ between two reports, with what differs.
QStringList differences(const report::Report& a, const report::Report& b) {
    QStringList out;
    const report::Report::Snapshot sa = a.snapshot();
    const report::Report::Snapshot sb = b.snapshot();
    // Elements are paired by index, and b's list is read with a's size, so both reports must be
    // built the same way (two BolReports here).
    for (int i = 0; i < sa.elements.size(); ++i) {
        const report::Element::State& x = sa.elements[i];
        const report::Element::State& y = sb.elements[i];
        QStringList what;
        if (x.def.visible != y.def.visible) what << QStringLiteral("visible");
        if (x.def.x != y.def.x || x.def.y != y.def.y) what << QStringLiteral("place");
        if (x.def.w != y.def.w || x.def.h != y.def.h) what << QStringLiteral("size");
        if (x.def.text != y.def.text) what << QStringLiteral("text");
        if (!(x.def.font == y.def.font)) what << QStringLiteral("font");
        if (x.def.color != y.def.color || x.def.background != y.def.background) what << QStringLiteral("colour");
        if (x.def.field != y.def.field) what << QStringLiteral("field");
        if (x.checked != y.checked || x.checkStyle != y.checkStyle) what << QStringLiteral("check");
        // One line per differing element, for example "ppBOLNo visible/place" when only its
        // visibility and position differ; an empty list means the reports match.
        if (!what.isEmpty()) out << x.def.name + QLatin1Char(' ') + what.join(QLatin1Char('/'));
    }
    const report::PageSetup& pa = a.pageSetup();
    const report::PageSetup& pb = b.pageSetup();
    // For the page setup, only paper, left margin and bottom margin are compared.
    if (pa.paper != pb.paper || pa.marginLeft != pb.marginLeft || pa.marginBottom != pb.marginBottom)
        out << QStringLiteral("page");
    return out;
}

TEST_F(BolConfigOnReport, AnOutputComesOutAsOnItsOwnWhateverAnotherShipperPrintedBefore) {
    // Three shippers and their bills, one system record.
    BolInputs plain = plainInputs();
    BolInputs other = plainInputs();
    // This shipper switches on much of what the plain one leaves off: carrier number as bill
    // number, CFlag05, CFlag06, a blind shipment, a SCAC, a C.O.D. remit, a deliver-to address, a
    // declared value and COLLECT terms.
    other.ctrl["CShowBOLNo"] = "4";
    other.ctrl["CFlag05"] = "Y";
    other.ctrl["CFlag06"] = "Y";
    other.ctrl["CShowCarrierNo"] = "Y";
    other.blindShipment = true;
    other.bill["HSCAC"] = "ACEM";
    other.bill["HCODName"] = "COD REMIT CO";
    other.bill["HDeliveryAddress"] = "DOCK 9";
    other.bill["HDeclaredValue"] = 500.0;
    other.bill["HPREPAID"] = "COLLECT";
    BolInputs third = plainInputs();
    third.ctrl["CShowBOLNo"] = "2";
    third.ctrl["CShowSCAC"] = "N";
    third.ctrl["CShowCOD"] = "N";
    third.ctrl["CShowFlag3"] = "N";
    third.bill["H3rdPartyName"] = "THIRD PARTY INC";
    third.bill["HCODName"] = "COD REMIT CO";
    third.bill["HPREPAID"] = "3RD PARTY";
    const QVector<BolInputs> shippers{plain, other, third};
    // The system record plain, and with the shading taken away, the carrier-number bar code and
    // the exchanged address blocks.
    QVector<QVariantMap> systems{plain.sys, plain.sys};
    // The second system record adds qflag2, qflag14 and qflag33, so every shipper pair is also
    // checked with these switches on.
    systems[1]["qflag2"] = "Y";
    systems[1]["qflag14"] = "Y";
    systems[1]["qflag33"] = true;
    const Output outputs[] = {Output::Print, Output::Pdf, Output::Preview, Output::Batch, Output::Blank};

    int compared = 0;
    for (const QVariantMap& sys : systems) {
        for (int before = 0; before < shippers.size(); ++before) {
            for (int now = 0; now < shippers.size(); ++now) {
                if (before == now) continue;
                // Only ordered pairs of different shippers, six out of three shippers; both bills
                // take the same system record.
                BolInputs first = shippers[before];
                BolInputs second = shippers[now];
                first.sys = second.sys = sys;
                for (Output earlier : outputs) {
                    if (earlier == Output::Blank) continue;  // the blank form puts everything back itself
                    for (Output later : outputs) {
                        SCOPED_TRACE(QStringLiteral("shipper %1 %2, then shipper %3 %4, shading %5")
                                         .arg(before)
                                         .arg(QLatin1String(nameOf(earlier)))
                                         .arg(now)
                                         .arg(QLatin1String(nameOf(later)))
                                         .arg(sys.value("qflag2").toString())
                                         .toStdString());
                        // Two fresh reports per case: alone sees only the later output, and after
                        // sees the earlier one too, so any difference is what the earlier output
                        // left behind.
                        BolReport after{dm, state};
                        BolReport alone{dm, state};
                        // Both reports start with the first shipper's printsetup, as the dialog's
                        // last showing would have left them.
                        for (BolReport* r : {&after, &alone}) applyChanges(r->report(), cfg::printsetup(first));
                        produce(after.report(), earlier, first);
                        // A dialog output applies the second shipper's printsetup to both reports
                        // before producing it; preview and blank form find the first shipper's
                        // settings still in place.
                        if (fromTheDialog(later))
                            for (BolReport* r : {&after, &alone}) applyChanges(r->report(), cfg::printsetup(second));
                        produce(after.report(), later, second);
                        produce(alone.report(), later, second);
                        EXPECT_EQ(differences(after.report(), alone.report()), QStringList{});
                        ++compared;
                    }
                }
            }
        }
    }
    // 2 system records × 6 shipper pairs × 4 earlier outputs (blank skipped) × 5 later outputs =
    // 240, which shows that no case was skipped.
    EXPECT_EQ(compared, 2 * 6 * 4 * 5);
}

// The case the office met: a shipper printing the carrier number as the bill number, then one
// printing the bill number, on plain paper and on pre-printed forms.
TEST_F(BolConfigOnReport, TheBillNumberPrintsAgainAfterAnotherReferencePrinted) {
    // Each of "2", "3" and "4" is followed by "1", on plain paper and on pre-printed forms, with a
    // fresh report for each case.
    for (const char* dot : {"N", "Y"}) {
        for (const char* show : {"2", "3", "4"}) {
            SCOPED_TRACE(std::string("pre-printed ") + dot + ", " + show + " then 1");
            BolReport r{dm, state};
            BolInputs in = plainInputs();
            in.sys["qprtondot"] = dot;
            in.ctrl["CShowBOLNo"] = show;
            in.ctrl["CShowCarrierNo"] = "Y";
            const bool preprinted = QLatin1String(dot) == QLatin1String("Y");
            // One print done the way the dialog does it: printsetup, printRules, then prePrinted
            // or perCopy depending on the paper, then beforePrint.
            auto print = [&] {
                applyChanges(r.report(), cfg::printsetup(in));
                applyChanges(r.report(), cfg::printRules(in));
                applyChanges(r.report(), preprinted ? cfg::prePrinted(in) : cfg::perCopy(in, 1));
                applyChanges(r.report(), cfg::beforePrint(in));
            };
            print();
            EXPECT_FALSE(r.element("ppBOLNo").visible());
            in.ctrl["CShowBOLNo"] = "1";
            print();
            EXPECT_TRUE(r.element("ppBOLNo").visible());
            EXPECT_FALSE(r.element("ppBOLNoOther").visible());
            EXPECT_TRUE(r.element("ppCarrierNo").visible());
            // Each listed element must be back at its design x, not just visible again.
            for (const char* n : {"ppBOLNo", "ppDate", "ppPage", "ppCarrierNo", "pplblBOLNo"})
                EXPECT_DOUBLE_EQ(r.element(n).left(), r.element(n).design().x) << n;
            EXPECT_EQ(r.element("ppbolbarcode").fieldName(), "HBOLNO");
            if (!preprinted) {
                EXPECT_TRUE(r.element("pplblCarrierNo").visible());
            }
        }
    }
}

}  // namespace
