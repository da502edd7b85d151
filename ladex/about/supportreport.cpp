/*
 * Builds the support report text and mails it together with a screen shot of a window.
 * supportReportText walks a fixed list of lines, each a label followed, where one is named, by a
 * field of the control, system or captions record. send checks the recipient, chooses between
 * desktop mail and an account's SMTP settings, saves the screen shot in a temporary folder, and
 * hands the message to mail::Transfer. The outcome is shown to the user and emitted through
 * finished, directly on each early return or from the transfer's callback.
 */
#include "ladex/about/supportreport.h"

#include "common/codes.h"
#include "ladex/setup/emailaccount.h"
#include "ladex/startup/tdm.h"
#include "platform/mail/desktopmailer.h"
#include "platform/mail/smtpmailer.h"
#include "platform/mail/transfer.h"
#include "platform/ui/messageservice.h"

#include <QDir>
#include <QLocale>
#include <QPixmap>
#include <QTemporaryDir>
#include <QWidget>

namespace ladex {

namespace {

// Says which record a line's field is read from; Text means the line is its label alone.
enum class From { Text, Ctrl, Sys, Lbls };

// One line of the report: a fixed text, or a label followed by a field's value.
struct ReportLine {
    // Latin-1 text, turned into a QString when the report is built.
    const char* text;
    From from = From::Text;
    QLatin1StringView field{};

