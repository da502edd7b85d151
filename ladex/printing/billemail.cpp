/*
 * Sends the current bill as a PDF attachment, either through the desktop mail client or over SMTP,
 * from the print setup dialog. The free functions in billemail build the texts and addresses from
 * plain values. BillEmail reads the bill, consignee, carrier and account records and wires its
 * handlers into the dialog through attach(). Sending goes btnemail2Click → startSend →
 * mail::Transfer → sendDone, with a shared Send carrying the recipient, folder and account through
 * the asynchronous transfer. busy_ blocks a second send while one is in flight.
 */
#include "ladex/printing/billemail.h"

#include "common/codes.h"
#include "ladex/printing/bolprinting.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/setup/emailaccount.h"
#include "ladex/setup/trackinglink.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/mail/desktopmailer.h"
#include "platform/mail/smtpmailer.h"
#include "platform/mail/transfer.h"
#include "platform/report/reporterror.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ladex {

namespace billemail {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

}  // namespace

// A subject stored on the account wins. Otherwise, for fromName "Acme" and key "1234", the subject
// is "Acme - Bill of Lading bol1234.pdf".
QString subject(const MessageSettings& settings, const QString& key) {
    if (!settings.subject.isEmpty()) return settings.subject;
    return settings.fromName + QStringLiteral(" - Bill of Lading bol") + key + QStringLiteral(".pdf");
}

QString trackingText(const BillFacts& bill, const CarrierTracking& carrier) {
    // There is no tracking text when the carrier was not found or the PRO is empty after dashes
    // are stripped. For example, "12-34" becomes "1234" when stripDashes is set.
    if (!carrier.found) return {};
    QString pro = bill.pro;
    if (carrier.stripDashes) pro.remove(QLatin1Char('-'));
    if (pro.isEmpty()) return {};
    bool anyPart = false;
    for (const QString& p : carrier.parts) anyPart = anyPart || !p.isEmpty();
    // When all the link parts are empty, the text falls back to the bare PRO line. A link that
    // comes out empty adds nothing at all.
    if (!anyPart) return QStringLiteral("PRO#: ") + pro + kCrLf + kCrLf;
    const QString link = trackingLink(carrier.parts, carrier.position, false, pro);
    return link.isEmpty() ? QString() : link + kCrLf + kCrLf;
}

QString composedBody(const MessageSettings& settings, const BillFacts& bill, const CarrierTracking& carrier) {
    // An empty first message gives an empty composed body, and body() then uses its default text.
    if (settings.msg1.isEmpty()) return {};
    QString text = settings.msg1;
    // The customer order line is added only when it is switched on and the bill has an order
    // number. Otherwise the first message just ends with a line break.
    if (settings.showCustOrder && !bill.custOrderNo.isEmpty())
        text += kCrLf + bill.custOrderLabel + QLatin1Char(' ') + bill.custOrderNo + kCrLf + kCrLf;
    else
        text += kCrLf;
    if (settings.showWebTracking) text += trackingText(bill, carrier);
    if (!settings.msg2.isEmpty()) text += settings.msg2 + kCrLf;
    return text;
}

QString body(const QString& composed, const QString& key, const QString& fromName) {
    if (!composed.isEmpty()) return composed;
    return QStringLiteral("Attached is a copy of our Bill of Lading Shipping Document bol") + key +
           QStringLiteral(".pdf - Sent from ") + fromName;
}

// With no display name, only the address is used. Otherwise the result has the form "Name"
// <address>.
QString sender(const QString& fromName, const QString& fromAddress) {
    if (fromName.isEmpty()) return fromAddress;
    return QLatin1Char('"') + fromName + QStringLiteral("\" <") + fromAddress + QLatin1Char('>');
}

QString proposedAddress(const QString& outlookSwitch, const QString& stored) {
    // A yes switch adds the prefix to the stored address and a no switch uses it as it is. An
    // empty stored address, or any other switch value, proposes nothing.
    if (stored.isEmpty()) return {};
    if (common::isYes(outlookSwitch)) return QLatin1String(kOutlookPrefix) + stored;
    if (common::isNo(outlookSwitch)) return stored;
    return {};
}

