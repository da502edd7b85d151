/*
 * Prints every bill marked for batch printing in one run and restores the main window's state
 * afterwards. The batchconfig functions take the single-print BolChanges from bolconfig and change
 * them for a batch. BatchPrint holds the data module, the program state, the reports and the
 * optional callbacks, and each run() builds a fresh Runner for that run alone. The Runner saves
 * the shipper and bill positions, collects the marked keys, then goes printAll → printBill →
 * printLabels and mark for each bill. Whatever happens, it ends with putBack, which restores those
 * positions, the shipper filter and the standing display rules.
 */
#include "ladex/printing/batchprint.h"

#include "common/codes.h"
#include "common/labelstocks.h"
#include "ladex/labels/labelinputs.h"
#include "ladex/labels/labelplan.h"
#include "ladex/labels/labelsheet.h"
#include "ladex/printing/bolprinting.h"
#include "ladex/printing/ppbol.h"
#include "ladex/printing/pronumbers.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/report/printrun.h"
#include "platform/report/report.h"
#include "platform/report/reporterror.h"
#include "platform/ui/messageservice.h"

#include <QLabel>
#include <QProgressDialog>
#include <QSpinBox>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>

namespace ladex {

namespace {

// The main window's selection of bills by shipper (the shipper number a bound value).
const QString kShipperCondition = QStringLiteral("HShipperNo = ?");
// Filter on the batch flag field; markedBills binds it to the batched status code.
const QString kMarkedCondition = QStringLiteral("HFlag01 = ?");
const QString kStockField = QString(common::field::kLabelStock);
const QString kStock4x6 = QString(common::labelstock::kBarCode4x6);
const QString kStock4x3 = QString(common::labelstock::kThermal4x3);

// Field names in these maps are matched without regard to case. A name that is absent gives an
// empty string, which isYes() then reads as not set.
QString fieldText(const QVariantMap& m, QLatin1StringView name) {
    for (auto it = m.cbegin(); it != m.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value().toString();
    return {};
}

QString text(tables::Dataset& ds, const char* name) {
    return ds.asString(QString::fromLatin1(name));
}

}  // namespace

// ---------------------------------------------------------------- configuration

namespace batchconfig {

// Starts from the single Print path's rules and takes out only the left-margin change.
BolChanges batchRules(const BolInputs& in) {
    BolChanges c = bolconfig::printRules(in);
    // The blank-form margin is not a batch rule.
    c.leftMargin.reset();
    // The carrier-number bar code is shown only when both system switches are yes.
    if (common::isYes(fieldText(in.sys, common::sysflag::kPreprintedForms)) &&
        common::isYes(fieldText(in.sys, common::sysflag::kCarrierNoBarCodes)))
        c.show({"ppDBCarrierNoBarCode"});
    return c;
}

BolChanges batchPerCopy(const BolInputs& in, int copy) {
    BolChanges c = bolconfig::perCopy(in, copy);
    // Only a ppLabel24 caption equal to one of the two bill-to texts is replaced. Any other
    // caption, or a copy with no ppLabel24 caption, keeps what perCopy gave.
    if (const ElementChange* billTo = c.find(QStringLiteral("ppLabel24")); billTo && billTo->caption) {
        const QString& caption = *billTo->caption;
        if (caption == QLatin1String(bolconfig::kBillToShipper) ||
            caption == QLatin1String(bolconfig::kBillToConsignee))
            c["ppLabel24"].caption = QString::fromLatin1(bolconfig::kBillToShipperLower);
    }
    return c;
}

BolChanges batchPrePrinted(const BolInputs& in) {
    BolChanges c = bolconfig::prePrinted(in);
    // The product ID and ppLabel6 stay as they stand; the logo never prints.
    for (const char* n : {"ppProdID", "ppProdIdHeading", "ppLabel6"}) c[QString::fromLatin1(n)].visible.reset();
    c["ppBOLLogo"].visible = false;
    const QString show = fieldText(in.ctrl, common::shipflag::kPrintedBillNo).trimmed();
    // After trimming, only the codes "2", "3" and "4" move ppBOLNoOther to 7.25 and drop the date
    // and page moves. Any other code, including an empty one, leaves the moves as prePrinted set
    // them.
    if (show == QLatin1String("2") || show == QLatin1String("3") || show == QLatin1String("4")) {
        c["ppBOLNoOther"].left = 7.25;
        c["ppDate"].left.reset();
        c["ppPage"].left.reset();
    }
    // The date format and the footer places of the single print stay as they stand.
    c["ppDate"].displayFormat.reset();
    c["ppbotCarrier"].top.reset();
    c["ppbotCarrier"].left.reset();
    c["ppRecBy"].left.reset();
    c["ppLabel41"].left.reset();
    return c;
}

}  // namespace batchconfig

// ---------------------------------------------------------------- helpers

QVector<qint64> BatchPrint::markedBills(TDM& dm) {
    // Returns an empty list when the bill dataset is closed. The filter is left on the dataset,
    // and run() clears it before it prints.
    QVector<qint64> keys;
    tables::Dataset& h = dm.dbbolh;
    if (!h.isOpen()) return keys;
    h.setFilter(kMarkedCondition, {QString(common::status::kBatched)});
    // Collects the bookmark of every filtered record in dataset order. These keys are all the run
    // uses to find each bill again later.
    for (bool more = h.first(); more && !h.eof(); more = h.next()) keys << h.bookmark();
    return keys;
}

int BatchPrint::labelsFor(double pieces) {
    // Counts the whole pieces, with a minimum of one. For 2.5, n goes 1 → 2 and stops because 3 >
    // 2.5, giving 2; 0 or a negative count gives 1; 5 gives 5.
    int n = 1;
    while (n + 1 <= pieces) ++n;
    return n;
}

QString BatchPrint::piecesText(double pieces) {
    // With 'g' and 15 significant digits, 5.0 gives "5" and 2.5 gives "2.5", with no trailing
    // zeros.
    return QString::number(pieces, 'g', 15);
}

QString BatchPrint::progressText(int n, int m) {
    return QStringLiteral("Printing bill %1 of %2").arg(n).arg(m);
}

// Only references are kept, so every object passed in must outlive this BatchPrint.
BatchPrint::BatchPrint(TDM& dm, ProgramState& state, ui::MessageService& messages, BolPrinting& printing,
                       BolReport& bol, report::Report& terms)
    : dm_(dm), state_(state), messages_(messages), printing_(printing), bol_(bol), terms_(terms) {}

// ---------------------------------------------------------------- the run

// One run: its two print runs, the label sheets, and what it must put back.
class BatchPrint::Runner {
public:
    Runner(BatchPrint& owner, QWidget* parent) : o_(owner), parent_(parent) {}

