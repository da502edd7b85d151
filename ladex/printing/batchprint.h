// Batch Print: every bill marked for batch printing, whatever its shipper, printed in one run. The
// keys of the marked bills are taken when the run starts (in the order of the bill index); each
// bill is then found by its key and printed with its own shipper's record (company block, copy
// captions, terms switch, label stock and label switches), skipped when it is no longer marked
// (unmarked, or printed by another workstation meanwhile). On plain paper each bill prints its
// copies, the terms page when its shipper asks for it, and, when the system switch says so, one
// shipping label per piece on the 4x6 or 4x3 stock; on pre-printed forms one print per bill. Each
// printed bill is marked printed at once. All bills share one print run (one printer dialog, one
// file when a file was chosen); the labels share a second one (at most one label dialog).
//
// Whatever way the run ends (done, cancelled, a printer or table failure), the shipper record,
// CurrentShipperNo, the main window's caption and its shipper filter are put back.
#pragma once

#include "ladex/printing/bolconfig.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class QPrintDialog;
class QProgressDialog;
class QWidget;

namespace report {
class Report;
}
namespace ui {
class MessageService;
}

namespace ladex {

class BolPrinting;
class BolReport;
class TDM;
class Tfmprintsetup;
struct ProgramState;

namespace batchconfig {
// The per-bill configuration of a batch on plain paper: the Print path's rules without the
// blank-form margin; the carrier-number bar code also on pre-printed forms.
BolChanges batchRules(const BolInputs& in);
// The rules before each copy: as Print, with the bill-to caption for every non third-party bill
// "SEND FREIGHT BILL TO: (if different than shipper above)".
BolChanges batchPerCopy(const BolInputs& in, int copy);
// The pre-printed configuration of a batch: as Print's, but the blind shipment keeps the product
// ID, `ppLabel6` stays, the logo is always hidden, and the other printed number sits at 7.25 with
// the date and page where they stand.
BolChanges batchPrePrinted(const BolInputs& in);
}  // namespace batchconfig

class BatchPrint {
public:
    static constexpr char kNoBills[] = "No Bills selected for batch print";
    static constexpr char kProgressCaption[] = "Batch Print";
    static constexpr char kCaptionPrefix[] = "Bill of Lading Program - Shipper: ";
    // After a run whose label printer dialog was cancelled; %1: the bills' numbers.
    static constexpr char kLabelsNotPrinted[] =
        "The shipping labels of this batch were not printed: the label printer dialog was cancelled.\n\n"
        "Print them from these bills (F9 - Print labels): %1";

    BatchPrint(TDM& dm, ProgramState& state, ui::MessageService& messages, BolPrinting& printing, BolReport& bol,
               report::Report& terms);

    // The main window: its caption, and its display of the current shipper's bills after the run.
    void setCaption(std::function<void(const QString&)> caption) { caption_ = std::move(caption); }
    void setRedisplay(std::function<void()> redisplay) { redisplay_ = std::move(redisplay); }
    // The status line: "" hides it.
    void setStatusLine(std::function<void(const QString&)> show) { status_ = std::move(show); }

    // ---- services (tests replace them) ----
    // Answer the bills' printer dialog and the labels' printer dialog instead of the user.
    void setDialogRunner(std::function<bool(QPrintDialog&)> runner) { runner_ = std::move(runner); }
    void setLabelDialogRunner(std::function<bool(QPrintDialog&)> runner) { labelRunner_ = std::move(runner); }
    // Called before bill n of m is printed, once the progress window names it (the window is
    // shown from the second job of the run on).
    void setBeforeBill(std::function<void(int n, int m, QProgressDialog* progress)> handler) {
        beforeBill_ = std::move(handler);
    }
    // Called just before a printed bill is marked; a throw there is a table failure.
    void setBeforeMark(std::function<void(qint64 bolNo)> handler) { beforeMark_ = std::move(handler); }

    enum class Outcome { NoBills, Done, Cancelled, Failed };
    struct Result {
        Outcome outcome = Outcome::NoBills;
        int marked = 0;                // bills marked when the run started
        int printed = 0;               // bills printed and marked "P"
        int skipped = 0;               // bills no longer marked when their turn came
        int labels = 0;                // labels printed
        QStringList labelsNotPrinted;  // bills printed whose labels were dropped (bill numbers)
        bool closeDialog = false;      // the print dialog closes (plain paper, something printed)
        QString billFile;              // the file the bills went to, when a file was chosen
        QString labelFile;             // ... the labels
    };
    // The run; `copies` is the dialog's copies value (1 to 6), for every bill.
    Result run(int copies, QWidget* parent = nullptr);
    // The run from the print dialog: its copies value, its status line (unless one was set); the
    // dialog closes when the run says so.
    Result runIn(Tfmprintsetup& dialog);

    // The marked bills' record identities in the order of the bill index.
    static QVector<qint64> markedBills(TDM& dm);
    // The number of labels for a bill of t pieces: n = 1, 2, ... while n <= t, at least one.
    static int labelsFor(double pieces);
    // t in its shortest decimal form ("5", "2.5").
    static QString piecesText(double pieces);
    // The caption of the progress window for bill n of m.
    static QString progressText(int n, int m);

private:
    class Runner;

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    BolPrinting& printing_;
    BolReport& bol_;
    report::Report& terms_;
    std::function<void(const QString&)> caption_;
    std::function<void()> redisplay_;
    std::function<void(const QString&)> status_;
    std::function<bool(QPrintDialog&)> runner_;
    std::function<bool(QPrintDialog&)> labelRunner_;
    std::function<void(int, int, QProgressDialog*)> beforeBill_;
    std::function<void(qint64)> beforeMark_;
};

}  // namespace ladex
