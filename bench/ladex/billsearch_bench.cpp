// The bill search screens over 1,000,000 bills and 3,000,000 lines (shipper "1"; shipper "2" has 10
// bills of 3 lines): each beside plain SQLite running the same SQL on the same files in the same run.
//
// - Opening the look-up: the bills of one shipper (a bound value), moved to the last and the rows a
//   grid shows there read, shipper "1" of a million bills beside shipper "2" of ten (bills:10). The
//   grid shows its rows before it has counted them (the count runs on another thread); beside it,
//   the time until the count is applied too (BM_OpenLookupCounted), and plain SQLite counting and
//   reading the last screen.
// - The detail search opened (its rows counted, its first screen read) and moved to its last row.
//   Guards the streaming: the counter rss_growth_kb (resident memory after the move less before the
//   opening) must not grow with the number of lines.
// - A filter on the consignee and a sort on weight, each read to its first screen.
// Goal: each within 1.5x of plain SQLite.
//
// Environment: BOL_BENCH_BILLS sets the number of bills of shipper "1" (default 1,000,000; three
// lines each); BOL_BENCH_DIR keeps the data folder between runs; BOL_BENCH_ITERATIONS fixes the
// iterations of the look-up's runs (two runs under an instruction counter with different counts give
// the cost of one opening without the set-up).
//
// After the runs (three of each, in random turns, unless the command line says otherwise), one
// ratio line per figure: the look-up on a million bills against ten, and each figure against plain
// SQLite.

#include "bench/ladex/datafolder.h"
#include "bench/support/runcollector.h"
#include "common/tablelayouts.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/query.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/querygridmodel.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

QString g_folder;
qint64 g_bills = 1000000;
constexpr int kScreen = 25;  // the rows a grid shows
const char* const kJoin =
    "SELECT * FROM bold\nINNER JOIN bolh on bold.DBolno=bolh.HBolNo and bold.DShipperNo=bolh.HShipperNo";

long rssKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

void fillBills(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HFlag01, HCarrierName, HPRO) "
                       "VALUES(?,?,?,?,'A','ACE MOTOR FREIGHT',?)",
                       -1, &st, nullptr);
    auto add = [&](qint64 no, const char* shipper) {
        sqlite3_bind_int64(st, 1, no);
        sqlite3_bind_text(st, 2, shipper, -1, SQLITE_STATIC);
        const QByteArray date = QDate(2024, 1, 1).addDays(no % 700).toString(Qt::ISODate).toLatin1();
        sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
        const QByteArray cons = QStringLiteral("CONSIGNEE %1").arg(no % 5000).toLatin1();
        sqlite3_bind_text(st, 4, cons.constData(), -1, SQLITE_TRANSIENT);
        const QByteArray pro = QByteArray::number(9000000 + no);
        sqlite3_bind_text(st, 5, pro.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    };
    for (qint64 i = 0; i < g_bills; ++i) add(1001 + i, "1");
    for (qint64 i = 0; i < 10; ++i) add(1001 + i, "2");
    sqlite3_finalize(st);
}

void fillLines(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO bold(DBolNo, DShipperNo, DQty, DUM, DDesc, DWeight, DClass) "
                       "VALUES(?,?,?,'PLT',?,?,'70')",
                       -1, &st, nullptr);
    auto add = [&](qint64 no, const char* shipper, int line) {
        sqlite3_bind_int64(st, 1, no);
        sqlite3_bind_text(st, 2, shipper, -1, SQLITE_STATIC);
        sqlite3_bind_int(st, 3, line);
        const QByteArray desc = QStringLiteral("ITEM %1").arg((no * 3 + line) % 9973).toLatin1();
        sqlite3_bind_text(st, 4, desc.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 5, double((no * 7 + line * 13) % 20000));
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    };
    for (qint64 i = 0; i < g_bills; ++i)
        for (int l = 1; l <= 3; ++l) add(1001 + i, "1", l);
    for (qint64 i = 0; i < 10; ++i)
        for (int l = 1; l <= 3; ++l) add(1001 + i, "2", l);
    sqlite3_finalize(st);
}

