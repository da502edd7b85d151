/*
 * Moves the current bill to another shipper through BillMove and keeps the shipper table and the
 * main window in step. begin records the current shipper in ProgramState. close compares the
 * shipper table's current record with that shipper and moves the bill when they differ. The header
 * is then filtered to the new shipper and shows its last bill. cancel, and any failure in close,
 * put the shipper table back on the recorded shipper. The view is optional: without one, only the
 * data changes.
 */
#include "ladex/billentry/shipperchange.h"

#include "common/codes.h"
#include "ladex/billentry/displaymodel.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <exception>

namespace ladex {

using tables::Dataset;

const QString ShipperChange::kKeyedNumbers =
    QStringLiteral("Sorry this system cannot Change the record using \nthe modifiable BOL # option enabled.");
const QString ShipperChange::kCaptionPrefix = QStringLiteral("Bill of Lading Program - Shipper: ");

namespace {}  // namespace

ShipperChange::ShipperChange(TDM& dm, ProgramState& state, ui::MessageService& messages)
    : dm_(dm), state_(state), messages_(messages), move_(dm) {}

bool ShipperChange::begin() {
    // Keyed numbering refuses the change and leaves CurrentShipperNo as it was.
    if (common::isYes(dm_.dbctrl.asString(common::shipflag::kKeyedNumbers))) {
        messages_.show(ui::MessageType::Error, kKeyedNumbers, ui::Button::Ok);
        return false;
    }
    state_.CurrentShipperNo = dm_.dbctrl.asString(QStringLiteral("Cshpno"));
    return true;
}

qint64 ShipperChange::close() {
    const QString target = dm_.dbctrl.asString(QStringLiteral("Cshpno"));
    // Picking the same shipper moves nothing and returns 0 without posting.
    if (target == state_.CurrentShipperNo) return 0;
    Dataset& h = dm_.dbbolh;
    qint64 n = 0;
    try {
        // Line edits are posted before the header, so the move works on both as typed.
        dm_.dbbold.postPending();
        h.postPending();
        if (!h.isOpen() || h.bookmark() == 0 || h.isNull(QStringLiteral("HBOLNO"))) {
            // No bill to move: the main window keeps its shipper.
            restoreShipper();
            return 0;
        }
        // The mover returns the bill's new number, and the window follows the bill only when that
        // number is positive.
        n = move_.move(h.asInt(QStringLiteral("HBOLNO")), h.asString(QStringLiteral("HShipperNo")));
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        // A failure while restoring is also shown rather than leaving close, which then returns 0.
        try {
            restoreShipper();
        } catch (const std::exception& again) {
            messages_.show(ui::MessageType::Error, QString::fromUtf8(again.what()), ui::Button::Ok);
        }
        return 0;
    }
    if (n > 0) followMovedBill(target, dm_.dbctrl.asString(QStringLiteral("coname")));
    return n;
}

void ShipperChange::cancel() {
    try {
        restoreShipper();
    } catch (const std::exception& e) {
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
}

void ShipperChange::restoreShipper() {
    Dataset& c = dm_.dbctrl;
    // A closed table, or no recorded shipper, leaves nothing to restore to.
    if (!c.isOpen() || state_.CurrentShipperNo.isEmpty()) return;
    if (c.asString(QStringLiteral("Cshpno")) != state_.CurrentShipperNo)
        c.locate({QStringLiteral("Cshpno")}, {state_.CurrentShipperNo});
}

void ShipperChange::followMovedBill(const QString& shipperNo, const QString& coName) {
    if (view_) view_->setShipperCaption(kCaptionPrefix + coName);
    state_.CurrentShipperNo = shipperNo;
    Dataset& h = dm_.dbbolh;
    // The shipper number is a bound value of the filter, never part of its text.
    if (h.isOpen()) h.setFilter(DisplayModel::kShipperFilterCondition, {shipperNo});
    if (view_) view_->prcSetDisplay();
    if (!h.isOpen()) return;
    // The window shows the new shipper's last bill under the filter; the date field takes the
    // focus only when that bill is neither printed nor batched.
    h.last();
    if (h.bookmark() == 0 || h.isNull(QStringLiteral("HBOLNO"))) return;
    const QString status = h.asString(common::field::kBillStatus);
    if (!common::isStatus(status, common::BillStatus::Printed) &&
        !common::isStatus(status, common::BillStatus::Batched) && view_)
        view_->focusDate();
}

}  // namespace ladex
