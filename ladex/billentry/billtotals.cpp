/*
 * Works out the three line totals of the current bill from BOLD and writes them into the header.
 * runSum() binds the header's HBOLNO and HShipperNo to one of the data module's queries and closes
 * that query again. sums() gathers the three sums. prcupdatefooter() turns them into footer texts
 * and writes them into the header when the header and line states allow it. calctotals() writes
 * them unconditionally before output.
 */
#include "ladex/billentry/billtotals.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/query.h"
#include "platform/tables/tableerror.h"

#include <cmath>

namespace ladex {

using tables::Dataset;

const QString BillTotals::kSumQuerySql = QStringLiteral(
    "select sum(\"Dqty\") from bold\nwhere bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo\n"
    "and (bold.\"DUM\"<>:xplt COLLATE NOCASE or bold.\"DUM\"='' or bold.\"DUM\" IS NULL)");
const QString BillTotals::kSumQuery2Sql = QStringLiteral(
    "select sum(\"Dqty2\") from bold\nwhere bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo\n"
    "and (bold.\"DUM2\"<>:xplt COLLATE NOCASE or bold.\"DUM2\"='' or bold.\"DUM2\" IS NULL)");
const QString BillTotals::kSumWeightSql = QStringLiteral(
    "select sum(\"Dweight\") from bold\nwhere bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo");

namespace {

// The value a header total receives for a sum: 0 for a sum over no lines.
double orZero(const QVariant& sum) {
    // A null sum, which comes from no lines, becomes 0 for the header.
    return sum.isNull() ? 0.0 : sum.toDouble();
}

QString footerText(const QVariant& sum) {
    // A null sum gives an empty footer text; otherwise up to 15 significant digits, so 1234.5
    // shows as "1234.5".
    return sum.isNull() ? QString() : QString::number(sum.toDouble(), 'g', 15);
}

bool holds(const Dataset& header, const char* field, double value) {
    if (header.isNull(field)) return false;
    const double held = header.asDouble(field);
    // Relative tolerance with a floor of 1: for 100 a held 100.00000005 counts as equal
    // (difference 5e-8 is within 1e-7), so no needless post.
    return std::fabs(held - value) <= 1e-9 * std::max(1.0, std::fabs(value));
}

}  // namespace

BillTotals::BillTotals(TDM& dm) : dm_(dm) {}

QString BillTotals::xplt() const {
    // A closed sys table, or the flag off, gives an empty unit. With an empty unit the condition
    // "<> ''" or "= ''" is true for every non-null unit, so every line counts.
    return dm_.dbsys.isOpen() && dm_.dbsys.asBool(common::sysflag::kPalletsOutOfPieces) ? QStringLiteral("PLT")
                                                                                        : QString();
}

bool BillTotals::hasCurrentBill() const {
    const Dataset& h = dm_.dbbolh;
    // A header being inserted counts even without a bookmark; a browsed dataset with bookmark 0
    // has no record.
    return h.isOpen() && (h.state() == Dataset::State::Insert || h.bookmark() != 0);
}

QVariant BillTotals::runSum(tables::Query& query, const QString& sql, bool withUnit) {
    // The query texts of the data module compare units as SQLite does by default (letter case
    // counts); the totals need "plt" to count as "PLT".
    if (query.sql() != sql) query.setSql(sql);
    // Closing before binding lets a query that is still open take the new parameters.
    query.close();
    query.setParam("DBolNo", dm_.dbbolh.asInt("HBOLNO"));
    query.setParam("DShipperNo", dm_.dbbolh.asString("HShipperNo"));
    if (withUnit) query.setParam("xplt", xplt());
    query.open();
    const QVariant sum = query.first() ? query.value(0) : QVariant();
    // Closed at once, so no table stays held by the query between updates.
    query.close();
    return sum;
}

BillSums BillTotals::sums() {
    // Without a current bill all three sums stay null.
    if (!hasCurrentBill()) return {};
    BillSums s;
    s.pieces = runSum(dm_.SumQuery, kSumQuerySql, true);
    s.quantity2 = runSum(dm_.SumQuery2, kSumQuery2Sql, true);
    s.weight = runSum(dm_.QrySumWeight, kSumWeightSql, false);
    return s;
}

FooterValues BillTotals::prcupdatefooter(bool writeHeader) {
    // Without a current bill the footer shows "0", unlike the empty text for a bill that has no
    // lines.
    FooterValues footer{QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")};
    if (!hasCurrentBill()) return footer;
    const BillSums s = sums();
    footer.DQty = footerText(s.pieces);
    footer.DQty2 = footerText(s.quantity2);
    footer.DWeight = footerText(s.weight);

    Dataset& h = dm_.dbbolh;
    // A header numbered 0 gets its footer but no write.
    if (!writeHeader || h.asInt("HBOLNO") == 0) return footer;
    using S = Dataset::State;
    const S hs = h.state();
    // Lines that are not open count as browsing.
    const S ds = dm_.dbbold.isOpen() ? dm_.dbbold.state() : S::Browse;
    const bool linesEditing = ds == S::Edit;
    const bool allowed =
        (hs == S::Browse && (ds == S::Browse || linesEditing)) || ((hs == S::Insert || hs == S::Edit) && linesEditing);
    if (!allowed) return footer;
    // Moving between bills leaves a printed bill as it was printed.
    if (ds == S::Browse && common::isStatus(h.asString(common::field::kBillStatus), common::BillStatus::Printed))
        return footer;

    const double pcs = orZero(s.pieces), qty2 = orZero(s.quantity2), weight = orZero(s.weight);
    if (holds(h, "HTotalPcs", pcs) && holds(h, "HTotalCharges", qty2) && holds(h, "HTotalWeight", weight))
        return footer;
    // Only a browsed header is put into edit. A lock held elsewhere skips the write silently, and
    // any other table error propagates.
    if (hs == S::Browse) {
        try {
            h.edit();
        } catch (const tables::TableError& e) {
            if (e.kind() != tables::TableError::Kind::RecordLocked) throw;
            return footer;
        }
    }
    h.setValue("HTotalPcs", pcs);
    h.setValue("HTotalCharges", qty2);
    h.setValue("HTotalWeight", weight);
    h.post();
    return footer;
}

void BillTotals::calctotals() {
    if (!hasCurrentBill()) return;
    const BillSums s = sums();
    Dataset& h = dm_.dbbolh;
    if (h.state() == Dataset::State::Browse) h.edit();
    // Unlike the other two totals, an empty weight sum stays null rather than 0.
    h.setValue("HTotalWeight", s.weight.isNull() ? QVariant() : QVariant(s.weight.toDouble()));
    h.setValue("HTotalPcs", roundHalfEven(orZero(s.pieces)));
    h.setValue("HTotalCharges", orZero(s.quantity2));
    h.post();
}

double BillTotals::roundHalfEven(double value) {
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1.0;
    // Exact halves go to the even floor or ceiling: 2.5 gives 2, 3.5 gives 4, and -2.5 gives -2,
    // because fmod(-3, 2) is -1.
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

}  // namespace ladex