void buildFolder(const QString& folder) {
    const bool linesReady = QFileInfo::exists(QDir(folder).filePath("ready-lines"));
    bench::buildDataFolder(folder, "bolh.adt", fillBills);
    if (linesReady) return;
    sqlite3* raw = nullptr;
    if (sqlite3_open(QDir(folder).filePath("bold.adt").toUtf8().constData(), &raw) != SQLITE_OK)
        throw std::runtime_error("cannot open bold.adt");
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    bench::exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    fillLines(db.get());
    bench::exec(db.get(), "COMMIT; REINDEX;");
    QFile ready(QDir(folder).filePath("ready-lines"));
    ready.open(QIODevice::WriteOnly);
}

// Plain SQLite with both table files attached under their table names, as the query layer does.
struct Plain {
    sqlite3* db = nullptr;
    Plain() {
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
        for (const char* t : {"bolh", "bold"}) {
            const QByteArray sql = QStringLiteral("ATTACH '%1' AS %2")
                                       .arg(QDir(g_folder).filePath(QStringLiteral("%1.adt").arg(t)), t)
                                       .toUtf8();
            bench::exec(db, sql.constData());
        }
    }
    ~Plain() { sqlite3_close(db); }
    // Steps the statement: at most `limit` rows (-1: all), each column read; returns rows stepped.
    qint64 run(const char* sql, const std::function<void(sqlite3_stmt*)>& bind = {}, qint64 limit = -1) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        if (bind) bind(st);
        qint64 n = 0;
        while ((limit < 0 || n < limit) && sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++n;
        }
        sqlite3_finalize(st);
        return n;
    }
};

struct Module {
    ladex::ProgramState ps;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{ps, messages};
    Module() { dm.connectTo(g_folder); }
    ~Module() { dm.disconnect(); }
};

// ---------------------------------------------------------------- the look-up

void readScreen(ui::QueryGridModel& model, int from);

// One opening, on its own for an instruction profile (callgrind --toggle-collect=*openLookupOnce*).
[[gnu::noinline]] bool openLookupOnce(ui::QueryGridModel& model, bool counted) {
    model.reloadAtTail(kScreen);  // the look-up stands on its last row: a screen read there
    readScreen(model, std::max(model.rowCount() - kScreen, 0));
    if (counted) model.waitForCount();
    const bool ok = model.isCounted() || !counted;
    model.close();
    return ok;
}

void BM_OpenLookup(benchmark::State& state, int shipperNo, bool counted) {
    const QString shipper = QString::number(shipperNo);
    Module m;
    tables::Query query(m.dm.AdsConnection1);
    ui::QueryGridModel model;
    const QVector<tables::FieldDef> fields = common::tableLayout(QStringLiteral("BOLH")).fields;
    model.setSource(&query, QStringLiteral("SELECT * FROM BOLH"), fields,
                    {QStringLiteral("HBOLNO"), QStringLiteral("HShipperNo")});
    QVector<ui::GridColumn> columns;
    for (const tables::FieldDef& f : fields) columns << ui::GridColumn::text(f.name, 0, f.name);
    model.setColumns(columns);
    model.setCondition(QStringLiteral("HShipperNo"), shipper);
    for (auto _ : state)
        if (!openLookupOnce(model, counted)) state.SkipWithError("not counted");
}

[[gnu::noinline]] void openLookupPlainOnce(Plain& p, const std::function<void(sqlite3_stmt*)>& bind) {
    p.run("SELECT count(*) FROM (SELECT * FROM BOLH WHERE \"HShipperNo\" = ?)", bind);
    p.run("SELECT * FROM BOLH WHERE \"HShipperNo\" = ? ORDER BY \"HBOLNO\" DESC,\"HShipperNo\" DESC", bind, kScreen);
}

