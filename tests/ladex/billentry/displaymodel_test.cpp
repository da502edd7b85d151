// The main window's display configuration, computed without widgets: each switch group with "Y",
// "N" and a value that is neither, the line-column layout with its description widths, the packed
// carrier row, the placard places, the logo, the captions from lbls and the window caption.
#include "tests/support/qtprinters.h"
#include "common/userfields.h"
#include "ladex/billentry/displaymodel.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ladex::ControlState;
using ladex::DisplayInputs;
using ladex::DisplayModel;
using ladex::DisplayState;

// "1" shown, "0" hidden, "-" not set, one character per name.
template <typename State>
QString vis(const QHash<QString, State>& states, const QStringList& names) {
    // Builds one character per name, in the order given, so each character lines up with its name;
    // a name missing from states and one whose visible is unset both give '-', which lets an
    // expected string tell a control left alone apart from one hidden.
    QString out;
    for (const QString& n : names) {
        const auto it = states.constFind(n);
        out += (it == states.cend() || !it->visible) ? QChar('-') : (*it->visible ? QChar('1') : QChar('0'));
    }
    return out;
}

// Each str overload gives '-' for an unset optional, so an expected string can show that a run did
// not touch a value; otherwise it prints the value, with bools as '1' or '0'.
QString str(const std::optional<QString>& v) {
    return v ? *v : QStringLiteral("-");
}
QString str(const std::optional<int>& v) {
    return v ? QString::number(*v) : QStringLiteral("-");
}
QString str(const std::optional<bool>& v) {
    return v ? QString(*v ? "1" : "0") : QStringLiteral("-");
}
QString str(const std::optional<double>& v) {
    return v ? QString::number(*v) : QStringLiteral("-");
}

// QHash::value returns a default-constructed ControlState for a name that is not in the map, so a
// probe on an absent control sees every field unset instead of failing.
ControlState control(const DisplayState& s, const char* name) {
    return s.controls.value(name);
}

// Builds the inputs for one run. The default clientWidth of 1000 is above the 635 at which the
// carrier-row and placard tests below stop packing, so other tests see the usual layout.
// coLogoEmpty is false, so the logo depends on cFlag05 alone unless a test sets it.
DisplayInputs inputs(QVariantMap ctrl, QVariantMap sys = {}, QVariantMap lbls = {}, int clientWidth = 1000) {
    DisplayInputs in;
    in.ctrl = std::move(ctrl);
    in.sys = std::move(sys);
    in.lbls = std::move(lbls);
    in.clientWidth = clientWidth;
    in.coLogoEmpty = false;
    return in;
}

// ---- switch groups: "Y", "N", and a value that is neither ----

struct SwitchCase {
    // One switch group. The field is written into sys when inSys is true and into ctrl otherwise.
    // probe reduces the resulting state to a string, and onY and onN are the strings expected
    // after "Y" and after "N".
    const char* name;
    bool inSys;  // else CTRL
    const char* field;
    QVariantMap sys;  // further system fields the group needs
    std::function<QString(const DisplayState&)> probe;
    QString onY;
    QString onN;
};

// There are ten C.O.D. controls, and the C.O.D. case expects one character for each, in this
// order.
const QStringList kCodControls{"lblCODAmount", "lblCODFee", "lblCODPP", "lblCODCollect", "lblCOD",
                               "eCODAmount",   "eCODFee",   "eCODPP",   "eCODCollect",   "btnCOD"};
// There are twelve placard controls, matching the twelve characters before the slash in the
// placards case.
const QStringList kPlacardControls{"lblPlacardsReq",
                                   "btnSelPlacards",
                                   "lblPlacards1",
                                   "lblPlacards2",
                                   "lblPlacards3",
                                   "lblUN1",
                                   "lblUN2",
                                   "lblUN3",
                                   "eDriverSuppliedPlacards",
                                   "lblDriverSuppliedPlacards",
                                   "eShipperSuppliedPlacards",
                                   "lblShipperSuppliedPlacards"};

