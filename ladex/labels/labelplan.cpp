/*
 * Turns the run's inputs into the print jobs for the stock's layout. planLabels looks the layout
 * up and hands it to a Planner, which clamps the label count once and builds jobs by the layout's
 * fill mode: running sheets filled piece by piece, one multi-copy full sheet plus a remainder
 * sheet, or one label per page. For every slot it fills, label() picks the roles and texts by the
 * stock code. A role reaches a fill only when the layout has an element for it, so the sheet never
 * meets a role it cannot show.
 */
#include "ladex/labels/labelplan.h"

#include "common/labelstocks.h"

#include <algorithm>

namespace ladex::labels {

namespace {

namespace ls = common::labelstock;

const QString kOrderHeading = QStringLiteral("Order #:");
const QString kProHeading = QStringLiteral("PRO #:");

// An index past the end gives an empty string, so a short address list leaves its later lines
// empty, and putText then drops them.
QString line(const QStringList& lines, int i) {
    return i < lines.size() ? lines[i] : QString();
}

class Planner {
public:
    // n_ is clamped here once, so every piece text uses the same total; a count of 150 plans 99
    // labels.
    Planner(const LabelInputs& in, const LabelLayout& layout) : in_(in), l_(layout), n_(labelCount(in.count)) {}

    QVector<LabelJob> plan() {
        QVector<LabelJob> jobs;
        const int perSheet = l_.slotCount();
        switch (l_.fill) {
            // Each sheet takes pieces in fill order until n_ is used up; the last sheet leaves its
            // later slots blank. With 4 slots and n_ = 6 there are two jobs: pieces 1 to 4, then
            // pieces 5 and 6 in the first two slots of the fill order.
            case LabelFill::RunningSheets: {
                int piece = 1;
                while (piece <= n_) {
                    LabelJob job = emptyJob(1);
                    for (int slot : l_.slotsInFillOrder())
                        if (piece <= n_) job.fills[slot] = label(piece++);
                    jobs << job;
                }
                break;
            }
            // Every label here is label(1), so any piece text reads "Piece 1 of n". With 6 slots
            // and n_ = 15: whole = 2 gives one full sheet printed as 2 copies, and rest = 3 gives
            // one sheet with the first three fill-order slots filled.
            case LabelFill::CopiesPlusRest: {
                const int whole = n_ / perSheet;
                const int rest = n_ - whole * perSheet;
                if (whole >= 1) {
                    LabelJob job = emptyJob(whole);
                    for (SlotFill& s : job.fills) s = label(1);
                    jobs << job;
                }
                if (rest >= 1) {
                    LabelJob job = emptyJob(1);
                    const QVector<int> order = l_.slotsInFillOrder();
                    for (int i = 0; i < rest; ++i) job.fills[order[i]] = label(1);
                    jobs << job;
                }
                break;
            }
            // Only slot 0 is filled; any other slot of the layout stays blank.
            case LabelFill::OnePerPage:
                for (int piece = 1; piece <= n_; ++piece) {
                    LabelJob job = emptyJob(1);
                    job.fills[0] = label(piece);
                    jobs << job;
                }
                break;
        }
        return jobs;
    }

private:
    // One default fill per slot, so fills can be indexed by slot number; a default fill is blank.
    LabelJob emptyJob(int copies) const {
        LabelJob job;
        job.copies = copies;
        job.fills.resize(l_.slotCount());
        return job;
    }

    // The Separator is put with an empty text: it shows, but carries nothing.
    void put(SlotFill& s, Role role, const QString& text) const {
        if (l_.has(role)) s.shown.insert(role, text);
    }
    // A text that prints only when it has something to print.
    void putText(SlotFill& s, Role role, const QString& text) const {
        if (!text.isEmpty()) put(s, role, text);
    }

    QString pieceText(int piece) const { return QStringLiteral("Piece %1 of %2").arg(piece).arg(n_); }
    // ourOrder picks our number; otherwise the customer's is used.
    QString orderNumber() const { return in_.ourOrder ? in_.ourOrderNo : in_.custOrderNo; }

    // The headings and the separator are put whatever the lines hold; hiding the From block when
    // it is switched off is left to the sheet at print time.
    void fromAndTo(SlotFill& s) const {
        put(s, Role::FromHeading, QStringLiteral("From:"));
        for (int i = 0; i < 4; ++i) putText(s, kFromLines[i], line(in_.from, i));
        put(s, Role::Separator, QString());
        put(s, Role::ToHeading, QStringLiteral("To:"));
        for (int i = 0; i < 4; ++i) putText(s, kToLines[i], line(in_.to, i));
    }

    void carrier(SlotFill& s) const {
        if (!in_.showCarrier) return;
        put(s, Role::CarrierHeading, QStringLiteral("Carrier:"));
        putText(s, Role::CarrierName, in_.carrierName);
    }