    // Returns NoBills with marked 0 when nothing is marked. Otherwise it returns Done, Cancelled
    // or Failed, along with the counts and file names.
    Result run(int copies) {
        Result result;
        tables::Dataset& h = o_.dm_.dbbolh;
        tables::Dataset& ctrl = o_.dm_.dbctrl;
        // The counters of any earlier print are reset, so PrintCancelled reflects this run alone.
        o_.state_.DetailLinesPrinted = 0;
        o_.state_.PrintCancelled = false;
        // A bookmark of 0 stands for no record saved. putBack then skips the shipper restore and
        // moves the bill dataset to its last record.
        ctrlMark_ = ctrl.isOpen() ? ctrl.bookmark() : 0;
        billMark_ = h.isOpen() ? h.bookmark() : 0;
        // The status line is cleared before the run, and is set again only when nothing is marked.
        if (o_.status_) o_.status_(QString());
        try {
            keys_ = markedBills(o_.dm_);
            result.marked = int(keys_.size());
            // This early return skips redisplay (putBack(false)), because nothing was printed and
            // the rules were not changed.
            if (keys_.isEmpty()) {
                if (o_.status_) o_.status_(QString::fromLatin1(kNoBills));
                putBack(false);
                return result;
            }
            // The bills are found by their keys; the filter is off while the run lasts.
            h.clearFilter();
            // The copy count is clamped to 1–6: 0 prints one copy and 9 prints six.
            result.outcome = printAll(std::clamp(copies, 1, 6), result);
            // Finishing the print runs completes their jobs, for example writing the file when
            // printing to a file was chosen.
            bills_.finish();
            if (labelRun_) labelRun_->finish();
        } catch (const std::exception& e) {
            result.outcome = Outcome::Failed;
            h.cancelPending();
            o_.messages_.error(message(e));
        }
        result.billFile = bills_.fileName();
        result.labelFile = labelRun_ ? labelRun_->fileName() : QString();
        // The dialog closes only after a complete plain-paper run that printed at least one bill.
        // On pre-printed forms it stays open.
        result.closeDialog = result.outcome == Outcome::Done && result.printed > 0 && !preprinted_;
        if (result.outcome == Outcome::Cancelled) o_.state_.PrintCancelled = true;
        // This runs after both normal and failed runs, so the shipper, filter and rules are
        // restored in every case that returns.
        putBack(true);
        // Labels dropped without a word would be missed on the dock: name their bills.
        result.labelsNotPrinted = labelsNotPrinted_;
        if (!labelsNotPrinted_.isEmpty())
            o_.messages_.show(ui::MessageType::Warning,
                              QString::fromLatin1(kLabelsNotPrinted).arg(labelsNotPrinted_.join(QLatin1String(", "))),
                              ui::Button::Ok);
        return result;
    }

private:
    static QString message(const std::exception& e) {
        if (const auto* r = dynamic_cast<const report::ReportError*>(&e)) return r->message();
        return QString::fromUtf8(e.what());
    }