AddressProposal proposeAddresses(const QString& outlookSwitch, const QString& consigneeStored,
                                 const QString& carrierStored) {
    AddressProposal p;
    p.consignee = proposedAddress(outlookSwitch, consigneeStored);
    p.carrier = proposedAddress(outlookSwitch, carrierStored);
    if (!p.consignee.isEmpty()) p.list << p.consignee;
    if (!p.carrier.isEmpty()) p.list << p.carrier;
    // The carrier's address is assigned first and the consignee's second, so the consignee's wins
    // when both exist. When neither exists, text stays unset.
    if (!p.carrier.isEmpty()) p.text = p.carrier;
    if (!p.consignee.isEmpty()) p.text = p.consignee;
    return p;
}

QString recipient(const QString& typed) {
    QString to = typed.trimmed();
    // The prefix is removed regardless of case, and the remainder is trimmed again.
    if (to.startsWith(QLatin1String(kOutlookPrefix), Qt::CaseInsensitive))
        to = to.mid(int(qstrlen(kOutlookPrefix))).trimmed();
    return to;
}

bool acceptableRecipient(const QString& address, bool desktop) {
    // An empty address passes only for the desktop client. SMTP always needs one.
    if (address.isEmpty()) return desktop;
    for (const QChar c : address)
        if (c.category() == QChar::Other_Control || c == QLatin1Char('<') || c == QLatin1Char('>')) return false;
    if (desktop) {
        // The desktop client additionally rejects a leading '-', a "mailto:" prefix in any case,
        // and any '?'.
        if (address.startsWith(QLatin1Char('-')) || address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ||
            address.contains(QLatin1Char('?')))
            return false;
    }
    return true;
}

}  // namespace billemail

using namespace billemail;

namespace {

// A bookmark of 0 means no current record, so its fields are read as empty.
bool hasRecord(const tables::Dataset& ds) {
    return ds.isOpen() && ds.bookmark() != 0;
}

QString billField(TDM& dm, const char* field) {
    return hasRecord(dm.dbbolh) ? dm.dbbolh.asString(QString::fromLatin1(field)) : QString();
}

QString sysText(TDM& dm, QLatin1StringView field) {
    return hasRecord(dm.dbsys) ? dm.dbsys.asString(QString(field)) : QString();
}

bool sysSwitch(TDM& dm, QLatin1StringView field) {
    return hasRecord(dm.dbsys) && dm.dbsys.asBool(QString(field));
}

}  // namespace

// One send in flight: the recipient, the method, the private folder of an SMTP attachment and,
// for the desktop client, how many hand-overs are still to come.
struct BillEmail::Send {
    bool desktop = false;
    QString to;
    QString folder;
    std::unique_ptr<QTemporaryDir> temp;  // SMTP: removed with everything in it when the send ends
    std::unique_ptr<MailAccount> account;
    // Hand-overs still to come to the desktop client; sendDone counts them down.
    int handOvers = 1;
};

BillEmail::BillEmail(TDM& dm, ProgramState& state, ui::MessageService& messages, QObject* parent)
    : QObject(parent), dm_(dm), state_(state), messages_(messages) {}

BillEmail::~BillEmail() = default;

void BillEmail::attach(Tfmprintsetup& dialog) {
    // The dialog calls back into this object for both email buttons and for its email mode.
    dialog.setEmailHandlers([this](Tfmprintsetup& d) { btnemail1Click(d); },
                            [this](Tfmprintsetup& d) { btnemail2Click(d); });
    dialog.setEmailModeSetup([this](Tfmprintsetup& d) { emailModeSetup(d); });
}

QString BillEmail::consigneeEmail() {
    const QString flag =
        hasRecord(dm_.dbctrl) ? dm_.dbctrl.asString(QString(common::shipflag::kConsigneeIdSearch)) : QString();
    QString tag, keyField, billKey;
    // A yes search switch looks the consignee up by its ID and a no switch looks it up by name.
    // Any other value, an empty key or no connection gives no address.
    if (common::isYes(flag)) {
        tag = QStringLiteral("BCONSID"), keyField = QStringLiteral("BConsID"), billKey = billField(dm_, "HConsID");
    } else if (common::isNo(flag)) {
        tag = QStringLiteral("BCONSIGNED"), keyField = QStringLiteral("BConsigned");
        billKey = billField(dm_, "HConsignedto");
    } else {
        return {};
    }
    if (billKey.isEmpty() || !dm_.connected()) return {};
    // A cursor of its own: the main window's consignee lists stay where they are.
    tables::Dataset cons(dm_.AdsConnection1, QStringLiteral("cons"));
    cons.setIndexName(tag);
    cons.open();
    // A found record counts only when its key field equals the bill's value exactly.
    if (!cons.findKey({billKey}) || cons.asString(keyField) != billKey) return {};
    return cons.asString(QStringLiteral("Bemail")).trimmed();
}