// plain gives the three grid-column cases at the end a form type of "N". The grid routine returns
// the previous grid unchanged for a form type that is neither value (see
// AFormTypeThatIsNeitherLeavesTheGridAsItWas), so these cases need "N" for their columns to
// change.
std::vector<SwitchCase> switchCases() {
    const QVariantMap plain{{"qprtondot", "N"}};
    return {
        {"department",
         true,
         "qflag17",
         {},
         [](const DisplayState& s) {
             // Two screen controls, then two report elements; each pair changes together.
             return vis(s.controls, {"lblDept", "eDept"}) + "/" + vis(s.reportElements, {"ppDBDept", "ppdeptlable"});
         },
         "11/11",
         "00/00"},
        {"quoted amount and handling",
         true,
         "qflag11",
         {},
         [](const DisplayState& s) {
             // On "Y" the BOL message box is narrowed to width 493. On "N" its width is left
             // unset, so it prints as '-'.
             return vis(s.controls, {"lblquotedamt", "lblhandlingchg", "equotedamount", "ehandlingcharge"}) + "/" +
                    vis(s.reportElements, {"pplblQuotedAmt", "pplblhandlingchg", "ppDBQuotedAmt", "ppDBHandlingchg"}) +
                    "/" + str(control(s, "ebolmessage").width);
         },
         "1111/1111/493",
         "0000/0000/-"},
        {"second quantity columns",
         true,
         "qflag13",
         {},
         [](const DisplayState& s) {
             // DUM2 and DQty2 follow qflag13 here, in the header rows, before any form-type rule
             // in the grid routine.
             return vis(s.columns, {"DUM2", "DQty2"});
         },
         "11",
         "00"},
        {"hazardous-material column",
         true,
         "qflag23",
         {},
         [](const DisplayState& s) { return vis(s.columns, {"DHM"}); },
         "1",
         "0"},
        {"dangerous goods wording",
         true,
         "qflag10",
         {},
         [](const DisplayState& s) {
             // The mark column's title is "DG" on "Y" and "HM" on "N". The options-screen caption
             // is set only on "Y", so "N" leaves it as '-'.
             return str(s.columns.value("DHM").title) + "/" + str(s.optionsScreen.value("echeckHM").caption);
         },
         "DG/Use Dangerous Goods Check Mark",
         "HM/-"},
        {"e-mail item",
         true,
         "qflag4",
         {},
         [](const DisplayState& s) {
             // Only "N" acts on the e-mail items, hiding both; "Y" leaves them unset ('--'), and
             // that unset state is what the other values must keep.
             return vis(s.menuItems, {"mnuEmailBill", "mnuEmailBillSep"});
         },
         "--",
         "00"},
        {"description order",
         false,
         "cFlag02",
         {},
         [](const DisplayState& s) { return str(s.datasets.value("dbDesc").indexName); },
         "DPRODID",
         "DDESC"},
        {"bill delete",
         false,
         "cFlag03",
         {},
         [](const DisplayState& s) {
             // "Y" renames the Delete menu item and disables it, and "N" restores the plain
             // caption and enables it, so both caption and enabled are compared.
             const ControlState d = s.menuItems.value("DeleteRecord1");
             return str(d.caption) + "|" + str(d.enabled);
         },
         "&Delete Record - Disabled|0",
         "&Delete Record|1"},
        {"consignee order",
         false,
         "cFlag04",
         {},
         [](const DisplayState& s) { return str(s.datasets.value("dbConsigned").indexName); },
         "BCONSID",
         "BCONSIGNED"},
        {"logo (bar codes instead)",
         false,
         "cFlag05",
         {},
         [](const DisplayState& s) { return vis(s.controls, {"eCoLogo"}); },
         "0",
         "1"},
        {"PRO number",
         false,
         "cShowPro",
         {},
         [](const DisplayState& s) {
             // "Y" shows both screen controls but leaves the PRO report label unset; only "N"
             // touches the report label, hiding it.
             return vis(s.controls, {"lblProNo", "eProNo"}) + "/" + vis(s.reportElements, {"pplblProNo"});
         },
         "11/-",
         "00/0"},
        {"SCAC",
         false,
         "cShowSCAC",
         {},
         [](const DisplayState& s) {
             // The SCAC, carrier number, trailer and seal cases follow the same pattern: a label
             // and an edit that show together.
             return vis(s.controls, {"lblSCAC", "eSCAC"});
         },
         "11",
         "00"},
        {"carrier number",
         false,
         "cShowCarrierNo",
         {},
         [](const DisplayState& s) {
             return vis(s.controls, {"lblcarrierno", "eCarrierNo"});
         },
         "11",
         "00"},
        {"trailer",
         false,
         "cShowTrailer",
         {},
         [](const DisplayState& s) {
             return vis(s.controls, {"lblTrailerNo", "eTrailerNo"});
         },
         "11",
         "00"},
        {"seal",
         false,
         "cShowSeal",
         {},
         [](const DisplayState& s) {
             return vis(s.controls, {"lblSeal", "eSeal"});
         },
         "11",
         "00"},
        {"section 7 signature",
         false,
         "cShowSec7Sig",
         {},
         [](const DisplayState& s) {
             return vis(s.controls, {"lblSec7", "eSec7"});
         },
         "11",
         "00"},
        {"C.O.D.",
         false,
         "cShowCOD",
         {},
         [](const DisplayState& s) { return vis(s.controls, kCodControls); },
         "1111111111",
         "0000000000"},
        {"registration number",
         false,
         "cShowDOTReg",
         {},
         [](const DisplayState& s) {
             // The registration edit is enabled or disabled only on "N", where it is disabled. Its
             // hint comes from yDOTHazLabel in the lbls that the switch test passes in, and is set
             // only on "Y".
             const ControlState e = control(s, "eDOTHazRegNo");
             return vis(s.controls, {"lblDOTHazRegNo", "eDOTHazRegNo"}) + "/" + str(e.enabled) + "/" + str(e.hint);
         },
         "11/-/HAZMAT REG#",
         "00/0/-"},
        {"placards",
         false,
         "cShowPlacards",
         {},
         [](const DisplayState& s) {
             // The two placard report labels are touched only on "N", where they are hidden; "Y"
             // leaves them unset.
             return vis(s.controls, kPlacardControls) + "/" +
                    vis(s.reportElements, {"pplblPlacards1", "pplblPlacards2"});
         },
         "111111111111/--",
         "000000000000/00"},
        // qflag39 is False here, so the deliver-to contact and phone stay hidden.
        {"contacts",
         false,
         "cShowFlag2",
         {},
         [](const DisplayState& s) {
             // Only the first three controls, the contacts label and the consignee contact and
             // phone, follow cShowFlag2 here. The deliver-to pair comes last in the expected
             // "11100".
             return vis(s.controls, {"lblContacts", "eConsContact", "eConsPhone", "eDelContact", "eDelPhone"});
         },
         "11100",
         "00000"},
        {"freight charges",
         false,
         "cFlag08",
         {},
         [](const DisplayState& s) {
             // Freight charges uses cFlag08, which is not one of the cShow names; it is an edit
             // followed by its label.
             return vis(s.controls, {"eFrtCharges", "lblFrtCharges"});
         },
         "11",
         "00"},
        {"description case",
         false,
         "cShowFlag1",
         {},
         [](const DisplayState& s) { return str(control(s, "wwDesc").upperCase); },
         "1",
         "0"},
        {"units column", false, "cShowUM", plain,
         [](const DisplayState& s) {
             // On "Y", DUM is shown and DUM2 is left unset. On "N", both unit columns are hidden.
             return vis(s.columns, {"DUM", "DUM2"});
         },
         "1-", "00"},
        {"total-quantity column", false, "cflag10", plain,
         [](const DisplayState& s) { return vis(s.columns, {"DTQty"}); }, "1", "0"},
        {"charges column (stored inverted)", false, "CShowFlag4", plain,
         [](const DisplayState& s) { return vis(s.columns, {"DCharge"}); }, "0", "1"},
    };
}