void BM_OpenLookup_PlainSQLite(benchmark::State& state, int shipperNo) {
    const QByteArray shipper = QByteArray::number(shipperNo);
    Plain p;
    auto bind = [&](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, shipper.constData(), -1, SQLITE_STATIC); };
    for (auto _ : state) openLookupPlainOnce(p, bind);
}

// ---------------------------------------------------------------- the detail search

std::unique_ptr<ui::QueryGridModel> detailModel(Module& m) {
    auto model = std::make_unique<ui::QueryGridModel>();
    QVector<tables::FieldDef> fields = common::tableLayout(QStringLiteral("BOLD")).fields;
    fields += common::tableLayout(QStringLiteral("BOLH")).fields;
    model->setSource(&m.dm.dbqrybols, m.dm.dbqrybols.sql(), fields,
                     {QStringLiteral("DBolNo"), QStringLiteral("DShipperNo"), QStringLiteral("DLno")});
    QVector<ui::GridColumn> columns;
    for (const tables::FieldDef& f : fields) columns << ui::GridColumn::text(f.name, 0, f.name);
    model->setColumns(columns);
    return model;
}

// The first screen of rows, each cell as the grid shows it.
void readScreen(ui::QueryGridModel& model, int from) {
    for (int r = from; r < std::min(from + kScreen, model.rowCount()); ++r)
        for (int c = 0; c < model.columnCount(); ++c) benchmark::DoNotOptimize(model.data(model.index(r, c)));
}

void BM_DetailOpenAndLast(benchmark::State& state) {
    Module m;
    const long before = rssKb();
    long growth = 0;
    for (auto _ : state) {
        auto model = detailModel(m);
        model->reload();
        readScreen(*model, 0);
        model->waitForCount();
        readScreen(*model, model->rowCount() - kScreen);
        growth = std::max(growth, rssKb() - before);
        if (model->dataRowCount() != g_bills * 3 + 30) state.SkipWithError("not every line counted");
        model->close();
    }
    state.counters["rss_growth_kb"] = double(growth);
}

void BM_DetailOpenAndLast_PlainSQLite(benchmark::State& state) {
    Plain p;
    const QByteArray count = QByteArray("SELECT count(*) FROM (") + kJoin + ")";
    const QByteArray first = QByteArray(kJoin) + "\nORDER BY DBolNo, DShipperNo, DLno";
    const QByteArray last = QByteArray(kJoin) + "\nORDER BY DBolNo DESC, DShipperNo DESC, DLno DESC";
    for (auto _ : state) {
        p.run(count.constData());
        p.run(first.constData(), {}, kScreen);
        p.run(last.constData(), {}, kScreen);
    }
}

void BM_DetailFilterConsignee(benchmark::State& state) {
    Module m;
    for (auto _ : state) {
        auto model = detailModel(m);
        model->setFilter(QStringLiteral("HConsignedto"), QStringLiteral("consignee 1234"));
        model->reload();
        readScreen(*model, 0);
        model->waitForCount();
        if (model->dataRowCount() == 0) state.SkipWithError("no line found");
        model->close();
    }
}

void BM_DetailFilterConsignee_PlainSQLite(benchmark::State& state) {
    Plain p;
    const QByteArray where = QByteArray(kJoin) + "\nWHERE HConsignedto LIKE ?";
    const QByteArray count = "SELECT count(*) FROM (" + where + ")";
    const QByteArray rows = where + "\nORDER BY DBolNo, DShipperNo, DLno";
    auto bind = [](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, "consignee 1234", -1, SQLITE_STATIC); };
    for (auto _ : state) {
        p.run(count.constData(), bind);
        p.run(rows.constData(), bind, kScreen);
    }
}

void BM_DetailSortWeight(benchmark::State& state) {
    Module m;
    for (auto _ : state) {
        auto model = detailModel(m);
        model->setSort(QStringLiteral("DWeight"), Qt::DescendingOrder);
        model->reload();
        readScreen(*model, 0);
        model->waitForCount();
        model->close();
    }
}

