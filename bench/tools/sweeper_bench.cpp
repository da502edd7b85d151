// A temporary purge of a tenth of a data folder's bills (100,000 of BOL_BENCH_BILLS, default one
// million, with three lines each) into the archive, against the same statements run on plain
// SQLite over a copy of the same files, in one transaction, in the same run. Each run starts from a
// fresh copy of the four files. Guards: the purge stays within 1.5 times the plain figure. The
// pack that follows a purge is measured on its own.
#include "common/tablecreators.h"
#include "tools/sweeper/billpurge.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>

namespace {

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

void exec(sqlite3* db, const char* sql) {
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

sqlite3* openFile(const QString& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    return db;
}

const QDate kFirst(2016, 1, 1);
// Bills are dated over 1,000 days; the purge takes the first 100 of them.
constexpr int kDays = 1000;
constexpr int kPurgedDays = 100;
const char* const kTables[] = {"bold", "bolh", "prgd", "prgh"};

class BenchFolder {
public:
    BenchFolder() {
        const char* env = std::getenv("BOL_BENCH_BILLS");
        bills_ = env ? std::atoll(env) : 1000000;
        common::TableCreators().CreateAllTables(dir_.path(), false);
        fillBills();
    }
    QString path() const { return dir_.path(); }
    long long bills() const { return bills_; }

    // A fresh copy of the four table files in `target`.
    void copyTo(const QString& target) const {
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        for (const char* t : kTables) {
            const QString name = QString::fromLatin1(t) + ".adt";
            QFile::copy(QDir(path()).filePath(name), QDir(target).filePath(name));
        }
    }

private:
    void fillBills() {
        sqlite3* h = openFile(QDir(path()).filePath("bolh.adt"));
        exec(h, "PRAGMA synchronous = OFF; BEGIN");
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(h,
                                 "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HConsAddress1, HCarrierNo, "
                                 "HCustOrderNo, HOurOrderNo, HPRO, HConsID, HTotalWeight, H3rdID) "
                                 "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                                 -1, &st, nullptr),
              h);
        for (long long b = 0; b < bills_; ++b) {
            const QByteArray shipper = QByteArray::number(1 + b % 5);
            const QByteArray date = kFirst.addDays(b % kDays).toString(Qt::ISODate).toLatin1();
            const QByteArray consignee = "CONSIGNEE " + QByteArray::number(b % 5000) + " DISTRIBUTION CENTER";
            const QByteArray address = QByteArray::number(100 + b % 900) + " INDUSTRIAL PARKWAY";
            const QByteArray carrier = "C" + QByteArray::number(b % 40);
            const QByteArray order = "PO" + QByteArray::number(b * 7 % 1000003);
            const QByteArray ours = "SO" + QByteArray::number(b);
            const QByteArray pro = QByteArray::number(800000000 + b);
            const QByteArray consId = "ID" + QByteArray::number(b % 5000);
            const QByteArray third = "T" + QByteArray::number(b % 300);
            int i = 1;
            sqlite3_bind_int64(st, i++, 1000 + b);
            for (const QByteArray* v : {&shipper, &date, &consignee, &address, &carrier, &order, &ours, &pro, &consId})
                sqlite3_bind_text(st, i++, v->constData(), int(v->size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, i++, 100.0 + b % 997);
            sqlite3_bind_text(st, i++, third.constData(), int(third.size()), SQLITE_TRANSIENT);
            check(sqlite3_step(st), h);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec(h, "COMMIT");
        sqlite3_close(h);

        sqlite3* d = openFile(QDir(path()).filePath("bold.adt"));
        exec(d, "PRAGMA synchronous = OFF; BEGIN");
        check(sqlite3_prepare_v2(d,
                                 "INSERT INTO bold(DBolNo, DShipperNo, DQty, DUM, DDesc, DWeight, DTQty) "
                                 "VALUES(?, ?, ?, ?, ?, ?, ?)",
                                 -1, &st, nullptr),
              d);
        for (long long b = 0; b < bills_; ++b) {
            const QByteArray shipper = QByteArray::number(1 + b % 5);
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

    QTemporaryDir dir_;
    long long bills_ = 0;
};

BenchFolder& folder() {
    static BenchFolder f;
    return f;
}

const QDate kTo = kFirst.addDays(kPurgedDays - 1);

void SweeperTemporaryPurge(benchmark::State& state) {
    BenchFolder& f = folder();
    const QString copy = f.path() + "-copy";
    long long bills = 0, lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.copyTo(copy);
        sweeper::BillPurge purge;
        purge.open(copy);
        state.ResumeTiming();
        const sweeper::BillPurge::Result r = purge.purgeRange(kFirst, kTo, true);
        bills = r.bills;
        lines = r.lines;
    }
    QDir(copy).removeRecursively();
    state.counters["bills"] = double(bills);
    state.counters["lines"] = double(lines);
}

// The statements of the purge, in the same batches, on one plain connection with the four files
// attached, in one transaction, with the layer's durability settings.
void PlainTemporaryPurge(benchmark::State& state) {
    BenchFolder& f = folder();
    const QString copy = f.path() + "-copy";
    const QStringList statements{sweeper::statement::archiveRangeLines(), sweeper::statement::deleteRangeLines(),
                                 sweeper::statement::archiveRangeBills(), sweeper::statement::deleteRangeBills()};
    const QByteArray from = kFirst.toString(Qt::ISODate).toLatin1();
    const QByteArray to = kTo.toString(Qt::ISODate).toLatin1();
    long long bills = 0, lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.copyTo(copy);
        state.ResumeTiming();
        sqlite3* db = openFile(QDir(copy).filePath("bold.adt"));
        exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;");
        for (const char* t : {"bolh", "prgd", "prgh"}) {
            const QByteArray attach = "ATTACH DATABASE '" +
                                      QFile::encodeName(QDir(copy).filePath(QString::fromLatin1(t) + ".adt")) +
                                      "' AS " + t;
            exec(db, attach.constData());
            exec(db, (QByteArray("PRAGMA ") + t + ".journal_mode = DELETE; PRAGMA " + t + ".synchronous = FULL;")
                         .constData());
        }
        exec(db, "BEGIN IMMEDIATE");
        sqlite3_stmt* count = nullptr;
        check(sqlite3_prepare_v2(db, sweeper::statement::countRange().toUtf8().constData(), -1, &count, nullptr), db);
        sqlite3_bind_text(count, 1, from.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(count, 2, to.constData(), -1, SQLITE_STATIC);
        check(sqlite3_step(count), db);
        const long long total = sqlite3_column_int64(count, 0);
        sqlite3_finalize(count);
        const long long batch = std::max<long long>(50, std::min<long long>(5000, (total + 99) / 100));
        bills = lines = 0;
        while (bills < total) {
            long long changed[4] = {0, 0, 0, 0};
            for (int s = 0; s < statements.size(); ++s) {
                sqlite3_stmt* st = nullptr;
                check(sqlite3_prepare_v2(db, statements[s].toUtf8().constData(), -1, &st, nullptr), db);
                sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":DateFrom"), from.constData(), -1,
                                  SQLITE_STATIC);
                sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":DateTo"), to.constData(), -1, SQLITE_STATIC);
                sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":Batch"), batch);
                check(sqlite3_step(st), db);
                sqlite3_finalize(st);
                changed[s] = sqlite3_changes(db);
            }
            lines += changed[1];
            bills += changed[3];
            if (changed[3] == 0) break;
        }
        exec(db, "COMMIT");
        sqlite3_close(db);
    }
    QDir(copy).removeRecursively();
    state.counters["bills"] = double(bills);
    state.counters["lines"] = double(lines);
}

// The pack of the bill tables after the purge above.
void SweeperPackAfterPurge(benchmark::State& state) {
    BenchFolder& f = folder();
    const QString copy = f.path() + "-copy";
    for (auto _ : state) {
        state.PauseTiming();
        f.copyTo(copy);
        sweeper::BillPurge purge;
        purge.open(copy);
        purge.purgeRange(kFirst, kTo, true);
        state.ResumeTiming();
        purge.pack({QStringLiteral("BOLH"), QStringLiteral("BOLD")});
    }
    QDir(copy).removeRecursively();
}

BENCHMARK(SweeperTemporaryPurge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(PlainTemporaryPurge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(SweeperPackAfterPurge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
