// The rules of a maintenance screen apart from its window: new record, delete with its question,
// the post of a pending edit when the screen closes, and what single screens add (the special-
// instruction code of a consignee, the check-digit test and Remove All of the carriers, the
// whole-number PRO fields, the web address). Messages go through the message service.
#pragma once

#include "ladex/masterdata/screendescription.h"

#include <QHash>
#include <QString>
#include <QUrl>
#include <optional>

namespace tables {
class Dataset;
}  // namespace tables
namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

class MasterRules {
public:
    MasterRules(const MasterScreenDecl& screen, TDM& dm, ui::MessageService& messages);

    const MasterScreenDecl& screen() const { return screen_; }
    tables::Dataset& dataset() const { return *dataset_; }

    static QString deleteQuestion() { return QStringLiteral("Are you sure you want to delete this record?"); }

    // ---- common ----
    // A new empty record (third parties: at the current position). False when refused (shown).
    bool newRecord();
    // "Are you sure ...?" (warning, Yes and Cancel): true on Yes.
    bool confirmDelete();
    // Asks, then deletes the current record and refreshes. False when not deleted.
    bool deleteRecord();
    // The same question and delete over any dataset, for screens that keep a table of their own
    // (the users): an error is shown and the record stays. False when not deleted.
    static bool confirmDelete(ui::MessageService& messages);
    static bool deleteRecord(tables::Dataset& dataset, ui::MessageService& messages);
    // Posts a pending edit. False when the post failed (the error is shown, the record stays in edit).
    bool postPending();
    // Abandons a record being added or changed: the new record goes, a changed one shows what is
    // stored. False when nothing was pending.
    bool cancelPending();
    // Runs a step; an error is shown and the step reports false. A post refused by a unique index
    // is told in the screen's words (duplicateMessage).
    bool run(const std::function<void()>& step);
    // Throws when the record about to be posted repeats the key of a unique index of another
    // stored record (KeyViolation, with duplicateMessage), and when a whole-number field holds a
    // text that is no number (see typedWholeNumber). The post is then refused and the record stays
    // in edit.
    void checkBeforePost() const;
    // What the user is told of a record that repeats a stored record's unique key: the fields by
    // their captions on this screen, with the values, and the way out; empty when the record
    // repeats no stored key.
    QString duplicateMessage() const;
    // The words of that message: each field by its caption with its value ("Name "ROADWAY ONE"
    // already exists."; a list's one field that has no caption of its own: ""DOCK 7" is already
    // in this list."), then the way out of a new record or of a change.
    static QString repeatedKeyMessage(const QStringList& captions, const QStringList& values, bool adding);

    // ---- consignees ----
    // The special-instruction field was left with this text: an exact code becomes the code's
    // description in the consignee, which is posted. True when it was replaced.
    bool specialInstructionExit(const QString& text);

    // ---- carriers ----
    static QString bothChecksMessage() {
        return QStringLiteral("Cannot have both Mod check fields checked.  Please fix.");
    }
    // The Close button's test: false (and the message shown) when both check-digit boxes are ticked.
    bool closeButtonAllowed();
    static QString removeAllQuestion() { return QStringLiteral("Are you sure you want to erase all the Carriers?"); }
    // Asks, then empties CARR under exclusive use; every cursor of the data module on CARR is
    // closed first and opened again shared in every case. True when the carriers were removed.
    bool removeAllCarriers();

    // A typed whole number (at most 64 bits, every digit kept); nullopt when it is not one. An
    // empty text is NULL.
    static std::optional<QVariant> wholeNumber(const QString& text);
    // What a whole-number field's text says: the exact value is written, or the text is kept as
    // pending and refused at the next post.
    bool typedWholeNumber(const QString& field, const QString& label, const QString& text);
    // Forgets pending texts (another record is shown).
    void clearPendingNumbers() { pendingNumbers_.clear(); }

    // The address the web field opens: http and https (no scheme: http); nullopt and the reason
    // for anything else.
    static std::optional<QUrl> webAddress(const QString& text, QString* reason);

private:
    // The caption of the screen's control on a field of its dataset, without its colon.
    QString captionOf(const QString& field) const;

    const MasterScreenDecl& screen_;
    TDM& dm_;
    ui::MessageService& messages_;
    tables::Dataset* dataset_;
    struct Pending {
        QString label;
        QString text;
    };
    QHash<QString, Pending> pendingNumbers_;  // field -> the text typed
};

}  // namespace ladex
