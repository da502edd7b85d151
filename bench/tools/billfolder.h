// A data folder for the benchmarks of the companion programs: every table, with BOL_BENCH_BILLS
// bills (default one million) of five shippers and three lines each, written by plain SQLite; and
// the plain SQLite calls that the benchmarks compare with.
#pragma once

#include "common/tablecreators.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>
#include <stdexcept>

namespace benchtools {

// Accepts SQLITE_OK, SQLITE_DONE and SQLITE_ROW as success, so it can wrap opens, prepares and
// steps alike; any other code throws with the connection's latest error text.
inline void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

inline void exec(sqlite3* db, const char* sql) {
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

// Opens read-write without the create flag, so a table file that does not already exist fails here
// and throws instead of coming back as a new empty database.
inline sqlite3* openFile(const QString& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    return db;
}

class BillFolder {
public:
    // The date of bill number b (counted from 0).
    using DateOf = std::function<QDate(long long b)>;

    // An unset BOL_BENCH_BILLS gives one million bills; a value atoll cannot read gives 0, which
    // leaves both tables empty. The tables are created first because fillBills only opens existing
    // files.
    explicit BillFolder(const DateOf& dateOf) {
        const char* env = std::getenv("BOL_BENCH_BILLS");
        bills_ = env ? std::atoll(env) : 1000000;
        common::TableCreators().CreateAllTables(dir_.path(), false);
        fillBills(dateOf);
    }
    // The folder belongs to the QTemporaryDir, so by default it is removed when this object is
    // destroyed.
    QString path() const { return dir_.path(); }
    long long bills() const { return bills_; }

    // A fresh copy of the named tables' files in `target`.
    void copyTo(const QString& target, const QStringList& tables) const {
        // The target is emptied first because QFile::copy does not overwrite an existing file.
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        for (const QString& t : tables) {
            // Each table lives in its lowercased name plus ".adt", the same files fillBills opens.
            const QString name = t.toLower() + ".adt";
            QFile::copy(QDir(path()).filePath(name), QDir(target).filePath(name));
        }
    }

private:
    void fillBills(const DateOf& dateOf) {
        sqlite3* h = openFile(QDir(path()).filePath("bolh.adt"));
        // Synchronous off and a single transaction around every insert let the whole load commit
        // once.
        exec(h, "PRAGMA synchronous = OFF; BEGIN");
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(h,
                                 "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HConsAddress1, HCarrierNo, "
                                 "HCustOrderNo, HOurOrderNo, HPRO, HConsID, HTotalWeight, H3rdID) "
                                 "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                 -1, &st, nullptr),
              h);
        for (long long b = 0; b < bills_; ++b) {
            // The shipper cycles through 1 to 5, e.g. bill 7 goes to shipper 1 + 7 % 5 = 3.
            const QByteArray shipper = QByteArray::number(1 + b % 5);
            const QByteArray date = dateOf(b).toString(Qt::ISODate).toLatin1();
            const QByteArray consignee = "CONSIGNEE " + QByteArray::number(b % 5000) + " DISTRIBUTION CENTER";
            const QByteArray address = QByteArray::number(100 + b % 900) + " INDUSTRIAL PARKWAY";
            const QByteArray carrier = "C" + QByteArray::number(b % 40);
            // Order numbers are spread out but repeatable, e.g. bill 3 gets PO21.
            const QByteArray order = "PO" + QByteArray::number(b * 7 % 1000003);
            const QByteArray ours = "SO" + QByteArray::number(b);
            const QByteArray pro = QByteArray::number(800000000 + b);
            const QByteArray consId = "ID" + QByteArray::number(b % 5000);
            const QByteArray third = "T" + QByteArray::number(b % 300);
            int i = 1;
            // Bill b is stored as number 1000 + b, so bill 0 is 1000.
            sqlite3_bind_int64(st, i++, 1000 + b);
            // These nine texts fill positions 2 to 10 in the column order of the INSERT; weight
            // and H3rdID follow at 11 and 12.
            for (const QByteArray* v : {&shipper, &date, &consignee, &address, &carrier, &order, &ours, &pro, &consId})
                sqlite3_bind_text(st, i++, v->constData(), int(v->size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, i++, 100.0 + b % 997);
            sqlite3_bind_text(st, i++, third.constData(), int(third.size()), SQLITE_TRANSIENT);
            // A finished insert steps to SQLITE_DONE, which check lets through.
            check(sqlite3_step(st), h);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec(h, "COMMIT");
        sqlite3_close(h);

        // The lines reuse bill numbers 1000 + b and the same shipper, so each header gets exactly
        // three lines.
        sqlite3* d = openFile(QDir(path()).filePath("bold.adt"));
        exec(d, "PRAGMA synchronous = OFF; BEGIN");
        check(sqlite3_prepare_v2(d,
                                 "INSERT INTO bold(DBolNo, DShipperNo, DQty, DUM, DDesc, DWeight, DTQty) "
                                 "VALUES(?, ?, ?, ?, ?, ?, ?)",
                                 -1, &st, nullptr),
              d);
        for (long long b = 0; b < bills_; ++b) {
            const QByteArray shipper = QByteArray::number(1 + b % 5);
            // For bill 0 the lines have quantities 1, 2, 3, weights 250, 500, 750 and classes 50,
            // 55, 60.
            for (int l = 0; l < 3; ++l) {
                const QByteArray desc = "PALLETS OF MACHINE PARTS, CLASS " + QByteArray::number(50 + l * 5);
                const QByteArray tqty = "TQ" + QByteArray::number(l);
                sqlite3_bind_int64(st, 1, 1000 + b);
                sqlite3_bind_text(st, 2, shipper.constData(), int(shipper.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(st, 3, 1 + l);
                sqlite3_bind_text(st, 4, "PLT", 3, SQLITE_STATIC);
                sqlite3_bind_text(st, 5, desc.constData(), int(desc.size()), SQLITE_TRANSIENT);
                sqlite3_bind_double(st, 6, 250.0 * (l + 1));
                sqlite3_bind_text(st, 7, tqty.constData(), int(tqty.size()), SQLITE_TRANSIENT);
                check(sqlite3_step(st), d);
                sqlite3_reset(st);
            }
        }
        sqlite3_finalize(st);
        exec(d, "COMMIT");
        sqlite3_close(d);
    }

    // Declared before bills_ and built before the constructor body runs, so dir_.path() is ready
    // when the tables are created.
    QTemporaryDir dir_;
    long long bills_ = 0;
};

}  // namespace benchtools