    Outcome printAll(int copies, Result& result) {
        tables::Dataset& h = o_.dm_.dbbolh;
        const int m = int(keys_.size());
        bills_.setProgressCaption(QString::fromLatin1(kProgressCaption));
        // The test hook stands in for the printer dialog only when one was set.
        if (o_.runner_) bills_.setDialogRunner(o_.runner_);
        total_ = m;
        // Before every job of the bill run, the progress window is updated to show the current
        // bill.
        bills_.setBeforeJob([this](int) { showProgress(bills_.progressWindow()); });
        for (int n = 1; n <= m; ++n) {
            current_ = n;
            if (o_.beforeBill_) o_.beforeBill_(n, m, bills_.progressWindow());
            // This is checked before each bill, so a cancel from the label run's progress window
            // (bills_.cancel()) stops the run here, before the next bill prints.
            if (bills_.cancelled()) return Outcome::Cancelled;
            // The bill as it stands now: another workstation may have unmarked or printed it.
            if (!h.gotoBookmark(keys_[n - 1]) ||
                !common::isStatus(h.asString(common::field::kBillStatus), common::BillStatus::Batched)) {
                ++result.skipped;
                continue;
            }
            const BillOutcome b = printBill(copies, result);
            if (b == BillOutcome::Cancelled) return Outcome::Cancelled;
        }
        return Outcome::Done;
    }

    enum class BillOutcome { Printed, Cancelled };