// For each group, runs once with "Y" and once with "N" from an empty previous state. It then feeds
// each result back as the previous state with "X", lowercase "y" and the empty string, and expects
// the probe not to change. So only exact "Y" and "N" act, and the match on the value is
// case-sensitive.
TEST(DisplayModelSwitches, YesAndNoSetTheGroupAndAnyOtherValueKeepsThePreviousState) {
    // This supplies the hint that the registration-number case expects for "Y".
    const QVariantMap lbls{{"yDOTHazLabel", "HAZMAT REG#"}};
    for (const SwitchCase& c : switchCases()) {
        SCOPED_TRACE(c.name);
        // The switch value is inserted on top of the case's extra sys fields, into sys or ctrl as
        // inSys says.
        auto run = [&](const QString& value, const DisplayState& previous) {
            DisplayInputs in = inputs({}, c.sys, lbls);
            (c.inSys ? in.sys : in.ctrl).insert(c.field, value);
            return DisplayModel::prcSetDisplay(in, previous);
        };
        const DisplayState afterY = run("Y", {});
        const DisplayState afterN = run("N", {});
        EXPECT_EQ(c.probe(afterY), c.onY);
        EXPECT_EQ(c.probe(afterN), c.onN);
        for (const QString other : {"X", "y", ""}) {
            SCOPED_TRACE(other.toStdString());
            EXPECT_EQ(c.probe(run(other, afterY)), c.onY);
            EXPECT_EQ(c.probe(run(other, afterN)), c.onN);
        }
    }
}

// Upper-case keys in ctrl and lbls still take effect: CFLAG02 picks the product ID index, YLABEL3
// titles the total-quantity column and CONAME fills the window caption.
TEST(DisplayModelSwitches, FieldNamesMatchWithoutRegardToCase) {
    const DisplayState s =
        DisplayModel::prcSetDisplay(inputs({{"CFLAG02", "Y"}, {"CONAME", "ACME"}}, {}, {{"YLABEL3", "PALLETS"}}), {});
    EXPECT_EQ(str(s.datasets.value("dbDesc").indexName), "DPRODID");
    EXPECT_EQ(str(s.columns.value("DTQty").title), "PALLETS");
    EXPECT_EQ(str(s.windowCaption), "Bill of Lading Program - Shipper: ACME");
}

// dbDesc is indexed by DPRODID when cFlag02 is "Y" or qflag34 is set, and by DDESC only for "N"
// without product IDs. A cFlag02 that is neither value leaves the index unset even when qflag34 is
// true.
TEST(DisplayModelSwitches, ProductIdsInBillEntryOrderDescriptionsByProductId) {
    struct Case {
        const char* cFlag02;
        bool qflag34;
        const char* index;
    };
    for (const Case& c : {Case{"Y", false, "DPRODID"}, Case{"N", false, "DDESC"}, Case{"N", true, "DPRODID"},
                          Case{"Y", true, "DPRODID"}, Case{"X", true, "-"}}) {
        SCOPED_TRACE(std::string(c.cFlag02) + (c.qflag34 ? " with product IDs" : ""));
        const DisplayState s =
            DisplayModel::prcSetDisplay(inputs({{"cFlag02", c.cFlag02}}, {{"qflag34", c.qflag34}}), {});
        EXPECT_EQ(str(s.datasets.value("dbDesc").indexName), c.index);
    }
}

