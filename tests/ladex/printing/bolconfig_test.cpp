// The bill report's configuration as plain functions: switches and bill in, element changes out;
// and the changes applied to the report by name (every name they use exists on the report).
#include "tests/support/qtprinters.h"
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
    BolInputs in;
    in.sys = {{"qprtondot", "N"}, {"qflag1", "N"},    {"qflag7", "N"},   {"qflag2", "N"},  {"qflag10", "N"},
              {"qflag13", "N"},   {"qflag14", "N"},   {"qflag23", "N"},  {"qflag24", "N"}, {"qflag25", "Y"},
              {"qflag33", false}, {"qflag34", false}, {"qflag42", true}, {"qflag45", true}};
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
    in.bill = {{"HBOLNO", 4711},         {"HOurOrderNo", "OO-2718"},           {"HCustOrderNo", "CO-31337"},
               {"HCarrierNo", "CN5521"}, {"HConsignedto", "HARBOR SUPPLY CO"}, {"HPREPAID", "PREPAID"},
               {"HDeclaredValue", 0.0}};
    return in;
}

double leftOf(const BolChanges& c, const char* name) {
    const ElementChange* e = c.find(QString::fromLatin1(name));
    return e && e->left ? *e->left : -1;
}
std::optional<bool> visibleOf(const BolChanges& c, const char* name) {
    const ElementChange* e = c.find(QString::fromLatin1(name));
    return e ? e->visible : std::nullopt;
}
QString captionOf(const BolChanges& c, const char* name) {
    const ElementChange* e = c.find(QString::fromLatin1(name));
    return e && e->caption ? *e->caption : QStringLiteral("<unset>");
}

TEST(BolConfig, TheWorkedExampleOfTheDetailGrid) {
    BolInputs in = plainInputs();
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
    EXPECT_NEAR(*c.find("ppdesc")->width, 4.0008, 1e-4);
    EXPECT_EQ(visibleOf(c, "ppProdID"), true);
}

