// The nine maintenance screens as declared, against what each screen must offer: caption,
// dataset, placement tag, grid columns and their titles, filter row, the field New Record focuses,
// the navigator's buttons and the menu entries beyond the common ones.
#include "ladex/masterdata/screendescription.h"
#include "ladex/startup/tdm.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using B = ui::DbNavigator::Button;
using ui::ControlDecl;

// One expected row per maintenance screen. Each member is compared against the MasterScreenDecl
// found by className.
struct Expected {
    const char* className;
    const char* caption;
    // A member pointer into TDM, compared with == against the declaration's own pointer.
    ladex::TdmDataset dataset;
    const char* tag;
    QStringList columns;  // field=title ("" title: the dataset's label)
    bool filterRow;
    const char* newField;
    // Buttons in display order; the comparison is order-sensitive.
    QList<B> navigator;
    QStringList extraMenus;  // menu>caption of the visible extra entries
    // Entries that are declared but marked not visible; every row here expects none.
    QStringList hiddenMenus;
    // The field declarations in order, which is taken as the tab order; the test also requires
    // newField to be among them.
    QStringList tabOrder;
};

// The navigator most screens share. The consignment screen adds Back10 and Forward10; the carrier
// screen keeps only Insert, Delete and Post.
const QList<B> kSeven{B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Post};

// Rows are looked up by class name, so their order is free. The size check below fails if a screen
// is declared without a row here.
const Expected kDescribedScreens[] = {
    {"Tfmmntconsignment",
     "Maintain the Consignment file.",
     &ladex::TDM::dbConsigned,
     "MntCons",
     {"BConsID=", "BConsigned=Consignee to/Customer:", "BConsAdd1=Address 1:"},
     true,
     "eName",
     {B::First, B::Back10, B::Prior, B::Next, B::Forward10, B::Last, B::Insert, B::Delete, B::Post},
     {"Edit>Maintain Deliver To File", "Edit>Clear Filter", "Import/ExportData>&Import", "Import/ExportData>Export"},
     {},
     {"eName", "eAdd1", "eadd2", "eAdd3", "eConsID", "eConsContact", "eConsPhone", "especinst", "eroute",
      "edftShipperName", "edftPrepaid", "eemail"}},
    {"TfmDeliverTo",
     "Maintain the Deliver To file.",
     &ladex::TDM::dbDelto,
     "DeliverTo",
     {"mdelname=", "mdeladd1="},
     false,
     "eName",
     kSeven,
     {"Import/Export Data>Import", "Import/Export Data>Export"},
     {},
     {"edconsignedto", "eName", "eAdd1", "eadd2", "eAdd3", "eDelContact", "eDelPhone"}},
    {"TfmSIcodes",
     "Special Instruction Codes Maintenance",
     &ladex::TDM::dbSI,
     "SI",
     {"SICode=", "SIDesc="},
     false,
     "eSICode",
     kSeven,
     {},
     {},
     {"eSICode", "eSIDesc"}},
    {"TfmMntShipper",
     "Maintain Carriers",
     &ladex::TDM::dbCarrier,
     "MntShipper",
     {"ACarrierNo=Carrier#", "ACarrier=Carrier", "APhone=Phone", "AEmail=Email"},
     true,
     "eName",
     {B::Insert, B::Delete, B::Post},
     {"Edit>Maintain/Set the Email Tracking Link", "Edit>Clear Filter", "Import/Export Data>&Import",
      "Import/Export Data>Export", "Import/Export Data>Remove All Records in Carrier File"},
     {},
     {"eName", "eAdd1", "eadd2", "eAdd3", "ePhone", "efax", "eSCAC", "eCarrierNo", "eEmail", "eWeb",
      "btnEmailTrackingSetup", "chkUseRange", "elastpro", "eRangeLow", "eRangeHigh", "chkUseMod7", "chkUseMod11"}},
    {"Tfm3rdP",
     "Maintain 3rd Party Billing File",
     &ladex::TDM::dbThirdParty,
     "3rdP",
     {"j3id=", "j3name="},
     false,
     "e3ID",
     kSeven,
     {"Import Data>&Import"},
     {},
     {"e3ID", "e3Name", "e3Add1", "e3Add2", "e3Add3"}},
    {"TfmMntDesc",
     "Maintain the Descriptions File",
     &ladex::TDM::dbDesc,
     "MntDesc",
     {"DProdId=", "DDesc=", "DDesc2=Desc 2"},
     true,
     "eDesc",
     kSeven,
     {"Import/Export Data>&Import", "Import/Export Data>Export"},
     {},
     {"eDesc", "eDesc2", "eProdID", "eUM", "eWeight", "eUM2", "eClass", "eMCFC", "eNMFCSub", "eHM"}},
    {"TfmUM", "Maintain UM Codes File", &ladex::TDM::dbUM, "UM", {"UUM="}, false, "eUM", kSeven, {}, {}, {"eUM"}},
    {"TfmClass",
     "Maintain Classes File",
     &ladex::TDM::dbClass,
     "Class",
     {"LClass=Classes"},
     false,
     "eClass",
     kSeven,
     {},
     {},
     {"eClass"}},
    {"TfmPlacards",
     "Maintain Placards File",
     &ladex::TDM::dbplac,
     "Placards",
     {"pPlacard=", "pPlacardUM="},
     false,
     "eplacard",
     kSeven,
     {},
     {},
     {"eplacard", "eUMCode"}},
};

