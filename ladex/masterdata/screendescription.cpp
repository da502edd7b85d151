#include "ladex/masterdata/screendescription.h"

#include "ladex/startup/tdm.h"

namespace ladex {

namespace {

using B = ui::DbNavigator::Button;
using K = MasterField::Kind;

const QVector<B> kAllButtons{B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Post};

constexpr const char* kImportExport = "Import/Export Data";

// The import and export wizards.
QVector<MasterMenuItem> importExport(const char* menu, const char* importCaption) {
    return {{.menu = menu, .name = "Import1", .caption = importCaption},
            {.menu = menu, .name = "Export1", .caption = "Export"}};
}

MasterMenuItem clearFilter() {
    return {.menu = "Edit", .name = "ClearFilter1", .caption = "Clear Filter", .shortcut = "Esc"};
}

// An upper-case edit of the carrier screen: at most 35 characters typed.
MasterField carrierEdit(const char* name, const char* label, const char* field) {
    return {.name = name, .label = label, .field = field, .maxLength = 35};
}

MasterField proNumber(const char* name, const char* label, const char* field, const char* hint) {
    return {.name = name, .label = label, .field = field, .kind = K::Number, .maxLength = 35, .hint = hint};
}

MasterField unitLookup(const char* name, const char* label, const char* field, const char* hint) {
    return {.name = name,
            .label = label,
            .field = field,
            .kind = K::Lookup,
            .hint = hint,
            .lookupDataset = &TDM::dbUM,
            .lookupField = "UUM"};
}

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
                {.name = "eName", .label = "Name:", .field = "BConsigned"},
                {.name = "eAdd1", .label = "Address 1", .field = "BConsAdd1"},
                {.name = "eadd2", .label = "Address 2:", .field = "BConsAdd2"},
                {.name = "eAdd3", .label = "Address 3:", .field = "BConsAdd3"},
                {.name = "eConsID", .label = "Consignee ID:", .field = "BConsID", .maxLength = 30},
                {.name = "eConsContact", .label = "Contact:", .field = "BConsContact", .maxLength = 30},
                {.name = "eConsPhone", .label = "Phone:", .field = "BConsPhone"},
                {.name = "especinst",
                 .label = "Default Special Instructions:",
                 .field = "BSpecInst",
                 .kind = K::Lookup,
                 .maxLength = 100,
                 .hint = "Press F2 to Lookup - Or, key in SI Code to load.  This will auto load when selecting "
                         "Consignee on Main screen.",
                 .lookupDataset = &TDM::dbSI,
                 .lookupField = "SIDesc",
                 .lookupColumns = {{"SIDesc", 100, "Description"}, {"SICode", 10, "Code"}},
                 .userButton = true},
                {.name = "eroute",
                 .label = "Default Route:",
                 .field = "BRoute",
                 .hint = "This will auto load when selecting Consignee on Main screen."},
                {.name = "edftShipperName",
                 .label = "Default Carrier:",
                 .field = "BDftCarrier",
                 .kind = K::Lookup,
                 .hint = "Press F2 to Lookup - Or, key in Carrier to load.  This will auto load when selecting "
                         "Consignee on Main screen.",
                 .lookupDataset = &TDM::dbCarrier,
                 .lookupField = "ACarrier",
                 .lookupColumns = {{"ACarrier", 40, "Carrier's Name"}},
                 .autoDropDown = true},
                {.name = "edftPrepaid",
                 .label = "Prepaid/Collect/3rd Party:",
                 .field = "BDftPrepaid",
                 .kind = K::Combo,
                 .hint = "Press F2 to Lookup - This will auto load when selecting Consignee on Main screen.",
                 .items = consigneeTermsItems()},
                {.name = "eemail",
                 .label = "Default Email:",
                 .field = "Bemail",
                 .upperCase = false,
                 .hint = "If using the email feature, then you can put in a default email address to send the "
                         "Bills to."},
            },
        .menus =
            [] {
                QVector<MasterMenuItem> m{
                    {.menu = "Edit", .name = "MaintainDeliverToFile1", .caption = "Maintain Deliver To File"},
                    clearFilter()};
                return m + importExport("Import/ExportData", "&Import");
            }(),
        .hooks = MasterHooks::Consignees,
    };
}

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
                 .label = "Consignee:",
                 .field = "BConsigned",
                 .kind = K::Display,
                 .dataset = &TDM::dbConsigned},
                {.name = "eName", .label = "Name:", .field = "mdelname"},
                {.name = "eAdd1", .label = "Address 1:", .field = "mdeladd1"},
                {.name = "eadd2", .label = "Address 2:", .field = "mdeladd2"},
                {.name = "eAdd3", .label = "Address 3:", .field = "mdeladd3"},
                {.name = "eDelContact", .label = "Contact:", .field = "mContact", .maxLength = 30},
                {.name = "eDelPhone", .label = "Phone:", .field = "mPhone"},
            },
        .menus = importExport(kImportExport, "Import"),
        .hooks = MasterHooks::DeliverTos,
    };
}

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
        .fields = {{.name = "eSICode", .label = "Special Instructions Code:", .field = "SICode"},
                   {.name = "eSIDesc", .field = "SIDesc"}},
    };
}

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
                {.name = "eEmail", .label = "Email:", .field = "AEmail", .upperCase = false, .maxLength = 35},
                {.name = "eWeb", .label = "Web:", .field = "AWeb", .kind = K::WebLink, .upperCase = false},
                {.name = "btnEmailTrackingSetup",
                 .label = "E Tracking Link:",
                 .kind = K::Button,
                 .hint = "Click here to set Email Tracking Link Setup",
                 .caption = "..."},
                {.name = "chkUseRange",
                 .label = "Use Pro # Range:",
                 .field = "AUsePro",
                 .kind = K::Check,
                 .hint = "Use the Pro# creation Range"},
                proNumber("elastpro", "Last Pro#:", "ALastPro", "Last Pro Number Used"),
                proNumber("eRangeLow", "Beg Range:", "AProRangeLow", "Begining Range of Pro#'s given by Carrier"),
                proNumber("eRangeHigh", "End Range:", "AProRangeHigh", "Ending Range of Pro#'s given by Carrier"),
                {.name = "chkUseMod7",
                 .label = "Use MOD7 Pro# Check Digit:",
                 .field = "AUseMod7",
                 .kind = K::Check,
                 .hint = "Use Mod7 Check Digit generation with Pro#"},
                {.name = "chkUseMod11",
                 .label = "Use YRC Pro# Check Digit:",
                 .field = "AUseModYRC",
                 .kind = K::Check,
                 .hint = "Use YRC Check Digit generation with Pro#"},
            },
        .menus =
            [] {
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
        .fields = {{.name = "e3ID", .label = "ID#:", .field = "j3id"},
                   {.name = "e3Name", .label = "Third Party Name/Address:", .field = "j3name"},
                   {.name = "e3Add1", .field = "j3add1"},
                   {.name = "e3Add2", .field = "j3add2"},
                   {.name = "e3Add3", .field = "j3add3"}},
        .menus = {{.menu = "Import Data", .name = "Import1", .caption = "&Import"}},
        .hooks = MasterHooks::ThirdParties,
    };
}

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
            {.name = "eDesc",
             .label = "Description:",
             .field = "DDesc",
             .hint = "Item or Description of materials to ship."},
            {.name = "eDesc2",
             .label = "Description 2 (if needed):",
             .field = "DDesc2",
             .hint = "Item or Description of materials to ship. This is a second line for descriptions."},
            {.name = "eProdID", .label = "Product ID:", .field = "DProdId", .hint = "Product or Description ID code."},
            [] {
                MasterField f = unitLookup("eUM", "UM:", "DUM", "Unit of Measure");
                f.heading = "Defaults:";
                return f;
            }(),
            {.name = "eWeight", .label = "Weight:", .field = "Dweight", .hint = "Weight", .sameRow = true},
            [] {
                // Designed hidden with its label shown; the switch decides when the screen shows.
                MasterField f = unitLookup("eUM2", "UM2:", "DUM2", "Second Unit of Measure code.");
                f.sameRow = true;
                f.visible = false;
                return f;
            }(),
            {.name = "eClass",
             .label = "Class:",
             .field = "DClass",
             .kind = K::Lookup,
             .hint = "Class",
             .sameRow = true,
             .lookupDataset = &TDM::dbClass,
             .lookupField = "LClass"},
            {.name = "eMCFC",
             .label = "NMFC:",
             .field = "DCode",
             .hint = "National Motor Freight Classification Codes"},
            {.name = "eNMFCSub", .label = "Sub:", .field = "DSub", .hint = "Sub code", .sameRow = true},
            {.name = "eHM",
             .label = "HM:",
             .field = "DHM",
             .kind = K::Check,
             .hint = "This specifies that item is Hazardous Material",
             .sameRow = true,
             .checked = "X",
             .unchecked = ""},
        },
        .menus = importExport(kImportExport, "&Import"),
        .hooks = MasterHooks::Descriptions,
    };
}