// With qflag11 "Y", qprtondot "N" moves the department label and field, and qprtondot "Y" moves
// the four quoted-amount and handling elements. Any other qprtondot, or qflag11 "N", moves none of
// them.
TEST(DisplayModelSwitches, QuotedAmountMovesTheReportElementsByFormType) {
    struct Case {
        const char* qflag11;
        const char* qprtondot;
        QString positions;  // ppdeptlable left,top; ppDBDept top; quoted and handling tops
    };
    const Case cases[] = {
        {"Y", "N", "6.5833,3.5937,3.5937|-,-,-,-"},
        {"Y", "Y", "-,-,-|3.4271,3.4271,3.5937,3.5937"},
        {"Y", "X", "-,-,-|-,-,-,-"},
        {"N", "N", "-,-,-|-,-,-,-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.qflag11) + c.qprtondot);
        const DisplayState s =
            DisplayModel::prcSetDisplay(inputs({}, {{"qflag11", c.qflag11}, {"qprtondot", c.qprtondot}}), {});
        const auto& r = s.reportElements;
        // Joins the seven positions in the order the Case comment lists them, with '-' for any
        // position left unset.
        const QString actual = str(r.value("ppdeptlable").left) + "," + str(r.value("ppdeptlable").top) + "," +
                               str(r.value("ppDBDept").top) + "|" + str(r.value("pplblQuotedAmt").top) + "," +
                               str(r.value("ppDBQuotedAmt").top) + "," + str(r.value("pplblhandlingchg").top) + "," +
                               str(r.value("ppDBHandlingchg").top);
        EXPECT_EQ(actual, c.positions);
    }
}

// qflag35 decides only whether dbDelto's master link is set, to false, shown as '0'; without it
// the link is left unset. qflag39 alone decides the menu pair, the five deliver-to fields and the
// contacts caption, which gains the right-hand arrow and plural when deliver-to is shown.
TEST(DisplayModelSwitches, DeliverToFieldsFollowTheLinkAndDisplaySwitches) {
    struct Case {
        bool qflag35;
        bool qflag39;
        QString menu;  // "Deliver To's" and its separator
        QString linked;
        QString contactsCaption;
        QString fields;  // edaddress, eDaddress2..4, lblDeliverTo
    };
    const Case cases[] = {
        {true, false, "00", "0", "<-Contact", "00000"},  // row 8 runs after row 7
        {true, true, "11", "0", "<-Contacts->", "11111"},
        {false, true, "11", "-", "<-Contacts->", "11111"},
        {false, false, "00", "-", "<-Contact", "00000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.qflag35) + std::to_string(c.qflag39));
        const DisplayState s = DisplayModel::prcSetDisplay(
            inputs({{"cShowFlag2", "Y"}}, {{"qflag35", c.qflag35}, {"qflag39", c.qflag39}}), {});
        EXPECT_EQ(vis(s.menuItems, {"mnuDelivertosMaint", "mnuDelivertosMaintSep"}), c.menu);
        EXPECT_EQ(str(s.datasets.value("dbDelto").masterLinked), c.linked);
        EXPECT_EQ(str(control(s, "lblContacts").caption), c.contactsCaption);
        EXPECT_EQ(vis(s.controls, {"edaddress", "eDaddress2", "eDaddress3", "eDaddress4", "lblDeliverTo"}), c.fields);
        // The deliver-to contact and phone show only with the deliver-to fields.
        EXPECT_EQ(vis(s.controls, {"eDelContact", "eDelPhone"}), c.qflag39 ? "11" : "00");
    }
}

// ---- the logo ----

TEST(DisplayModelLogo, ShownUnlessBarCodesReplaceItOrTheShipperHasNoLogo) {
    // "N" shows the logo unless coLogoEmpty, and "Y" always hides it. A value that is neither
    // keeps the previous visibility, even when the logo is empty, and with no previous value the
    // logo stays unset.
    struct Case {
        const char* cFlag05;
        bool logoEmpty;
        std::optional<bool> previous;
        QString visible;
    };
    const Case cases[] = {
        {"N", false, {}, "1"},  {"N", true, {}, "0"},     {"Y", false, {}, "0"}, {"Y", true, {}, "0"},
        {"X", true, true, "1"}, {"X", false, false, "0"}, {"", false, {}, "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cFlag05) + (c.logoEmpty ? " empty" : " logo"));
        DisplayInputs in = inputs({{"cFlag05", c.cFlag05}});
        in.coLogoEmpty = c.logoEmpty;
        DisplayState previous;
        // Only the cases that carry a previous value seed eCoLogo; the others start from an empty
        // state.
        if (c.previous) previous.controls["eCoLogo"].visible = c.previous;
        EXPECT_EQ(vis(DisplayModel::prcSetDisplay(in, previous).controls, {"eCoLogo"}), c.visible);
    }
}

// ---- the carrier row in a narrow window ----

const char* const kCarrierRow[][2] = {
    {"eProNo", "lblProNo"},         {"eSCAC", "lblSCAC"}, {"eCarrierNo", "lblcarrierno"},
    {"eTrailerNo", "lblTrailerNo"}, {"eSeal", "lblSeal"},
};

// The left edges of the shown fields of the carrier row, edit then label.
QString carrierRowPlaces(const DisplayState& s) {
    // A pair is skipped only when its edit is explicitly hidden. An unset visibility counts as
    // shown, so a row left untouched lists every field with '-' for each left.
    QStringList out;
    for (const auto& pair : kCarrierRow) {
        if (!control(s, pair[0]).visible.value_or(true)) continue;
        for (const char* name : pair) out << QString("%1=%2").arg(name, str(control(s, name).left));
    }
    return out.join(' ');
}

// Packing puts the first shown edit at 284 and each label 4 to its right, and each next edit
// starts where the previous pair's span ends. From the all-shown case, PRO spans 88 (284 to 372),
// SCAC 40, carrier number 52 and trailer 52. A width of 634 packs; 635 keeps the layout and leaves
// every left unset.
TEST(DisplayModelCarrierRow, NarrowWindowsPackTheShownFieldsFromTheLeft) {
    struct Case {
        const char* name;
        const char* pro;
        const char* scac;
        const char* carrierNo;
        const char* trailer;
        const char* seal;
        int clientWidth;
        const char* previousPro;  // an earlier run's cShowPro, or none
        QString places;
    };
    const Case cases[] = {
        {"SCAC and seal only", "N", "Y", "N", "N", "Y", 634, nullptr, "eSCAC=284 lblSCAC=288 eSeal=324 lblSeal=328"},
        {"all shown", "Y", "Y", "Y", "Y", "Y", 600, nullptr,
         "eProNo=284 lblProNo=288 eSCAC=372 lblSCAC=376 eCarrierNo=412 lblcarrierno=416 "
         "eTrailerNo=464 lblTrailerNo=468 eSeal=516 lblSeal=520"},
        {"PRO, carrier number and seal", "Y", "N", "Y", "N", "Y", 634, nullptr,
         "eProNo=284 lblProNo=288 eCarrierNo=372 lblcarrierno=376 eSeal=424 lblSeal=428"},
        {"wide window keeps the layout", "Y", "Y", "Y", "Y", "Y", 635, nullptr,
         "eProNo=- lblProNo=- eSCAC=- lblSCAC=- eCarrierNo=- lblcarrierno=- eTrailerNo=- lblTrailerNo=- eSeal=- "
         "lblSeal=-"},
        {"PRO left hidden by an earlier run", "X", "Y", "N", "N", "Y", 600, "N",
         "eSCAC=284 lblSCAC=288 eSeal=324 lblSeal=328"},
        {"PRO left shown by an earlier run", "X", "Y", "N", "N", "Y", 600, "Y",
         "eProNo=284 lblProNo=288 eSCAC=372 lblSCAC=376 eSeal=412 lblSeal=416"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto in = [&](const char* pro, int width) {
            return inputs({{"cShowPro", pro},
                           {"cShowSCAC", c.scac},
                           {"cShowCarrierNo", c.carrierNo},
                           {"cShowTrailer", c.trailer},
                           {"cShowSeal", c.seal}},
                          {}, {}, width);
        };
        DisplayState previous;
        // The earlier run, at the wide 1000, only fixes PRO's visibility. With cShowPro "X" the
        // next run keeps that visibility, so packing either skips PRO or starts with it.
        if (c.previousPro) previous = DisplayModel::prcSetDisplay(in(c.previousPro, 1000), {});
        EXPECT_EQ(carrierRowPlaces(DisplayModel::prcSetDisplay(in(c.pro, c.clientWidth), previous)), c.places);
    }
}

// A narrow run sets packed lefts. A wide run that follows clears every left back to unset, rather
// than keeping the packed numbers from its previous state.
TEST(DisplayModelCarrierRow, WideningTheWindowReturnsTheRowToItsLayout) {
    const QVariantMap ctrl{{"cShowPro", "Y"}, {"cShowSCAC", "Y"}};
    const DisplayState narrow = DisplayModel::prcSetDisplay(inputs(ctrl, {}, {}, 600), {});
    ASSERT_EQ(control(narrow, "eSCAC").left, 372);
    const DisplayState wide = DisplayModel::prcSetDisplay(inputs(ctrl, {}, {}, 1000), narrow);
    for (const auto& pair : kCarrierRow)
        for (const char* name : pair) EXPECT_FALSE(control(wide, name).left) << name;
}

// ---- the placard group ----

struct PlacardPlace {
    // Two left edges per placard control: one without the registration number, and one with it in
    // a window narrower than 635.
    const char* control;
    int withoutRegNo;
    int narrowWithRegNo;
};
const PlacardPlace kPlacardPlaces[] = {
    {"lblPlacardsReq", 4, 148},
    {"btnSelPlacards", 4, 144},
    {"lblPlacards1", 101, 220},
    {"lblPlacards2", 101, 220},
    {"lblPlacards3", 101, 220},
    {"lblUN1", 248, 340},
    {"lblUN2", 248, 340},
    {"lblUN3", 248, 340},
    {"lblDriverSuppliedPlacards", 320, 395},
    {"eDriverSuppliedPlacards", 374, 434},
    {"lblShipperSuppliedPlacards", 402, 461},
    {"eShipperSuppliedPlacards", 456, 500},
};

// Without the registration number, the places are the same at 1000 and at 600. With it, 634 shifts
// them right, and 635 clears them, even after an earlier "N" run had set them. "X" keeps the
// earlier run's places.
TEST(DisplayModelPlacards, TheGroupStandsByTheRegistrationNumberAndTheWindowWidth) {
    enum class Expect { WithoutRegNo, NarrowWithRegNo, Layout };
    struct Case {
        const char* name;
        const char* previousDotReg;  // an earlier run, or none
        const char* dotReg;
        int clientWidth;
        Expect expect;
    };
    const Case cases[] = {
        {"no registration, wide", nullptr, "N", 1000, Expect::WithoutRegNo},
        {"no registration, narrow", nullptr, "N", 600, Expect::WithoutRegNo},
        {"registration, narrow", nullptr, "Y", 634, Expect::NarrowWithRegNo},
        {"registration, wide, after a shipper without", "N", "Y", 635, Expect::Layout},
        {"neither value keeps the earlier places", "N", "X", 600, Expect::WithoutRegNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayState previous;
        // Cases with an earlier run take it at the default width of 1000 and pass it as previous.
        if (c.previousDotReg) previous = DisplayModel::prcSetDisplay(inputs({{"cShowDOTReg", c.previousDotReg}}), {});
        const DisplayState s =
            DisplayModel::prcSetDisplay(inputs({{"cShowDOTReg", c.dotReg}}, {}, {}, c.clientWidth), previous);
        for (const PlacardPlace& p : kPlacardPlaces) {
            // Every one of the twelve placard controls is checked against the column of
            // kPlacardPlaces that the case expects.
            const std::optional<int> left = control(s, p.control).left;
            switch (c.expect) {
                case Expect::WithoutRegNo:
                    EXPECT_EQ(left, p.withoutRegNo) << p.control;
                    break;
                case Expect::NarrowWithRegNo:
                    EXPECT_EQ(left, p.narrowWithRegNo) << p.control;
                    break;
                case Expect::Layout:
                    EXPECT_FALSE(left) << p.control;
                    break;
            }
        }
    }
}

// ---- the line grid ----

struct GridCase {
    // One grid case: switch values first, then expectations. descWidth is written in the table as
    // a sum of terms.
    const char* name;
    const char* form;  // qprtondot
    const char* units;
    const char* secondQty;
    const char* hazMark;
    const char* nmfc;
    const char* lot;
    bool productIds;
    const char* totalQty;
    const char* charges;
    // expected
    int descWidth;
    const char* descTitle;
    // One character per column in the order listed, where '-' means the grid routine did not touch
    // that column.
    QString columns;  // DUM, DUM2, DQty2, DHM, DTQty, DCharge, DProdID, DMCFC, DNMFCSub
    QString mcfcTitle;
    QString editors;  // wwItem/wwDesc maximum lengths
    QString lotReports;
};

// The description column's four possible titles, which differ only in their endings.
const char* const kMarks = "Description of Articles, Kind of Package, Special Marks";
const char* const kExceptions = "Description of Articles, Kind of Package, Special Marks and Exceptions";
const char* const kEtc = "Description of Articles, Kind of Package, Etc.";
const char* const kPackages = "Description of Articles, Kind of Packages, Special Marks";

// Plain-paper widths in the table start from 30 and pre-printed widths from 45. For example, the
// first case is 30+4+12+3+30 = 79 and the pre-printed product-ID case is 45+12+15 = 72.
// Pre-printed forms leave DTQty, DCharge, the editor lengths and the lot reports unset, and show
// DMCFC with NMFC but without a title.
const GridCase kGridCases[] = {
    {"plain paper, everything off", "N", "N", "N", "N", "N", "N", false, "N", "Y", 30 + 4 + 12 + 3 + 30, kExceptions,
     "000000000", "-", "20/75", "00"},
    {"plain paper, lots, product IDs and total quantity", "N", "Y", "Y", "Y", "Y", "Y", true, "Y", "N",
     30 + 5 + 1 + 5 - 12, kEtc, "111111110", "LOT#", "15/40", "11"},
    {"total quantity with NMFC and no product IDs", "N", "Y", "N", "Y", "Y", "N", false, "Y", "", 30 + 12 + 16 - 12,
     kMarks, "10011-011", "NMFC", "20/60", "00"},
    {"lot numbers without NMFC, no product IDs", "N", "N", "Y", "N", "N", "Y", false, "N", "", 30 + 4 + 5 + 3 + 1 + 18,
     kMarks, "01100-010", "LOT#", "20/75", "11"},
    {"product IDs with lot numbers: width unchanged", "N", "Y", "N", "Y", "N", "Y", true, "N", "", 30 + 12 + 1, kEtc,
     "10010-110", "LOT#", "15/55", "11"},
    {"product IDs, neither NMFC nor lots, total quantity", "N", "Y", "Y", "Y", "N", "N", true, "Y", "", 30 + 20 - 12,
     kPackages, "11111-100", "-", "20/40", "00"},
    {"product IDs with NMFC", "N", "N", "N", "N", "Y", "N", true, "N", "", 30 + 4 + 12 + 3 + 5, kEtc, "00000-111",
     "NMFC", "15/55", "00"},
    {"pre-printed, neither NMFC nor lots, product IDs ignored", "Y", "N", "Y", "N", "N", "N", true, "Y", "Y",
     45 + 12 + 15, kExceptions, "1001--000", "-", "-/-", "--"},
    {"pre-printed with lot numbers", "Y", "Y", "Y", "Y", "Y", "Y", false, "N", "N", 45 + 12, kExceptions, "1001--010",
     "LOT#", "-/-", "--"},
    {"pre-printed with NMFC", "Y", "Y", "Y", "Y", "Y", "N", false, "N", "N", 45 + 12, kExceptions, "1001--011", "-",
     "-/-", "--"},
};

// Units, NMFC, lots, total quantity and charges go into ctrl. Form type, second quantity, mark
// column and product IDs go into sys, and qflag34 goes in as a bool.
DisplayInputs gridInputs(const GridCase& c) {
    return inputs({{"cShowUM", c.units},
                   {"cShowNMFC", c.nmfc},
                   {"cFlag09", c.lot},
                   {"cflag10", c.totalQty},
                   {"CShowFlag4", c.charges}},
                  {{"qprtondot", c.form}, {"qflag13", c.secondQty}, {"qflag23", c.hazMark}, {"qflag34", c.productIds}});
}

// Calls the grid routine directly, so the header rows of prcSetDisplay play no part; every case
// starts from an empty previous state.
TEST(DisplayModelGrid, ColumnsWidthsTitlesAndEditorLengthsFollowTheFormType) {
    for (const GridCase& c : kGridCases) {
        SCOPED_TRACE(c.name);
        const DisplayState s = DisplayModel::prcSetGridDisplay(gridInputs(c), {});
        const ladex::ColumnState desc = s.columns.value("DDesc");
        EXPECT_EQ(desc.displayWidth, c.descWidth);
        EXPECT_EQ(str(desc.title), c.descTitle);
        EXPECT_EQ(vis(s.columns, {"DUM", "DUM2", "DQty2", "DHM", "DTQty", "DCharge", "DProdID", "DMCFC", "DNMFCSub"}),
                  c.columns);
        EXPECT_EQ(str(s.columns.value("DMCFC").title), c.mcfcTitle);
        EXPECT_EQ(str(control(s, "wwItem").maxLength) + "/" + str(control(s, "wwDesc").maxLength), c.editors);
        EXPECT_EQ(vis(s.menuItems, {"TBLOTReport", "TBLOTPreview"}), c.lotReports);
        // The report's NMFC label takes the same title as DMCFC on plain paper.
        const QString nmfcCaption = str(s.reportElements.value("pplblNMFC").caption);
        // Pre-printed forms leave the report label alone.
        EXPECT_EQ(nmfcCaption, QString(c.form) == "N" ? c.mcfcTitle : QString("-"));
    }
}

// With the form type "X", the whole returned state must equal the previous one, as compared by
// operator==.
TEST(DisplayModelGrid, AFormTypeThatIsNeitherLeavesTheGridAsItWas) {
    const DisplayState previous = DisplayModel::prcSetGridDisplay(gridInputs(kGridCases[1]), {});
    GridCase other = kGridCases[0];
    other.form = "X";
    EXPECT_EQ(DisplayModel::prcSetGridDisplay(gridInputs(other), previous), previous);
}

// The first run (product IDs on, NMFC and lots off, total quantity "N") gives wwDesc 55. The
// second run sets cShowNMFC to "X", which matches no product-ID row: wwItem keeps 20 and DProdID
// stays shown. Total quantity "Y" still cuts 15 from the previous 55, giving 40, and the
// description width becomes 30 - 12 = 18.
TEST(DisplayModelGrid, UnmatchedProductIdRowKeepsTheEditorsAndTotalQuantityShortensThePreviousLength) {
    GridCase first = kGridCases[5];  // product IDs, neither NMFC nor lots: wwDesc 55 before the total quantity
    first.totalQty = "N";
    const DisplayState previous = DisplayModel::prcSetGridDisplay(gridInputs(first), {});
    ASSERT_EQ(control(previous, "wwDesc").maxLength, 55);

    GridCase next = first;
    next.nmfc = "X";
    next.totalQty = "Y";
    const DisplayState s = DisplayModel::prcSetGridDisplay(gridInputs(next), previous);
    EXPECT_EQ(control(s, "wwItem").maxLength, 20);
    EXPECT_EQ(control(s, "wwDesc").maxLength, 55 - 15);
    EXPECT_EQ(s.columns.value("DProdID").visible, true);
    EXPECT_EQ(str(s.columns.value("DDesc").title), kMarks);
    EXPECT_EQ(s.columns.value("DDesc").displayWidth, 30 - 12);
}

TEST(DisplayModelGrid, RunsAfterTheHeaderRowsOfTheDisplayConfiguration) {
    // Pre-printed forms never show the second quantity, whatever qflag13 says to the header rows;
    // the dangerous-goods title of the mark column survives the grid routine.
    const DisplayState s = DisplayModel::prcSetDisplay(
        inputs({}, {{"qprtondot", "Y"}, {"qflag13", "Y"}, {"qflag23", "N"}, {"qflag10", "Y"}}), {});
    // The header rows would show DUM2 and DQty2 for qflag13 "Y" and hide DHM for qflag23 "N". The
    // grid routine runs later and, for a pre-printed form, hides the first two and shows DHM,
    // giving "001".
    EXPECT_EQ(vis(s.columns, {"DUM2", "DQty2", "DHM"}), "001");
    EXPECT_EQ(str(s.columns.value("DHM").title), "DG");
}

// ---- captions from lbls and the window ----

TEST(DisplayModelCaptions, TotalQuantityTitleAndReportCaption) {
    // A non-empty yLabel3 titles DTQty; otherwise the title is "Total Qty". The report caption
    // ppTotalQty1 is set, to "Total Qty", only when both labels are empty; otherwise it is left
    // unset.
    struct Case {
        const char* yLabel3;
        const char* ypLabel3;
        QString columnTitle;
        QString reportCaption;
    };
    const Case cases[] = {
        {"", "", "Total Qty", "Total Qty"},
        {"", "PIECES", "Total Qty", "-"},
        {"PALLETS", "", "PALLETS", "-"},
        {"PALLETS", "PIECES", "PALLETS", "-"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.yLabel3) + "/" + c.ypLabel3);
        const DisplayState s =
            DisplayModel::prcSetDisplay(inputs({}, {}, {{"yLabel3", c.yLabel3}, {"ypLabel3", c.ypLabel3}}), {});
        EXPECT_EQ(str(s.columns.value("DTQty").title), c.columnTitle);
        EXPECT_EQ(str(s.reportElements.value("ppTotalQty1").caption), c.reportCaption);
    }
}

// The window has ten pick lists. Each gets the caption "CAPTION n", and its switch is true at even
// indexes. Every list's control starts with its drop-down button visible, so the odd lists must
// hide it.
TEST(DisplayModelCaptions, PickListItemsTakeTheirCaptionsAndFollowTheirSwitches) {
    // Every other list switched on, so a list that takes its neighbour's switch shows.
    const QVector<common::UserField>& lists = common::pickLists();
    ASSERT_EQ(lists.size(), 10);
    QVariantMap lbls;
    for (int i = 0; i < lists.size(); ++i) {
        lbls.insert(QString(lists[i].captionField), QString("CAPTION %1").arg(lists[i].number));
        lbls.insert(QString(lists[i].switchField), i % 2 == 0);
    }
    DisplayState previous;  // switched-off lists lose a drop-down button shown before
    for (const common::UserField& p : lists) previous.controls[QString(p.control)].dropDownVisible = true;
    const DisplayState s = DisplayModel::prcSetDisplay(inputs({}, {}, lbls), previous);
    for (int i = 0; i < lists.size(); ++i) {
        const common::UserField& p = lists[i];
        SCOPED_TRACE(p.number);
        // The menu item's name pads the list number to two digits; for example, 3 gives
        // TBmntuser03.
        const ControlState item = s.menuItems.value(QString("TBmntuser%1").arg(p.number, 2, 10, QChar('0')));
        EXPECT_EQ(str(item.caption), QString("CAPTION %1").arg(p.number));
        EXPECT_EQ(item.visible, i % 2 == 0);
        EXPECT_EQ(control(s, p.control.data()).dropDownVisible, i % 2 == 0);
    }
}

// The apostrophes in the name and the shipper number pass through unchanged into both outputs.
TEST(DisplayModelCaptions, WindowCaptionNamesTheShipperWhoseBillsAreSelected) {
    const DisplayState s = DisplayModel::prcSetDisplay(inputs({{"CoName", "O'NEIL FREIGHT"}, {"Cshpno", "S'1"}}), {});
    EXPECT_EQ(str(s.windowCaption), "Bill of Lading Program - Shipper: O'NEIL FREIGHT");
    // The shipper number is the filter's bound value, unchanged.
    EXPECT_EQ(str(s.shipperFilterValue), "S'1");
}

}  // namespace
