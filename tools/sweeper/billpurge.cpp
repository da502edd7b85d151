/*
 * Moves bills of lading between the live bill tables and their archive tables, or deletes them, in
 * batches inside one transaction. open connects to a folder, opens the four tables exclusively,
 * and adds a missing field to an older archive layout; purges and restores require all four to be
 * open. A purge counts its bills once, then repeats its steps over the next batch of bills in
 * date, number and shipper order: lines are archived, then headers, then lines are deleted before
 * headers, until the count is reached or a pass deletes nothing. restore brings back archived
 * bills whose number and shipper are free and unique, excluding the others through a temporary
 * held table. table and pack reach the four tables by name.
 */
#include "billpurge.h"

#include "common/tablelayouts.h"
#include "platform/tables/query.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/transaction.h"

#include <QVariant>
#include <algorithm>

namespace sweeper {

namespace {

const QString kBolh = QStringLiteral("BOLH");
const QString kBold = QStringLiteral("BOLD");
const QString kPrgh = QStringLiteral("PRGH");
const QString kPrgd = QStringLiteral("PRGD");

// The fields of a bill layout as a column list, in physical order; the line number left out of
// the lines, since every table numbers its lines itself.
QString columns(const QString& table) {
    QStringList names;
    for (const tables::FieldDef& f : common::tableLayout(table).fields)
        if (f.type != tables::FieldType::AutoInc) names << QLatin1Char('"') + f.name + QLatin1Char('"');
    return names.join(QLatin1Char(','));
}

// Built on first use and kept for the rest of the run.
const QString& headerColumns() {
    static const QString c = columns(kBolh);
    return c;
}
const QString& lineColumns() {
    static const QString c = columns(kBold);
    return c;
}

// The bills of a command in the order they are taken: date, number, shipper.
const QString kInRange = QStringLiteral("HDate >= :DateFrom AND HDate <= :DateTo");
// Bills with a null or empty date. purgeUndated only deletes these, it never archives them.
const QString kUndated = QStringLiteral("(HDate IS NULL OR HDate = '')");
const QString kBillOrder = QStringLiteral(" ORDER BY HDate, HBOLNO, HShipperNo");

// The next batch of bills of a condition, and the lines of those bills.
QString batchBills(const QString& condition) {
    // The ORDER and LIMIT take the first Batch bills still left. Because each pass deletes those
    // bills, the next pass takes the ones that follow.
    return QStringLiteral("SELECT rowid FROM bolh WHERE ") + condition + kBillOrder + QStringLiteral(" LIMIT :Batch");
}
QString batchLines(const QString& condition) {
    // The same batch of bills as batchBills, joined to their lines by number and shipper, so a
    // bill with 3 lines gives 3 rowids. It needs the headers to still exist, which is why lines
    // are handled before bills.
    return QStringLiteral("SELECT bold.rowid FROM (SELECT HBOLNO, HShipperNo FROM bolh WHERE ") + condition +
           kBillOrder +
           QStringLiteral(" LIMIT :Batch) AS b JOIN bold ON bold.DBolNo = b.HBOLNO AND bold.DShipperNo = b.HShipperNo");
}

// The archive's bills and lines that are not held back, the next batch of each in the archive's order.
const QString kNotHeldBill = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM temp.sweeper_held h WHERE h.billno = prgh.HBOLNO AND h.shipper = prgh.HShipperNo)");
const QString kNotHeldLine = QStringLiteral(
    "NOT EXISTS (SELECT 1 FROM temp.sweeper_held h WHERE h.billno = prgd.DBolNo AND h.shipper = prgd.DShipperNo)");
// Held bills are never removed, so each pass takes the lowest rowids that are not held.
QString batchArchived(const QString& table, const QString& notHeld) {
    return QStringLiteral("SELECT rowid FROM ") + table + QStringLiteral(" WHERE ") + notHeld +
           QStringLiteral(" ORDER BY rowid LIMIT :Batch");
}

// Only valid dates are bound, so statements without date parameters pass empty dates. An empty
// result reads as 0.
qint64 scalar(tables::Database& db, const QString& sql, const QDate& from = {}, const QDate& to = {}) {
    tables::Query q(db, sql);
    if (from.isValid()) q.setParam(QStringLiteral("DateFrom"), from);
    if (to.isValid()) q.setParam(QStringLiteral("DateTo"), to);
    q.open();
    return q.isEmpty() ? 0 : q.value(0).toLongLong();
}

// Returns the count from execSql, which the callers use as rows changed. A batch of 0 leaves
// :Batch unbound, for statements that have no batch parameter.
qint64 exec(tables::Database& db, const QString& sql, qint64 batch = 0, const QDate& from = {}, const QDate& to = {}) {
    tables::Query q(db, sql);
    if (batch > 0) q.setParam(QStringLiteral("Batch"), batch);
    if (from.isValid()) q.setParam(QStringLiteral("DateFrom"), from);
    if (to.isValid()) q.setParam(QStringLiteral("DateTo"), to);
    return q.execSql();
}

}  // namespace

