/*
 * Declares the main window's header controls, where each of them sits, and the line grid's
 * columns, as static tables built on first use. headerControls gives each control's kind, bill
 * field, caption, hint, length and look-up; headerPlace gives the matching grid cell or row and
 * label by control name; lineColumns lists the line grid's columns with their editors and
 * look-ups. The pick-list fields take their control, field, widths and list from the numbered user
 * fields in common, so the header tables and the total-quantity column follow those definitions.
 * The find functions search these tables linearly by name and return references or pointers into
 * the static storage.
 */
#include "ladex/billentry/mainwindowcontrols.h"

#include "common/codes.h"
#include "common/userfields.h"

namespace ladex {

namespace {

using K = ui::ControlKind;
using A = HeaderPlace::Area;
using ui::LookupDecl;

// Check boxes store the switch values.
const char* const kY = common::kYes.data();
// The check boxes below pair these as checked and unchecked values; eShipperSuppliedPlacards swaps
// them, so checking it stores kN into HPlacardsSupplied while eDriverSuppliedPlacards shows
// unchecked.
const char* const kN = common::kNo.data();

// Shared hint of every pick-list control built by pickListControl.
constexpr const char* kPickListHint = "Press F2 to Lookup if activated.";
// Shared hint of the two consignee look-ups, eConsid and eConsignedto.
constexpr const char* kConsigneeHint = "Press F2 to Lookup - Or, key in Consignee ID to load.";

// Every number passed here must name a known user field, since the result of findUserField is
// dereferenced directly; the numbers used in this file are 1 to 9 and 11.
const common::UserField& user(int number) {
    return *common::findUserField(number);
}

// A pick-list look-up: the list's one column, titled "Data". A pick-list field takes at most the
// width of its bill field, so that nothing typed is ever cut short when it is stored.
LookupDecl pickList(int number) {
    // Both the dataset and the key field come from the user field, so the list shows and returns
    // the same listField.
    const common::UserField& f = user(number);
    const char* field = f.listField.data();
    // The returned look-up keys on listField, and its single column shows that same field at
    // listWidth.
    return {.dataset = f.dataset.data(), .field = field, .columns = {{field, f.listWidth, "Data"}}};
}

// A pick-list field of the header: its user field's control and bill field, at most the bill
// field's width, locked with the printed bill.
ui::ControlDecl pickListControl(int number) {
    // Reads the same user field as pickList, so the control's bill field, maxLength and list
    // always belong to one definition; e.g. pickListControl(4) and pickList(4) both come from
    // user(4).
    const common::UserField& f = user(number);
    return {.name = f.control.data(),
            .kind = K::PickList,
            .field = f.field.data(),
            .hint = kPickListHint,
            .maxLength = f.width,
            .upperCase = true,
            .lookup = pickList(number),
            .locked = true};
}

// The items of the freight-terms combo ePrepaid.
const QVector<const char*> kPrepaidItems{"PREPAID", "COLLECT", "3RD PARTY", "CANCELLED", "VOID", "PRPAID/ADD", "N/A"};

// Keyed on BConsigned with the name column first. kConsigneesById below has the same three
// columns, with the ID moved to the front and BConsID as key.
const LookupDecl kConsigneesByName{.dataset = "dbConsigned",
                                   .field = "BConsigned",
                                   .columns = {{"BConsigned", 35, "Consignee/Customer"},
                                               {"BConsAdd1", 35, "Address"},
                                               {"BConsID", 20, "Consignee ID:"}},
                                   .dialogFromFirst = true};
// The ID list shows the same consignee cursor as the name list; a typed ID is looked up apart.
const LookupDecl kConsigneesById{.dataset = "dbConsigned",
                                 .field = "BConsID",
                                 .columns = {{"BConsID", 20, "Consignee ID:"},
                                             {"BConsigned", 35, "Consignee/Customer"},
                                             {"BConsAdd1", 35, "Address"}},
                                 .dialogFromFirst = true};
// Description look-up of the line grid's DDesc column, keyed on DDesc; kItems below reads the same
// dbDesc rows keyed on DProdId, with the columns swapped.
const LookupDecl kDescriptions{
    .dataset = "dbDesc", .field = "DDesc", .columns = {{"DDesc", 75, "Description"}, {"DProdId", 20, "Product ID"}}};
const LookupDecl kItems{
    .dataset = "dbDesc", .field = "DProdId", .columns = {{"DProdId", 20, "Product ID"}, {"DDesc", 75, "Description"}}};

}  // namespace

// The declaration order here is the order findHeaderControl searches. Positions are kept apart in
// headerPlace, so adding a control needs an entry in both tables, or it gets the empty place.
const QVector<ui::ControlDecl>& headerControls() {
    // A function-local static built by a lambda: it is filled once on first call, and every call
    // returns the same vector, so pointers handed out by findHeaderControl stay valid for the rest
    // of the run.
    static const QVector<ui::ControlDecl> controls = [] {
        // The pick-list controls use user fields 4, 5 and 6 among the carrier fields, 1, 2, 7 and
        // 3 on the order row, 8 on the placard row and 9 beside the special instructions. Entries
        // without .locked, such as eProNo, eFrtCharges, eshipper and eShipperSuppliedPlacards,
        // keep the struct's default.
        QVector<ui::ControlDecl> c{
            {.name = "eshipper", .kind = K::ReadOnly, .field = "HBOLNO", .caption = "BOL#:", .upperCase = true},
            {.name = "eDate", .kind = K::Date, .field = "HDate", .locked = true},
            {.name = "eShipperName",
             .kind = K::Lookup,
             .field = "HCarrierName",
             .caption = "Carrier:",
             .hint = "Press F2 to Lookup",
             .maxLength = 40,
             .upperCase = true,
             .lookup = {.dataset = "dbCarrier",
                        .field = "ACarrier",
                        .columns = {{"ACarrier", 40, "Carrier's Name"}},
                        .dialogCaption = "Lookup Carriers"},
             .locked = true},
            {.name = "eProNo",
             .kind = K::Edit,
             .field = "HPRO",
             .caption = "PRO#:",
             .hint = "Key in the PRO#",
             .maxLength = 30,
             .upperCase = true},
            {.name = "eSCAC", .kind = K::Edit, .field = "HSCAC", .caption = "SCAC:", .upperCase = true, .locked = true},
            pickListControl(4),
            pickListControl(5),
            pickListControl(6),
            {.name = "eConsid",
             .kind = K::Lookup,
             .field = "HConsID",
             .caption = "ID:",
             .hint = kConsigneeHint,
             .upperCase = true,
             .lookup = kConsigneesById,
             .locked = true},
            {.name = "eConsignedto",
             .kind = K::Lookup,
             .field = "HConsignedto",
             .caption = "Consigned to:",
             .hint = kConsigneeHint,
             .maxLength = 40,
             .upperCase = true,
             .lookup = kConsigneesByName,
             .locked = true},
            {.name = "eaddress1", .kind = K::Edit, .field = "HConsAddress1", .upperCase = true, .locked = true},
            {.name = "eaddress2", .kind = K::Edit, .field = "HConsAddress2", .upperCase = true, .locked = true},
            {.name = "eaddress3", .kind = K::Edit, .field = "HConsAddress3", .upperCase = true, .locked = true},
            {.name = "eConsContact",
             .kind = K::Edit,
             .field = "HConsContact",
             .caption = "<-Contacts->",
             .maxLength = 25,
             .upperCase = true,
             .locked = true},
            {.name = "eConsPhone", .kind = K::Edit, .field = "HConsPhone", .upperCase = true, .locked = true},
            {.name = "edaddress",
             .kind = K::Lookup,
             .field = "HDeliveryAddress",
             .caption = "Deliver to, if different:",
             .maxLength = 40,
             .upperCase = true,
             .lookup = {.dataset = "dbDelto",
                        .field = "mdelname",
                        .columns = {{"mdelname", 35, "Delivery Name"},
                                    {"mdeladd1", 35, "Address 1"},
                                    {"mdeladd2", 35, "Address 2"},
                                    {"mdeladd3", 35, "Address 3"}}},
             .locked = true},
            {.name = "eDaddress2", .kind = K::Edit, .field = "HDelAddress1", .upperCase = true, .locked = true},
            {.name = "eDaddress3", .kind = K::Edit, .field = "HDelAddress2", .upperCase = true, .locked = true},
            {.name = "eDaddress4", .kind = K::Edit, .field = "HDelAddress3", .upperCase = true, .locked = true},
            {.name = "eDelContact",
             .kind = K::Edit,
             .field = "HDelContact",
             .maxLength = 25,
             .upperCase = true,
             .locked = true},
            {.name = "eDelPhone", .kind = K::Edit, .field = "HDelPhone", .upperCase = true, .locked = true},
            pickListControl(1),
            pickListControl(2),
            pickListControl(7),
            pickListControl(3),
            {.name = "ePrepaid",
             .kind = K::Combo,
             .field = "Hprepaid",
             .caption = "Prepaid/Coll/3rd:",
             .upperCase = true,
             .entries = kPrepaidItems,
             .locked = true},
            {.name = "eCODAmount",
             .kind = K::Edit,
             .field = "HCODAmt",
             .caption = "COD Amt:",
             .upperCase = true,
             .locked = true},
            {.name = "eCODFee",
             .kind = K::Edit,
             .field = "HCODFee",
             .caption = "COD Fee:",
             .upperCase = true,
             .locked = true},
            {.name = "eCODPP",
             .kind = K::Check,
             .field = "HCODPP",
             .caption = "Prepaid:",
             .checked = kY,
             .unchecked = kN,
             .locked = true},
            {.name = "eCODCollect",
             .kind = K::Check,
             .field = "HCODCollect",
             .caption = "Collect:",
             .checked = kY,
             .unchecked = kN,
             .locked = true},
            pickListControl(8),
            {.name = "btnSelPlacards", .kind = K::Button, .caption = "Placards", .locked = true},
            {.name = "eDriverSuppliedPlacards",
             .kind = K::Check,
             .field = "HPlacardsSupplied",
             .caption = "Driver \nSupplied",
             .checked = kY,
             .unchecked = kN,
             .locked = true},
            // The same field inverted.
            {.name = "eShipperSuppliedPlacards",
             .kind = K::Check,
             .field = "HPlacardsSupplied",
             .caption = "Shipper\nSupplied",
             .checked = kN,
             .unchecked = kY},
            {.name = "btnCOD", .kind = K::Button, .caption = "Remit C.O.D. if Different Address", .locked = true},
            {.name = "eFrtCharges",
             .kind = K::Edit,
             .field = "HChargesAdv",
             .caption = "Frt Charge:",
             .upperCase = true},
            {.name = "eSec7",
             .kind = K::Edit,
             .field = "HAgentPer",
             .caption = "7/Sig:",
             .upperCase = false,
             .visible = false,
             .locked = true},
            {.name = "eSpecInst",
             .kind = K::Lookup,
             .field = "HSpecIns",
             .hint = "Press F2 to Lookup - Or, key in SI Code to load.",
             .maxLength = 100,
             .upperCase = true,
             .lookup = {.dataset = "dbSI",
                        .field = "SIDesc",
                        .columns = {{"SIDesc", 100, "Description"}, {"SICode", 10, "Code"}},
                        .dialogFromFirst = true},
             .locked = true},
            pickListControl(9),
            {.name = "ebolmessage",
             .kind = K::Edit,
             .field = "HBOLMessage",
             .caption = "BOL Message:",
             .maxLength = 90,
             .upperCase = true,
             .locked = true},
            {.name = "equotedamount",
             .kind = K::Edit,
             .field = "HReceived",
             .caption = "Quoted Amt:",
             .maxLength = 8,
             .upperCase = true,
             .visible = false},
            // Shares the field of eFrtCharges.
            {.name = "ehandlingcharge",
             .kind = K::Edit,
             .field = "HChargesAdv",
             .caption = "Handling Chg:",
             .maxLength = 8,
             .upperCase = true,
             .visible = false},
            // Carries the shipper number into new headers.
            {.name = "eshpno", .kind = K::Carried, .field = "HShipperNo", .upperCase = true, .visible = false},
        };
        // Every look-up offers its list's "Add/Modify".
        for (ui::ControlDecl& d : c)
            if (d.kind == K::Lookup || d.kind == K::PickList) d.lookup.userButton = true;
        // After the loop every Lookup and PickList control of the header, including those built by
        // pickListControl, has userButton set; the look-ups in lineColumns are not touched by it.
        return c;
    }();
    return controls;
}

// Linear search by control name; the first match wins, and an unknown name gives nullptr.
const ui::ControlDecl* findHeaderControl(const QString& name) {
    for (const ui::ControlDecl& c : headerControls())
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

// Returns the place of the named control, or the empty place carried when the name is not listed.
const HeaderPlace& headerPlace(const QString& control) {
    // Grid entries give a row, a column and an optional span; CarrierRow and PlacardRow entries
    // give no row or column, only their label. User-field entries take the control name and
    // captionField from the same user field as pickListControl, so both tables name the same
    // control; eSpecInst names its captionField, ySpecInst, directly, and btnSelPlacards alone
    // sets labelText.
    static const QVector<HeaderPlace> places{
        {.control = "eshipper", .area = A::Grid, .row = 0, .column = 0, .label = "lblBOLNo"},
        {.control = "eDate", .area = A::Grid, .row = 0, .column = 2},
        {.control = "eShipperName", .area = A::Grid, .row = 0, .column = 4, .span = 3, .label = "lblCarrier"},
        {.control = "eProNo", .area = A::CarrierRow, .label = "lblProNo"},
        {.control = "eSCAC", .area = A::CarrierRow, .label = "lblSCAC"},
        {.control = user(4).control.data(),
         .area = A::CarrierRow,
         .label = "lblcarrierno",
         .captionField = user(4).captionField.data()},
        {.control = user(5).control.data(),
         .area = A::CarrierRow,
         .label = "lblTrailerNo",
         .captionField = user(5).captionField.data()},
        {.control = user(6).control.data(),
         .area = A::CarrierRow,
         .label = "lblSeal",
         .captionField = user(6).captionField.data()},
        {.control = "eConsid", .area = A::Grid, .row = 2, .column = 0, .label = "lblConsID"},
        {.control = "eConsignedto", .area = A::Grid, .row = 2, .column = 2, .span = 3, .label = "lblConsignedto"},
        {.control = "eaddress1", .area = A::Grid, .row = 3, .column = 2, .span = 3},
        {.control = "eaddress2", .area = A::Grid, .row = 4, .column = 2, .span = 3},
        {.control = "eaddress3", .area = A::Grid, .row = 5, .column = 2, .span = 3},
        {.control = "eConsContact", .area = A::Grid, .row = 6, .column = 2, .span = 2, .label = "lblContacts"},
        {.control = "eConsPhone", .area = A::Grid, .row = 6, .column = 4},
        {.control = "edaddress", .area = A::Grid, .row = 2, .column = 6, .span = 3, .label = "lblDeliverTo"},
        {.control = "eDaddress2", .area = A::Grid, .row = 3, .column = 6, .span = 3},
        {.control = "eDaddress3", .area = A::Grid, .row = 4, .column = 6, .span = 3},
        {.control = "eDaddress4", .area = A::Grid, .row = 5, .column = 6, .span = 3},
        {.control = "eDelContact", .area = A::Grid, .row = 6, .column = 6, .span = 2},
        {.control = "eDelPhone", .area = A::Grid, .row = 6, .column = 8},
        {.control = user(1).control.data(),
         .area = A::Grid,
         .row = 7,
         .column = 0,
         .label = "lblCusOrder",
         .captionField = user(1).captionField.data()},
        {.control = user(2).control.data(),
         .area = A::Grid,
         .row = 7,
         .column = 2,
         .label = "lblOurOrder",
         .captionField = user(2).captionField.data()},
        {.control = user(7).control.data(),
         .area = A::Grid,
         .row = 7,
         .column = 4,
         .label = "lblDept",
         .captionField = user(7).captionField.data()},
        {.control = user(3).control.data(),
         .area = A::Grid,
         .row = 7,
         .column = 6,
         .label = "lblShipperPer",
         .captionField = user(3).captionField.data()},
        {.control = "ePrepaid", .area = A::Grid, .row = 7, .column = 8, .label = "lblPrepaid"},
        {.control = "eCODAmount", .area = A::Grid, .row = 8, .column = 0, .label = "lblCODAmount"},
        {.control = "eCODFee", .area = A::Grid, .row = 8, .column = 2, .label = "lblCODFee"},
        {.control = "eCODPP", .area = A::Grid, .row = 8, .column = 4, .label = "lblCODPP"},
        {.control = "eCODCollect", .area = A::Grid, .row = 8, .column = 6, .label = "lblCODCollect"},
        {.control = user(8).control.data(),
         .area = A::PlacardRow,
         .label = "lblDOTHazRegNo",
         .captionField = user(8).captionField.data()},
        {.control = "btnSelPlacards", .area = A::PlacardRow, .label = "lblPlacardsReq", .labelText = "Pick Placards:"},
        {.control = "eDriverSuppliedPlacards", .area = A::PlacardRow, .label = "lblDriverSuppliedPlacards"},
        {.control = "eShipperSuppliedPlacards", .area = A::PlacardRow, .label = "lblShipperSuppliedPlacards"},
        {.control = "btnCOD", .area = A::Grid, .row = 8, .column = 8, .span = 2},
        {.control = "eFrtCharges", .area = A::Grid, .row = 10, .column = 0, .label = "lblFrtCharges"},
        {.control = "eSec7", .area = A::Grid, .row = 10, .column = 2, .label = "lblSec7"},
        {.control = "eSpecInst",
         .area = A::Grid,
         .row = 11,
         .column = 0,
         .span = 5,
         .label = "lblSpecInst",
         .captionField = "ySpecInst"},
        {.control = user(9).control.data(),
         .area = A::Grid,
         .row = 11,
         .column = 6,
         .span = 3,
         .label = "lblRoute",
         .captionField = user(9).captionField.data()},
        {.control = "ebolmessage", .area = A::Grid, .row = 12, .column = 0, .span = 7, .label = "lblBOLMessage"},
        {.control = "equotedamount", .area = A::Grid, .row = 10, .column = 4, .label = "lblquotedamt"},
        {.control = "ehandlingcharge", .area = A::Grid, .row = 10, .column = 6, .label = "lblhandlingchg"},
    };
    // Default-constructed place, returned for any name not in places. eshpno, the hidden Carried
    // control, gets it, since it has no entry above.
    static const HeaderPlace carried{};
    // Compares each entry's control name in list order and returns a reference into the static
    // vector, so the result outlives the call.
    for (const HeaderPlace& p : places)
        if (control == QLatin1String(p.control)) return p;
    return carried;
}

// Names of controls outside the header block kept in one fixed list: the detail grid and the print
// and batch controls.
const QStringList& lockedOutsideHeader() {
    static const QStringList names{"grdDetail", "btnPrint", "btnBatch", "Print1"};
    return names;
}

// Each entry gives the bill field, width, title, editor kind, editor name and an optional look-up,
// in the order the grid shows them. The Total Quantity column takes its field, editor name and
// list from user field 11, like a header pick-list field.
const QVector<LineColumn>& lineColumns() {
    using E = LineColumn::Editor;
    // The two UM columns carry identical dbUM look-ups; DQty2, DWeight, DMCFC, DNMFCSub and
    // DCharge have an empty editor name, so findLineEditor never returns them.
    static const QVector<LineColumn> columns{
        {"DQty", 6, "Qty", E::Number, "wwQty"},
        {"DUM", 4, "UM", E::UnitLookup, "wwUM", {.dataset = "dbUM", .field = "UUM", .columns = {{"UUM", 4, "UM"}}}},
        {"DQty2", 6, "Qty", E::Number, ""},
        {"DUM2", 4, "UM", E::UnitLookup, "wwUM2", {.dataset = "dbUM", .field = "UUM", .columns = {{"UUM", 4, "UM"}}}},
        {"DHM", 1, "HM", E::HazmatCheck, "wwHM"},
        {"DProdID", 10, "Product ID", E::ItemLookup, "wwItem", kItems},
        {"DDesc", 45, "Description of Articles", E::DescLookup, "wwDesc", kDescriptions},
        {"DWeight", 10, "Weight", E::Number, ""},
        {user(11).field.data(), 10, "Total Quantity", E::TotalQtyPickList, user(11).control.data(), pickList(11)},
        {"DClass",
         5,
         "Class",
         E::ClassLookup,
         "wwClass",
         {.dataset = "dbClass", .field = "LClass", .columns = {{"LClass", 5, "Class"}}}},
        {"DMCFC", 10, "NMFC", E::Text, ""},
        {"DNMFCSub", 2, "Sub", E::Text, ""},
        {"DCharge", 10, "Charges", E::Number, ""},
    };
    return columns;
}

// Finds the column whose editor has this name, or nullptr.
const LineColumn* findLineEditor(const QString& editorName) {
    // Rejecting an empty name first keeps it from matching a column whose editor name is empty;
    // e.g. findLineEditor("") gives nullptr rather than the DQty2 entry.
    if (editorName.isEmpty()) return nullptr;
    // Linear search in column order; the first column with that editor name wins.
    for (const LineColumn& c : lineColumns())
        if (editorName == QLatin1String(c.editorName)) return &c;
    return nullptr;
}

}  // namespace ladex