    // The stock picks the branch. The custom sheet returns with only the BOL and PRO rows. The 3x5
    // dot-matrix label stops after the piece text. The 4x6, 4x3 and 5165 labels take order and PRO
    // rows. Every other stock gets one shared order row.
    SlotFill label(int piece) const {
        SlotFill s;
        fromAndTo(s);
        const QString& stock = l_.stock;
        if (stock == ls::kCustom5163) {
            // The custom sheet: the bill number and the PRO bar code, whatever the switches.
            put(s, Role::BolHeading, QStringLiteral("BOL:"));
            putText(s, Role::BolValue, in_.bolNo);
            put(s, Role::ProHeading, QStringLiteral("PRO:"));
            putText(s, Role::ProBarCode, in_.proNo);
            return s;
        }
        // The 5165 sheet is left out here because oneLabelSheetCounts writes its piece and skid
        // texts.
        if (l_.has(Role::Pieces) && in_.showPieces && stock != ls::kLaser5165)
            putText(s, Role::Pieces, pieceText(piece));
        if (stock == ls::kDotMatrix3x5) return s;

        if (stock == ls::kBarCode4x6 || stock == ls::kThermal4x3 || stock == ls::kLaser5165) {
            QString heading = kOrderHeading;
            if (stock == ls::kThermal4x3) {
                heading = in_.ourOrder ? in_.ourOrderCaption : in_.custOrderCaption;
                // The order rows stand above the carrier's row, and move down into it when no
                // carrier prints, the number clear of the PRO heading below.
                if (!in_.showCarrier) {
                    // These tops are measured from the label's top; the sheet adds the slot's dy
                    // when it applies them.
                    s.tops.insert(Role::OrderHeading, kFourByThreeOrderHeadingNoCarrier);
                    s.tops.insert(Role::OrderValue, kFourByThreeOrderValueNoCarrier);
                }
            }
            putText(s, Role::OrderHeading, heading);
            putText(s, Role::OrderValue, orderNumber());
            // On 5165 the PRO heading and text appear only with pro, and the bar code is added
            // beside the text rather than replacing it.
            if (stock == ls::kLaser5165) {
                oneLabelSheetCounts(s, piece);
                if (in_.pro) {
                    put(s, Role::ProHeading, QStringLiteral("Pro#:"));
                    putText(s, Role::ProValue, in_.proNo);
                    if (in_.proBarCode) putText(s, Role::ProBarCode, in_.proNo);
                }
            } else {
                // With pro and proBarCode both on, the number prints as a bar code; in every other
                // case it goes to ProValue whenever it is not empty.
                if (in_.pro) put(s, Role::ProHeading, QStringLiteral("PRO#:"));
                if (in_.pro && in_.proBarCode)
                    putText(s, Role::ProBarCode, in_.proNo);
                else
                    putText(s, Role::ProValue, in_.proNo);
            }
            carrier(s);
            return s;
        }

        // The sheets "L", "2", "6" and "0": one order row, the PRO number taking its place.
        QString heading = stock == ls::kLaser5163 ? QStringLiteral("Order#:") : kOrderHeading;
        QString value = orderNumber();
        if (in_.pro) {
            heading = kProHeading;
            value = in_.proNo;
        }
        put(s, Role::OrderHeading, heading);
        if (in_.pro && in_.proBarCode && l_.has(Role::ProBarCode))
            putText(s, Role::ProBarCode, in_.proNo);
        else
            putText(s, Role::OrderValue, value);
        carrier(s);
        return s;
    }

    // Without skid counts only the piece text is written. With skid counts and piece texts on, the
    // form's carton and skid values print, each skipped when zero. With skid counts but no piece
    // texts, the skid text counts pieces instead: piece 2 of 5 gives "SKID: 2 of 5".
    void oneLabelSheetCounts(SlotFill& s, int piece) const {
        if (!in_.skidCounts) {
            if (in_.showPieces) putText(s, Role::Pieces, pieceText(piece));
            return;
        }
        if (in_.showPieces) {
            if (in_.cartons != 0) putText(s, Role::Pieces, QStringLiteral("TOTAL CTNS: %1").arg(in_.cartons));
            if (in_.skidA != 0) putText(s, Role::Skids, QStringLiteral("SKID: %1 of %2").arg(in_.skidA).arg(in_.skidB));
        } else {
            putText(s, Role::Skids, QStringLiteral("SKID: %1 of %2").arg(piece).arg(n_));
        }
    }

    const LabelInputs& in_;
    const LabelLayout& l_;
    int n_;
};

}  // namespace

// A non-empty deliver-to name picks that address. The result always has four entries, the name and
// then three address lines, with any missing line left empty.
QStringList chooseToBlock(const QString& consigneeName, const QStringList& consigneeAddress,
                          const QString& deliverToName, const QStringList& deliverToAddress) {
    const bool deliverTo = !deliverToName.isEmpty();
    const QStringList& address = deliverTo ? deliverToAddress : consigneeAddress;
    return {deliverTo ? deliverToName : consigneeName, line(address, 0), line(address, 1), line(address, 2)};
}

// Only slots that show a role count; a slot holding only top overrides counts as blank.
int LabelJob::filledSlots() const {
    return int(std::count_if(fills.begin(), fills.end(), [](const SlotFill& s) { return !s.blank(); }));
}

// For example, 0 gives 1 and 120 gives 99.
int labelCount(int n) {
    return std::clamp(n, 1, 99);
}

// A stock with no layout gives an empty plan.
QVector<LabelJob> planLabels(const LabelInputs& in) {
    const LabelLayout* layout = layoutForStock(in.stock);
    if (!layout) return {};
    return Planner(in, *layout).plan();
}

}  // namespace ladex::labels