QString BillEmail::carrierEmail() {
    const QString name = billField(dm_, "HCarrierName");
    if (name.isEmpty() || !dm_.connected()) return {};
    tables::Dataset carr(dm_.AdsConnection1, QStringLiteral("carr"));
    carr.setIndexName(QStringLiteral("ACARRIER"));
    carr.open();
    // The carrier is looked up by name, and as with the consignee, only an exact name match gives
    // its address.
    if (!carr.findKey({name}) || carr.asString(QStringLiteral("ACarrier")) != name) return {};
    return carr.asString(QStringLiteral("AEmail")).trimmed();
}

CarrierTracking BillEmail::carrierTracking() {
    CarrierTracking t;
    const QString name = billField(dm_, "HCarrierName");
    if (name.isEmpty() || !dm_.connected()) return t;
    tables::Dataset carr(dm_.AdsConnection1, QStringLiteral("carr"));
    carr.setIndexName(QStringLiteral("ACARRIER"));
    carr.open();
    if (!carr.findKey({name}) || carr.asString(QStringLiteral("ACarrier")) != name) return t;
    t.found = true;
    // Five link parts and the PRO position are read, and together they build the tracking link in
    // trackingText.
    for (int n = 1; n <= 5; ++n) t.parts << carr.asString(QStringLiteral("ATrackA%1").arg(n));
    t.position = int(carr.asInt(QStringLiteral("ATrackProPosition")));
    t.stripDashes = carr.asBool(QStringLiteral("ATrackStripDash"));
    return t;
}

MessageSettings BillEmail::settings() {
    MessageSettings s;
    tables::Dataset& eacc = dm_.dbaccounts;
    // The accounts dataset is opened on demand. Without a connection and with the dataset closed,
    // the settings stay empty.
    if (dm_.connected() && !eacc.isOpen()) eacc.open();
    if (!eacc.isOpen()) return s;
    // When no record is current, the first one is used. An empty table leaves the settings empty.
    if (eacc.bookmark() == 0 && !eacc.first()) return s;
    s.fromName = eacc.asString(QStringLiteral("EFromName"));
    s.fromAddress = eacc.asString(QStringLiteral("EMailFrom"));
    s.replyTo = eacc.asString(QStringLiteral("EReplyto"));
    s.subject = eacc.asString(QStringLiteral("EMSubject"));
    s.msg1 = eacc.asString(QStringLiteral("EMMsg1"));
    s.msg2 = eacc.asString(QStringLiteral("EMMsg2"));
    s.showCustOrder = eacc.asBool(QStringLiteral("EMShowCustOrder"));
    s.showWebTracking = eacc.asBool(QStringLiteral("EMShowWebTracking"));
    return s;
}

bool BillEmail::emailNotSetUp() {
    // The desktop client needs no server, so a set-up check never fails for it.
    if (sysSwitch(dm_, common::sysflag::kMapiMail)) return false;
    const MessageSettings s = settings();  // positions the account record
    const tables::Dataset& eacc = dm_.dbaccounts;
    // SMTP counts as set up only when the positioned account has a non-blank server name.
    // Otherwise an error is shown.
    const bool server = hasRecord(eacc) && !eacc.asString(QStringLiteral("Esmtp")).trimmed().isEmpty();
    if (!server) messages_.error(QString::fromLatin1(Tfmprintsetup::kEmailNotSetUp));
    return !server;
}

void BillEmail::status(Tfmprintsetup& dialog, const QString& text) {
    dialog.rules().setStatus(text);
}

void BillEmail::btnemail1Click(Tfmprintsetup& dialog) {
    PrintSetupRules& rules = dialog.rules();
    rules.setAddressError(false);
    const AddressProposal p =
        proposeAddresses(sysText(dm_, common::sysflag::kOutlookMail), consigneeEmail(), carrierEmail());
    // When neither record has an address, the text already typed in the dialog is kept.
    rules.proposeAddresses(p.list, p.text.value_or(rules.view().addressText));
    // The addresses are proposed before the set-up check, so the list is filled even when the
    // check fails.
    if (emailNotSetUp()) return;
    const bool desktop = sysSwitch(dm_, common::sysflag::kMapiMail);
    rules.showAddress(!desktop);
    rules.sendMode();
    if (desktop) rules.setCancelCaption(QStringLiteral("Close"));
    rules.setFocus(PrintSetupFocus::Address);
}

