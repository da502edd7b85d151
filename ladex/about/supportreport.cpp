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

enum class From { Text, Ctrl, Sys, Lbls };

// One line of the report: a fixed text, or a label followed by a field's value.
struct ReportLine {
    const char* text;
    From from = From::Text;
    const char* field = "";
};

// The lines in their order; an empty text is an empty line.
const QVector<ReportLine>& reportLines() {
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
        {"Selected Shipping Label Type: ", From::Ctrl, "CShipLabelType"},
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
        {"Display/Print PRO Number?: ", From::Ctrl, "CShowPro"},
        {"Display/Print SCAC Code?: ", From::Ctrl, "CShowSCAC"},
        {"Display/Print Carrier Number?: ", From::Ctrl, "CShowCarrierNo"},
        {"Display/Print Trailer Number?: ", From::Ctrl, "CShowTrailer"},
        {"Display/Print Seal Number?: ", From::Ctrl, "CShowSeal"},
        {"Display Dept?: ", From::Sys, "qflag17"},
        {"Display/Print COD Information?: ", From::Ctrl, "CShowCOD"},
        {"Display on Main Screen Registered Company?: ", From::Ctrl, "CShowDOTReg"},
        {"Display/Print Placards Req.?: ", From::Ctrl, "CShowPlacards"},
        {"Enable Section 7 Signature Entry?: ", From::Ctrl, "CShowSec7Sig"},
        {"Display Freight Charges?: ", From::Ctrl, "CFlag08"},
        {"Display/Print UM - Detail Unit of Measure?: ", From::Ctrl, "CShowUM"},
        {"Use 2 Unit of Measure and Quantitiy fields?: ", From::Sys, "qflag13"},
        {"Use Hazardous Material Check Mark?: ", From::Sys, "qflag23"},
        {"Display/Print NMFC - Detail?: ", From::Ctrl, "CShowNMFC"},
        {"Display/Print LOT#s - Detail?: ", From::Ctrl, "CFlag09"},
        {"Display/Print Total Quantity - Detail?: ", From::Ctrl, "CFlag10"},
        {"Display/Print Consignee/Deliver to Contacts/Phones?: ", From::Ctrl, "CShowFlag2"},
        {"Display Email BOL Button?: ", From::Sys, "qflag4"},
        {"Display Print 2 PDF Button?: ", From::Ctrl, "CShowPDF"},
        {"Print SCAC and BOL# Bar Codes on Bill - No Logo?: ", From::Ctrl, "CFlag05"},
        {"Auto Capitalize Desc/Items?: ", From::Ctrl, "CShowFlag1"},
        {"Auto Print Terms and Conditions w/each BOL?: ", From::Ctrl, "CFlag01"},
        {"Print Detail Line Separator on form?: ", From::Ctrl, "CShowFlag3"},
        {"BOL Qty Detail field on BOL Printout?: ", From::Sys, "qflag29"},
        {"BOL Qty Total field on BOL Printout?: ", From::Sys, "qflag30"},
        {"BOL Weight Detail field on BOL Printout?: ", From::Sys, "qflag31"},
        {"BOL Weight Total field on BOL Printout?: ", From::Sys, "qflag32"},
        {"Print Carrier Name on Labels?: ", From::Ctrl, "cShowLblCarrier"},
        {"Print Piece Counts on Labels?: ", From::Ctrl, "cShowLblPieces"},
        {"Print Skid Counts on 5165 Labels?: ", From::Ctrl, "CFlag07"},
        {"Print Pro# on Labels?: ", From::Sys, "qflag6"},
        {"Print Pro# Bar Code on Labels?: ", From::Sys, "qflag9"},
        {"Print From Address on Shipping Labels?: ", From::Sys, "qflag38"},
        {"Auto Print 4x6 Labels during Batch Print?: ", From::Sys, "qflag8"},
        {"Print Our Order# on Shipping labels/Not Cust. Orders?: ", From::Sys, "qflag3"},
        {"Print Pro# Bar Codes on Bill - No Logo/BOL#?: ", From::Ctrl, "CFlag06"},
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
        {"Use Pre-Printed Forms - Dot-Matrix?: ", From::Sys, "qprtondot"},
        {"Use Letter Size Paper?: ", From::Sys, "qflag42"},
        {"Use Blank Forms - Dot-Matrix?: ", From::Sys, "qflag1"},
        {"Adjust Margin to the Left?: ", From::Sys, "qflag7"},
        {"Remove Box Shading - InkJet?: ", From::Sys, "qflag2"},
        {"Create BOL# using System Wide#?: ", From::Sys, "qusysbolno"},
        {"Print BOL# on the form?: ", From::Sys, "qflag25"},
        {"Printed BOL# will be from: ", From::Ctrl, "CShowBOLNo"},
        {"Printed BOL# will be from: 1 = BOL# (Default), 2 = Our Order Number Field, 3 = Customer Order Number "
         "Field, 4 = Carrier Number Field."},
        {"Disable BOL Delete function?: ", From::Ctrl, "CFlag03"},
        {"Disable the Printed BOL lock?: ", From::Sys, "qflag26"},
        {"Allow User Level Status to Reset Printed BOL Status?: ", From::Sys, "qflag36"},
        {"Use Product ID on Search instead of Description?: ", From::Ctrl, "CFlag02"},
        {"Use Product IDs in Bill Entry and Printing?: ", From::Sys, "qflag34"},
        {"Use Consignee IDs in the Bill Entry and Printing?: ", From::Ctrl, "CFlag04"},
        {"Reverse the standard printing of Consignees and Deliver to addresses on the BOL form?: ", From::Sys,
         "qflag33"},
        {"Use MAPI email instead of BOL system default?: ", From::Sys, "qflag27"},
        {"Use Outlook Mail?: ", From::Sys, "qflag12"},
        {"Loop twice on Email Command?: ", From::Sys, "qflag41"},
        {"Allow Sales Order file import and selection/load?: ", From::Sys, "qflag28"},
        {"Unlock Link between Deliver Tos and Consignees?: ", From::Sys, "qflag35"},
        {"Display Deliver To, if Different fields?: ", From::Sys, "qflag39"},
        {"Add Quoted Amt and Handling Charges to program?: ", From::Sys, "qflag11"},
        {"Do not include PLT UM in the Total Pcs column?: ", From::Sys, "qflag40"},
        {"Canadian Dangerous Goods Usage?: ", From::Sys, "qflag10"},
        {"Use Password Security for Users?: ", From::Sys, "qflag37"},
        {"Turn On/Off the Bubble Hints?: ", From::Sys, "qflag44"},
        {"End of Setup Options Screens and Fields"},
    };
    return lines;
}

