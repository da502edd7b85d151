#include "ladex/setup/optionsrules.h"

#include "ladex/setup/setupcommand.h"
#include "ladex/startup/seeding.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/unitofwork.h"
#include "platform/ui/messageservice.h"

namespace ladex {

namespace sw = common::switches;
using R = sw::Record;
using K = OptionRow::Kind;

const QString OptionsRules::kChangesAfterRestart =
    QStringLiteral("All changes will occur after exiting the program and restarting.");
const QString OptionsRules::kHeading = QStringLiteral("Check the options below that are to be used in the program.");
const QString OptionsRules::kResetQuestion = QStringLiteral(
    "You are about to Reset the Custom Field Names back to the system defaults.  \n"
    "Are you sure you want to do this?");

namespace {

const char* const kFourBySixHint =
    "Selecting this option will automatically print the 4x6 labels during a Batch Print.";
const char* const kFourByThreeHint =
    "Selecting this option will automatically print the 4x3 labels during a Batch Print.";

QVector<OptionPage> buildPages() {
    QVector<OptionPage> pages;

    OptionPage display{"tsDisplay", "Display Settings", "", {}};
    auto shipper = [&display](const char* caption, const char* field, const char* name = nullptr) {
        display.rows.push_back({name ? name : field, caption, field, R::Shipper});
    };
    auto system = [&display](const char* caption, const char* field, const char* name = nullptr) {
        display.rows.push_back({name ? name : field, caption, field, R::System});
    };
    shipper("Display/Print SCAC Code", "CShowSCAC");
    shipper("Display/Print Carrier Number", "CShowCarrierNo");
    shipper("Display/Print Trailer Number", "CShowTrailer");
    shipper("Display/Print COD Information", "CShowCOD");
    shipper("Display US DOT Reg No.", "CShowDOTReg");
    shipper("Display/Print Placards Req.", "CShowPlacards");
    shipper("Display/Print UM - Detail Unit of Measure", "CShowUM");
    shipper("Display/Prt NMFC - Detail", "CShowNMFC");
    shipper("Display/Print Seal Number", "CShowSeal");
    shipper("Print SCAC and BOL# Bar Codes on Bill - No Logo/Pro#", "CFlag05");
    shipper("Auto Capitalize Desc/Items", "CShowFlag1");
    shipper("Auto Print Terms and Conditions w/each BOL", "CFlag01");
    shipper("Display/Print Consignee/Deliver to Contacts/Phones", "CShowFlag2");
    shipper("Print Detail Line Separator on form.", "CShowFlag3");
    shipper("Display/Print PRO Number", "CShowPro");
    system("Print Our Order# on Shipping labels/Not Cust. Order#.", "qflag3");
    system("Display Email BOL Button", "qflag4");
    shipper("Display Print 2 PDF Button", "CShowPDF");
    shipper("Enable Section 7 Signature Entry", "CShowSec7Sig");
    shipper("Print Carrier Name on Labels", "cShowLblCarrier");
    shipper("Print Piece Counts on Labels", "cShowLblPieces");
    system("Print PRO# on Labels", "qflag6");
    shipper("Display Freight Charges", "CFlag08");
    shipper("Print Skid Counts on 5165 Labels", "CFlag07");
    system("BOLD QTY Detail field on BOL Printout", "qflag29");
    system("BOLD QTY Total field on BOL Printout", "qflag30");
    system("BOLD Weight Detail field on BOL Printout", "qflag31");
    system("BOLD Weight Total field on BOL Printout", "qflag32");
    system("Auto Print 4x6 Labels during Batch Print", "qflag8");
    system("Use 2 Unit of Measure and Quantity fields.", "qflag13");
    system("Use Hazardous Material Check Mark", "qflag23");
    system("Print From Address on Shipping Labels", "qflag38");
    shipper("Print PRO# Bar Codes on Bill - No Logo/BOL# BC", "CFlag06");
    shipper("Display/Prt LOT#'s - Detail", "CFlag09");
    system("Display Dept", "qflag17");
    system("Print PRO# Bar Code on Labels", "qflag9");
    shipper("Display/Print Total Quantity Field - Detail", "CFlag10");
    shipper("Display/Print Detail Charges", "CShowFlag4");
    system("Print Carrier # Bar Codes on Bill.", "qflag14");
    system("Print Batch Labels using # of Detail Lines", "qflag18");
    pages.push_back(display);

    OptionPage fields{"tsFields", "Field Settings", "Custom Field Names / Printed Form Labels", {}};
    struct FieldRow {
        const char* caption;
        const char* shown;
        const char* printed;
        const char* pick;
        const char* hint;
    };
    const FieldRow fieldRows[] = {
        {"User 1 field:", "yCustOrderLabel", "ypCustOrderLabel", "yusedb01", ""},
        {"User 2 field:", "yOurOrderLabel", "ypOurOrderLabel", "yusedb02", ""},
        {"User 3 field:", "yPerLabel", "ypPerLabel", "yusedb03", ""},
        {"User 4 field:", "yCarrierLabel", "ypCarrierLabel", "yusedb04", ""},
        {"User 5 field:", "yTrailerLabel", "ypTrailerLabel", "yusedb05", ""},
        {"User 6 field:", "ySealLabel", "ypSealLabel", "yusedb06", ""},
        {"User 7 field:", "yDept", "ypDept", "yusedb07", ""},
        {"User 8 field:", "yDOTHazLabel", "ypDOTHazLabel", "yusedb08", ""},
        {"User 9 field:", "yRoute", "ypRoute", "yusedb09", ""},
        {"User 10 field:", "ySpecInst", "ypSpecInst", nullptr, ""},
        {"Above Desc. Articles:", "yLabel4", nullptr, nullptr, ""},
        {"User 11 Detail Field:", "yLabel3", "ypLabel3", "yusedb11",
         "Detail line item field heading. Blank = Total Qty field."},
        {"Printed BOL Prefix:", "yLabel2", nullptr, nullptr,
         "Printed BOL Number Prefix - If value, will print before the BOL heading. Will turn off the Carrier # "
         "barcode print if used."},
    };
    for (const FieldRow& f : fieldRows) {
        fields.rows.push_back({f.shown, f.caption, f.shown, R::Captions, K::CaptionEdit, f.hint, 0});
        if (f.printed) fields.rows.push_back({f.printed, f.caption, f.printed, R::Captions, K::CaptionEdit, "", 1});
        if (f.pick) fields.rows.push_back({f.pick, f.caption, f.pick, R::Captions, K::Switch, "", 2});
    }
    pages.push_back(fields);

    OptionPage systemPage{"tsSystem", "System Settings", "", {}};
    auto sysRow = [&systemPage](const char* caption, const char* field, R record = R::System,
                                const char* name = nullptr, K kind = K::Switch, const char* hint = "") {
        systemPage.rows.push_back({name ? name : field, caption, field, record, kind, hint});
    };
    sysRow("Use Pre-Printed Forms - Dot-Matrix:", "qprtondot");
    sysRow("Create BOL# using System Wide #:", "qusysbolno");
    sysRow("Use Blank Forms - Dot-Matrix:", "qflag1");
    sysRow("Adjust Margin to left?", "qflag7", R::System, nullptr, K::Switch,
           "On certain Dot-Matrix printers it may be necessary to adjust margin to left.");
    sysRow("Remove Box Shading - InkJet:", "qflag2");
    sysRow("Printed BOL# will be from:", "CShowBOLNo", R::Shipper, nullptr, K::PrintedBillNo);
    sysRow("Print BOL# on the form:", "qflag25");
    sysRow("Disable BOL Delete function.", "CFlag03", R::Shipper);
    sysRow("Use Product ID on Search instead of Description", "CFlag02", R::Shipper, "echkProdIDUse");
    sysRow("Use Consignee ID on Search instead of Cons Name", "CFlag04", R::Shipper);
    sysRow("Disable the Printed BOL lock.", "qflag26");
    sysRow("Use MAPI email instead of BOL system default?", "qflag27");
    sysRow("Allow Sales Order file import and selection/load.", "qflag28");
    sysRow("Reverse the standard printing of Consignee and Deliver to addresses on BOL form.", "qflag33");
    sysRow("Use Product ID's in Bill Entry and Printing", "qflag34", R::System, "echkuseitemcds");
    sysRow("Unlock Link between Deliver To's and Consignees", "qflag35");
    sysRow("Loop twice on Email Command", "qflag41");
    sysRow("Canadian Dangerous Goods Usage", "qflag10");
    sysRow("Display Deliver To, if Different fields.", "qflag39");
    sysRow("Add Quoted Amt and Handling Charges to program.", "qflag11");
    sysRow("Allow User Level Status to Reset Printed BOL Status", "qflag36", R::System, "echkAllowUserLevelReset");
    sysRow("Use Password Security for Users", "qflag37");
    sysRow("Use Outlook Mail?", "qflag12");
    sysRow("Do not include \"PLT\" UM in Total Pcs column.", "qflag40");
    sysRow("Turn On/Off the Bubble Hints. ", "qflag44");
    sysRow("Use Letter Size paper.", "qflag42");
    sysRow("Use SSL Auth to send emails.", "qflag43");
    sysRow("Use Consignor Certification SOR/2014-152 Sec. 3.61.", "qflag24");
    sysRow("Use System Inactivity Shutdown", "qflag16");
    pages.push_back(systemPage);

    OptionPage mandatory{"tsMandatory",
                         "Mandatory Fields",
                         "Mandatory Fields:  If checked, an entry must exist in the corresponding fields of the Bill.",
                         {}};
    auto man = [&mandatory](const char* caption, const char* field) {
        mandatory.rows.push_back({field, caption, field, R::Mandatory});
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

// The screen captions the user fields of the mandatory page take, in the order of muser01 ... muser10.
const char* const kUserCaptionFields[] = {"yCustOrderLabel", "yOurOrderLabel", "yPerLabel", "yCarrierLabel",
                                          "yTrailerLabel",   "ySealLabel",     "yDept",     "yDOTHazLabel",
                                          "yRoute",          "ySpecInst"};

}  // namespace

const QVector<OptionPage>& optionPages() {
    static const QVector<OptionPage> pages = buildPages();
    return pages;
}

const OptionRow* findOptionRow(const QString& name) {
    for (const OptionPage& p : optionPages())
        for (const OptionRow& r : p.rows)
            if (name.compare(QLatin1String(r.name), Qt::CaseInsensitive) == 0) return &r;
    return nullptr;
}

const QVector<QPair<QString, QString>>& printedBillNoEntries() {
    static const QVector<QPair<QString, QString>> entries{{QStringLiteral("1 - BOL# (Default)"), QStringLiteral("1")},
                                                          {QStringLiteral("2 - Our Order No."), QStringLiteral("2")},
                                                          {QStringLiteral("3 - Cust Order No."), QStringLiteral("3")},
                                                          {QStringLiteral("4 - Carrier No."), QStringLiteral("4")}};
    return entries;
}

OptionsRules::OptionsRules(TDM& dm, ui::MessageService& messages) : dm_(dm), messages_(messages) {}

QStringList OptionsRules::detailChargeDependents() {
    return {QStringLiteral("CShowNMFC"), QStringLiteral("CFlag09")};
}

OptionsLook OptionsRules::look() const {
    OptionsLook look;
    auto sys = [this](QLatin1StringView f) { return dm_.dbsys.isOpen() ? dm_.dbsys.asString(f) : QString(); };
    auto ctrl = [this](QLatin1StringView f) { return dm_.dbctrl.isOpen() ? dm_.dbctrl.asString(f) : QString(); };
    auto lbls = [this](const char* f) {
        return dm_.dblbls.isOpen() ? dm_.dblbls.asString(QString::fromLatin1(f)) : QString();
    };

    look.visible.insert(QStringLiteral("qflag7"), common::isYes(sys(common::sysflag::kBlankFormsDotMatrix)));

    const QString stock = ctrl(QLatin1StringView("CShipLabelType"));
    const bool batchLabels = stock == QLatin1String("B") || stock == QLatin1String("4");
    look.visible.insert(QStringLiteral("qflag8"), batchLabels);
    look.visible.insert(QStringLiteral("qflag18"), batchLabels);
    if (stock == QLatin1String("4")) {
        look.captions.insert(QStringLiteral("qflag8"), QStringLiteral("Auto Print 4x3 Labels during Batch Print"));
        look.hints.insert(QStringLiteral("qflag8"), QString::fromLatin1(kFourByThreeHint));
    } else {
        look.captions.insert(QStringLiteral("qflag8"), QStringLiteral("Auto Print 4x6 Labels during Batch Print"));
        look.hints.insert(QStringLiteral("qflag8"), QString::fromLatin1(kFourBySixHint));
    }

    const bool prePrinted = common::isYes(sys(common::sysflag::kPreprintedForms));
    for (const char* n : {"echkuseitemcds", "CShowUM", "qflag13", "qflag23"})
        look.visible.insert(QString::fromLatin1(n), !prePrinted);

    look.captions.insert(QStringLiteral("qflag23"), common::isYes(sys(common::sysflag::kCanadianDangerousGoods))
                                                        ? QStringLiteral("Use Dangerous Goods Check Mark")
                                                        : QStringLiteral("Use Hazardous Material Check Mark"));
    look.captions.insert(QStringLiteral("CShowDOTReg"),
                         QStringLiteral("Display on Main screen - ") + lbls("yDOTHazLabel"));

    const bool offered = ctrl(common::shipflag::kDetailChargesHidden) == common::kYes;
    for (const QString& n : detailChargeDependents()) look.visible.insert(n, offered);

    const QString label3 = lbls("yLabel3").trimmed();
    const QString total = label3.isEmpty()
                              ? QStringLiteral("Display/Print Total Qty Field - Detail")
                              : QStringLiteral("Display/Print ") + label3 + QStringLiteral(" Field - Detail");
    look.captions.insert(QStringLiteral("CFlag10"), total);
    look.hints.insert(QStringLiteral("CFlag10"), total);

    // The data module's rules, as on every change of the system record.
    look.visible.insert(QStringLiteral("echkAllowUserLevelReset"),
                        dm_.dbsys.isOpen() && dm_.dbsys.asBool(common::sysflag::kPasswordSecurity));

    for (int i = 0; i < 10; ++i)
        look.captions.insert(QStringLiteral("muser%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                             lbls(kUserCaptionFields[i]));
    return look;
}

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
    if (stored && !out.error.isEmpty()) messages_.show(ui::MessageType::Error, out.error, ui::Button::Ok);
}

bool OptionsRules::marginShown() const {
    return dm_.dbsys.isOpen() && common::isYes(dm_.dbsys.asString(common::sysflag::kBlankFormsDotMatrix));
}

bool OptionsRules::close() {
    return runSetupCommand(messages_, {&dm_.dbctrl, &dm_.dblbls, &dm_.dbsys, &dm_.dbman}, [this] {
        if (dm_.dbctrl.isOpen() && !dm_.dbctrl.isEmpty()) {
            sw::DatasetValues shipper(dm_.dbctrl);
            sw::applyDetailChargesCloseRule(shipper);
        }
        tables::postPendingTogether(dm_.AdsConnection1, {&dm_.dbctrl, &dm_.dblbls, &dm_.dbsys, &dm_.dbman});
    });
}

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

bool OptionsRules::resetFieldNames() {
    if (messages_.show(ui::MessageType::Confirmation, kResetQuestion, ui::Button::Yes | ui::Button::No) !=
        ui::Button::Yes)
        return false;
    tables::Dataset& lbls = dm_.dblbls;
    if (!lbls.isOpen() || lbls.isEmpty()) return false;
    return runSetupCommand(messages_, {&lbls}, [&] {
        if (!lbls.isEditing()) lbls.edit();
        for (const auto& [field, value] : resetValues())
            lbls.setValue(QString::fromLatin1(field), QString::fromLatin1(value));
        lbls.post();
    });
}

bool OptionsRules::postCaptions() {
    return runSetupCommand(messages_, {&dm_.dblbls}, [this] { dm_.dblbls.postPending(); });
}

}  // namespace ladex