TEST(MasterScreenDescriptions, EachScreenAsSpecified) {
    // The screen count must equal the nine rows exactly, so an extra or missing declaration fails
    // before any per-screen check.
    ASSERT_EQ(ladex::masterScreens().size(), int(std::size(kDescribedScreens)));
    for (const Expected& e : kDescribedScreens) {
        SCOPED_TRACE(e.className);
        const ladex::MasterScreenDecl* s = ladex::findMasterScreen(QString::fromLatin1(e.className));
        ASSERT_NE(s, nullptr);
        EXPECT_STREQ(s->caption, e.caption);
        EXPECT_TRUE(s->dataset == e.dataset);
        EXPECT_STREQ(s->tag, e.tag);
        QStringList columns;
        // Each column becomes "field=title": ACarrierNo with title "Carrier#" gives
        // "ACarrierNo=Carrier#", and an empty title gives "BConsID=".
        for (const ladex::MasterColumn& c : s->columns) columns << QStringLiteral("%1=%2").arg(c.field, c.title);
        EXPECT_EQ(columns, e.columns);
        EXPECT_EQ(s->filterRow, e.filterRow);
        EXPECT_STREQ(s->newField, e.newField);
        EXPECT_EQ(QList<B>(s->navigator.begin(), s->navigator.end()), e.navigator);
        QStringList shown, hidden;
        // The visible flag sorts each entry into shown or hidden as "menu>caption", keeping
        // declaration order. Captions are compared character for character, including '&' and
        // spacing.
        for (const ladex::MasterMenuItem& m : s->menus)
            (m.visible ? shown : hidden) << QStringLiteral("%1>%2").arg(m.menu, m.caption);
        EXPECT_EQ(shown, e.extraMenus);
        EXPECT_EQ(hidden, e.hiddenMenus);
        QStringList order;
        for (const ControlDecl& f : s->fields) order << QString::fromLatin1(f.name);
        EXPECT_EQ(order, e.tabOrder);
        // The New field is one of the screen's fields.
        EXPECT_TRUE(order.contains(QString::fromLatin1(s->newField)));
    }
    // An unknown class name must yield null, not some default screen.
    EXPECT_EQ(ladex::findMasterScreen(QStringLiteral("TfmNoSuchScreen")), nullptr);
}