void BillEmail::emailModeSetup(Tfmprintsetup& dialog) {
    PrintSetupRules& rules = dialog.rules();
    rules.setAddressError(false);
    // The list is refilled for this bill; the text is the consignee's address alone.
    const AddressProposal p =
        proposeAddresses(sysText(dm_, common::sysflag::kOutlookMail), consigneeEmail(), carrierEmail());
    // Unlike btnemail1Click, the text is always set to the consignee's proposal, even when that
    // proposal is empty.
    rules.proposeAddresses(p.list, p.consignee);
    if (emailNotSetUp()) return;
    const bool desktop = sysSwitch(dm_, common::sysflag::kMapiMail);
    rules.sendMode();
    // The desktop client collects the address itself, so focus goes to Send. SMTP shows the
    // address field and puts focus there.
    if (desktop) {
        rules.setCancelCaption(QStringLiteral("Close"));
        rules.setFocus(PrintSetupFocus::Send);
    } else {
        rules.showAddress(true);
        rules.setFocus(PrintSetupFocus::Address);
    }
}

void BillEmail::refuseAddress(Tfmprintsetup& dialog) {
    PrintSetupRules& rules = dialog.rules();
    rules.showAddress(rules.view().addressLabel);
    rules.setAddressError(true);
    rules.setFocus(PrintSetupFocus::Address);
    status(dialog, QString::fromLatin1(kBadAddress));
}

void BillEmail::btnemail2Click(Tfmprintsetup& dialog) {
    // While a transfer is in flight, a second click does nothing.
    if (busy_) return;
    const bool desktop = sysSwitch(dm_, common::sysflag::kMapiMail);
    const QString to = recipient(dialog.rules().view().addressText);
    if (!acceptableRecipient(to, desktop)) {
        refuseAddress(dialog);
        return;
    }
    dialog.rules().setAddressError(false);
    status(dialog, QString::fromLatin1(kSending));

    auto send = std::make_shared<Send>();
    send->desktop = desktop;
    send->to = to;
    if (desktop) {
        // The documents_ callback, when set, chooses the desktop folder. The folder has to be
        // creatable, or the send stops with an error.
        send->folder = documents_ ? documents_() : QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (send->folder.isEmpty() || !QDir().mkpath(send->folder)) {
            messages_.error(QString::fromLatin1(BolPrinting::kNoDocumentsFolder));
            status(dialog, QString::fromLatin1(kSendErrorStatus));
            return;
        }
        // The second hand-over is made only while EmailSentTwice is not yes. sendDone sets it, so
        // each program state hands over twice at most once.
        const bool twice = sysSwitch(dm_, common::sysflag::kEmailTwice) && !common::isYes(state_.EmailSentTwice);
        send->handOvers = twice ? 2 : 1;
    } else {
        settings();  // positions the account record
        // The account is read after settings() has positioned dbaccounts. An account that is not
        // ready stops the send and shows the reason it gives.
        send->account = std::make_unique<MailAccount>(readMailAccount(dm_.dbaccounts, dm_.dbsys, state_.DataFolder));
        if (!send->account->ready) {
            messages_.error(send->account->problem);
            status(dialog, QString::fromLatin1(kSendErrorStatus));
            return;
        }
        // A folder of this workstation's own, so that two workstations sending the same bill
        // number never share a file.
        const QString root = tempRoot_.isEmpty() ? QDir::tempPath() : tempRoot_;
        send->temp = std::make_unique<QTemporaryDir>(QDir(root).filePath(QStringLiteral("ladex-mail-XXXXXX")));
        if (!send->temp->isValid()) {
            messages_.error(QString::fromLatin1(kSendFailed) + QStringLiteral("\n\n") + send->temp->errorString());
            status(dialog, QString::fromLatin1(kSendErrorStatus));
            return;
        }
        // The PDF is written inside the temporary folder, and resetting temp in sendDone removes
        // it.
        send->folder = send->temp->path();
    }
    startSend(dialog, send);
}