namespace statement {
QString countRange() {
    return QStringLiteral("SELECT count(*) FROM bolh WHERE ") + kInRange;
}
QString countUndated() {
    return QStringLiteral("SELECT count(*) FROM bolh WHERE ") + kUndated;
}
// Within the batch, lines are copied in DLno order.
QString archiveRangeLines() {
    return QStringLiteral("INSERT INTO prgd(%1) SELECT %1 FROM bold WHERE rowid IN (%2) ORDER BY DLno")
        .arg(lineColumns(), batchLines(kInRange));
}
QString deleteRangeLines() {
    return QStringLiteral("DELETE FROM bold WHERE rowid IN (%1)").arg(batchLines(kInRange));
}
// The ORDER BY is appended after the whole INSERT ... SELECT, so it orders the inserted headers by
// date, number and shipper.
QString archiveRangeBills() {
    return QStringLiteral("INSERT INTO prgh(%1) SELECT %1 FROM bolh WHERE rowid IN (%2)")
               .arg(headerColumns(), batchBills(kInRange)) +
           kBillOrder;
}
QString deleteRangeBills() {
    return QStringLiteral("DELETE FROM bolh WHERE rowid IN (%1)").arg(batchBills(kInRange));
}
QString deleteUndatedLines() {
    return QStringLiteral("DELETE FROM bold WHERE rowid IN (%1)").arg(batchLines(kUndated));
}
QString deleteUndatedBills() {
    return QStringLiteral("DELETE FROM bolh WHERE rowid IN (%1)").arg(batchBills(kUndated));
}
}  // namespace statement

BillPurge::BillPurge() = default;

// Closing here releases the exclusive opens even if the owner never calls close.
BillPurge::~BillPurge() {
    close();
}

// The four tables that each purge or restore transaction covers.
const QStringList& BillPurge::tableNames() {
    static const QStringList names{kBolh, kBold, kPrgh, kPrgd};
    return names;
}

// A reopen first closes whatever was open. A failure part-way closes the tables already opened and
// rethrows, so the object is not left partly open.
void BillPurge::open(const QString& folder) {
    close();
    upgraded_.clear();
    try {
        db_.connect(folder);
        bolh_ = std::make_unique<tables::Table>(db_, kBolh);
        bolh_->open(tables::ShareMode::Exclusive, common::tableLayout(kBolh).fields);
        bold_ = std::make_unique<tables::Table>(db_, kBold);
        bold_->open(tables::ShareMode::Exclusive, common::tableLayout(kBold).fields);
        prgh_ = std::make_unique<tables::Table>(db_, kPrgh);
        // The change is given as field, type and size. openArchive adds that field only when the
        // archive lacks it.
        openArchive(*prgh_, QStringLiteral("H3rdID,Char,10"));
        prgd_ = std::make_unique<tables::Table>(db_, kPrgd);
        openArchive(*prgd_, QStringLiteral("DTQty,Char,15"));
    } catch (...) {
        close();
        throw;
    }
}

// An archive table from before the field was added to the bill layout gets it at the end, as the
// bill table got it.
void BillPurge::openArchive(tables::Table& t, const QString& change) {
    const QVector<tables::FieldDef>& expected = common::tableLayout(t.name()).fields;
    // Only a layout mismatch is handled, and any other error from this first open goes to the
    // caller.
    try {
        t.open(tables::ShareMode::Exclusive, expected);
        return;
    } catch (const tables::TableError& e) {
        if (e.kind() != tables::TableError::Kind::LayoutMismatch) throw;
    }
    // Opened without an expected layout, so the table's real fields can be read.
    t.open(tables::ShareMode::Exclusive);
    const QString field = change.section(QLatin1Char(','), 0, 0);
    if (t.layout().fieldIndex(field) >= 0) {
        t.close();
        // Of another layout than the one this program knows: the error of the open says how.
        t.open(tables::ShareMode::Exclusive, expected);
        return;
    }
    // Once the field is added, the reopen against the expected layout must match, and the table's
    // name goes into upgraded_.
    t.restructure({change});
    t.close();
    t.open(tables::ShareMode::Exclusive, expected);
    upgraded_ << t.name();
}