// A field's value as text: logical fields as "True" or "False"; nothing for a record or field
// that is not there.
QString fieldText(tables::Dataset& ds, const char* name) {
    const QString field = QString::fromLatin1(name);
    if (!ds.isOpen() || ds.isEmpty() || !ds.hasField(field) || ds.isNull(field)) return {};
    const QVariant v = ds.value(field);
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return ds.asString(field);
}

}  // namespace

QString supportReportText(tables::Dataset& ctrl, tables::Dataset& sys, tables::Dataset& lbls, const QDate& date) {
    const QString crlf = QStringLiteral("\r\n");
    QString text = QStringLiteral("This is a screen shot from a customer on ") +
                   QLocale::system().toString(date, QLocale::ShortFormat) + QStringLiteral(" for ") + crlf + crlf;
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

SupportReport::SupportReport(TDM& dm, ui::MessageService& messages, QObject* parent)
    : QObject(parent), dm_(dm), messages_(messages) {}

void SupportReport::send(QWidget* window) {
    const QString to = kSupportRecipient.get().trimmed();
    if (to.isEmpty()) {
        messages_.error(QString::fromLatin1(kNoRecipient));
        emit finished(false);
        return;
    }
    const bool desktop = dm_.dbsys.isOpen() && !dm_.dbsys.isEmpty() && dm_.dbsys.asBool(common::sysflag::kMapiMail);
    std::shared_ptr<MailAccount> account;
    if (!desktop) {
        if (!dm_.dbaccounts.isOpen()) dm_.dbaccounts.open();
        dm_.dbaccounts.first();
        account = std::make_shared<MailAccount>(readMailAccount(dm_.dbaccounts, dm_.dbsys, dm_.connectionPath()));
        if (!account->ready) {
            messages_.error(account->problem);
            emit finished(false);
            return;
        }
    }
    // The screen shot in a folder of this run's own, removed with it when the send has ended.
    const QString root = tempRoot_.isEmpty() ? QDir::tempPath() : tempRoot_;
    auto folder = std::make_shared<QTemporaryDir>(QDir(root).filePath(QStringLiteral("ladex-support-XXXXXX")));
    const QString picture = folder->filePath(QString::fromLatin1(kPictureName));
    if (!folder->isValid() || !window || !window->grab().save(picture, "JPG")) {
        messages_.error(QStringLiteral("The screen shot could not be saved: %1")
                            .arg(folder->isValid() ? QDir::toNativeSeparators(picture) : folder->errorString()));
        emit finished(false);
        return;
    }
    lastFolder_ = folder->path();

    mail::Message message;
    if (account) {
        message = account->message(to, QString::fromLatin1(kSubject), {});
    } else {
        message.to = to;
        message.subject = QString::fromLatin1(kSubject);
    }
    message.body = supportReportText(dm_.dbctrl, dm_.dbsys, dm_.dblbls, QDate::currentDate());
    message.attachments = {{picture}};

    std::shared_ptr<mail::Mailer> mailer;
    if (factory_) mailer = factory_(account.get());
    if (!mailer) {
        if (account)
            mailer = std::make_shared<mail::SmtpMailer>(account->smtp);
        else
            mailer = std::make_shared<mail::DesktopMailer>();
    }
    mail::Transfer::start(mailer, message, this, [this, folder](const mail::SendResult& result) mutable {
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