void BM_DetailSortWeight_PlainSQLite(benchmark::State& state) {
    Plain p;
    const QByteArray count = QByteArray("SELECT count(*) FROM (") + kJoin + ")";
    const QByteArray rows = QByteArray(kJoin) + "\nORDER BY DWeight DESC, DBolNo, DShipperNo, DLno";
    for (auto _ : state) {
        p.run(count.constData());
        p.run(rows.constData(), {}, kScreen);
    }
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (const char* bills = std::getenv("BOL_BENCH_BILLS")) g_bills = std::max(1LL, std::atoll(bills));
    QTemporaryDir temp;
    const char* kept = std::getenv("BOL_BENCH_DIR");
    const QString root = kept ? QString::fromLocal8Bit(kept) : temp.path();
    g_folder = QDir(root).filePath(QStringLiteral("billsearch-%1").arg(g_bills));
    buildFolder(g_folder);

    const int iterations = qEnvironmentVariableIntValue("BOL_BENCH_ITERATIONS");
    auto lookup = [iterations](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond);
        if (iterations > 0) b->Iterations(iterations);
    };
    // Shipper "1" of a million bills, shipper "2" of ten; counted: until the count is applied.
    const std::string big = "/bills:" + std::to_string(g_bills), small = "/bills:10";
    for (const auto& [shipper, suffix] : {std::pair{1, big}, {2, small}}) {
        for (const int counted : {0, 1}) {
            const std::string name = (counted ? "BM_OpenLookupCounted" : "BM_OpenLookup") + suffix;
            lookup(benchmark::RegisterBenchmark(name.c_str(), [s = shipper, counted](benchmark::State& state) {
                BM_OpenLookup(state, s, counted != 0);
            }));
        }
        lookup(benchmark::RegisterBenchmark(
            ("BM_OpenLookup_PlainSQLite" + suffix).c_str(),
            [s = shipper](benchmark::State& state) { BM_OpenLookup_PlainSQLite(state, s); }));
    }
    for (const auto& [name, run] : std::initializer_list<std::pair<const char*, void (*)(benchmark::State&)>>{
             {"BM_DetailOpenAndLast", BM_DetailOpenAndLast},
             {"BM_DetailOpenAndLast_PlainSQLite", BM_DetailOpenAndLast_PlainSQLite},
             {"BM_DetailFilterConsignee", BM_DetailFilterConsignee},
             {"BM_DetailFilterConsignee_PlainSQLite", BM_DetailFilterConsignee_PlainSQLite},
             {"BM_DetailSortWeight", BM_DetailSortWeight},
             {"BM_DetailSortWeight_PlainSQLite", BM_DetailSortWeight_PlainSQLite}})
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->Iterations(1);

    benchsupport::RunCollector runs;
    benchsupport::runWithRepetitions(argc, argv, runs);
    std::printf("\nReal time per iteration: medians over the runs (range), ratio (range run by run)\n");
    runs.printBoth("look-up, many bills against 10", "BM_OpenLookup" + big, "BM_OpenLookup" + small, 1.2);
    runs.printBoth("look-up counted, many against 10", "BM_OpenLookupCounted" + big, "BM_OpenLookupCounted" + small,
                   1.2);
    runs.printBoth("look-up, many bills, plain", "BM_OpenLookup" + big, "BM_OpenLookup_PlainSQLite" + big, 1.5);
    runs.printBoth("look-up, 10 bills, plain", "BM_OpenLookup" + small, "BM_OpenLookup_PlainSQLite" + small, 1.5);
    runs.printBoth("detail opened and last", "BM_DetailOpenAndLast", "BM_DetailOpenAndLast_PlainSQLite", 1.5);
    runs.printBoth("detail consignee filter", "BM_DetailFilterConsignee", "BM_DetailFilterConsignee_PlainSQLite", 1.5);
    runs.printBoth("detail sorted on weight", "BM_DetailSortWeight", "BM_DetailSortWeight_PlainSQLite", 1.5);
    std::printf("Load average %.2f\n", benchsupport::loadAverage());
    benchmark::Shutdown();
    return 0;
}