// Closes in the reverse of the open order, skips tables never made, and disconnects even when
// there were none.
void BillPurge::close() noexcept {
    for (auto* t : {&prgd_, &prgh_, &bold_, &bolh_})
        if (*t) {
            (*t)->close();
            t->reset();
        }
    db_.disconnect();
}

bool BillPurge::isOpen() const {
    return bolh_ && bold_ && prgh_ && prgd_ && bolh_->isOpen() && bold_->isOpen() && prgh_->isOpen() && prgd_->isOpen();
}

// Names are matched case-insensitively, and a name that is not one of the four throws
// InvalidArgument.
tables::Table& BillPurge::table(const QString& name) {
    for (auto* t : {&bolh_, &bold_, &prgh_, &prgd_})
        if (*t && (*t)->name().compare(name, Qt::CaseInsensitive) == 0) return **t;
    throw tables::TableError(tables::TableError::Kind::InvalidArgument, name,
                             QStringLiteral("Table %1 is not one of the purge's tables").arg(name));
}

// A set batch_ wins. Otherwise the batch is one hundredth of the total, rounded up, kept between
// 50 and 5000: 12,345 bills give 124, 1,000 give 10 raised to 50, and 900,000 give 9,000 lowered
// to 5000.
qint64 BillPurge::batchFor(qint64 total) const {
    if (batch_ > 0) return batch_;
    return std::clamp<qint64>((total + 99) / 100, 50, 5000);
}

QDate BillPurge::earliestDate() {
    // Empty dates are skipped. With no dated bill, or a date not stored in ISO form, the result is
    // an invalid QDate.
    tables::Query q(db_, QStringLiteral("SELECT min(HDate) FROM bolh WHERE HDate <> ''"));
    q.open();
    return q.isEmpty() ? QDate() : QDate::fromString(q.value(0).toString(), Qt::ISODate);
}

BillPurge::Result BillPurge::purgeRange(const QDate& from, const QDate& to, bool archive, const Progress& progress) {
    // Both bounds are required, and each bound is inclusive.
    if (!from.isValid() || !to.isValid())
        throw tables::TableError(tables::TableError::Kind::InvalidArgument, kBolh,
                                 QStringLiteral("A date range needs two dates"));
    // Archived first, while the bills still select their lines; then removed.
    const QStringList steps = archive ? QStringList{statement::archiveRangeLines(), statement::archiveRangeBills(),
                                                    statement::deleteRangeLines(), statement::deleteRangeBills()}
                                      : QStringList{statement::deleteRangeLines(), statement::deleteRangeBills()};
    return removeInBatches(statement::countRange(), steps, from, to, progress);
}

BillPurge::Result BillPurge::purgeUndated(const Progress& progress) {
    return removeInBatches(statement::countUndated(),
                           {statement::deleteUndatedLines(), statement::deleteUndatedBills()}, {}, {}, progress);
}

// The steps always end with a line delete and then a bill delete, so the second-last count adds to
// lines and the last count to bills, while archive steps are not counted. For example, 120 bills
// in batches of 50 take three passes that delete 50, 50 and 20 bills. A pass that deletes no bill
// ends the loop even if the count is not reached. A throw skips the commit.
BillPurge::Result BillPurge::removeInBatches(const QString& count, const QStringList& steps, const QDate& from,
                                             const QDate& to, const Progress& progress) {
    if (!isOpen())
        throw tables::TableError(tables::TableError::Kind::InvalidState, kBolh,
                                 QStringLiteral("The bill tables are not open"));
    Result result;
    tables::Transaction tx(db_, tableNames());
    const qint64 total = scalar(db_, count, from, to);
    const qint64 batch = batchFor(total);
    if (progress) progress(0, total);
    while (result.bills < total) {
        qint64 done = 0;
        for (int i = 0; i < steps.size(); ++i) {
            const qint64 changed = exec(db_, steps[i], batch, from, to);
            if (i == steps.size() - 2) result.lines += changed;
            if (i == steps.size() - 1) done = changed;
        }
        if (done == 0) break;
        result.bills += done;
        if (progress) progress(result.bills, total);
    }
    tx.commit();
    return result;
}