    BillOutcome printBill(int copies, Result& result) {
        tables::Dataset& h = o_.dm_.dbbolh;
        // The bill's shipper record is positioned before the PRO load and before the inputs below
        // are read.
        useShipperOf(h.asString(QStringLiteral("HShipperNo")));
        ProNumbers(o_.dm_, o_.messages_).proloadForCurrentBill();

        // The report's standing options: the dialog for the run's first job, printing to a file allowed.
        report::Report& r = o_.bol_.report();
        const BolInputs in = o_.printing_.inputs();
        preprinted_ = common::isYes(fieldText(in.sys, common::sysflag::kPreprintedForms));
        // The bill's own shipper's display rules, then the batch rules.
        applyChanges(r, bolconfig::printsetup(in));
        applyChanges(r, batchconfig::batchRules(in));

        // Pre-printed forms get a single print with no copy loop, no terms page and no labels, and
        // the bill is marked as soon as that print is not cancelled.
        if (preprinted_) {
            applyChanges(r, batchconfig::batchPrePrinted(in));
            o_.state_.DetailLinesPrinted = 0;
            if (bills_.print(r, parent_).cancelled) return BillOutcome::Cancelled;
            mark(result);
            return BillOutcome::Printed;
        }

        int printedCopies = 0;
        for (int copy = 1; copy <= copies; ++copy) {
            applyChanges(r, batchconfig::batchPerCopy(in, copy));
            o_.state_.DetailLinesPrinted = 0;
            // A cancel stops the copy loop. The copies already printed decide what happens below.
            if (bills_.print(r, parent_).cancelled) break;
            ++printedCopies;
        }
        // When no copy printed, the bill stays marked for batch and the whole run ends as
        // Cancelled.
        if (printedCopies == 0) return BillOutcome::Cancelled;
        // A bill with a copy out counts as printed, as in the single print.
        if (printedCopies < copies) {
            mark(result);
            return BillOutcome::Cancelled;
        }
        // The count is reset before each copy, so it reflects the last copy's print. Integer
        // division needs a count of at least 2 for labels to print: 1 gives 0, 2 gives 1.
        const bool linesPrinted = o_.state_.DetailLinesPrinted / 2 > 0;
        if (common::isYes(fieldText(in.ctrl, common::shipflag::kAutoTerms))) {
            // The terms page goes through the same print run without showing its printer dialog.
            // Cancelling it still marks the bill, but ends the run.
            const bool cancelled = bills_.print(o_.terms_, withoutDialog(o_.terms_), parent_).cancelled;
            if (cancelled) {
                mark(result);
                return BillOutcome::Cancelled;
            }
        }
        // Labels depend on both detail lines having printed and the system's batch-label switch
        // being on. Their count is added to the result, and the bill is marked in either case.
        if (linesPrinted && common::isYes(fieldText(in.sys, common::sysflag::kAutoLabelsInBatch)))
            result.labels += printLabels();
        mark(result);
        return BillOutcome::Printed;
    }

