/*
 * Builds the four pages of the options screen once, as control declarations, and holds the rules
 * behind them against the data module's shipper, system, captions and mandatory-field records.
 * buildPages fills the pages in screen order, optionPages keeps the result for the rest of the
 * program, and findOptionControl and isCaptionEdit search it. look reads the open records to
 * decide row visibility, captions and hints. boxClicked, close, resetFieldNames and postCaptions
 * change and post records inside runSetupCommand, each naming the datasets it touches.
 */
#include "ladex/setup/optionsrules.h"

#include "ladex/setup/setupcommand.h"
#include "ladex/startup/seeding.h"

#include "common/codes.h"
#include "common/labelstocks.h"
#include "common/userfields.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/unitofwork.h"
#include "platform/ui/messageservice.h"

namespace ladex {

namespace sw = common::switches;
namespace sf = common::sysflag;
namespace cf = common::shipflag;
using R = sw::Record;

const QString OptionsRules::kChangesAfterRestart =
    QStringLiteral("All changes will occur after exiting the program and restarting.");
const QString OptionsRules::kHeading = QStringLiteral("Check the options below that are to be used in the program.");
const QString OptionsRules::kResetQuestion = QStringLiteral(
    "You are about to Reset the Custom Field Names back to the system defaults.  \n"
    "Are you sure you want to do this?");

namespace {

// Hint of the auto batch-label row. look() picks the 4x3 text for the thermal 4x3 stock and this
// 4x6 text for every other stock.
const char* const kFourBySixHint =
    "Selecting this option will automatically print the 4x6 labels during a Batch Print.";
const char* const kFourByThreeHint =
    "Selecting this option will automatically print the 4x3 labels during a Batch Print.";

// Maps a record to the data-module dataset a control binds to. Mandatory, and any value outside
// the named cases, falls through to dbman.
const char* datasetOf(R record) {
    switch (record) {
        case R::Shipper:
            return "dbctrl";
        case R::System:
            return "dbsys";
        case R::Captions:
            return "dblbls";
        case R::Mandatory:
            break;
    }
    return "dbman";
}

// The No/Yes entries of the switch table, converted on the first call into the shown/stored pairs
// a coded list takes. Every later call returns the same vector.
const QVector<ui::CodedEntry>& noYesCodes() {
    static const QVector<ui::CodedEntry> codes = [] {
        QVector<ui::CodedEntry> entries;
        for (const sw::ListEntry& e : sw::noYesEntries()) entries.push_back({e.shown.data(), e.stored.data()});
        return entries;
    }();
    return codes;
}

// Where the printed bill number comes from, as shown and stored.
const QVector<ui::CodedEntry> kPrintedBillNoCodes{
    {"1 - BOL# (Default)", "1"}, {"2 - Our Order No.", "2"}, {"3 - Cust Order No.", "3"}, {"4 - Carrier No.", "4"}};

// A switch's control: a No/Yes list or a check box storing what the switch's kind stores.
ui::ControlDecl switchControl(const char* name, const char* caption, const char* field, R record, const char* hint = "",
                              int column = 0) {
    // Starts as a plain check box. The switch-table lookup below may turn it into a No/Yes list or
    // invert its stored values.
    ui::ControlDecl c{.name = name,
                      .kind = ui::ControlKind::Check,
                      .field = field,
                      .dataset = datasetOf(record),
                      .caption = caption,
                      .hint = hint,
                      .column = column};
    // A field the switch table does not know, or a switch of any other kind, keeps the plain check
    // box.
    const sw::Switch* s = sw::findSwitch(QString::fromLatin1(field));
    if (s && s->kind == sw::Kind::NoYesList) {
        c.kind = ui::ControlKind::CodedList;
        c.codes = noYesCodes();
    } else if (s && s->kind == sw::Kind::InvertedBox) {
        // An inverted box stores "N" when ticked and "Y" when clear.
        c.checked = "N";
        c.unchecked = "Y";
    }
    return c;
}

// A caption of the captions record, typed in mixed case.
ui::ControlDecl captionEdit(const char* field, const char* caption, const char* hint, int column) {
    // Name and field are the same, so findOptionControl finds a caption edit by its field name.
    return {.name = field, .field = field, .dataset = "dblbls", .caption = caption, .hint = hint, .column = column};
}

// Fills the pages in the order display, fields, system, mandatory. Within a page the controls keep
// the order of the calls below.
QVector<OptionPage> buildPages() {
    QVector<OptionPage> pages;

    OptionPage display{"tsDisplay", "Display Settings", "", {}};
    // Both helpers name the control after its field unless a name is given. They differ only in
    // binding to the shipper or the system record.
    auto shipper = [&display](const char* caption, QLatin1StringView field, const char* name = nullptr) {
        display.controls.push_back(switchControl(name ? name : field.data(), caption, field.data(), R::Shipper));
    };
    auto system = [&display](const char* caption, QLatin1StringView field, const char* name = nullptr) {
        display.controls.push_back(switchControl(name ? name : field.data(), caption, field.data(), R::System));
    };
    shipper("Display/Print SCAC Code", cf::kShowScac);
    shipper("Display/Print Carrier Number", cf::kShowCarrierNo);
    shipper("Display/Print Trailer Number", cf::kShowTrailer);
    shipper("Display/Print COD Information", cf::kShowCod);
    shipper("Display US DOT Reg No.", cf::kShowDotReg);
    shipper("Display/Print Placards Req.", cf::kShowPlacards);
    shipper("Display/Print UM - Detail Unit of Measure", cf::kShowUm);
    shipper("Display/Prt NMFC - Detail", cf::kShowNmfc);
    shipper("Display/Print Seal Number", cf::kShowSeal);
    shipper("Print SCAC and BOL# Bar Codes on Bill - No Logo/Pro#", cf::kScacAndBolBarCodes);
    shipper("Auto Capitalize Desc/Items", cf::kAutoCapitalize);
    shipper("Auto Print Terms and Conditions w/each BOL", cf::kAutoTerms);
    shipper("Display/Print Consignee/Deliver to Contacts/Phones", cf::kContacts);
    shipper("Print Detail Line Separator on form.", cf::kLineSeparator);
    shipper("Display/Print PRO Number", cf::kShowPro);
    system("Print Our Order# on Shipping labels/Not Cust. Order#.", sf::kOurOrderOnLabels);
    system("Display Email BOL Button", sf::kEmailButton);
    shipper("Display Print 2 PDF Button", cf::kShowPdf);
    shipper("Enable Section 7 Signature Entry", cf::kSection7Signature);
    shipper("Print Carrier Name on Labels", cf::kCarrierOnLabels);
    shipper("Print Piece Counts on Labels", cf::kPiecesOnLabels);
    system("Print PRO# on Labels", sf::kProOnLabels);
    shipper("Display Freight Charges", cf::kFreightCharges);
    shipper("Print Skid Counts on 5165 Labels", cf::kSkidCountsOnLabels);
    system("BOLD QTY Detail field on BOL Printout", sf::kQtyDetailOnPrint);
    system("BOLD QTY Total field on BOL Printout", sf::kQtyTotalOnPrint);
    system("BOLD Weight Detail field on BOL Printout", sf::kWeightDetailOnPrint);
    system("BOLD Weight Total field on BOL Printout", sf::kWeightTotalOnPrint);
    system("Auto Print 4x6 Labels during Batch Print", sf::kAutoLabelsInBatch);
    system("Use 2 Unit of Measure and Quantity fields.", sf::kTwoUnitsAndQuantities);
    system("Use Hazardous Material Check Mark", sf::kHazmatCheckMark);
    system("Print From Address on Shipping Labels", sf::kFromAddressOnLabels);
    shipper("Print PRO# Bar Codes on Bill - No Logo/BOL# BC", cf::kProBarCodes);
    shipper("Display/Prt LOT#'s - Detail", cf::kLotNumbers);
    system("Display Dept", sf::kDisplayDept);
    system("Print PRO# Bar Code on Labels", sf::kProBarCodeOnLabels);
    shipper("Display/Print Total Quantity Field - Detail", cf::kTotalQuantity);
    shipper("Display/Print Detail Charges", cf::kDetailChargesHidden);
    system("Print Carrier # Bar Codes on Bill.", sf::kCarrierNoBarCodes);
    system("Print Batch Labels using # of Detail Lines", sf::kBatchLabelsByLines);
    // The page is copied into the list once its controls are complete.
    pages.push_back(display);

    OptionPage fields{"tsFields", "Field Settings", "Custom Field Names / Printed Form Labels", {}};
    struct FieldRow {
        const char* caption;
        const char* shown;
        const char* printed;
        const char* pick;
        const char* hint;
    };
    // The user fields' captions and pick-list switches, as the user-field table names them.
    auto user = [](int n, const char* caption, const char* hint = "") {
        // The user-field table must hold an entry for each number used here, 1 to 11, because the
        // lookup result is dereferenced as is.
        const common::UserField& f = *common::findUserField(n);
        // pick stays null for a field without a pick list, so that row gets no column-2 switch.
        return FieldRow{caption, f.captionField.data(), f.printedCaptionField.data(),
                        f.hasPickList() ? f.switchField.data() : nullptr, hint};
    };
    // The rows become controls in this order. The two literal rows, yLabel4 and yLabel2, edit only
    // a displayed caption, with no printed caption and no pick list.
    const FieldRow fieldRows[] = {
        user(1, "User 1 field:"),
        user(2, "User 2 field:"),
        user(3, "User 3 field:"),
        user(4, "User 4 field:"),
        user(5, "User 5 field:"),
        user(6, "User 6 field:"),
        user(7, "User 7 field:"),
        user(8, "User 8 field:"),
        user(9, "User 9 field:"),
        user(10, "User 10 field:"),
        {"Above Desc. Articles:", "yLabel4", nullptr, nullptr, ""},
        user(11, "User 11 Detail Field:", "Detail line item field heading. Blank = Total Qty field."),
        {"Printed BOL Prefix:", "yLabel2", nullptr, nullptr,
         "Printed BOL Number Prefix - If value, will print before the BOL heading. Will turn off the Carrier # "
         "barcode print if used."},
    };
    // Each row yields one to three controls: the displayed caption in column 0, then the printed
    // caption in column 1 and the pick-list switch in column 2 when the row has them. The switch
    // binds to the captions record.
    for (const FieldRow& f : fieldRows) {
        fields.controls.push_back(captionEdit(f.shown, f.caption, f.hint, 0));
        if (f.printed) fields.controls.push_back(captionEdit(f.printed, f.caption, "", 1));
        if (f.pick) fields.controls.push_back(switchControl(f.pick, f.caption, f.pick, R::Captions, "", 2));
    }
    pages.push_back(fields);

    OptionPage systemPage{"tsSystem", "System Settings", "", {}};
    // The record defaults to System. The name override gives a row a control name other than its
    // field, and look() refers to rows by those names.
    auto sysRow = [&systemPage](const char* caption, QLatin1StringView field, R record = R::System,
                                const char* name = nullptr, const char* hint = "") {
        systemPage.controls.push_back(switchControl(name ? name : field.data(), caption, field.data(), record, hint));
    };
    sysRow("Use Pre-Printed Forms - Dot-Matrix:", sf::kPreprintedForms);
    sysRow("Create BOL# using System Wide #:", sf::kSystemWideNumbers);
    sysRow("Use Blank Forms - Dot-Matrix:", sf::kBlankFormsDotMatrix);
    sysRow("Adjust Margin to left?", sf::kAdjustMarginLeft, R::System, nullptr,
           "On certain Dot-Matrix printers it may be necessary to adjust margin to left.");
    sysRow("Remove Box Shading - InkJet:", sf::kRemoveBoxShading);
    // Not a switch: a four-entry coded list stored on the shipper record, so it is declared
    // directly instead of through sysRow.
    systemPage.controls.push_back({.name = cf::kPrintedBillNo.data(),
                                   .kind = ui::ControlKind::CodedList,
                                   .field = cf::kPrintedBillNo.data(),
                                   .dataset = datasetOf(R::Shipper),
                                   .caption = "Printed BOL# will be from:",
                                   .codes = kPrintedBillNoCodes});
    sysRow("Print BOL# on the form:", sf::kPrintBolNoOnForm);
    // This row and the next two sit on the System page but bind to the shipper record.
    sysRow("Disable BOL Delete function.", cf::kDeleteDisabled, R::Shipper);
    sysRow("Use Product ID on Search instead of Description", cf::kProductIdSearch, R::Shipper, "echkProdIDUse");
    sysRow("Use Consignee ID on Search instead of Cons Name", cf::kConsigneeIdSearch, R::Shipper);
    sysRow("Disable the Printed BOL lock.", sf::kPrintedLockOff);
    sysRow("Use MAPI email instead of BOL system default?", sf::kMapiMail);
    sysRow("Allow Sales Order file import and selection/load.", sf::kOrderImport);
    sysRow("Reverse the standard printing of Consignee and Deliver to addresses on BOL form.", sf::kReverseAddresses);
    sysRow("Use Product ID's in Bill Entry and Printing", sf::kProductIds, R::System, "echkuseitemcds");
    sysRow("Unlock Link between Deliver To's and Consignees", sf::kDeliverToUnlinked);
    sysRow("Loop twice on Email Command", sf::kEmailTwice);
    sysRow("Canadian Dangerous Goods Usage", sf::kCanadianDangerousGoods);
    sysRow("Display Deliver To, if Different fields.", sf::kDeliverToIfDifferent);
    sysRow("Add Quoted Amt and Handling Charges to program.", sf::kQuotedAndHandling);
    sysRow("Allow User Level Status to Reset Printed BOL Status", sf::kUserResetsPrinted, R::System,
           "echkAllowUserLevelReset");
    sysRow("Use Password Security for Users", sf::kPasswordSecurity);
    sysRow("Use Outlook Mail?", sf::kOutlookMail);
    sysRow("Do not include \"PLT\" UM in Total Pcs column.", sf::kPalletsOutOfPieces);
    sysRow("Turn On/Off the Bubble Hints. ", sf::kBalloonHints);
    sysRow("Use Letter Size paper.", sf::kLetterPaper);
    sysRow("Use SSL Auth to send emails.", sf::kSslMail);
    sysRow("Use Consignor Certification SOR/2014-152 Sec. 3.61.", sf::kConsignorCertification);
    sysRow("Use System Inactivity Shutdown", sf::kInactivityShutdown);
    pages.push_back(systemPage);

    OptionPage mandatory{"tsMandatory",
                         "Mandatory Fields",
                         "Mandatory Fields:  If checked, an entry must exist in the corresponding fields of the Bill.",
                         {}};
    auto man = [&mandatory](const char* caption, const char* field) {
        mandatory.controls.push_back(switchControl(field, caption, field, R::Mandatory));
    };
    man("Pro Number", "mpro");
    man("SCAC", "mscac");
    const char* const users[] = {"muser01", "muser02", "muser03", "muser04", "muser05",
                                 "muser06", "muser07", "muser08", "muser09", "muser10"};
    for (const char* u : users) man("", u);  // captioned from the captions record
    man("Consignee to", "mcons");
    man("Deliver to", "mdel");
    man("BOL Message", "mbolmsg");
    pages.push_back(mandatory);
    return pages;
}

}  // namespace

// Built on the first call as a function-local static. The returned reference, and the control
// pointers findOptionControl hands out, stay valid for the rest of the program.
const QVector<OptionPage>& optionPages() {
    static const QVector<OptionPage> pages = buildPages();
    return pages;
}

// Searches every page in order and compares names without regard to case, so "ECHKPRODIDUSE" finds
// echkProdIDUse. When two controls share a name, the first one wins.
const ui::ControlDecl* findOptionControl(const QString& name) {
    for (const OptionPage& p : optionPages())
        for (const ui::ControlDecl& c : p.controls)
            if (name.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// True only for an edit bound to dblbls. The column-2 pick-list switches also bind to dblbls, but
// they are check boxes or lists.
bool isCaptionEdit(const ui::ControlDecl& control) {
    return control.kind == ui::ControlKind::Edit && QLatin1StringView(control.dataset) == QLatin1StringView("dblbls");
}

OptionsRules::OptionsRules(TDM& dm, ui::MessageService& messages) : dm_(dm), messages_(messages) {}

// The NMFC and lot-number rows, whose visibility look() ties to the detail-charges switch.
QStringList OptionsRules::detailChargeDependents() {
    return {QString(cf::kShowNmfc), QString(cf::kLotNumbers)};
}

// Each reader below returns an empty string while its dataset is closed, instead of reading the
// field.
OptionsLook OptionsRules::look() const {
    OptionsLook look;
    auto sys = [this](QLatin1StringView f) { return dm_.dbsys.isOpen() ? dm_.dbsys.asString(f) : QString(); };
    auto ctrl = [this](QLatin1StringView f) { return dm_.dbctrl.isOpen() ? dm_.dbctrl.asString(f) : QString(); };
    auto lbls = [this](const char* f) {
        return dm_.dblbls.isOpen() ? dm_.dblbls.asString(QString::fromLatin1(f)) : QString();
    };

    // The margin row follows the blank dot-matrix forms switch, the same test marginShown makes.
    look.visible.insert(QString(sf::kAdjustMarginLeft), common::isYes(sys(common::sysflag::kBlankFormsDotMatrix)));

    const QString stock = ctrl(common::field::kLabelStock);
    // Both batch-label rows show only for the 4x6 bar-code and 4x3 thermal label stocks.
    const bool batchLabels = stock == common::labelstock::kBarCode4x6 || stock == common::labelstock::kThermal4x3;
    look.visible.insert(QString(sf::kAutoLabelsInBatch), batchLabels);
    look.visible.insert(QString(sf::kBatchLabelsByLines), batchLabels);
    // Caption and hint name 4x3 only for the thermal stock. Every other stock gets the 4x6 text,
    // including stocks for which the row is hidden.
    if (stock == common::labelstock::kThermal4x3) {
        look.captions.insert(QString(sf::kAutoLabelsInBatch),
                             QStringLiteral("Auto Print 4x3 Labels during Batch Print"));
        look.hints.insert(QString(sf::kAutoLabelsInBatch), QString::fromLatin1(kFourByThreeHint));
    } else {
        look.captions.insert(QString(sf::kAutoLabelsInBatch),
                             QStringLiteral("Auto Print 4x6 Labels during Batch Print"));
        look.hints.insert(QString(sf::kAutoLabelsInBatch), QString::fromLatin1(kFourBySixHint));
    }

    const bool prePrinted = common::isYes(sys(common::sysflag::kPreprintedForms));
    // Pre-printed forms hide the product-ID, unit-of-measure, two-units and hazardous-material
    // rows. The product-ID row is keyed by its control name echkuseitemcds, not by its field.
    for (QLatin1StringView n :
         {QLatin1StringView("echkuseitemcds"), cf::kShowUm, sf::kTwoUnitsAndQuantities, sf::kHazmatCheckMark})
        look.visible.insert(QString(n), !prePrinted);

    look.captions.insert(QString(sf::kHazmatCheckMark), common::isYes(sys(common::sysflag::kCanadianDangerousGoods))
                                                            ? QStringLiteral("Use Dangerous Goods Check Mark")
                                                            : QStringLiteral("Use Hazardous Material Check Mark"));
    // The caption ends with the captions record's yDOTHazLabel text. While dblbls is closed it
    // ends with the bare " - ".
    look.captions.insert(QString(cf::kShowDotReg), QStringLiteral("Display on Main screen - ") + lbls("yDOTHazLabel"));

    // The dependents show only when the stored value equals common::kYes exactly, a plain
    // comparison rather than isYes.
    const bool offered = ctrl(common::shipflag::kDetailChargesHidden) == common::kYes;
    for (const QString& n : detailChargeDependents()) look.visible.insert(n, offered);

    // The label is trimmed first. A yLabel3 of " Pallets " gives "Display/Print Pallets Field -
    // Detail", and one of only spaces gives the default caption. The same text also becomes the
    // hint.
    const QString label3 = lbls("yLabel3").trimmed();
    const QString total = label3.isEmpty()
                              ? QStringLiteral("Display/Print Total Qty Field - Detail")
                              : QStringLiteral("Display/Print ") + label3 + QStringLiteral(" Field - Detail");
    look.captions.insert(QString(cf::kTotalQuantity), total);
    look.hints.insert(QString(cf::kTotalQuantity), total);

    // The data module's rules, as on every change of the system record.
    look.visible.insert(QStringLiteral("echkAllowUserLevelReset"),
                        dm_.dbsys.isOpen() && dm_.dbsys.asBool(common::sysflag::kPasswordSecurity));

    // The mandatory switches muser01 ... muser10 take the screen captions of user fields 1 to 10.
    for (int i = 0; i < 10; ++i)
        look.captions.insert(QStringLiteral("muser%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                             lbls(common::findUserField(i + 1)->captionField.data()));
    return look;
}

// Runs the switch rule against both records inside runSetupCommand. It then hands
// postPendingTogether, over AdsConnection1, just the records the rule reports as written.
void OptionsRules::boxClicked(const QString& field, bool ticked) {
    sw::Outcome out;
    const bool stored = runSetupCommand(messages_, {&dm_.dbctrl, &dm_.dbsys}, [&] {
        sw::DatasetValues shipper(dm_.dbctrl), system(dm_.dbsys);
        out = sw::boxClicked(field, ticked, shipper, system);
        // Switches that belong together are stored together or not at all.
        QList<tables::Dataset*> written;
        if (out.shipperWritten) written << &dm_.dbctrl;
        if (out.systemWritten) written << &dm_.dbsys;
        tables::postPendingTogether(dm_.AdsConnection1, written);
    });
    // The rule's refusal text is shown only when runSetupCommand reported success.
    if (stored && !out.error.isEmpty()) messages_.show(ui::MessageType::Error, out.error, ui::Button::Ok);
}

bool OptionsRules::marginShown() const {
    return dm_.dbsys.isOpen() && common::isYes(dm_.dbsys.asString(common::sysflag::kBlankFormsDotMatrix));
}

// The detail-charges rule runs only on an open, non-empty shipper record, and before the post, so
// its change is posted in the same call as the other three records.
bool OptionsRules::close() {
    return runSetupCommand(messages_, {&dm_.dbctrl, &dm_.dblbls, &dm_.dbsys, &dm_.dbman}, [this] {
        if (dm_.dbctrl.isOpen() && !dm_.dbctrl.isEmpty()) {
            sw::DatasetValues shipper(dm_.dbctrl);
            sw::applyDetailChargesCloseRule(shipper);
        }
        tables::postPendingTogether(dm_.AdsConnection1, {&dm_.dbctrl, &dm_.dblbls, &dm_.dbsys, &dm_.dbman});
    });
}

// Built on the first call from the seeded caption table, keeping each pair except ypLabel3, in the
// table's order.
const QVector<QPair<const char*, const char*>>& OptionsRules::resetValues() {
    // The seeded captions, except the printed caption of the third custom field, which stays.
    static const QVector<QPair<const char*, const char*>> values = [] {
        QVector<QPair<const char*, const char*>> v;
        for (const auto& caption : defaultCaptions())
            if (qstrcmp(caption.first, "ypLabel3") != 0) v << caption;
        return v;
    }();
    return values;
}

// The question comes first, and No returns false with nothing touched. A closed or empty captions
// record also returns false, even after Yes.
bool OptionsRules::resetFieldNames() {
    if (messages_.show(ui::MessageType::Confirmation, kResetQuestion, ui::Button::Yes | ui::Button::No) !=
        ui::Button::Yes)
        return false;
    tables::Dataset& lbls = dm_.dblbls;
    if (!lbls.isOpen() || lbls.isEmpty()) return false;
    return runSetupCommand(messages_, {&lbls}, [&] {
        if (!lbls.isEditing()) lbls.edit();
        // Every default is set within one edit and written by the single post that follows.
        for (const auto& [field, value] : resetValues())
            lbls.setValue(QString::fromLatin1(field), QString::fromLatin1(value));
        lbls.post();
    });
}

// Posts whatever the Field Settings edits left pending in dblbls, and returns runSetupCommand's
// result as is.
bool OptionsRules::postCaptions() {
    return runSetupCommand(messages_, {&dm_.dblbls}, [this] { dm_.dblbls.postPending(); });
}

}  // namespace ladex