BillPurge::Result BillPurge::restore(const Progress& progress) {
    if (!isOpen())
        throw tables::TableError(tables::TableError::Kind::InvalidState, kPrgh,
                                 QStringLiteral("The bill tables are not open"));
    Result result;
    tables::Transaction tx(db_, tableNames());
    // The bills that stay archived: their number is in use for the shipper, or the archive holds
    // two bills of one number and shipper, whose lines cannot be told apart.
    exec(db_, QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS sweeper_held(billno INTEGER, shipper TEXT, "
                             "PRIMARY KEY(billno, shipper))"));
    // Emptied as well, because IF NOT EXISTS keeps a table left from an earlier restore in the
    // session.
    exec(db_, QStringLiteral("DELETE FROM temp.sweeper_held"));
    exec(db_, QStringLiteral("INSERT INTO temp.sweeper_held(billno, shipper) SELECT HBOLNO, HShipperNo FROM prgh p "
                             "GROUP BY HBOLNO, HShipperNo HAVING count(*) > 1 OR EXISTS (SELECT 1 FROM bolh b "
                             "WHERE b.HBOLNO = p.HBOLNO AND b.HShipperNo = p.HShipperNo)"));
    // Counts every archived header whose pair is held, duplicates included.
    result.heldBackCount = scalar(db_, QStringLiteral("SELECT count(*) FROM prgh WHERE NOT ") + kNotHeldBill);
    {
        // Up to ten held pairs, each as number/shipper, are returned for the caller to report.
        tables::Query held(db_,
                           QStringLiteral("SELECT HBOLNO, HShipperNo FROM prgh WHERE NOT ") + kNotHeldBill +
                               QStringLiteral(" GROUP BY HBOLNO, HShipperNo ORDER BY HBOLNO, HShipperNo LIMIT 10"));
        held.open();
        for (bool more = held.first(); more; more = held.next())
            result.heldBack << held.value(0).toString() + QLatin1Char('/') + held.value(1).toString();
    }
    const qint64 bills = scalar(db_, QStringLiteral("SELECT count(*) FROM prgh WHERE ") + kNotHeldBill);
    const qint64 lines = scalar(db_, QStringLiteral("SELECT count(*) FROM prgd WHERE ") + kNotHeldLine);
    const qint64 total = bills + lines;
    // The batch size depends only on the bill count, and lines move in batches three times as
    // large.
    const qint64 batch = batchFor(bills);
    if (progress) progress(0, total);
    const QString nextBills = batchArchived(QStringLiteral("prgh"), kNotHeldBill);
    // The insert and the delete each pick the batch with the same query. The held table does not
    // change during the run, so both pick the same rows, and the copy must come before the delete.
    while (result.bills < bills) {
        exec(db_,
             QStringLiteral("INSERT INTO bolh(%1) SELECT %1 FROM prgh WHERE rowid IN (%2) ORDER BY rowid")
                 .arg(headerColumns(), nextBills),
             batch);
        const qint64 done = exec(db_, QStringLiteral("DELETE FROM prgh WHERE rowid IN (%1)").arg(nextBills), batch);
        if (done == 0) break;
        result.bills += done;
        if (progress) progress(result.bills, total);
    }
    // Lines in batches of about three a bill, the usual.
    const QString nextLines = batchArchived(QStringLiteral("prgd"), kNotHeldLine);
    // Line progress is reported as bills plus lines, against the combined total.
    while (result.lines < lines) {
        exec(db_,
             QStringLiteral("INSERT INTO bold(%1) SELECT %1 FROM prgd WHERE rowid IN (%2) ORDER BY DLno")
                 .arg(lineColumns(), nextLines),
             batch * 3);
        const qint64 done = exec(db_, QStringLiteral("DELETE FROM prgd WHERE rowid IN (%1)").arg(nextLines), batch * 3);
        if (done == 0) break;
        result.lines += done;
        if (progress) progress(result.bills + result.lines, total);
    }
    // Dropped before the commit, inside the same transaction.
    exec(db_, QStringLiteral("DROP TABLE temp.sweeper_held"));
    tx.commit();
    return result;
}

void BillPurge::pack(const QStringList& names) {
    // table throws on an unknown name, and any tables earlier in the list have already been packed
    // by then.
    for (const QString& name : names) table(name).pack();
}

}  // namespace sweeper
