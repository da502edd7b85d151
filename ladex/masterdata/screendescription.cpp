/*
 * Declares the nine fixed master-file screens as data. Each builder function returns a
 * MasterScreenDecl that names the class and form, the TDM dataset member, the grid columns, the
 * navigator buttons, the fields in the order they are listed, the menu items and the hooks that
 * attach screen-specific rules. Small helpers fill in the common ControlDecl shapes, so each
 * builder lists only what differs. masterScreens() builds the table once, and findMasterScreen()
 * searches it by class name. masterDataset() resolves the dataset names that lookups and display
 * fields use to TDM members.
 */
#include "ladex/masterdata/screendescription.h"

#include "ladex/startup/tdm.h"

namespace ladex {

namespace {

using B = ui::DbNavigator::Button;
using K = ui::ControlKind;
using ui::ControlDecl;

// The full navigator without the ten-record jumps, shared by most screens. Consignees add Back10
// and Forward10; carriers keep only Insert, Delete and Post.
const QVector<B> kAllButtons{B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Post};

constexpr const char* kImportExport = "Import/Export Data";

// The import and export wizards.
QVector<MasterMenuItem> importExport(const char* menu, const char* importCaption) {
    // Both items go under the given menu with the action names Import1 and Export1 on every
    // screen; only the import caption varies, for example "&Import", which puts an accelerator on
    // I.
    return {{.menu = menu, .name = "Import1", .caption = importCaption},
            {.menu = menu, .name = "Export1", .caption = "Export"}};
}

MasterMenuItem clearFilter() {
    // The Edit menu's Clear Filter item, declared with the shortcut text "Esc"; consignees and
    // carriers add it.
    return {.menu = "Edit", .name = "ClearFilter1", .caption = "Clear Filter", .shortcut = "Esc"};
}

// This one array fills the consignee screen's Prepaid/Collect combo and also feeds
// consigneeTermsItems(), so both see the same six terms in the same order.
constexpr const char* kConsigneeTerms[] = {"PREPAID", "COLLECT", "3RD PARTY", "CANCELLED", "VOID", "PRPAID/ADD"};

// An upper-case edit, the screens' usual field.
ControlDecl edit(const char* name, const char* caption, const char* field, int maxLength = 0, const char* hint = "") {
    // The hint defaults to empty and maxLength to 0 when the caller gives none.
    return {.name = name, .field = field, .caption = caption, .hint = hint, .maxLength = maxLength, .upperCase = true};
}

// A field typed as the user types it, letter case and all.
ControlDecl mixedCase(const char* name, const char* caption, const char* field, int maxLength = 0) {
    return {.name = name, .field = field, .caption = caption, .maxLength = maxLength};
}

// An upper-case edit of the carrier screen: at most 35 characters typed.
ControlDecl carrierEdit(const char* name, const char* caption, const char* field) {
    return edit(name, caption, field, 35);
}

// A Pro number field: a WholeNumber control capped at 35 characters, used for the carrier's last
// Pro# and its range bounds.
ControlDecl proNumber(const char* name, const char* caption, const char* field, const char* hint) {
    return {.name = name,
            .kind = K::WholeNumber,
            .field = field,
            .caption = caption,
            .hint = hint,
            .maxLength = 35,
            .upperCase = true};
}

// A check box on a field; its checked and unchecked values come from the ControlDecl defaults
// unless the caller sets them, as the HM box does.
ControlDecl check(const char* name, const char* caption, const char* field, const char* hint) {
    return {.name = name, .kind = K::Check, .field = field, .caption = caption, .hint = hint, .upperCase = true};
}

ControlDecl lookup(const char* name, const char* caption, const char* field, const char* hint, ui::LookupDecl list) {
    // The lookup declaration is moved into the control, so each call gets its own copy of the
    // columns.
    return {.name = name,
            .kind = K::Lookup,
            .field = field,
            .caption = caption,
            .hint = hint,
            .upperCase = true,
            .lookup = std::move(list)};
}

ControlDecl unitLookup(const char* name, const char* caption, const char* field, const char* hint) {
    // Every unit lookup draws its values from UUM of dbUM, the table the UM screen maintains.
    return lookup(name, caption, field, hint, {.dataset = "dbUM", .field = "UUM"});
}

// Consignees: a filter row, three grid columns, the full navigator with ten-record jumps and a
// Close button named Button1. The fields run from name and address through the defaults that are
// loaded when a consignee is chosen.
MasterScreenDecl consignees() {
    return {
        .className = "Tfmmntconsignment",
        .formName = "fmmntconsignment",
        .caption = "Maintain the Consignment file.",
        .dataset = &TDM::dbConsigned,
        .tag = "MntCons",
        .columns = {{"BConsID"}, {"BConsigned", "Consignee to/Customer:"}, {"BConsAdd1", "Address 1:"}},
        .filterRow = true,
        .newField = "eName",
        .navigator = {B::First, B::Back10, B::Prior, B::Next, B::Forward10, B::Last, B::Insert, B::Delete, B::Post},
        .closeButton = "Button1",
        .fields =
            {
                edit("eName", "Name:", "BConsigned"),
                edit("eAdd1", "Address 1", "BConsAdd1"),
                edit("eadd2", "Address 2:", "BConsAdd2"),
                edit("eAdd3", "Address 3:", "BConsAdd3"),
                edit("eConsID", "Consignee ID:", "BConsID", 30),
                edit("eConsContact", "Contact:", "BConsContact", 30),
                edit("eConsPhone", "Phone:", "BConsPhone"),
                [] {
                    // The special-instructions lookup lists description and then code, has a user
                    // button, and fills BSpecInst from SIDesc. The length is set afterwards
                    // because lookup() takes none: at most 100 characters.
                    ControlDecl c =
                        lookup("especinst", "Default Special Instructions:", "BSpecInst",
                               "Press F2 to Lookup - Or, key in SI Code to load.  This will auto load when selecting "
                               "Consignee on Main screen.",
                               {.dataset = "dbSI",
                                .field = "SIDesc",
                                .columns = {{"SIDesc", 100, "Description"}, {"SICode", 10, "Code"}},
                                .userButton = true});
                    c.maxLength = 100;
                    return c;
                }(),
                edit("eroute", "Default Route:", "BRoute", 0,
                     "This will auto load when selecting Consignee on Main screen."),
                lookup("edftShipperName", "Default Carrier:", "BDftCarrier",
                       "Press F2 to Lookup - Or, key in Carrier to load.  This will auto load when selecting "
                       "Consignee on Main screen.",
                       {.dataset = "dbCarrier",
                        .field = "ACarrier",
                        .columns = {{"ACarrier", 40, "Carrier's Name"}},
                        .autoDropDown = true}),
                {.name = "edftPrepaid",
                 .kind = K::Combo,
                 .field = "BDftPrepaid",
                 .caption = "Prepaid/Collect/3rd Party:",
                 .hint = "Press F2 to Lookup - This will auto load when selecting Consignee on Main screen.",
                 .upperCase = true,
                 .entries = QVector<const char*>(std::begin(kConsigneeTerms), std::end(kConsigneeTerms))},
                {.name = "eemail",
                 .field = "Bemail",
                 .caption = "Default Email:",
                 .hint = "If using the email feature, then you can put in a default email address to send the "
                         "Bills to."},
            },
        .menus =
            [] {
                // The Edit menu holds Maintain Deliver To File and Clear Filter; the import and
                // export items are appended after them under the menu captioned
                // "Import/ExportData".
                QVector<MasterMenuItem> m{
                    {.menu = "Edit", .name = "MaintainDeliverToFile1", .caption = "Maintain Deliver To File"},
                    clearFilter()};
                return m + importExport("Import/ExportData", "&Import");
            }(),
        .hooks = MasterHooks::Consignees,
    };
}

// Deliver-tos: the first field is a Display control that reads BConsigned from dbConsigned, so the
// screen shows the consignee its records sit under. newField is eName, which passes over that
// display. There is no filter row and no Close button.
MasterScreenDecl deliverTos() {
    return {
        .className = "TfmDeliverTo",
        .formName = "fmDeliverTo",
        .caption = "Maintain the Deliver To file.",
        .dataset = &TDM::dbDelto,
        .tag = "DeliverTo",
        .columns = {{"mdelname"}, {"mdeladd1"}},
        .newField = "eName",
        .navigator = kAllButtons,
        .fields =
            {
                {.name = "edconsignedto",
                 .kind = K::Display,
                 .field = "BConsigned",
                 .dataset = "dbConsigned",
                 .caption = "Consignee:",
                 .upperCase = true},
                edit("eName", "Name:", "mdelname"),
                edit("eAdd1", "Address 1:", "mdeladd1"),
                edit("eadd2", "Address 2:", "mdeladd2"),
                edit("eAdd3", "Address 3:", "mdeladd3"),
                edit("eDelContact", "Contact:", "mContact", 30),
                edit("eDelPhone", "Phone:", "mPhone"),
            },
        .menus = importExport(kImportExport, "Import"),
        .hooks = MasterHooks::DeliverTos,
    };
}

// Special instruction codes: a code and a description edit, the description without a caption, and
// no menus or hooks.
MasterScreenDecl specialInstructions() {
    return {
        .className = "TfmSIcodes",
        .formName = "fmSIcodes",
        .caption = "Special Instruction Codes Maintenance",
        .dataset = &TDM::dbSI,
        .tag = "SI",
        .columns = {{"SICode"}, {"SIDesc"}},
        .newField = "eSICode",
        .navigator = kAllButtons,
        .fields = {edit("eSICode", "Special Instructions Code:", "SICode"), edit("eSIDesc", "", "SIDesc")},
    };
}

// Carriers: a four-column filtered grid and a navigator limited to Insert, Delete and Post. The
// edits are capped at 35 characters, except Web, which has no length given. Email and Web keep the
// case the user types. The tracking-link button has no field, and the Pro# fields and check boxes
// drive the carrier's Pro number range and check digits.
MasterScreenDecl carriers() {
    return {
        .className = "TfmMntShipper",
        .formName = "fmMntShipper",
        .caption = "Maintain Carriers",
        .dataset = &TDM::dbCarrier,
        .tag = "MntShipper",
        .columns = {{"ACarrierNo", "Carrier#"}, {"ACarrier", "Carrier"}, {"APhone", "Phone"}, {"AEmail", "Email"}},
        .filterRow = true,
        .newField = "eName",
        .navigator = {B::Insert, B::Delete, B::Post},
        .editMenu = "&Edit",
        .closeButton = "Button1",
        .fields =
            {
                carrierEdit("eName", "Name:", "ACarrier"),
                carrierEdit("eAdd1", "Address:", "AAddress1"),
                carrierEdit("eadd2", "", "AAddress2"),
                carrierEdit("eAdd3", "", "AAddress3"),
                carrierEdit("ePhone", "Phone:", "APhone"),
                carrierEdit("efax", "Fax:", "AFax"),
                carrierEdit("eSCAC", "SCAC:", "ASCAC"),
                carrierEdit("eCarrierNo", "Carrier #:", "ACarrierNo"),
                mixedCase("eEmail", "Email:", "AEmail", 35),
                mixedCase("eWeb", "Web:", "AWeb"),
                {.name = "btnEmailTrackingSetup",
                 .kind = K::Button,
                 .caption = "E Tracking Link:",
                 .hint = "Click here to set Email Tracking Link Setup",
                 .upperCase = true,
                 .text = "..."},
                check("chkUseRange", "Use Pro # Range:", "AUsePro", "Use the Pro# creation Range"),
                proNumber("elastpro", "Last Pro#:", "ALastPro", "Last Pro Number Used"),
                proNumber("eRangeLow", "Beg Range:", "AProRangeLow", "Begining Range of Pro#'s given by Carrier"),
                proNumber("eRangeHigh", "End Range:", "AProRangeHigh", "Ending Range of Pro#'s given by Carrier"),
                check("chkUseMod7", "Use MOD7 Pro# Check Digit:", "AUseMod7",
                      "Use Mod7 Check Digit generation with Pro#"),
                check("chkUseMod11", "Use YRC Pro# Check Digit:", "AUseModYRC",
                      "Use YRC Check Digit generation with Pro#"),
            },
        .menus =
            [] {
                // The items are declared in this order: the tracking link, Clear Filter, Import,
                // Export, and then Remove All Records, which is the third item under
                // "Import/Export Data".
                QVector<MasterMenuItem> m{{.menu = "Edit",
                                           .name = "MaintainSettheEmailTrackingLink1",
                                           .caption = "Maintain/Set the Email Tracking Link"},
                                          clearFilter()};
                m += importExport(kImportExport, "&Import");
                m << MasterMenuItem{.menu = kImportExport,
                                    .name = "RemoveAllRecordsinCarrierFile1",
                                    .caption = "Remove All Records in Carrier File"};
                return m;
            }(),
        .hooks = MasterHooks::Carriers,
    };
}

// Third parties: an ID and four name/address lines; the only menu is "Import Data" with Import
// alone, and no Export.
MasterScreenDecl thirdParties() {
    return {
        .className = "Tfm3rdP",
        .formName = "fm3rdP",
        .caption = "Maintain 3rd Party Billing File",
        .dataset = &TDM::dbThirdParty,
        .tag = "3rdP",
        .columns = {{"j3id"}, {"j3name"}},
        .newField = "e3ID",
        .navigator = kAllButtons,
        .fields = {edit("e3ID", "ID#:", "j3id"), edit("e3Name", "Third Party Name/Address:", "j3name"),
                   edit("e3Add1", "", "j3add1"), edit("e3Add2", "", "j3add2"), edit("e3Add3", "", "j3add3")},
        .menus = {{.menu = "Import Data", .name = "Import1", .caption = "&Import"}},
        .hooks = MasterHooks::ThirdParties,
    };
}

// Descriptions: three edits on their own rows, then rows that the sameRow flags build. UM opens a
// row headed "Defaults:", and Weight, UM2 and Class join it; NMFC starts the next row, with Sub
// and HM beside it.
MasterScreenDecl descriptions() {
    return {
        .className = "TfmMntDesc",
        .formName = "fmMntDesc",
        .caption = "Maintain the Descriptions File",
        .dataset = &TDM::dbDesc,
        .tag = "MntDesc",
        .columns = {{"DProdId"}, {"DDesc"}, {"DDesc2", "Desc 2"}},
        .filterRow = true,
        .newField = "eDesc",
        .navigator = kAllButtons,
        .fields = {
            edit("eDesc", "Description:", "DDesc", 0, "Item or Description of materials to ship."),
            edit("eDesc2", "Description 2 (if needed):", "DDesc2", 0,
                 "Item or Description of materials to ship. This is a second line for descriptions."),
            edit("eProdID", "Product ID:", "DProdId", 0, "Product or Description ID code."),
            [] {
                ControlDecl c = unitLookup("eUM", "UM:", "DUM", "Unit of Measure");
                // The heading "Defaults:" goes with the UM field, the first control of that row.
                c.heading = "Defaults:";
                return c;
            }(),
            [] {
                ControlDecl c = edit("eWeight", "Weight:", "Dweight", 0, "Weight");
                c.sameRow = true;
                return c;
            }(),
            [] {
                // Designed hidden with its label shown; the switch decides when the screen shows.
                ControlDecl c = unitLookup("eUM2", "UM2:", "DUM2", "Second Unit of Measure code.");
                c.sameRow = true;
                c.visible = false;
                return c;
            }(),
            [] {
                ControlDecl c =
                    lookup("eClass", "Class:", "DClass", "Class", {.dataset = "dbClass", .field = "LClass"});
                c.sameRow = true;
                return c;
            }(),
            edit("eMCFC", "NMFC:", "DCode", 0, "National Motor Freight Classification Codes"),
            [] {
                ControlDecl c = edit("eNMFCSub", "Sub:", "DSub", 0, "Sub code");
                c.sameRow = true;
                return c;
            }(),
            [] {
                ControlDecl c = check("eHM", "HM:", "DHM", "This specifies that item is Hazardous Material");
                // HM stores "X" when checked and an empty string when unchecked.
                c.checked = "X";
                c.unchecked = "";
                c.sameRow = true;
                return c;
            }(),
        },
        .menus = importExport(kImportExport, "&Import"),
        .hooks = MasterHooks::Descriptions,
    };
}

// Units of measure: the single code field whose values the unit lookups offer.
MasterScreenDecl units() {
    return {.className = "TfmUM",
            .formName = "fmUM",
            .caption = "Maintain UM Codes File",
            .dataset = &TDM::dbUM,
            .tag = "UM",
            .columns = {{"UUM"}},
            .newField = "eUM",
            .navigator = kAllButtons,
            .fields = {edit("eUM", "Unit of Measure Code:", "UUM")}};
}

// Classes: one field whose values the Class lookup on the descriptions screen offers. This is the
// only screen that declares a navigator hint.
MasterScreenDecl classes() {
    return {.className = "TfmClass",
            .formName = "fmClass",
            .caption = "Maintain Classes File",
            .dataset = &TDM::dbClass,
            .tag = "Class",
            .columns = {{"LClass", "Classes"}},
            .newField = "eClass",
            .navigator = kAllButtons,
            .fields = {edit("eClass", "Class Codes:", "LClass")},
            .navigatorHint = "Scroll records, + to create new record, - to delete, or check mark to post changes."};
}

// Placards: the description keeps the case the user types and the UN code is upper case.
// insertFocusesNew is false, the only screen that turns it off.
MasterScreenDecl placards() {
    return {.className = "TfmPlacards",
            .formName = "fmPlacards",
            .caption = "Maintain Placards File",
            .dataset = &TDM::dbplac,
            .tag = "Placards",
            .columns = {{"pPlacard"}, {"pPlacardUM"}},
            .newField = "eplacard",
            .navigator = kAllButtons,
            .insertFocusesNew = false,
            .fields = {mixedCase("eplacard", "Placard Description:", "pPlacard"),
                       edit("eUMCode", "UN Code:", "pPlacardUM")}};
}

}  // namespace

const QVector<MasterScreenDecl>& masterScreens() {
    // The table is built once, on the first call, in this fixed order; later calls return the same
    // vector, so the pointers that findMasterScreen() hands out stay valid.
    static const QVector<MasterScreenDecl> screens{consignees(), deliverTos(),   specialInstructions(),
                                                   carriers(),   thirdParties(), descriptions(),
                                                   units(),      classes(),      placards()};
    return screens;
}

const MasterScreenDecl* findMasterScreen(const QString& className) {
    // The match is exact and case-sensitive, unlike PickListScreens::find; a pick-list class name
    // or any other name gives nullptr.
    for (const MasterScreenDecl& s : masterScreens())
        if (className == QLatin1String(s.className)) return &s;
    return nullptr;
}

const QStringList& consigneeTermsItems() {
    // The list is built once from kConsigneeTerms, converting each term as Latin-1.
    static const QStringList items = [] {
        QStringList terms;
        for (const char* t : kConsigneeTerms) terms << QString::fromLatin1(t);
        return terms;
    }();
    return items;
}

tables::Dataset* masterDataset(TDM& dm, QLatin1StringView name) {
    // Only these five names resolve; any other name, for example "dbDelto" or "dbDesc", gives
    // nullptr.
    static const std::pair<const char*, TdmDataset> kDatasets[] = {{"dbConsigned", &TDM::dbConsigned},
                                                                   {"dbSI", &TDM::dbSI},
                                                                   {"dbCarrier", &TDM::dbCarrier},
                                                                   {"dbUM", &TDM::dbUM},
                                                                   {"dbClass", &TDM::dbClass}};
    for (const auto& [n, dataset] : kDatasets)
        if (name == QLatin1StringView(n)) return &(dm.*dataset);
    return nullptr;
}

}  // namespace ladex