    // Implicit, so a brace list holding one string makes a plain text line. The other two forms
    // take a record and a field name, given either as a C string or as one of the named field
    // constants.
    ReportLine(const char* fixed) : text(fixed) {}
    ReportLine(const char* label, From record, const char* name) : text(label), from(record), field(name) {}
    ReportLine(const char* label, From record, QLatin1StringView name) : text(label), from(record), field(name) {}
};

// The lines in their order; an empty text is an empty line.
const QVector<ReportLine>& reportLines() {
    // Built once on first use and printed in this order. The two long legend lines have no field
    // of their own; each explains the codes of the value printed on the line just before it.
    // Captions are listed for user fields 1 to 10 only.
    static const QVector<ReportLine> lines = {
        {"PRODUCT: Varnel Bill of Lading Program"},
        {"VERSION#: ", From::Sys, "qversion"},
        {""},
        {"Shipper Setup Screen Information"},
        {"Selected Shipper Name: ", From::Ctrl, "CoName"},
        {"Selected Shipper Address 1: ", From::Ctrl, "CoAdd1"},
        {"Selected Shipper Address 2: ", From::Ctrl, "CoAdd2"},
        {"Selected Shipper Address 3: ", From::Ctrl, "CoAdd3"},
        {"Selected Shipper Phone: ", From::Ctrl, "CoPhone"},
        {"Selected Shipper Fax: ", From::Ctrl, "CoFax"},
        {"Selected Shipper Email: ", From::Ctrl, "CoEmail"},
        {"Selected Emergency Contact: ", From::Ctrl, "CEmergencyContact"},
        {"Selected Emergency Phone: ", From::Ctrl, "CEmergencyPhone"},
        {"Selected Default Carrier: ", From::Ctrl, "CdftCarrier"},
        {"Selected Registered Company: ", From::Ctrl, "CDOTHazmatRegNo"},
        {"Selected Default Route: ", From::Ctrl, "CdftRoute"},
        {"Selected Default Special Instructions: ", From::Ctrl, "CdftSpecInst"},
        {"Selected Default BOL Message: ", From::Ctrl, "CdftBOLMessage"},
        {"Selected Modifiable BOL#: ", From::Ctrl, "CModBOLno"},
        {"Selected Default Declared Value: ", From::Ctrl, "Cdclvalue"},
        {"Selected Default Per: ", From::Ctrl, "CdclPer"},
        {"Selected LastBOL#: ", From::Ctrl, "CNxtBolNo"},
        {"Selected Number of Copies: ", From::Ctrl, "CNoCopies"},
        {"Selected Shipping Label Type: ", From::Ctrl, common::field::kLabelStock},
        {"Selected Shipping Label Types = 1 = Laser 5165, 2 = Laser 5526, 4 = 4x3 Thermal Label, 6 = Laser 5164, B = "
         "Bar Code Thermal 4x6, C = Custom 5163, D = 3x5 Dot Matrix, L = Laser 5168, O = Laser 5163."},
        {"Selected Default Prepaid: ", From::Ctrl, "CDftPrepaid"},
        {"Selected Copy 1 Caption: ", From::Ctrl, "Copy1Name"},
        {"Selected Copy 2 Caption: ", From::Ctrl, "Copy2Name"},
        {"Selected Copy 3 Caption: ", From::Ctrl, "Copy3Name"},
        {"Selected Copy 4 Caption: ", From::Ctrl, "Copy4Name"},
        {"Selected Copy 5 Caption: ", From::Ctrl, "Copy5Name"},
        {"Selected Copy 6 Caption: ", From::Ctrl, "Copy6Name"},
        {"Selected Shipper Number: ", From::Ctrl, "Cshpno"},
        {"Default Shipper?: ", From::Ctrl, "CDftShipper"},
        {"End of Shipper Setup Screen Fields"},
        {""},
        {"Setup Options Display Settings Screen Fields"},
        {"Display/Print PRO Number?: ", From::Ctrl, common::shipflag::kShowPro},
        {"Display/Print SCAC Code?: ", From::Ctrl, common::shipflag::kShowScac},
        {"Display/Print Carrier Number?: ", From::Ctrl, common::shipflag::kShowCarrierNo},
        {"Display/Print Trailer Number?: ", From::Ctrl, common::shipflag::kShowTrailer},
        {"Display/Print Seal Number?: ", From::Ctrl, common::shipflag::kShowSeal},
        {"Display Dept?: ", From::Sys, common::sysflag::kDisplayDept},
        {"Display/Print COD Information?: ", From::Ctrl, common::shipflag::kShowCod},
        {"Display on Main Screen Registered Company?: ", From::Ctrl, common::shipflag::kShowDotReg},
        {"Display/Print Placards Req.?: ", From::Ctrl, common::shipflag::kShowPlacards},
        {"Enable Section 7 Signature Entry?: ", From::Ctrl, common::shipflag::kSection7Signature},
        {"Display Freight Charges?: ", From::Ctrl, common::shipflag::kFreightCharges},
        {"Display/Print UM - Detail Unit of Measure?: ", From::Ctrl, common::shipflag::kShowUm},
        {"Use 2 Unit of Measure and Quantitiy fields?: ", From::Sys, common::sysflag::kTwoUnitsAndQuantities},
        {"Use Hazardous Material Check Mark?: ", From::Sys, common::sysflag::kHazmatCheckMark},
        {"Display/Print NMFC - Detail?: ", From::Ctrl, common::shipflag::kShowNmfc},
        {"Display/Print LOT#s - Detail?: ", From::Ctrl, common::shipflag::kLotNumbers},
        {"Display/Print Total Quantity - Detail?: ", From::Ctrl, common::shipflag::kTotalQuantity},
        {"Display/Print Consignee/Deliver to Contacts/Phones?: ", From::Ctrl, common::shipflag::kContacts},
        {"Display Email BOL Button?: ", From::Sys, common::sysflag::kEmailButton},
        {"Display Print 2 PDF Button?: ", From::Ctrl, common::shipflag::kShowPdf},
        {"Print SCAC and BOL# Bar Codes on Bill - No Logo?: ", From::Ctrl, common::shipflag::kScacAndBolBarCodes},
        {"Auto Capitalize Desc/Items?: ", From::Ctrl, common::shipflag::kAutoCapitalize},
        {"Auto Print Terms and Conditions w/each BOL?: ", From::Ctrl, common::shipflag::kAutoTerms},
        {"Print Detail Line Separator on form?: ", From::Ctrl, common::shipflag::kLineSeparator},
        {"BOL Qty Detail field on BOL Printout?: ", From::Sys, common::sysflag::kQtyDetailOnPrint},
        {"BOL Qty Total field on BOL Printout?: ", From::Sys, common::sysflag::kQtyTotalOnPrint},
        {"BOL Weight Detail field on BOL Printout?: ", From::Sys, common::sysflag::kWeightDetailOnPrint},
        {"BOL Weight Total field on BOL Printout?: ", From::Sys, common::sysflag::kWeightTotalOnPrint},
        {"Print Carrier Name on Labels?: ", From::Ctrl, common::shipflag::kCarrierOnLabels},
        {"Print Piece Counts on Labels?: ", From::Ctrl, common::shipflag::kPiecesOnLabels},
        {"Print Skid Counts on 5165 Labels?: ", From::Ctrl, common::shipflag::kSkidCountsOnLabels},
        {"Print Pro# on Labels?: ", From::Sys, common::sysflag::kProOnLabels},
        {"Print Pro# Bar Code on Labels?: ", From::Sys, common::sysflag::kProBarCodeOnLabels},
        {"Print From Address on Shipping Labels?: ", From::Sys, common::sysflag::kFromAddressOnLabels},
        {"Auto Print 4x6 Labels during Batch Print?: ", From::Sys, common::sysflag::kAutoLabelsInBatch},
        {"Print Our Order# on Shipping labels/Not Cust. Orders?: ", From::Sys, common::sysflag::kOurOrderOnLabels},
        {"Print Pro# Bar Codes on Bill - No Logo/BOL#?: ", From::Ctrl, common::shipflag::kProBarCodes},
        {"End of Setup Options Display Settings Screen Fields"},
        {""},
        {"Setup Options Field Settings Screen Fields"},
        {"User 1 Display: ", From::Lbls, "yCustOrderLabel"},
        {"User 1 Print: ", From::Lbls, "ypCustOrderLabel"},
        {"User 2 Display: ", From::Lbls, "yOurOrderLabel"},
        {"User 2 Print: ", From::Lbls, "ypOurOrderLabel"},
        {"User 3 Display: ", From::Lbls, "yPerLabel"},
        {"User 3 Print: ", From::Lbls, "ypPerLabel"},
        {"User 4 Display: ", From::Lbls, "yCarrierLabel"},
        {"User 4 Print: ", From::Lbls, "ypCarrierLabel"},
        {"User 5 Display: ", From::Lbls, "yTrailerLabel"},
        {"User 5 Print: ", From::Lbls, "ypTrailerLabel"},
        {"User 6 Display: ", From::Lbls, "ySealLabel"},
        {"User 6 Print: ", From::Lbls, "ypSealLabel"},
        {"User 7 Display: ", From::Lbls, "yDept"},
        {"User 7 Print: ", From::Lbls, "ypDept"},
        {"User 8 Display: ", From::Lbls, "yDOTHazLabel"},
        {"User 8 Print: ", From::Lbls, "ypDOTHazLabel"},
        {"User 9 Display: ", From::Lbls, "yRoute"},
        {"User 9 Print: ", From::Lbls, "ypRoute"},
        {"User 10 Display: ", From::Lbls, "ySpecInst"},
        {"User 10 Print: ", From::Lbls, "ypSpecInst"},
        {"Setup Options Display Settings Screen Fields"},
        {""},
        {"Setup Options System Settings Screen Fields"},
        {"Use Pre-Printed Forms - Dot-Matrix?: ", From::Sys, common::sysflag::kPreprintedForms},
        {"Use Letter Size Paper?: ", From::Sys, common::sysflag::kLetterPaper},
        {"Use Blank Forms - Dot-Matrix?: ", From::Sys, common::sysflag::kBlankFormsDotMatrix},
        {"Adjust Margin to the Left?: ", From::Sys, common::sysflag::kAdjustMarginLeft},
        {"Remove Box Shading - InkJet?: ", From::Sys, common::sysflag::kRemoveBoxShading},
        {"Create BOL# using System Wide#?: ", From::Sys, common::sysflag::kSystemWideNumbers},
        {"Print BOL# on the form?: ", From::Sys, common::sysflag::kPrintBolNoOnForm},
        {"Printed BOL# will be from: ", From::Ctrl, common::shipflag::kPrintedBillNo},
        {"Printed BOL# will be from: 1 = BOL# (Default), 2 = Our Order Number Field, 3 = Customer Order Number "
         "Field, 4 = Carrier Number Field."},
        {"Disable BOL Delete function?: ", From::Ctrl, common::shipflag::kDeleteDisabled},
        {"Disable the Printed BOL lock?: ", From::Sys, common::sysflag::kPrintedLockOff},
        {"Allow User Level Status to Reset Printed BOL Status?: ", From::Sys, common::sysflag::kUserResetsPrinted},
        {"Use Product ID on Search instead of Description?: ", From::Ctrl, common::shipflag::kProductIdSearch},
        {"Use Product IDs in Bill Entry and Printing?: ", From::Sys, common::sysflag::kProductIds},
        {"Use Consignee IDs in the Bill Entry and Printing?: ", From::Ctrl, common::shipflag::kConsigneeIdSearch},
        {"Reverse the standard printing of Consignees and Deliver to addresses on the BOL form?: ", From::Sys,
         common::sysflag::kReverseAddresses},
        {"Use MAPI email instead of BOL system default?: ", From::Sys, common::sysflag::kMapiMail},
        {"Use Outlook Mail?: ", From::Sys, common::sysflag::kOutlookMail},
        {"Loop twice on Email Command?: ", From::Sys, common::sysflag::kEmailTwice},
        {"Allow Sales Order file import and selection/load?: ", From::Sys, common::sysflag::kOrderImport},
        {"Unlock Link between Deliver Tos and Consignees?: ", From::Sys, common::sysflag::kDeliverToUnlinked},
        {"Display Deliver To, if Different fields?: ", From::Sys, common::sysflag::kDeliverToIfDifferent},
        {"Add Quoted Amt and Handling Charges to program?: ", From::Sys, common::sysflag::kQuotedAndHandling},
        {"Do not include PLT UM in the Total Pcs column?: ", From::Sys, common::sysflag::kPalletsOutOfPieces},
        {"Canadian Dangerous Goods Usage?: ", From::Sys, common::sysflag::kCanadianDangerousGoods},
        {"Use Password Security for Users?: ", From::Sys, common::sysflag::kPasswordSecurity},
        {"Turn On/Off the Bubble Hints?: ", From::Sys, common::sysflag::kBalloonHints},
        {"End of Setup Options Screens and Fields"},
    };
    return lines;
}

// A field's value as text: logical fields as "True" or "False"; nothing for a record or field
// that is not there.
QString fieldText(tables::Dataset& ds, QLatin1StringView name) {
    // The name is turned into a QString once, for the dataset calls below.
    const QString field(name);
    // Each of these cases gives an empty value rather than an error: a closed dataset, one with no
    // record, a field that the table's layout lacks, or a null field. The label is then printed on
    // its own.
    if (!ds.isOpen() || ds.isEmpty() || !ds.hasField(field) || ds.isNull(field)) return {};
    const QVariant v = ds.value(field);
    // Logical fields are always written as True or False; every other type goes through the
    // dataset's asString.
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return ds.asString(field);
}

}  // namespace

// Lines are joined with CR LF. The opening line gives the date in the system locale's short
// format, ends with " for ", and is followed by a blank line.
QString supportReportText(tables::Dataset& ctrl, tables::Dataset& sys, tables::Dataset& lbls, const QDate& date) {
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("This is a screen shot from a customer on ") +
                   QLocale::system().toString(date, QLocale::ShortFormat) + QStringLiteral(" for ") + crlf + crlf;
    // Every line, plain or with a field, ends with CR LF, so an empty text gives a blank line in
    // the report.
    for (const ReportLine& line : reportLines()) {
        text += QString::fromLatin1(line.text);
        switch (line.from) {
            case From::Text:
                break;
            case From::Ctrl:
                text += fieldText(ctrl, line.field);
                break;
            case From::Sys:
                text += fieldText(sys, line.field);
                break;
            case From::Lbls:
                text += fieldText(lbls, line.field);
                break;
        }
        text += crlf;
    }
    return text;
}

// Keeps references to the data module and the message service, so both must outlive this object
// and any send it has started.
SupportReport::SupportReport(TDM& dm, ui::MessageService& messages, QObject* parent)
    : QObject(parent), dm_(dm), messages_(messages) {}

void SupportReport::send(QWidget* window) {
    // Trimmed, so a recipient made only of spaces counts as none and ends the send before anything
    // else is done.
    const QString to = kSupportRecipient.get().trimmed();
    if (to.isEmpty()) {
        messages_.error(QString::fromLatin1(kNoRecipient));
        emit finished(false);
        return;
    }
    // Desktop mail is chosen only when the system dataset is open, holds a record, and has this
    // switch set; a closed or empty system dataset falls back to the mail account.
    const bool desktop = dm_.dbsys.isOpen() && !dm_.dbsys.isEmpty() && dm_.dbsys.asBool(common::sysflag::kMapiMail);
    std::shared_ptr<MailAccount> account;
    if (!desktop) {
        // Opens the accounts dataset when it is closed and moves to its first record, which
        // readMailAccount combines with the system record and the connection path.
        if (!dm_.dbaccounts.isOpen()) dm_.dbaccounts.open();
        dm_.dbaccounts.first();
        account = std::make_shared<MailAccount>(readMailAccount(dm_.dbaccounts, dm_.dbsys, dm_.connectionPath()));
        // An account that is not ready stops the send before any screen shot is taken, and its own
        // problem text is shown to the user.
        if (!account->ready) {
            messages_.error(account->problem);
            emit finished(false);
            return;
        }
    }
    // The screen shot in a folder of this run's own, removed with it when the send has ended.
    const QString root = tempRoot_.isEmpty() ? QDir::tempPath() : tempRoot_;
    // QTemporaryDir replaces the XXXXXX with characters of its own and removes the folder when it
    // is destroyed. Holding it in a shared pointer lets the completion callback keep it alive
    // until the send ends.
    auto folder = std::make_shared<QTemporaryDir>(QDir(root).filePath(QStringLiteral("ladex-support-XXXXXX")));
    const QString picture = folder->filePath(QString::fromLatin1(kPictureName));
    // Three cases share one message. If the folder could not be made, its errorString is shown; if
    // no window was given or the grab could not be saved as JPG, the picture path is shown.
    if (!folder->isValid() || !window || !window->grab().save(picture, "JPG")) {
        messages_.error(QStringLiteral("The screen shot could not be saved: %1")
                            .arg(folder->isValid() ? QDir::toNativeSeparators(picture) : folder->errorString()));
        emit finished(false);
        return;
    }
    // Recorded before sending. The folder itself is removed once the send has ended, so this path
    // may no longer exist afterwards.
    lastFolder_ = folder->path();

    mail::Message message;
    // With an account, the account builds the message from the recipient and subject; for desktop
    // mail only those two fields are filled in here.
    if (account) {
        message = account->message(to, QString::fromLatin1(kSubject), {});
    } else {
        message.to = to;
        message.subject = QString::fromLatin1(kSubject);
    }
    message.body = supportReportText(dm_.dbctrl, dm_.dbsys, dm_.dblbls, QDate::currentDate());
    // The picture is attached by its path, so the file must still exist when the mailer reads it;
    // the folder pointer captured by the callback keeps it until then.
    message.attachments = {{picture}};

    std::shared_ptr<mail::Mailer> mailer;
    // A mailer factory set on this object takes precedence; it is given the account, or nullptr
    // for desktop mail. When there is no factory or it returns nothing, the default is an SMTP
    // mailer for an account and the desktop mailer otherwise.
    if (factory_) mailer = factory_(account.get());
    if (!mailer) {
        if (account)
            mailer = std::make_shared<mail::SmtpMailer>(account->smtp);
        else
            mailer = std::make_shared<mail::DesktopMailer>();
    }
    // Runs the send with this object as the context. The callback reports the result and emits
    // finished with whether the message was sent.
    mail::Transfer::start(mailer, message, this, [this, folder](const mail::SendResult& result) mutable {
        // Dropping this pointer deletes the temporary folder and the screen shot in it once no
        // other pointer to the folder remains.
        folder.reset();
        if (result.sent())
            messages_.information(QString::fromLatin1(kSent));
        else
            messages_.error(QStringLiteral("The screen shot and system information were not sent.\n\n") +
                            result.reason);
        emit finished(result.sent());
    });
}

}  // namespace ladex

#include "moc_supportreport.cpp"
