/*
 * Decides which counter numbers a new bill, hands out the next free number, and checks a number
 * keyed in by the user. numbering() and systemWide() read the switches of the current sys and
 * shipper records; counterTable() and numberingTables() follow from them. takeNextFor() advances
 * the chosen counter until it reaches a number the shipper's bills do not carry, inside a
 * transaction it opens or joins. checkKeyed() validates the keyed text and then asks billExists().
 */
#include "ladex/billentry/billnumbering.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/query.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/transaction.h"

#include <optional>

namespace ladex {

const QString BillNumbering::kBlankOrZeros =
    QStringLiteral("Bill of Lading Number cannot be blank or zeros.\n\n                 Please Re-Enter !!");
const QString BillNumbering::kTooLarge =
    QStringLiteral("Bill of Lading Number cannot be larger than 2147483647.\n\n                 Please Re-Enter !!");
const QString BillNumbering::kAlreadyExists =
    QStringLiteral("ERROR - BOL# already exists - Re-Enter a unique BOL number.");
const QString BillNumbering::kSystemErrorCaption = QStringLiteral("Varnel Bill of Lading - System Error");

BillNumbering::BillNumbering(TDM& dm) : dm_(dm) {}

BolNumbering BillNumbering::numbering(const QString& qusysbolno, const QString& CModBolNo, const QString& qModBolNo) {
    // Per-shipper numbering: ("N", "Y", anything) gives KeyedShipper, and ("N", "X", anything)
    // gives Shipper.
    if (qusysbolno == QLatin1String("N"))
        return CModBolNo == QLatin1String("Y") ? BolNumbering::KeyedShipper : BolNumbering::Shipper;
    if (qusysbolno == QLatin1String("Y"))
        return qModBolNo == QLatin1String("Y") ? BolNumbering::KeyedSystem : BolNumbering::System;
    // Any other qusysbolno, including an empty one, ends up here.
    return BolNumbering::None;
}

BolNumbering BillNumbering::numbering() const {
    return numbering(dm_.dbsys.asString(common::sysflag::kSystemWideNumbers),
                     dm_.dbctrl.asString(common::shipflag::kKeyedNumbers),
                     dm_.dbsys.asString(common::sysflag::kSystemKeyedNumbers));
}

bool BillNumbering::systemWide() const {
    return dm_.dbsys.asString(common::sysflag::kSystemWideNumbers) == common::kYes;
}

// Follows systemWide(): with qusysbolno "Y" it is the sys table, otherwise the shipper table.
QString BillNumbering::counterTable() const {
    return systemWide() ? dm_.dbsys.tableName() : dm_.dbctrl.tableName();
}

// The counter's table and BOLH; takeNextFor() requires a running transaction to cover both.
QStringList BillNumbering::numberingTables() const {
    return {counterTable(), dm_.dbbolh.tableName()};
}

QString BillNumbering::shipperNo() const {
    return dm_.dbctrl.asString("Cshpno");
}

bool BillNumbering::billExists(qint64 number) const {
    return billExists(number, shipperNo());
}

bool BillNumbering::billExists(qint64 number, const QString& shipper) const {
    // Numbers compare as numbers: the keyed "01005" is bill 1005.
    tables::Query q(
        dm_.AdsConnection1,
        QStringLiteral("SELECT count(*) FROM bolh WHERE \"HBOLNO\" = :bolno AND \"HShipperNo\" = :shipper"));
    q.setParam("bolno", number);
    q.setParam("shipper", shipper);
    q.open();
    // A query without a row counts as no bill.
    const bool exists = q.first() && q.value(0).toLongLong() > 0;
    q.close();
    return exists;
}

qint64 BillNumbering::takeNext() {
    return takeNextFor(shipperNo());
}

qint64 BillNumbering::takeNextFor(const QString& shipper) {
    tables::Database& db = dm_.AdsConnection1;
    const bool system = systemWide();
    const QString table = counterTable();
    // Set only when no transaction is running, so a joined transaction is never committed here.
    std::optional<tables::Transaction> own;
    if (tables::Transaction* running = db.activeTransaction()) {
        // A running transaction missing either table is refused rather than extended.
        if (!running->covers(table) || !running->covers(dm_.dbbolh.tableName()))
            throw tables::TableError(tables::TableError::Kind::InvalidState, table,
                                     QStringLiteral("The running transaction does not hold the bill counter"));
    } else {
        own.emplace(db, numberingTables());
    }
    qint64 n = 0;
    do {
        // A counter at the largest bill number stays there: nothing is written, the user is told.
        try {
            // The per-shipper counter is the CNxtBolNo of the ctrl row whose Cshpno is the
            // shipper; the system counter has no key.
            n = system ? db.incrementCounter(table, QStringLiteral("qsysbolno"))
                       : db.incrementCounter(table, QStringLiteral("CNxtBolNo"), QStringLiteral("Cshpno"), shipper);
        } catch (const tables::TableError& e) {
            if (e.kind() != tables::TableError::Kind::OutOfRange) throw;
            // An OutOfRange from the counter becomes one past the largest number, so the check
            // below reports it with the kTooLarge text.
            n = kLargestBolNo + 1;
        }
        if (n > kLargestBolNo) throw tables::TableError(tables::TableError::Kind::OutOfRange, table, kTooLarge);
    } while (billExists(n, shipper));
    // Committed only after a free number is found; any exception above leaves the own transaction
    // uncommitted.
    if (own) own->commit();
    return n;
}

void BillNumbering::setCounter(qint64 number) {
    tables::Dataset& record = systemWide() ? dm_.dbsys : dm_.dbctrl;
    // The counter moves under other workstations' hands: read it as the file holds it now.
    if (record.state() == tables::Dataset::State::Browse) record.refresh();
    record.edit();
    // The field matches the record picked above, because both follow systemWide().
    record.setValue(systemWide() ? QStringLiteral("qsysbolno") : QStringLiteral("CNxtBolNo"), number);
    record.post();
}

BillNumbering::KeyedCheck BillNumbering::checkKeyed(const QString& text) const {
    KeyedCheck check;
    const QString digits = text.trimmed();
    // Blank text, or text containing any non-digit such as "12a" or "-5", is reported as blank or
    // zeros.
    bool allDigits = !digits.isEmpty();
    for (QChar c : digits) allDigits = allDigits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    if (!allDigits) {
        check.text = kBlankOrZeros;
        return check;
    }
    // Leading zeros are dropped first, so a long run of zeros still reads as zero.
    QString significant = digits;
    while (significant.size() > 1 && significant.front() == QLatin1Char('0')) significant.remove(0, 1);
    bool ok = false;
    // More than 10 significant digits cannot fit, so ok stays false: "12345678901" gives
    // kTooLarge, and so does "2147483648" through the compare below.
    const qint64 n = significant.size() > 10 ? -1 : significant.toLongLong(&ok);
    // "0000" trims to "0" and gives 0 here.
    if (ok && n == 0) {
        check.text = kBlankOrZeros;
        return check;
    }
    if (!ok || n > kLargestBolNo) {
        check.text = kTooLarge;
        return check;
    }
    // The duplicate check runs against the current shipper only.
    if (billExists(n)) {
        check.text = kAlreadyExists;
        check.caption = kSystemErrorCaption;
        check.existing = n;
        return check;
    }
    check.number = n;
    return check;
}

}  // namespace ladex
