// Select All and Clear of the batch selection over a shipper with 10,000 listed bills (beside
// 2,000 bills of another shipper and 1,000 printed ones): every listed bill marked or unmarked in
// one transaction, and the list back on its first row. Beside it plain SQLite doing one UPDATE of
// the same rows in one transaction with the same durability (rollback journal, synchronous FULL).
// Guards that Select All and Clear stay within 2x of plain SQLite (one transaction per row instead
// would take seconds).
//
// Each iteration runs Select All and then Clear, so that every run really writes every row.
// Environment: BOL_BENCH_BILLS sets the number of listed bills (default 10,000).

#include "bench/ladex/datafolder.h"
#include "ladex/billentry/batchselection.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

QString g_folder;
qint64 g_bills = 10000;

void fillBills(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HFlag01, HCarrierName) VALUES(?,?,?,?,?,?)", -1,
        &st, nullptr);
    auto add = [&](qint64 no, const char* shipper, const char* status) {
        sqlite3_bind_int64(st, 1, no);
        sqlite3_bind_text(st, 2, shipper, -1, SQLITE_STATIC);
        const QByteArray date = QDate(2024, 1, 1).addDays(no % 700).toString(Qt::ISODate).toLatin1();
        sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
        const QByteArray cons = QStringLiteral("CONSIGNEE %1").arg(no % 5000).toLatin1();
        sqlite3_bind_text(st, 4, cons.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, status, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "ACE MOTOR FREIGHT", -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    };
    for (qint64 i = 0; i < g_bills; ++i) add(100001 + i, "1", "A");
    for (qint64 i = 0; i < 1000; ++i) add(1001 + i, "1", "P");
    for (qint64 i = 0; i < 2000; ++i) add(100001 + i, "2", "A");
    sqlite3_finalize(st);
}

void BM_SelectAllThenClear(benchmark::State& state) {
    ladex::ProgramState ps;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(ps, messages);
    dm.connectTo(g_folder);
    ladex::BatchSelection batch(dm);
    batch.open(QStringLiteral("1"));
    for (auto _ : state) {
        if (batch.selectAll() != g_bills || batch.clearSelections() != g_bills)
            state.SkipWithError("not every listed bill changed");
    }
    state.SetItemsProcessed(state.iterations() * 2 * g_bills);
    batch.close();
    dm.disconnect();
}

// Plain SQLite: one UPDATE of the same rows in one transaction, twice per iteration.
void BM_SelectAllThenClear_PlainSQLite(benchmark::State& state) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QDir(g_folder).filePath("bolh.adt").toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open bolh.adt");
    bench::exec(db, "PRAGMA busy_timeout=5000; PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(db,
                       "UPDATE bolh SET HFlag01 = ?1 WHERE HShipperNo = ?2 AND HFlag01 IN ('A', 'B') AND HFlag01 <> ?1",
                       -1, &up, nullptr);
    auto mark = [&](const char* status) {
        bench::exec(db, "BEGIN IMMEDIATE");
        sqlite3_bind_text(up, 1, status, -1, SQLITE_STATIC);
        sqlite3_bind_text(up, 2, "1", -1, SQLITE_STATIC);
        sqlite3_step(up);
        sqlite3_reset(up);
        const sqlite3_int64 changed = sqlite3_changes64(db);
        bench::exec(db, "COMMIT");
        return changed;
    };
    for (auto _ : state) {
        if (mark("B") != g_bills || mark("A") != g_bills) state.SkipWithError("not every listed bill changed");
    }
    state.SetItemsProcessed(state.iterations() * 2 * g_bills);
    sqlite3_finalize(up);
    sqlite3_close(db);
}

}  // namespace

BENCHMARK(BM_SelectAllThenClear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectAllThenClear_PlainSQLite)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QCoreApplication app(argc, argv);
    if (const char* bills = std::getenv("BOL_BENCH_BILLS")) g_bills = std::max(1LL, std::atoll(bills));
    QTemporaryDir temp;
    g_folder = bench::buildDataFolder(QDir(temp.path()).filePath(QStringLiteral("batch")), "bolh.adt", fillBills);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
