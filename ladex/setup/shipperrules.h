// The decisions of the shipper setup and of the default bill-to form, without a window: which
// counter the numbering mode shows, the captions that follow the switches and the captions record,
// what Close refuses, the delete command's caption, deleting a shipper with its bills, and copying
// a third party into the shipper's default bill-to fields.
#pragma once

#include "ladex/startup/programstate.h"
#include "platform/system/settings.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

// The support contact named as the last line of the blank-number message; left out while empty.
extern const sys::Setting<QString> kSupportContact;

class ShipperRules {
public:
    ShipperRules(TDM& dm, ProgramState& state, ui::MessageService& messages);

    static const QString kDeleteQuestion;
    static const QString kDeleting;
    static const QString kKeyFieldOff;
    static const QString kLogoNotReadable;

    // ---- what the screen shows ----
    // System-wide numbering (`qusysbolno` "Y"): the system counter and its box; else the shipper's.
    bool systemWideNumbering() const;
    // The logo, its label and instructions are hidden while bar codes print in its place.
    bool logoShown() const;
    // The PRO-number bar code on the bill (`CFlag06` "Y").
    bool proBarCodes() const;
    QString emergencyCaption() const;  // "24 Hour Number:" or "Emer. Contact:"
    QString hazmatBoxCaption() const;  // the options screen's hazardous-material box
    QString routeCaption() const;      // "Dft. Route:" or the captions record's route caption
    QString specInstCaption() const;   // "Dft. Special Inst:" or its caption
    QString hazRegCaption() const;     // the captions record's DOT registration caption

    // ---- Close ----
    enum class NumberProblem { None, Blank, Duplicate };
    // The current shipper's number as it stands (typed or stored): blank, or held by another
    // shipper's record.
    NumberProblem numberProblem() const;
    static QString blankNumberMessage();
    static QString duplicateNumberMessage(const QString& number);
    // A number held by another shipper is refused before anything is stored: the message (error,
    // OK), the shipper stays in edit and the form open. Otherwise posts pending edits of the
    // system, shipper and defaults records (a refused post is shown and the form stays open); a
    // blank number is then refused the same way. Otherwise runs `afterPost` (the main window's
    // display for this shipper) and returns true.
    bool close(const std::function<void()>& afterPost = {});
    // Before any post of the shipper record: a new shipper, or one whose number was changed, may
    // not take a number another shipper holds (a TableError that refuses the post).
    void checkNumberBeforePost() const;

    // The main window's delete command after the setup closes, from `CFlag03`.
    struct DeleteCommand {
        QString caption;
        bool enabled;
    };
    static DeleteCommand deleteCommand(const QString& deleteDisabled);

    // ---- Delete Shipper ----
    // Where the delete stands, for a window that shows progress (and for a test that stops there).
    enum class DeleteStage { LinesDeleted, BillsDeleted };
    // Asks (error icon, Yes/No); on Yes deletes the shipper's lines, bills and the shipper record
    // in one transaction and makes the nearest shipper current. A failure leaves all of it and
    // says so. `started` runs after the Yes (the screen's "please wait" window). Whether the
    // shipper went.
    bool deleteShipper(const std::function<void(DeleteStage)>& progress = {},
                       const std::function<void()>& started = {});
    // The same without the question (the screen asks first, then shows its alert window).
    void deleteShipperRecords(const std::function<void(DeleteStage)>& progress = {});

    // ---- Logo ----
    // The picture's bytes into the current shipper's logo, posted at once; empty bytes delete the
    // logo. A table error is shown and the stored logo stays. Whether it was stored.
    bool setLogo(const QByteArray& bytes);
    // The picture file the user chose into the logo: a file that cannot be read or holds no
    // picture is refused with kLogoNotReadable and the stored logo stays. Whether it was stored.
    bool loadLogo(const QString& path);
    // Takes the logo away. Whether that was stored.
    bool deleteLogo() { return setLogo({}); }

    // ---- Default bill-to ----
    // Copies the third party's current record into the default bill-to fields when its ID is
    // `id`; posts. Whether it copied (a table error is shown).
    bool copyThirdParty(const QString& id);
    // A typed ID (turned to upper case): found in the third parties by their ID and copied, or
    // nothing changes. Whether it copied.
    bool findAndCopyThirdParty(const QString& typed);

    // Posts a pending edit of the shipper record; a table error is shown. Whether nothing is left
    // pending.
    bool postShipper();

private:
    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
};

}  // namespace ladex