mail::Message BillEmail::message(Tfmprintsetup& dialog, const QString& to, const QString& pdf) {
    Q_UNUSED(dialog);
    const MessageSettings s = settings();
    BillFacts bill;
    bill.custOrderNo = billField(dm_, "HCustOrderNo");
    bill.pro = billField(dm_, "HPRO");
    bill.custOrderLabel = hasRecord(dm_.dblbls) ? dm_.dblbls.asString(QStringLiteral("yCustOrderLabel")) : QString();
    // The key as the attachment's name carries it (cleaned; the bill number when empty).
    const QString name = QFileInfo(pdf).fileName();
    // The key is the attachment's name with three leading and four trailing characters cut off, so
    // "bol1234.pdf" gives "1234".
    const QString key = name.mid(3, name.size() - 3 - 4);
    mail::Message m;
    m.fromAddress = s.fromAddress;
    m.fromName = s.fromName;
    m.replyTo = s.replyTo;
    m.to = to;
    m.subject = billemail::subject(s, key);
    // The tracking lookup runs for each message, even when web tracking is off.
    m.body = billemail::body(composedBody(s, bill, carrierTracking()), key, s.fromName);
    m.attachments = {{pdf, name}};
    return m;
}

void BillEmail::startSend(Tfmprintsetup& dialog, std::shared_ptr<Send> send) {
    QString pdf;
    try {
        // Every hand-over produces a new PDF. A failure to produce one is reported through
        // sendDone as a local failure, so it gets the same error handling as a failed send.
        pdf = dialog.printing().producePdf(send->folder, BolPrinting::PdfUse::Email, &dialog);
    } catch (const report::ReportError& e) {
        sendDone(dialog, send, mail::SendResult::failed(mail::Failure::Local, e.message()));
        return;
    } catch (const std::exception& e) {
        sendDone(dialog, send, mail::SendResult::failed(mail::Failure::Local, QString::fromUtf8(e.what())));
        return;
    }
    last_ = message(dialog, send->to, pdf);
    std::shared_ptr<mail::Mailer> mailer;
    // The factory gets no account for the desktop client. When there is no factory, or it returns
    // null, the default mailer for the method is used.
    if (factory_) mailer = factory_(send->desktop ? nullptr : send->account.get());
    if (!mailer) {
        if (send->desktop)
            mailer = std::make_shared<mail::DesktopMailer>();
        else
            mailer = std::make_shared<mail::SmtpMailer>(send->account->smtp);
    }
    busy_ = true;
    dialog.rules().setSending(true);
    // The dialog may be gone by the time the transfer finishes. In that case only busy_ is cleared
    // and finished is emitted.
    QPointer<Tfmprintsetup> target(&dialog);
    mail::Transfer::start(mailer, last_, this, [this, target, send](const mail::SendResult& result) {
        busy_ = false;
        if (!target) {
            emit finished(result.sent());
            return;
        }
        target->rules().setSending(false);
        sendDone(*target, send, result);
    });
}

void BillEmail::sendDone(Tfmprintsetup& dialog, std::shared_ptr<Send> send, const mail::SendResult& result) {
    // The SMTP attachment's folder goes whether the send worked or not.
    send->temp.reset();
    if (!result.sent()) {
        // No connection: the warning, with the server and port it tried. Anything else the
        // server or the program said: the error with that reply.
        if (result.failure == mail::Failure::Connection)
            messages_.show(ui::MessageType::Warning,
                           QString::fromLatin1(kConnectionFailed) + QStringLiteral("\n\n") + result.reason,
                           ui::Button::Ok);
        else
            messages_.error(QString::fromLatin1(kSendFailed) + QStringLiteral("\n\n") + result.reason);
        status(dialog, QString::fromLatin1(kSendErrorStatus));
        // After a failure, focus moves to Cancel and the dialog stays open.
        dialog.rules().setFocus(PrintSetupFocus::Cancel);
        emit finished(false);
        return;
    }
    // Each hand-over but the last starts another send with the same Send, and the dialog stays
    // open until the last one succeeds.
    if (send->desktop && --send->handOvers > 0) {
        // The first message of the run goes to the mail client a second time, with its own PDF.
        state_.EmailSentTwice = QString(common::kYes);
        startSend(dialog, send);
        return;
    }
    status(dialog, QString::fromLatin1(kSent));
    // The dialog is returned to print mode before it closes.
    printMode(dialog);
    dialog.close();
    emit finished(true);
}

void BillEmail::printMode(Tfmprintsetup& dialog) {
    // The PDF option of print mode follows the shipper's switch, and is off when no shipper record
    // is current.
    const bool pdf = hasRecord(dm_.dbctrl) && common::isYes(dm_.dbctrl.asString(QString(common::shipflag::kShowPdf)));
    dialog.rules().printMode(pdf);
}

}  // namespace ladex

#include "moc_billemail.cpp"