    // The labels of the current bill on the 4x6 or the 4x3 stock; none on any other stock.
    int printLabels() {
        TDM& dm = o_.dm_;
        tables::Dataset& h = dm.dbbolh;
        const QString stock = dm.dbctrl.asString(kStockField).trimmed();
        if (stock != kStock4x6 && stock != kStock4x3) return 0;
        // After a cancel in the label dialog, later bills print no labels. While no label job has
        // started, each such bill's number goes to the list that is reported at the end.
        if (labelsCancelled_) {
            if (!labelRun_ || !labelRun_->started()) labelsNotPrinted_ << billNumber();
            return 0;
        }
        // Picks the destination address block for the label from the consignee fields and the
        // delivery fields of the bill.
        const QStringList to = labels::chooseToBlock(
            text(h, "HConsignedto"), {text(h, "HConsAddress1"), text(h, "HConsAddress2"), text(h, "HConsAddress3")},
            text(h, "HDeliveryAddress"), {text(h, "HDelAddress1"), text(h, "HDelAddress2"), text(h, "HDelAddress3")});
        labels::LabelInputs in = labels::readLabelInputs(dm, to);
        in.stock = stock;
        // The plan is built for one label. The loop below prints that job once for each piece.
        in.count = 1;
        // The 4x6 label of a batch never carries the PRO bar code.
        if (stock == kStock4x6) in.proBarCode = false;
        QVector<labels::LabelJob> plan = labels::planLabels(in);
        if (plan.isEmpty()) return 0;
        // Without the PRO switch the label carries no PRO number at all.
        if (!in.pro)
            for (labels::Role role : {labels::Role::ProValue, labels::Role::ProBarCode})
                plan[0].fills[0].shown.remove(role);

        labels::LabelSheet& sheet = sheetFor(stock);
        sheet.setFromAddresses(in.fromAddresses);
        // The label run is created on the first bill that prints labels, and it serves all later
        // bills, so at most one label printer dialog is shown.
        if (!labelRun_) {
            labelRun_ = std::make_unique<report::PrintRun>();
            labelRun_->setProgressCaption(QString::fromLatin1(kProgressCaption));
            if (o_.labelRunner_) labelRun_->setDialogRunner(o_.labelRunner_);
            // The labels' window stands over the bills' one and says the same.
            labelRun_->setBeforeJob([this](int) { showProgress(labelRun_->progressWindow()); });
        }
        const double pieces = h.asDouble(QStringLiteral("HTotalPcs"));
        const int count = labelsFor(pieces);
        const QString total = piecesText(pieces);
        const bool piecesShown = in.showPieces && sheet.layout().has(labels::Role::Pieces);
        int printed = 0;
        for (int n = 1; n <= count; ++n) {
            // Each label starts from a fresh copy of the planned job, so a piece caption added for
            // one label does not carry over to the next.
            labels::LabelJob job = plan.first();
            job.copies = 1;
            if (piecesShown)
                job.fills[0].shown.insert(labels::Role::Pieces, QStringLiteral("Piece %1 of %2").arg(n).arg(total));
            sheet.fill(job);
            if (labelRun_->print(sheet.report(), sheet.options(job), parent_).cancelled) {
                // Cancel in the label dialog: no labels this run; in the progress window: the
                // run stops after this bill.
                labelsCancelled_ = true;
                // When the label run has started, the cancel came from its progress window, so the
                // bill run is cancelled and stops before the next bill. Otherwise the printer
                // dialog was cancelled, and the current bill is listed for the warning.
                if (labelRun_->started())
                    bills_.cancel();
                else
                    labelsNotPrinted_ << billNumber();
                break;
            }
            ++printed;
        }
        return printed;
    }

    QString billNumber() const { return o_.dm_.dbbolh.asString(QStringLiteral("HBOLNO")).trimmed(); }

    void showProgress(QProgressDialog* window) const {
        if (!window) return;
        // For bill 3 of 10, the window reads "Printing bill 3 of 10" and sits at 2 on a range of 0
        // to 10, which counts the bills already finished.
        window->setLabelText(progressText(current_, total_));
        window->setRange(0, total_);
        window->setValue(current_ - 1);
    }

    labels::LabelSheet& sheetFor(const QString& stock) {
        // One sheet is kept per stock and reused for every bill of the run that uses that stock.
        auto it = sheets_.find(stock);
        if (it == sheets_.end())
            it = sheets_.emplace(stock, std::make_unique<labels::LabelSheet>(*labels::layoutForStock(stock))).first;
        return *it->second;
    }

    void mark(Result& result) {
        tables::Dataset& h = o_.dm_.dbbolh;
        // The hook runs before any change to the record, so a throw from it leaves the bill
        // unmarked and ends the run as Failed in run().
        if (o_.beforeMark_) o_.beforeMark_(h.asInt(QStringLiteral("HBOLNO")));
        // Pending edits are posted first, so edit() starts from a saved record. The status change
        // is then posted on its own.
        if (h.modified()) h.post();
        h.edit();
        h.setValue(QString(common::field::kBillStatus), QString(common::status::kPrinted));
        h.post();
        ++result.printed;
    }

    // The shipper record of the bill: its company block, captions and switches.
    void useShipperOf(const QString& shipperNo) {
        tables::Dataset& ctrl = o_.dm_.dbctrl;
        // Nothing moves when the current shipper already matches. When no record has that number,
        // the shipper saved at the start of the run is restored instead.
        if (!ctrl.isOpen() || ctrl.asString(QStringLiteral("Cshpno")) == shipperNo) return;
        if (!ctrl.locate({QStringLiteral("Cshpno")}, {shipperNo})) ctrl.gotoBookmark(ctrlMark_);
    }