// Field by field where the screens differ from "edit, upper case, the field's width".
TEST(MasterScreenDescriptions, FieldsThatDifferFromThePlainEdit) {
    // A row names a control and the binding, kind, upper-case flag and maxLength the declaration
    // must carry for it.
    struct Case {
        const char* screen;
        const char* control;
        const char* field;
        ui::ControlKind kind;
        bool upperCase;
        int maxLength;
    };
    using K = ui::ControlKind;
    // The Button row has an empty field because the control is bound to none.
    const Case cases[] = {
        {"Tfmmntconsignment", "eConsID", "BConsID", K::Edit, true, 30},
        {"Tfmmntconsignment", "eConsContact", "BConsContact", K::Edit, true, 30},
        {"Tfmmntconsignment", "especinst", "BSpecInst", K::Lookup, true, 100},
        {"Tfmmntconsignment", "edftShipperName", "BDftCarrier", K::Lookup, true, 0},
        {"Tfmmntconsignment", "edftPrepaid", "BDftPrepaid", K::Combo, true, 0},
        {"Tfmmntconsignment", "eemail", "Bemail", K::Edit, false, 0},
        {"TfmDeliverTo", "edconsignedto", "BConsigned", K::Display, true, 0},
        {"TfmDeliverTo", "eDelContact", "mContact", K::Edit, true, 30},
        {"TfmMntShipper", "eName", "ACarrier", K::Edit, true, 35},
        {"TfmMntShipper", "ePhone", "APhone", K::Edit, true, 35},
        {"TfmMntShipper", "eEmail", "AEmail", K::Edit, false, 35},
        {"TfmMntShipper", "eWeb", "AWeb", K::Edit, false, 0},
        {"TfmMntShipper", "elastpro", "ALastPro", K::WholeNumber, true, 35},
        {"TfmMntShipper", "chkUseMod11", "AUseModYRC", K::Check, true, 0},
        {"TfmMntShipper", "btnEmailTrackingSetup", "", K::Button, true, 0},
        {"TfmMntDesc", "eUM", "DUM", K::Lookup, true, 0},
        {"TfmMntDesc", "eClass", "DClass", K::Lookup, true, 0},
        {"TfmMntDesc", "eHM", "DHM", K::Check, true, 0},
        {"TfmPlacards", "eplacard", "pPlacard", K::Edit, false, 0},
        {"TfmPlacards", "eUMCode", "pPlacardUM", K::Edit, true, 0},
    };
    // The inner loop does not stop at the first match, so with repeated names the last control
    // declared under that name is the one checked.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.screen) + "." + c.control);
        const ladex::MasterScreenDecl* s = ladex::findMasterScreen(QString::fromLatin1(c.screen));
        ASSERT_NE(s, nullptr);
        const ControlDecl* f = nullptr;
        for (const ControlDecl& x : s->fields)
            if (QLatin1String(x.name) == QLatin1String(c.control)) f = &x;
        // The first row whose control is missing ends the test; later rows go unchecked.
        ASSERT_NE(f, nullptr);
        EXPECT_STREQ(f->field, c.field);
        EXPECT_EQ(f->kind, c.kind);
        EXPECT_EQ(f->upperCase, c.upperCase);
        EXPECT_EQ(f->maxLength, c.maxLength);
    }
    // The datasets that look-ups list and that the disabled consignee field shows.
    struct Other {
        const char* screen;
        const char* control;
        const char* list;
        const char* field;
    };
    // Five rows check a look-up's list. The last row, with an empty field, checks the control's
    // own dataset instead.
    const Other others[] = {{"Tfmmntconsignment", "especinst", "dbSI", "SIDesc"},
                            {"Tfmmntconsignment", "edftShipperName", "dbCarrier", "ACarrier"},
                            {"TfmMntDesc", "eUM", "dbUM", "UUM"},
                            {"TfmMntDesc", "eUM2", "dbUM", "UUM"},
                            {"TfmMntDesc", "eClass", "dbClass", "LClass"},
                            {"TfmDeliverTo", "edconsignedto", "dbConsigned", ""}};
    // A control name with no match in the screen's fields checks nothing for that row.
    for (const Other& o : others) {
        SCOPED_TRACE(std::string(o.screen) + "." + o.control);
        for (const ControlDecl& f : ladex::findMasterScreen(QString::fromLatin1(o.screen))->fields) {
            if (QLatin1String(f.name) != QLatin1String(o.control)) continue;
            // The empty-field test chooses what is compared. For edconsignedto, f.dataset must be
            // "dbConsigned" and lookup.field must be empty; for eUM, lookup.dataset must be "dbUM"
            // with field "UUM".
            EXPECT_STREQ(*o.field ? f.lookup.dataset : f.dataset, o.list);
            EXPECT_STREQ(f.lookup.field, o.field);
        }
    }
    const ladex::MasterScreenDecl* desc = ladex::findMasterScreen(QStringLiteral("TfmMntDesc"));
    // The last field of the description screen, which the tab order above places as eHM.
    const ControlDecl& hm = desc->fields.last();
    // The checkbox stores "X" when ticked and an empty string when not.
    EXPECT_STREQ(hm.checked, "X");
    EXPECT_STREQ(hm.unchecked, "");
    // Only the placards screen is checked for this flag here.
    EXPECT_FALSE(ladex::findMasterScreen(QStringLiteral("TfmPlacards"))->insertFocusesNew);
    // The terms list is compared in this exact order, with six items.
    EXPECT_EQ(ladex::consigneeTermsItems(),
              QStringList({"PREPAID", "COLLECT", "3RD PARTY", "CANCELLED", "VOID", "PRPAID/ADD"}));
}

}  // namespace
