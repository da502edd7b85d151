/*
 * Builds the questionnaire's nine pages once, as data. Each page gives its sheet, tab, heading,
 * text, the control that takes the focus, and the declared controls, each bound to a record and
 * field. Small builders turn a name, caption, record and field into a check box, coded list or
 * text edit declaration. They fill in what a box stores ticked and unticked from the shared switch
 * rules, and list entries from the shared code tables. questionnairePages builds the list on its
 * first call and hands back the same list afterwards. Because of that, every const char* in the
 * declarations must stay alive for the whole program, and kept holds those made at run time.
 */
#include "quizpages.h"

#include "common/codes.h"
#include "common/labelstocks.h"
#include "common/switchrules.h"
#include "common/userfields.h"

#include <QByteArray>
#include <deque>

namespace setupquiz {

namespace {

using L1 = QLatin1StringView;
namespace ship = common::shipflag;
namespace sysf = common::sysflag;

using ui::ControlDecl;
using ui::ControlKind;

// Texts made once for the pages, which live as long as the program.
const char* kept(const QString& text) {
    // A deque never moves its elements when it grows at the back, so pointers handed out earlier
    // stay valid; entries are never removed.
    static std::deque<QByteArray> texts;
    // Each call stores its own copy, even of a text already kept.
    texts.push_back(text.toLatin1());
    return texts.back().constData();
}

// What a box on a switch stores ticked or unticked, as text.
const char* switchText(L1 field, bool ticked) {
    // The value the shared switch rules store in this field for the given tick state.
    const QVariant v = common::switches::storedValue(QString(field), ticked);
    // A boolean becomes the literal "True" or "False". Any other value is kept by its string form,
    // since the declaration holds only a pointer.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? "True" : "False";
    return kept(v.toString());
}

// The pointers come straight from the shared entries' views, so those entries must outlive the
// pages.
QVector<ui::CodedEntry> noYes() {
    QVector<ui::CodedEntry> entries;
    for (const common::switches::ListEntry& e : common::switches::noYesEntries())
        entries.append(ui::CodedEntry{e.shown.data(), e.stored.data()});
    return entries;
}

// The label stocks by the names this questionnaire gives them.
QVector<ui::CodedEntry> labelStockEntries() {
    QVector<ui::CodedEntry> entries;
    // Each stock is shown by its questionnaire name and stored by its code.
    for (const common::LabelStock& s : common::labelStocks()) entries.push_back({s.questionnaireName, s.code.data()});
    return entries;
}

// Only field.data() is kept, so the view must refer to text that lives as long as the pages, as
// the literals and shared constants passed here do.
ControlDecl box(const char* name, const char* caption, const char* record, L1 field) {
    return {.name = name,
            .kind = ControlKind::Check,
            .field = field.data(),
            .dataset = record,
            .caption = caption,
            .checked = switchText(field, true),
            .unchecked = switchText(field, false)};
}
ControlDecl shipBox(const char* name, const char* caption, L1 field) {
    return box(name, caption, record::kCtrl, field);
}
ControlDecl sysBox(const char* name, const char* caption, L1 field) {
    return box(name, caption, record::kSys, field);
}
// The entries are moved into the declaration's codes.
ControlDecl list(const char* name, const char* caption, const char* record, L1 field, QVector<ui::CodedEntry> entries) {
    return {.name = name,
            .kind = ControlKind::LinkedList,
            .field = field.data(),
            .dataset = record,
            .caption = caption,
            .codes = std::move(entries)};
}
ControlDecl sysNoYes(const char* name, const char* caption, L1 field) {
    return list(name, caption, record::kSys, field, noYes());
}
// Text is kept as typed unless upperCase is set.
ControlDecl text(const char* name, const char* caption, const char* record, L1 field, bool upperCase = false) {
    return {.name = name,
            .kind = ControlKind::Edit,
            .field = field.data(),
            .dataset = record,
            .caption = caption,
            .upperCase = upperCase};
}
// Uppercased text on the shipper record only.
ControlDecl upper(const char* name, const char* caption, L1 field) {
    return text(name, caption, record::kCtrl, field, true);
}

// The order of appending is the page numbering. Entry i is page i + 1, which is how
// Questionnaire::pageLook finds a page's first field.
QVector<Page> buildPages() {
    QVector<Page> pages;

    // The opening page has no controls and no first field, so only its text is shown.
    pages.append({.sheet = "TabSheet1",
                  .tab = "Main",
                  .heading = "Questionnaire",
                  .text = "Please answer all of the questions on the following pages.\n\n"
                          "This setup process will take approximately 5 minutes or less.\n\n"
                          "Any setting that is not made here must be changed later in the Varnel Bill of Lading "
                          "program.",
                  .firstField = "",
                  .controls = {}});

    // Names and addresses are uppercased, while phone, fax and email keep the case typed. The logo
    // image is bound to CoLogo, the field that Questionnaire::loadLogo and deleteLogo write.
    pages.append({.sheet = "TabSheet2",
                  .tab = "Shipper",
                  .heading = "Shipper Setup",
                  .text = "",
                  .firstField = "eshipper",
                  .controls = {
                      upper("eshipper", "Shipper Name:", L1("CoName")),
                      upper("eaddress1", "Address 1:", L1("CoAdd1")),
                      upper("eaddress2", "Address 2:", L1("CoAdd2")),
                      upper("eaddress3", "Address 3:", L1("CoAdd3")),
                      text("ephone", "Phone Number:", record::kCtrl, L1("CoPhone")),
                      text("efax", "Fax Number:", record::kCtrl, L1("CoFax")),
                      text("eemail", "Email Address:", record::kCtrl, L1("CoEmail")),
                      {.name = control::kLogo,
                       .kind = ControlKind::Image,
                       .field = "CoLogo",
                       .dataset = record::kCtrl,
                       .caption = "Company Logo:"},
                  }});

    // The initial bill number is limited to 0 through 2147483646; adding one gives 2147483647, the
    // largest 32-bit signed int. Copies run from 1 to 6, and the label-stock entries come from the
    // shared stock table. The printed weight description is the only control on this page bound to
    // the defaults record; the rest are on the shipper record.
    pages.append({.sheet = "TabSheet3",
                  .tab = "Defaults",
                  .heading = "Shipper Defaults Setup",
                  .text = "",
                  .firstField = "edftbolmessage",
                  .controls = {
                      text("edftbolmessage", "Dft. BOL Message:", record::kCtrl, L1("CDftMessage")),
                      {.name = control::kDeclaredValue,
                       .kind = ControlKind::Decimal,
                       .field = "Cdclvalue",
                       .dataset = record::kCtrl,
                       .caption = "Dft. Declared Value:"},
                      upper("edclper", "Per", L1("CdclPer")),
                      shipBox("echkModBOLNo", "Modifiable BOL#:", ship::kKeyedNumbers),
                      // The next bill takes this number plus one, which must still fit the field.
                      {.name = control::kNextBillNumber,
                       .kind = ControlKind::Number,
                       .field = "CNxtBolNo",
                       .dataset = record::kCtrl,
                       .caption = "Initial BOL#:",
                       .minimum = 0,
                       .maximum = 2147483646},
                      {.name = "enocopies",
                       .kind = ControlKind::LinkedSpin,
                       .field = "CNoCopies",
                       .dataset = record::kCtrl,
                       .caption = "# of Copies to Print:",
                       .minimum = 1,
                       .maximum = 6},
                      list(control::kLabelStock, "Shipping Label Type:", record::kCtrl, L1("CShipLabelType"),
                           labelStockEntries()),
                      list("edftprepaid", "Dft. Prepaid/Coll/3rd:", record::kCtrl, L1("CDftPrepaid"),
                           {{"PREPAID", "PREPAID"},
                            {"COLLECT", "COLLECT"},
                            {"3RD PARTY", "3RD PARTY"},
                            {"CANCELLED", "CANCELLED"},
                            {"VOID", "VOID"},
                            {"PRPAID/ADD", "PRPAID/ADD"},
                            {"N/A", "N/A"}}),
                      list("eweightdesc", "Printed Weight Desc:", record::kDft, L1("vweightdesc"),
                           {{"LBS", "LBS"}, {"KG", "KG"}}),
                  }});

    // The emergency contact and phone keep the case typed, and the registration number is
    // uppercased.
    pages.append({.sheet = "TabSheet4",
                  .tab = "HazMat",
                  .heading = "HazMat Setup Information",
                  .text = "",
                  .firstField = "eEmerContact",
                  .controls = {
                      text("eEmerContact", "Emer. Contact:", record::kCtrl, L1("CEmergencyContact")),
                      text("eEmerPhone", "Emer. Phone#:", record::kCtrl, L1("CEmergencyPhone")),
                      // Captioned with the screen caption of the registration number when shown.
                      upper(control::kDotHazRegNo, "", L1("CDOTHazmatRegNo")),
                  }});

    // Built apart from the list so that its six caption edits can be added in a loop.
    Page forms{.sheet = "TabSheet5",
               .tab = "Forms",
               .heading = "Forms Description Setup",
               .text = "",
               .firstField = "ecopycap1",
               .controls = {}};
    // The three arrays are parallel and must keep the same length and order.
    static const char* const copyNames[] = {"ecopycap1", "ecopycap2", "ecopycap3",
                                            "ecopycap4", "ecopycap5", "ecopycap6"};
    static const char* const copyCaptions[] = {"Copy 1 Caption:", "Copy 2 Caption:", "Copy 3 Caption:",
                                               "Copy 4 Caption:", "Copy 5 Caption:", "Copy 6 Caption:"};
    static const char* const copyFields[] = {"Copy1Name", "Copy2Name", "Copy3Name",
                                             "Copy4Name", "Copy5Name", "Copy6Name"};
    // For example, i = 2 gives the control "ecopycap3", captioned "Copy 3 Caption:" and bound to
    // Copy3Name.
    for (int i = 0; i < 6; ++i)
        forms.controls.append(text(copyNames[i], copyCaptions[i], record::kCtrl, L1(copyFields[i])));
    pages.append(forms);

    // The empty first field means pageLook gives this page no focus. The boxes mix shipper and
    // system records, and boxClicked sends each one to its own record. The DOT registration,
    // hazardous-mark and batch-label captions here are the defaults that
    // Questionnaire::displayLook replaces.
    pages.append(
        {.sheet = "TabSheet6",
         .tab = "Display Options",
         .heading = "Displayed Fields Options Setup",
         .text = "",
         .firstField = "",
         .controls = {
             shipBox("chkShowPro", "Display PRO Number", ship::kShowPro),
             shipBox("chkShowSCAC", "Display SCAC Code", ship::kShowScac),
             shipBox("chkShowCarrierNo", "Display Carrier Number", ship::kShowCarrierNo),
             shipBox("chkShowTrailer", "Display Trailer Number", ship::kShowTrailer),
             shipBox("chkShowSeal", "Display Seal Number", ship::kShowSeal),
             sysBox("chkDept", "Display Dept", sysf::kDisplayDept),
             shipBox("chkShowCOD", "Display COD Information", ship::kShowCod),
             shipBox("chkShowDOTReg", caption::kDotRegPrefix, ship::kShowDotReg),
             shipBox("chkShowPlacards", "Display Placards Req.", ship::kShowPlacards),
             shipBox("chkSec7Sig", "Enable Section 7 Signature Entry", ship::kSection7Signature),
             shipBox("chkFreightCharges", "Display Freight Charges", ship::kFreightCharges),
             shipBox("chkShowUM", "Display UM - Detail Unit of Measure", ship::kShowUm),
             sysBox("chkTwoUM", "Use 2 Unit of Measure and Quantity fields.", sysf::kTwoUnitsAndQuantities),
             sysBox("chkHazmat", caption::kHazmatMark, sysf::kHazmatCheckMark),
             shipBox("chkShowNMFC", "Display NMFC - Detail", ship::kShowNmfc),
             shipBox("chkLots", "Display LOT#'s - Detail", ship::kLotNumbers),
             shipBox("chkTotalQty", "Display Total Quantity Field - Detail", ship::kTotalQuantity),
             shipBox("chkContacts", "Display Consignee/Deliver to Contacts/Phones", ship::kContacts),
             sysBox("chkEmailButton", "Display Email BOL Button", sysf::kEmailButton),
             shipBox("chkPdfButton", "Display Print 2 PDF Button", ship::kShowPdf),
             shipBox("chkScacBarCodes", "Print SCAC and BOL# Bar Codes on Bill - No Logo", ship::kScacAndBolBarCodes),
             shipBox("chkProBarCodes", "Print PRO# Bar Codes on Bill - No Logo/BOL#", ship::kProBarCodes),
             sysBox("chkOurOrderOnLabels", "Print Our Order# on Shipping labels/Not Cust. Order#.",
                    sysf::kOurOrderOnLabels),
             sysBox("chkBatchLabels", caption::kBatchLabels4x6, sysf::kAutoLabelsInBatch),
             sysBox("chkFromAddress", "Print From Address on Shipping Labels", sysf::kFromAddressOnLabels),
             sysBox("chkProBarCodeOnLabels", "Print PRO# Bar Code on Labels", sysf::kProBarCodeOnLabels),
             sysBox("chkProOnLabels", "Print PRO# on Labels", sysf::kProOnLabels),
             shipBox("chkSkidCounts", "Display Skid Counts on 5165 Labels", ship::kSkidCountsOnLabels),
             shipBox("chkPieceCounts", "Display Piece Counts on Labels", ship::kPiecesOnLabels),
             shipBox("chkCarrierOnLabels", "Display Carrier Name on Labels", ship::kCarrierOnLabels),
             sysBox("chkBoldWeightTotal", "BOLD Weight Total field on BOL Printout", sysf::kWeightTotalOnPrint),
             sysBox("chkBoldWeightDetail", "BOLD Weight Detail field on BOL Printout", sysf::kWeightDetailOnPrint),
             sysBox("chkBoldQtyTotal", "BOLD QTY Total field on BOL Printout", sysf::kQtyTotalOnPrint),
             sysBox("chkBoldQtyDetail", "BOLD QTY Detail field on BOL Printout", sysf::kQtyDetailOnPrint),
             shipBox("chkLineSeparator", "Print Detail Line Separator on form.", ship::kLineSeparator),
             shipBox("chkAutoTerms", "Auto Print Terms and Conditions w/each BOL", ship::kAutoTerms),
             shipBox("chkAutoCapitalize", "Auto Capitalize Desc/Items", ship::kAutoCapitalize),
         }});

    // The page text is the custom-fields warning rather than an introduction.
    Page custom{.sheet = "TabSheet7",
                .tab = "Custom Fields",
                .heading = "Custom Fields Setup",
                .text = caption::kCustomFieldsWarning,
                .firstField = "edspcustorder",
                .controls = {}};
    // The control names of one user field: its screen caption edit and its printed caption edit.
    struct Pair {
        const char* display;
        const char* printed;
    };
    // Ten pairs, one per user field, in the order of their user-field numbers.
    static const Pair pairs[] = {
        {"edspcustorder", "eprtcustorder"}, {"edspourorder", "eprtourorder"}, {"edspper", "eprtper"},
        {"edspcarrier", "eprtcarrier"},     {"edsptrailer", "eprttrailer"},   {"edspseal", "eprtseal"},
        {"edspdept", "eprtdept"},           {"edspdothaz", "eprtdothaz"},     {"edsproute", "eprtroute"},
        {"edspspecinst", "eprtspecinst"},
    };
    static const char* const displayCaptions[] = {
        "User 1 Display:", "User 2 Display:", "User 3 Display:", "User 4 Display:", "User 5 Display:",
        "User 6 Display:", "User 7 Display:", "User 8 Display:", "User 9 Display:", "User 10 Display:"};
    static const char* const printedCaptions[] = {
        "User 1 Printed:", "User 2 Printed:", "User 3 Printed:", "User 4 Printed:", "User 5 Printed:",
        "User 6 Printed:", "User 7 Printed:", "User 8 Printed:", "User 9 Printed:", "User 10 Printed:"};
    // Numbers 1 through 10 must all be found, since the result is dereferenced without a check.
    for (int i = 0; i < 10; ++i) {
        // User field i + 1: its screen and printed captions, as the user-field table names them.
        const common::UserField& f = *common::findUserField(i + 1);
        // For example, i = 0 binds "edspcustorder", captioned "User 1 Display:", to user field 1's
        // caption field on the labels record. Its printed partner follows, so the page holds 20
        // controls in pairs.
        custom.controls.append(text(pairs[i].display, displayCaptions[i], record::kLbls, f.captionField));
        custom.controls.append(text(pairs[i].printed, printedCaptions[i], record::kLbls, f.printedCaptionField));
    }
    pages.append(custom);

    // Its first field is the pre-printed-forms list that Questionnaire::listChosen watches. The
    // product-ID box may be cleared by that list, and the password-security box posts its record
    // as soon as it is clicked.
    pages.append(
        {.sheet = "TabSheet8",
         .tab = "System Options",
         .heading = "System Options Setup",
         .text = "",
         .firstField = control::kPreprinted,
         .controls = {
             sysNoYes(control::kPreprinted,
                      "Use Pre-Printed Forms - Using a Dot-Matrix Printer:", sysf::kPreprintedForms),
             sysNoYes("eblankforms", "Use Blank Paper Forms - Using a Dot-Matrix Printer:", sysf::kBlankFormsDotMatrix),
             sysNoYes("eboxshading", "Remove Box Shading - Recommended for Inkjet Printers:", sysf::kRemoveBoxShading),
             sysNoYes("esyswide", "Create BOL#'s using a System Wide Numbering scheme:", sysf::kSystemWideNumbers),
             list("eprintedbolno", "Printed BOL# will be from:", record::kCtrl, ship::kPrintedBillNo,
                  {{"1 - BOL# (Default)", "1"},
                   {"2 - Our Order No.", "2"},
                   {"3 - Cust Order No.", "3"},
                   {"4 - Carrier No.", "4"}}),
             shipBox("chkDeleteDisabled", "Disable BOL Delete function.", ship::kDeleteDisabled),
             sysBox("chkPrintedLockOff", "Disable the Printed BOL lock.", sysf::kPrintedLockOff),
             sysBox("chkUserResetsPrinted", "Allow User Level Status to Reset Printed BOL Status",
                    sysf::kUserResetsPrinted),
             shipBox("chkProductIdSearch", "Use Product ID on Search instead of Description", ship::kProductIdSearch),
             sysBox("chkProductIds", "Use Product ID's in Bill Entry and Printing", sysf::kProductIds),
             shipBox("chkConsigneeIdSearch", "Use Consignee ID on Search instead of Cons Name",
                     ship::kConsigneeIdSearch),
             sysBox("chkReverseAddresses",
                    "Reverse the standard printing of Consignee and Deliver to addresses on BOL form.",
                    sysf::kReverseAddresses),
             sysBox("chkMapiMail", "Use MAPI email instead of BOL system default?", sysf::kMapiMail),
             sysBox("chkOutlookMail", "Use Outlook Mail?", sysf::kOutlookMail),
             sysBox("chkSslMail", "Use SSL Auth to send emails.", sysf::kSslMail),
             sysBox("chkEmailTwice", "Loop twice on Email Command", sysf::kEmailTwice),
             sysBox("chkOrderImport", "Allow Sales Order file import and selection/load.", sysf::kOrderImport),
             sysBox("chkDeliverToUnlinked", "Unlock Link between Deliver To's and Consignees",
                    sysf::kDeliverToUnlinked),
             sysBox("chkDeliverToIfDifferent", "Display Deliver To, if Different fields.", sysf::kDeliverToIfDifferent),
             sysBox("chkQuotedAndHandling", "Add Quoted Amt and Handling Charges to program.",
                    sysf::kQuotedAndHandling),
             sysBox("chkPalletsOutOfPieces", "Do not include \"PLT\" UM in Total Pcs column.",
                    sysf::kPalletsOutOfPieces),
             sysBox("chkCanadianDangerousGoods", "Canadian Dangerous Goods Usage", sysf::kCanadianDangerousGoods),
             sysBox("chkPasswordSecurity", "Use Password Security for Users", sysf::kPasswordSecurity),
         }});

    // The run-program option has no field or record, so it is bound to no table.
    pages.append({.sheet = "TabSheet9",
                  .tab = "Finished",
                  .heading = "Completed !!",
                  .text = "Congratulations! You have answered all of the setup questions.\n\n"
                          "Click Exit to keep your answers. Any of them can be changed later in the shipper setup "
                          "and the options of the Varnel Bill of Lading program.",
                  .firstField = "",
                  .controls = {{.name = control::kRunProgram,
                                .kind = ControlKind::Option,
                                .caption = " Run the Varnel Bill of Lading Program."}}});
    return pages;
}

}  // namespace

const QVector<Page>& questionnairePages() {
    // The static is built on the first call only, and in a thread-safe way; later calls return the
    // same list, so pointers into it stay valid.
    static const QVector<Page> pages = buildPages();
    return pages;
}

}  // namespace setupquiz