    // The current shipper, CurrentShipperNo, the main window's filter and caption, the standing
    // display rules: as before the run. Never throws; a failure here is shown.
    void putBack(bool redisplay) noexcept {
        try {
            TDM& dm = o_.dm_;
            tables::Dataset& ctrl = dm.dbctrl;
            tables::Dataset& h = dm.dbbolh;
            // Restores the shipper record saved at the start of the run, which also restores the
            // CurrentShipperNo and the caption below.
            if (ctrl.isOpen() && ctrlMark_ != 0 && ctrl.bookmark() != ctrlMark_) ctrl.gotoBookmark(ctrlMark_);
            if (ctrl.isOpen() && !ctrl.isEmpty()) o_.state_.CurrentShipperNo = ctrl.asString(QStringLiteral("Cshpno"));
            if (h.isOpen()) {
                h.cancelPending();
                // The main window's shipper filter replaces the filter cleared during the run. The
                // saved bill is found again if that filter still shows it, and otherwise the last
                // bill is used.
                h.setFilter(kShipperCondition, {o_.state_.CurrentShipperNo});
                if (billMark_ == 0 || !h.gotoBookmark(billMark_)) h.last();
            }
            if (ctrl.isOpen() && !ctrl.isEmpty() && o_.caption_)
                o_.caption_(QString::fromLatin1(kCaptionPrefix) + ctrl.asString(QStringLiteral("CoName")));
            if (redisplay) {
                // The rules of the restored shipper are applied again, undoing the per-bill and
                // batch changes that the run left on the report.
                applyChanges(o_.bol_.report(), bolconfig::printsetup(o_.printing_.inputs()));
                if (o_.redisplay_) o_.redisplay_();
            }
        } catch (const std::exception& e) {
            o_.messages_.error(message(e));
        }
    }

    BatchPrint& o_;
    QWidget* parent_;
    // Bookmarks of the bills marked at the start, in the order markedBills found them.
    QVector<qint64> keys_;
    // Saved positions for putBack; 0 means the dataset was closed at the start.
    qint64 ctrlMark_ = 0;
    qint64 billMark_ = 0;
    // The bill being printed (from 1) and the number of marked bills, both used by showProgress.
    int current_ = 0;
    int total_ = 0;
    bool preprinted_ = false;
    bool labelsCancelled_ = false;
    QStringList labelsNotPrinted_;
    // A single print run shared by all the bills, which gives one printer dialog and one output
    // file.
    report::PrintRun bills_;
    std::unique_ptr<report::PrintRun> labelRun_;
    std::map<QString, std::unique_ptr<labels::LabelSheet>> sheets_;
};

BatchPrint::Result BatchPrint::run(int copies, QWidget* parent) {
    // Each call builds a fresh Runner, so no flag, list or label run carries over from one run to
    // the next.
    Runner runner(*this, parent);
    return runner.run(copies);
}

BatchPrint::Result BatchPrint::runIn(Tfmprintsetup& dialog) {
    // The dialog's lblprintmsg label becomes the status line only when no status callback was set.
    // An empty line hides the label.
    if (!status_) {
        status_ = [&dialog](const QString& line) {
            if (auto* label = qobject_cast<QLabel*>(dialog.control(QStringLiteral("lblprintmsg")))) {
                label->setText(line);
                label->setVisible(!line.isEmpty());
            }
        };
    }
    // The dialog's copy spin box supplies the copies, which run() clamps to 1–6, and the dialog is
    // the parent of the print dialogs.
    const Result result = run(dialog.SpinEdit1()->value(), &dialog);
    if (result.closeDialog) dialog.close();
    return result;
}

}  // namespace ladex
