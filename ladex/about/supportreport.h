// The support report of the about box: a screen shot of the active window and the settings of the
// current shipper, the system record and the captions, sent by e-mail to the support address of
// the settings store, through the mail account of Email System Setup or the desktop mail client.
#pragma once

#include "platform/mail/message.h"
#include "platform/system/settings.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace tables {
class Dataset;
}
namespace ui {
class MessageService;
}

namespace ladex {

class TDM;
struct MailAccount;

// Where the report goes; empty (the default) until the shop has a support address.
inline const sys::Setting<QString> kSupportRecipient{"Support/Recipient"};

// The message text, line by line, each line ended by CR LF: the current shipper (`ctrl`), the
// system record (`sys`) and the captions (`lbls`); logical fields as "True" or "False". `date` is
// shown in the locale's short format.
QString supportReportText(tables::Dataset& ctrl, tables::Dataset& sys, tables::Dataset& lbls, const QDate& date);

class SupportReport : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kSubject = "Customer Screen Shot for Bill of Lading Software";
    static constexpr const char* kSent = "Screenshot and System Information sent to Halvex Support.....";
    static constexpr const char* kPictureName = "BOLPICTURE.jpg";
    static constexpr const char* kNoRecipient =
        "No support address is set up, so nothing was sent. Enter it as \"Recipient\" in the group \"Support\" "
        "of the program's settings.";

    SupportReport(TDM& dm, ui::MessageService& messages, QObject* parent = nullptr);

    // Captures `window`, composes and sends; the confirmation or the failure is shown when the send
    // ends. The screen shot is removed in every case.
    void send(QWidget* window);

    // Tests: the mailer for an account (nullptr: the desktop client), the folder the screen shot's
    // private folder is made in.
    using MailerFactory = std::function<std::shared_ptr<mail::Mailer>(const MailAccount* account)>;
    void setMailerFactory(MailerFactory factory) { factory_ = std::move(factory); }
    void setTempRoot(const QString& folder) { tempRoot_ = folder; }
    // The folder of the last screen shot (gone once the send has ended).
    const QString& lastFolder() const { return lastFolder_; }

signals:
    void finished(bool sent);

private:
    TDM& dm_;
    ui::MessageService& messages_;
    MailerFactory factory_;
    QString tempRoot_;
    QString lastFolder_;
};

}  // namespace ladex
