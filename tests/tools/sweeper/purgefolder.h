// A data folder for the purge tests: two shippers, bills on three dates and two without a date,
// lines with every field filled (the user field 11 too); and looks at the four tables through
// plain SQLite: each bill's header with every field, each bill's lines in their order, and a
// checksum of everything.
#pragma once

#include "common/tablecreators.h"
#include "platform/system/launcher.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/transaction.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testing_sweeper {

inline const QDate kDay1{2025, 1, 10};
inline const QDate kDay2{2025, 2, 15};
inline const QDate kDay3{2025, 3, 20};
inline const QDate kToday{2025, 6, 30};

struct Bill {
    int no;
    const char* shipper;
    QDate date;  // invalid: no date
    int lines;
    const char* consignee = "ACME DISTRIBUTION";
};

// The fixture's bills; a bill is named "number/shipper".
inline const QVector<Bill>& fixtureBills() {
    static const QVector<Bill> bills{
        {1000, "S1", kDay1, 2}, {1001, "S2", kDay1, 1}, {1002, "S1", kDay2, 3},   {1003, "S2", kDay2, 2},
        {1004, "S1", kDay3, 1}, {1000, "S2", kDay3, 1}, {1005, "S2", QDate(), 2}, {1006, "S1", QDate(), 1},
    };
    return bills;
}

inline QString name(const Bill& b) {
    return QStringLiteral("%1/%2").arg(b.no).arg(QLatin1String(b.shipper));
}

// A plain SQLite connection to one table file; rows with their columns joined by '|'.
class RawFile {
public:
    explicit RawFile(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawFile() { sqlite3_close(db_); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    QStringList rows(const QString& sql) const {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql.toStdString();
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cols << (sqlite3_column_type(st, i) == SQLITE_NULL
                             ? QStringLiteral("<null>")
                             : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            out << cols.join(QLatin1Char('|'));
        }
        sqlite3_finalize(st);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

// What a table holds. Headers: by "number/shipper/date", every field. Lines: by "number/shipper",
// the rows in line-number order with every field but the line number.
using Contents = QMap<QString, QStringList>;

class PurgeFolder {
public:
    PurgeFolder() {
        EXPECT_TRUE(dir.isValid());
        common::TableCreators().CreateAllTables(folder(), false);
    }
    QString folder() const { return dir.path(); }
    QString file(const QString& table) const { return QDir(folder()).filePath(table.toLower() + ".adt"); }

    // Appends bills with their lines through the table layer, in one transaction.
    void add(const QVector<Bill>& bills) {
        tables::Database db(folder());
        tables::Dataset header(db, "BOLH"), lines(db, "BOLD");
        header.open();
        lines.open();
        tables::Transaction tx(db, {"BOLH", "BOLD"});
        for (const Bill& b : bills) {
            header.append();
            header.setValue("HBOLNO", b.no);
            header.setValue("HShipperNo", QString::fromLatin1(b.shipper));
            if (b.date.isValid()) header.setValue("HDate", b.date);
            header.setValue("HConsignedto", QString::fromLatin1(b.consignee));
            header.setValue("HCarrierName", QStringLiteral("CARRIER %1").arg(b.no % 3));
            header.setValue("HTotalWeight", 125.5 * b.no);
            header.setValue("HTotalCharges", 12.25);
            header.setValue("HCODAmt", 99.99);
            header.setValue("HB01", b.no % 2 == 0);
            header.setValue("HFlag01", QStringLiteral("P"));
            header.setValue("HSpecIns", QStringLiteral("KEEP DRY %1").arg(name(b)));
            header.setValue("H3rdID", QStringLiteral("T%1").arg(b.no));
            header.post();
            for (int l = 0; l < b.lines; ++l) {
                lines.append();
                lines.setValue("DBolNo", b.no);
                lines.setValue("DShipperNo", QString::fromLatin1(b.shipper));
                lines.setValue("DQty", l + 1);
                lines.setValue("DUM", QStringLiteral("PLT"));
                lines.setValue("DDesc", QStringLiteral("LINE %1 OF %2").arg(l).arg(name(b)));
                lines.setValue("DWeight", 100.0 * (l + 1));
                lines.setValue("DMisc2", l * 7);
                lines.setValue("DTQty", QStringLiteral("TQ-%1-%2").arg(b.no).arg(l));
                lines.post();
            }
        }
        tx.commit();
    }

    Contents headers(const QString& table) const {
        Contents c;
        const QStringList rows =
            RawFile(file(table))
                .rows(QStringLiteral("SELECT HBOLNO || '/' || HShipperNo || '/' || coalesce(HDate, ''), * FROM %1")
                          .arg(table));
        for (const QString& r : rows) c[r.section(QLatin1Char('|'), 0, 0)] << r.section(QLatin1Char('|'), 1);
        return c;
    }
    Contents lines(const QString& table) const {
        Contents c;
        const QStringList rows =
            RawFile(file(table))
                .rows(
                    QStringLiteral("SELECT DBolNo || '/' || DShipperNo, DBolNo, DShipperNo, DQty, DUM, DDesc, DWeight, "
                                   "DClass, DMCFC, DHM, DCharge, DNMFCSub, DProdID, DQty2, DUM2, DTare, DNet, DMisc1, "
                                   "DMisc2, DMisc3, DTQty FROM %1 ORDER BY DLno")
                        .arg(table));
        for (const QString& r : rows) c[r.section(QLatin1Char('|'), 0, 0)] << r.section(QLatin1Char('|'), 1);
        return c;
    }
    qint64 count(const QString& table) const {
        return RawFile(file(table)).rows(QStringLiteral("SELECT count(*) FROM %1").arg(table)).value(0).toLongLong();
    }
    // Record counts and a checksum of every record of the four tables, read in record order.
    QString checksum() const {
        QCryptographicHash hash(QCryptographicHash::Sha1);
        QStringList counts;
        for (const char* t : {"BOLH", "BOLD", "PRGH", "PRGD"}) {
            const QStringList rows =
                RawFile(file(t)).rows(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(t));
            counts << QStringLiteral("%1:%2").arg(t).arg(rows.size());
            for (const QString& r : rows) hash.addData(r.toUtf8() + '\n');
        }
        return counts.join(QLatin1Char(' ')) + QLatin1Char(' ') + QString::fromLatin1(hash.result().toHex());
    }

    QTemporaryDir dir;
};

// Records what would be started instead of starting it; refuses when told to.
class RecordingLauncher : public sys::Launcher {
public:
    bool start(const QString& program, const QStringList&, QString* error) override {
        started << program;
        if (!refusal.isEmpty()) {
            if (error) *error = refusal;
            return false;
        }
        return true;
    }
    QStringList started;
    QString refusal;
};

}  // namespace testing_sweeper
