// The commands on the current bill as a whole, apart from the main window: New (procNEWBOLrec),
// the keyed number of the "Enter BOL #" form, Copy/New, Delete, Batch, Change/Reset BOL Status
// and the choice of the status lock (checkbolstatus). Every number comes from BillNumbering; a
// bill's header, its lines and the counter that numbers it are written in one transaction.
#pragma once

#include "ladex/billentry/billnumbering.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace tables {
class Dataset;
}
namespace ui {
class MessageService;
}

namespace ladex {

class TDM;
struct ProgramState;
class BillStatusView;

// What the bill commands drive on the main window.
class BillEntryView {
public:
    virtual ~BillEntryView() = default;
    virtual void focusDate() = 0;       // eDate
    virtual void showBolNoForm() = 0;   // fmeBOLNo, modeless
    virtual void showBillNumber() = 0;  // the main window's number display
};

class BillCommands {
public:
    BillCommands(TDM& dm, ProgramState& state, ui::MessageService& messages);

    void setView(BillEntryView* view) { view_ = view; }
    void setStatusView(BillStatusView* view) { statusView_ = view; }
    // Today's date; the system clock unless replaced.
    void setClock(std::function<QDate()> today) { today_ = std::move(today); }
    // prcvaldbolentry (sets EntryInvalid and shows its own message) and calctotals; until they
    // are set, a bill is valid and its totals are left as they are.
    void setValidation(std::function<void()> prcvaldbolentry) { validate_ = std::move(prcvaldbolentry); }
    void setTotals(std::function<void()> calctotals) { totals_ = std::move(calctotals); }

    BillNumbering& numbering() { return numbering_; }

    // New (procNEWBOLrec). Creates the bill with an automatic number, or shows the "Enter BOL #"
    // form when numbers are keyed; returns the new number, 0 when none was created.
    qint64 procNEWBOLrec();

    // OK of the "Enter BOL #" form: checks the keyed text, shows the message of a refusal (the
    // main window then shows the existing bill of a duplicate) or creates the bill. Returns the
    // new number (the form closes), 0 when refused (the form stays open).
    qint64 enterKeyedNumber(const QString& text);

    // Copy/New: a new bill from the current one with its lines. Returns the new number, 0 when
    // refused.
    qint64 copyNew();

    // Delete of the current bill with its lines, after the user's confirmation. Returns whether
    // the bill was deleted.
    bool deleteBill();

    // Batch: marks the current bill for batch printing. Returns whether it was marked.
    bool batch();

    // Change/Reset BOL Status: a printed or batch-marked bill goes back to "A".
    void statusReset();

    // Enables or disables the bill's controls by its status.
    void checkbolstatus();

    // ---- rules as data ----
    // The status a bill gets from the status reset ("P" and "B" to "A"; others keep theirs).
    static QString statusAfterReset(const QString& status);
    // Whether checkbolstatus locks a bill of this status.
    static bool statusLocks(const QString& status);
    // The 40 controls of the main window that the status lock disables, in order.
    static const QStringList& lockedControls();
    // Entry controls that stay enabled on a locked bill.
    static const QStringList& controlsLeftEnabled();

    static const QString kCopyWithKeyedNumbers;
    static const QString kNothingToDelete;
    static const QString kConfirmDelete;

private:
    QDate today() const { return today_ ? today_() : QDate::currentDate(); }
    void postPendingEdits();
    // Inserts the new header (the data module's defaults run) with number, shipper, date and
    // the shipper's defaults; `keyed` applies the bill-to party whatever the terms.
    void insertHeader(qint64 number, bool keyed);
    // The datasets a bill's unit of work writes through; a failed unit puts them back to browsing.
    QList<tables::Dataset*> billDatasets();
    void refreshCounters();

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    BillNumbering numbering_;
    BillEntryView* view_ = nullptr;
    BillStatusView* statusView_ = nullptr;
    std::function<QDate()> today_;
    std::function<void()> validate_;
    std::function<void()> totals_;
};

}  // namespace ladex