MasterScreenDecl units() {
    return {.className = "TfmUM",
            .formName = "fmUM",
            .caption = "Maintain UM Codes File",
            .dataset = &TDM::dbUM,
            .tag = "UM",
            .columns = {{"UUM"}},
            .newField = "eUM",
            .navigator = kAllButtons,
            .fields = {{.name = "eUM", .label = "Unit of Measure Code:", .field = "UUM"}}};
}

MasterScreenDecl classes() {
    return {.className = "TfmClass",
            .formName = "fmClass",
            .caption = "Maintain Classes File",
            .dataset = &TDM::dbClass,
            .tag = "Class",
            .columns = {{"LClass", "Classes"}},
            .newField = "eClass",
            .navigator = kAllButtons,
            .fields = {{.name = "eClass", .label = "Class Codes:", .field = "LClass"}},
            .navigatorHint = "Scroll records, + to create new record, - to delete, or check mark to post changes."};
}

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
            .fields = {{.name = "eplacard", .label = "Placard Description:", .field = "pPlacard", .upperCase = false},
                       {.name = "eUMCode", .label = "UN Code:", .field = "pPlacardUM"}}};
}

}  // namespace

const QVector<MasterScreenDecl>& masterScreens() {
    static const QVector<MasterScreenDecl> screens{consignees(), deliverTos(),   specialInstructions(),
                                                   carriers(),   thirdParties(), descriptions(),
                                                   units(),      classes(),      placards()};
    return screens;
}

const MasterScreenDecl* findMasterScreen(const QString& className) {
    for (const MasterScreenDecl& s : masterScreens())
        if (className == QLatin1String(s.className)) return &s;
    return nullptr;
}

const QStringList& consigneeTermsItems() {
    static const QStringList items{"PREPAID", "COLLECT", "3RD PARTY", "CANCELLED", "VOID", "PRPAID/ADD"};
    return items;
}

}  // namespace ladex
