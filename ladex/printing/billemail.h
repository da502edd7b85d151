// E-mail of the current bill from the print dialog: the recipient proposed from the consignee and
// the carrier, the dialog's send mode, the PDF (configured as Print 2 PDF is), the message with
// the customer order line and the carrier's tracking link, and the send by SMTP with the shop's
// account or through the desktop mail client. The message and the proposal are plain functions;
// BillEmail runs the dialog's e-mail buttons and changes what the dialog shows through its rules
// (PrintSetupRules), never through its widgets.
#pragma once

#include "platform/mail/message.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;
class Tfmprintsetup;
struct MailAccount;
struct ProgramState;

namespace billemail {

inline constexpr char kSending[] = "Sending Email - Please wait....";
inline constexpr char kSent[] = "Sent Email - Please close screen...";
inline constexpr char kBadAddress[] = "Error - Please enter a valid email address..";
inline constexpr char kSendErrorStatus[] = "Error sending Email - Click Cancel or try again....";
inline constexpr char kConnectionFailed[] =
    "Connection to Mail Server Failed.  Please check internet connection and/or contact support.";
inline constexpr char kSendFailed[] = "An Error occurred trying to send Email.  Please resubmit.";
inline constexpr char kOutlookPrefix[] = "smtp:";

// The message settings of the account record (EACC).
struct MessageSettings {
    QString fromName = {};         // EFromName
    QString fromAddress = {};      // EMailFrom
    QString replyTo = {};          // EReplyto
    QString subject = {};          // EMSubject: replaces the default subject whole
    QString msg1 = {};             // EMMsg1: empty sends the default body
    QString msg2 = {};             // EMMsg2
    bool showCustOrder = false;    // EMShowCustOrder
    bool showWebTracking = false;  // EMShowWebTracking
};

// The bill's carrier as the tracking text needs it; `found` false when the bill names no carrier
// of the carrier file.
struct CarrierTracking {
    bool found = false;
    QStringList parts = {};  // ATrackA1 .. ATrackA5
    int position = 0;        // ATrackProPosition
    bool stripDashes = false;
};

struct BillFacts {
    QString custOrderNo = {};     // HCustOrderNo
    QString custOrderLabel = {};  // the caption of the customer order number (yCustOrderLabel)
    QString pro = {};             // HPRO
};

// The default subject: fromName + " - Bill of Lading bol" + key + ".pdf"; EMSubject when filled.
QString subject(const MessageSettings& settings, const QString& key);
// The composed body (EMMsg1, the order line, the tracking text, EMMsg2); empty when EMMsg1 is.
QString composedBody(const MessageSettings& settings, const BillFacts& bill, const CarrierTracking& carrier);
// The tracking text alone: the link (or "PRO#: " and the number when the carrier has no link parts)
// followed by two line breaks; empty without a carrier or a PRO number.
QString trackingText(const BillFacts& bill, const CarrierTracking& carrier);
// The body sent: the composed one when filled, else the default naming the file and the sender.
QString body(const QString& composed, const QString& key, const QString& fromName);
// The sender as it reads: "\"Name\" <address>", or the address alone without a name.
QString sender(const QString& fromName, const QString& fromAddress);

// One stored address as proposed: "smtp:" + address for "Y", the address for "N", nothing for any
// other value of the switch or for an empty address.
QString proposedAddress(const QString& outlookSwitch, const QString& stored);

struct AddressProposal {
    QString consignee = {};
    QString carrier = {};
    QStringList list = {};             // the consignee's, then the carrier's, each when not empty
    std::optional<QString> text = {};  // the box's new text; none: the text stays as it was
};
AddressProposal proposeAddresses(const QString& outlookSwitch, const QString& consigneeStored,
                                 const QString& carrierStored);

// The address the mail goes to: the text without a leading "smtp:" and surrounding blanks.
QString recipient(const QString& typed);
// Whether a recipient may be used: not empty, no control characters, no "<" or ">"; for the
// desktop client also not starting with "-" or "mailto:" and without "?" (xdg-email would take
// such a text as options or as a mailto address with its own fields, attachments among them).
// The desktop client may be handed no recipient at all.
bool acceptableRecipient(const QString& address, bool desktop);

}  // namespace billemail

class BillEmail : public QObject {
    Q_OBJECT
public:
    BillEmail(TDM& dm, ProgramState& state, ui::MessageService& messages, QObject* parent = nullptr);
    ~BillEmail() override;

    // Gives the dialog its E-Mail Bill, Send Email and e-mail-mode handlers.
    void attach(Tfmprintsetup& dialog);

    void btnemail1Click(Tfmprintsetup& dialog);
    // The show in e-mail mode: the consignee's address, the list refilled, send mode.
    void emailModeSetup(Tfmprintsetup& dialog);
    void btnemail2Click(Tfmprintsetup& dialog);

    // ---- services (tests replace them) ----
    // The mailer of one send: `account` is the shop's account for SMTP, nullptr for the desktop
    // client. By default SmtpMailer and DesktopMailer.
    using MailerFactory = std::function<std::shared_ptr<mail::Mailer>(const MailAccount* account)>;
    void setMailerFactory(MailerFactory factory) { factory_ = std::move(factory); }
    // The user's documents folder for the desktop client's attachment; the standard one unless set.
    void setDocumentsFolder(std::function<QString()> folder) { documents_ = std::move(folder); }
    // Where the private folder of an SMTP attachment is made; the system's temporary folder unless set.
    void setTemporaryRoot(const QString& folder) { tempRoot_ = folder; }

    bool busy() const { return busy_; }
    // The message of the last send started (tests).
    const mail::Message& lastMessage() const { return last_; }

signals:
    // A send ended: sent or not.
    void finished(bool sent);

private:
    struct Send;
    QString consigneeEmail();
    QString carrierEmail();
    billemail::CarrierTracking carrierTracking();
    billemail::MessageSettings settings();
    void refuseAddress(Tfmprintsetup& dialog);
    void status(Tfmprintsetup& dialog, const QString& text);
    bool emailNotSetUp();
    mail::Message message(Tfmprintsetup& dialog, const QString& to, const QString& pdf);
    void startSend(Tfmprintsetup& dialog, std::shared_ptr<Send> send);
    void sendDone(Tfmprintsetup& dialog, std::shared_ptr<Send> send, const mail::SendResult& result);
    void printMode(Tfmprintsetup& dialog);

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    MailerFactory factory_;
    std::function<QString()> documents_;
    QString tempRoot_;
    bool busy_ = false;
    mail::Message last_;
};

}  // namespace ladex