TEST(BolConfig, TotalQuantityMakesTheDetailNinePoints) {
    BolInputs in = plainInputs();
    in.ctrl["CFlag10"] = "Y";
    in.lbls = {{"ypLabel3", ""}, {"yLabel3", "TOTAL QTY"}};
    const BolChanges c = cfg::prcsetprintgrid(in);
    for (const QString& n : cfg::detailTexts()) EXPECT_EQ(c.find(n)->fontSize, 9.0) << n.toStdString();
    EXPECT_NEAR(leftOf(c, "ppweight"), 5.175, 1e-9);
    EXPECT_EQ(captionOf(c, "ppTotalQty1"), "TOTAL QTY");
    EXPECT_EQ(visibleOf(c, "ppDTQty"), true);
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
    for (const Case& k :
         {Case{"N", "regulations of the Ministry of Transportation.", "SHIPPER'S CERTIFICATION"},
          Case{"Y", "according to the Transportation of Dangerous Goods Regulations.", "CONSIGNOR'S CERTIFICATION"}}) {
        BolInputs in = plainInputs();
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
    for (const Case& k : {Case{"1", "HBOLNO", "", true}, Case{"2", "HOurOrderNo", "OO-2718", true},
                          Case{"3", "HCustOrderNo", "CO-31337", true}, Case{"4", "HCarrierNo", "CN5521", false}}) {
        SCOPED_TRACE(k.show);
        BolInputs in = plainInputs();
        in.ctrl["CShowBOLNo"] = k.show;
        const BolChanges c = cfg::perCopy(in, 1);
        EXPECT_EQ(*c.find("ppbolbarcode")->field, k.field);
        const bool other = QLatin1String(k.show) != QLatin1String("1");
        EXPECT_EQ(visibleOf(c, "ppBOLNoOther"), other);
        if (!other) {
            EXPECT_EQ(visibleOf(c, "ppBOLNo"), std::nullopt) << "the bill number keeps its standing";
            EXPECT_EQ(leftOf(c, "pplblBOLNo"), -1);
            continue;
        }
        EXPECT_EQ(captionOf(c, "ppBOLNoOther"), k.printed);
        EXPECT_EQ(visibleOf(c, "ppBOLNo"), false);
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
    in.ctrl["CShowBOLNo"] = "2";
    EXPECT_NEAR(leftOf(cfg::pdfRules(in), "ppLabel5"), 3.625, 1e-9);
}

TEST(BolConfig, TheEmailedPdfNamesTheShipperAndKeepsTheCarrierCaptionAt3825) {
    struct Case {
        const char* terms;
        const char* codName;
        const char* show;
        const char* billTo;
        double carrierLeft;  // -1: not moved
    };
    const char* shipper = "SEND FREIGHT BILL TO: (if different than shipper above)";
    for (const Case& k : {Case{"PREPAID", "", "1", shipper, -1}, Case{"COLLECT", "", "2", shipper, 3.825},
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
    in.sys["qflag2"] = "Y";
    const BolChanges c = cfg::printRules(in);
    const QStringList white = cfg::whiteElements();
    EXPECT_TRUE(white.contains("ppTotalQty1") && white.contains("pplblDCharges")) << "TOTAL and CHARGES";
    for (const QString& n : white) EXPECT_EQ(c.find(n)->color, QColor(Qt::black)) << n.toStdString();
    for (const char* n : {"ppShape4", "ppShape7", "ppShape2", "ppShape8"})
        EXPECT_EQ(c.find(n)->background->alpha(), 0) << n;
    EXPECT_EQ(visibleOf(c, "ppShape9"), true);
    in.sys["qflag2"] = "N";
    EXPECT_EQ(cfg::printRules(in).find("ppTotalQty1"), nullptr);
}

TEST(BolConfig, RouteLengthSetsItsFontSize) {
    for (const auto& [length, points] : {std::pair{90, 10.0}, std::pair{91, 9.0}}) {
        BolInputs in = plainInputs();
        in.route = QString(length, QLatin1Char('R'));
        EXPECT_EQ(cfg::beforePrint(in).find("ppDBroute")->fontSize, points) << length;
    }
}

TEST(BolConfig, ExchangedConsigneeAndDeliverToFollowTheDeliverToAddress) {
    BolInputs in = plainInputs();
    in.sys["qflag33"] = true;
    in.bill["HDeliveryAddress"] = "HARBOR WAREHOUSE 2";
    BolChanges c = cfg::perCopy(in, 1);
    EXPECT_NEAR(leftOf(c, "ppDBCons1"), 3.9375, 1e-9);
    EXPECT_NEAR(leftOf(c, "ppDBConsD1"), 0.0313, 1e-9);
    EXPECT_NEAR(leftOf(c, "pplblDeliverto"), 0, 1e-9);
    EXPECT_EQ(captionOf(c, "ppconslabel"), "CONSIGNEE (SOLD TO)");
    EXPECT_EQ(visibleOf(c, "pplblDeliverto"), true);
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
    for (int n = 1; n <= 3; ++n) {
        const BolChanges c = cfg::perCopy(in, n);
        EXPECT_EQ(captionOf(c, "ppPageNumber"), QString::number(n));
        EXPECT_EQ(captionOf(c, "ppcopymessage"), in.ctrl.value(QStringLiteral("Copy%1Name").arg(n)).toString());
    }
}

TEST(BolConfig, TheShipperSetupsProBarCodeRule) {
    const BolChanges on = cfg::prcCFlag06({{"CFlag06", "Y"}});
    EXPECT_EQ(visibleOf(on, "ppprobarcode"), true);
    EXPECT_EQ(visibleOf(on, "ppscacbarcode"), false);
    EXPECT_EQ(visibleOf(on, "ppBOLLogo"), false);
    EXPECT_TRUE(cfg::prcCFlag06({{"CFlag06", "N"}}).isEmpty());
}

// Applied to the report: a blind shipment hides the shipper; the next normal print shows it again.
class BolConfigOnReport : public ::testing::Test {
protected:
    ProgramState state;
    ui::ScriptedMessageService messages;
    TDM dm{state, messages};
    BolReport bol{dm, state};
};

TEST_F(BolConfigOnReport, ABlindShipmentFollowedByANormalPrint) {
    BolInputs in = plainInputs();
    in.blindShipment = true;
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
        for (auto it = in.sys.begin(); it != in.sys.end(); ++it)
            if (it.key() != QLatin1String("qprtondot"))
                it.value() = it.value().typeId() == QMetaType::Bool ? QVariant(on) : QVariant(on ? "Y" : "N");
        for (auto it = in.ctrl.begin(); it != in.ctrl.end(); ++it)
            if (!it.key().startsWith(QLatin1String("Copy")) && it.key() != QLatin1String("CShowBOLNo"))
                it.value() = on ? "Y" : "N";
        in.ctrl["CShowBOLNo"] = on ? "4" : "2";
        in.ctrl["cdftCarrier"] = "DEFAULT CARRIER";
        for (const char* dot : {"N", "Y"}) {
            in.sys["qprtondot"] = dot;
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
    const report::Report::Snapshot before = r.snapshot();
    BolInputs in = plainInputs();
    in.ctrl["cdftCarrier"] = "DEFAULT CARRIER";
    applyChanges(r, cfg::blankForm(in, true));
    EXPECT_TRUE(bol.element("ppdftcarrier").visible());
    EXPECT_FALSE(bol.element("ppDBCons1").visible());
    r.restore(before);
    const report::Report::Snapshot after = r.snapshot();
    ASSERT_EQ(after.elements.size(), before.elements.size());
    for (int i = 0; i < before.elements.size(); ++i) {
        const report::ElementDef& a = before.elements[i].def;
        const report::ElementDef& b = after.elements[i].def;
        EXPECT_TRUE(a.visible == b.visible && a.x == b.x && a.y == b.y && a.w == b.w && a.text == b.text &&
                    a.font == b.font && a.color == b.color)
            << a.name.toStdString();
    }
}

}  // namespace
