// Opening the main window: the data module's tables opened by the version check, initmain and the
// display configuration (the current shipper's bills, standing on the last one with its lines), and
// the window shown; for three kinds of shipper (the one that owns most bills, one with ten old
// bills, one with none: that one gets its first bill made, as the program does) on folders of 10,
// 10,000 and 1,000,000 bills. Each figure has a plain baseline beside it: the same tables opened
// and positioned by hand-written SQL on plain connections with the same pragmas (no window).
// Guards that a data folder of 1,000,000 bills opens as fast as one of ten for every shipper: one
// line per shipper kind compares the biggest folder with the folder of ten bills (goal within 1.2x
// in every run), the plain SQL's own line beside it. Three runs (--benchmark_repetitions=N).
//
// Environment: BOL_BENCH_DIR keeps the data folders between runs (built once; the big one takes a
// minute); BOL_BENCH_BILLS sets the number of bills of the big folder (default 1,000,000);
// BOL_BENCH_ITERATIONS fixes the iterations of each run.

#include "bench/support/runcollector.h"
#include "common/tablecreators.h"
#include "ladex/billentry/billselection.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "ladex/startup/upgrades.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>
#include <memory>
#include <stdexcept>

namespace {

void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

sqlite3* openPlain(const QString& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.toStdString());
    sqlite3_busy_timeout(db, 30000);
    exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    return db;
}

// The kinds of shipper a figure is measured for.
struct Kind {
    const char* name;
    const char* shipper;
};
const Kind kKinds[] = {{"most", "1"}, {"few-old", "3"}, {"none", "4"}};

// A seeded folder whose default shipper "1" owns most of `bills` bills, shipper "2" every fiftieth,
// shipper "3" ten bills older than all of them and shipper "4" none. The last 1,000 bills and those
// of shipper "3" have three lines each.
QString buildFolder(const QString& folder, qint64 bills) {
    if (QFileInfo::exists(QDir(folder).filePath("ready"))) return folder;
    QDir().mkpath(folder);
    common::TableCreators().CreateAllTables(folder, true);
    {
        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        dm.dbsys.open();
        ladex::prcloadfiledefaults(dm, "hash");
    }
    {
        // Shippers "3" and "4": copies of the default shipper that are not the default.
        sqlite3* db = openPlain(QDir(folder).filePath("ctrl.adt"));
        exec(db,
             "CREATE TEMP TABLE s AS SELECT * FROM ctrl WHERE Cshpno = '1';"
             "UPDATE s SET Cshpno = '3', CDftShipper = ''; INSERT INTO ctrl SELECT * FROM s;"
             "UPDATE s SET Cshpno = '4'; INSERT INTO ctrl SELECT * FROM s;");
        sqlite3_close(db);
    }
    // The bulk of the bills goes in with plain SQL, indexes rebuilt afterwards.
    sqlite3* db = nullptr;
    sqlite3_open(QDir(folder).filePath("bolh.adt").toUtf8().constData(), &db);
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HFlag01, HCarrierName) VALUES(?,?,?,?,?,?)", -1,
        &st, nullptr);
    auto add = [&](qint64 no, const char* shipper, qint64 day) {
        sqlite3_bind_int64(st, 1, no);
        sqlite3_bind_text(st, 2, shipper, -1, SQLITE_STATIC);
        const QByteArray date = QDate(2024, 1, 1).addDays(day % 700).toString(Qt::ISODate).toLatin1();
        sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
        const QByteArray cons = QStringLiteral("CONSIGNEE %1").arg(no % 5000).toLatin1();
        sqlite3_bind_text(st, 4, cons.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, "A", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "ACE MOTOR FREIGHT", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    };
    for (qint64 i = 0; i < 10; ++i) add(1 + i, "3", i);
    for (qint64 i = 0; i < bills; ++i) add(1001 + i, i % 50 == 49 ? "2" : "1", i);
    sqlite3_finalize(st);
    exec(db, "COMMIT; REINDEX;");
    sqlite3_close(db);
    db = openPlain(QDir(folder).filePath("bold.adt"));
    exec(db, "BEGIN");
    sqlite3_prepare_v2(db, "INSERT INTO bold(DBolNo, DShipperNo, DQty, DDesc, DWeight) VALUES(?,?,?,?,?)", -1, &st,
                       nullptr);
    auto lines = [&](qint64 no, const char* shipper) {
        for (int l = 0; l < 3; ++l) {
            sqlite3_bind_int64(st, 1, no);
            sqlite3_bind_text(st, 2, shipper, -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 3, l + 1);
            sqlite3_bind_text(st, 4, "PALLETS OF MACHINE PARTS", -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 5, 100.0 * (l + 1));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    };
    for (qint64 i = 0; i < 10; ++i) lines(1 + i, "3");
    for (qint64 i = qMax<qint64>(0, bills - 1000); i < bills; ++i) lines(1001 + i, i % 50 == 49 ? "2" : "1");
    sqlite3_finalize(st);
    exec(db, "COMMIT");
    sqlite3_close(db);
    QFile ready(QDir(folder).filePath("ready"));
    ready.open(QIODevice::WriteOnly);
    return folder;
}

// A shipper without bills gets its first one when its bills are shown: it is taken away again
// between iterations (outside the timing), so that every iteration finds the shipper without bills.
void removeBillsOf(const QString& folder, const char* shipper) {
    sqlite3* db = openPlain(QDir(folder).filePath("bolh.adt"));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM bolh WHERE HShipperNo = ?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, shipper, -1, SQLITE_STATIC);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

std::map<QString, QStringList> g_openTables;  // by folder: the tables the window had open

// One opening of the main window on a folder for a shipper, as the program does it at start.
void openWindow(const QString& folder, const Kind& kind) {
    ladex::ProgramState st;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(st, messages);
    ladex::Tfmmain window(st);
    window.setMessageService(&messages);
    window.setDataModule(&dm);
    common::TableCreators creators;
    dm.connectTo(folder);
    st.DataFolderSetting = folder;
    dm.dbsys.open();
    dm.dbflpw.setIndexName("UNAME");
    dm.dbflpw.open();
    ladex::Upgrades upgrades(
        dm, st, messages, creators, [] {}, [] { return QString(); });
    upgrades.versioncheck();
    window.initmain();
    if (!dm.dbctrl.locate({QStringLiteral("Cshpno")}, {QString::fromLatin1(kind.shipper)}))
        throw std::runtime_error("no such shipper");
    window.prcSetDisplay();
    window.show();
    QCoreApplication::processEvents();
    if (dm.dbbolh.asString("HShipperNo") != QLatin1String(kind.shipper) || dm.dbbolh.asInt("HBOLNO") == 0)
        throw std::runtime_error("the shipper's last bill is not current");
    benchmark::DoNotOptimize(dm.dbbold.asString("DDesc"));
    if (!g_openTables.count(folder)) {
        QStringList open;
        for (const QString& name : ladex::BillSelection::datasetNames()) {
            tables::Dataset* ds = ladex::BillSelection::dataset(dm, name);
            if (ds && ds->isOpen() && !open.contains(ds->tableName(), Qt::CaseInsensitive)) open << ds->tableName();
        }
        g_openTables[folder] = open;
    }
    window.hide();
}

bool noBills(const Kind& kind) {
    return QLatin1String(kind.name) == QLatin1String("none");
}

void BM_OpenMainWindow_Layer(benchmark::State& state, QString folder, Kind kind) {
    for (auto _ : state) {
        openWindow(folder, kind);
        if (noBills(kind)) {
            state.PauseTiming();
            removeBillsOf(folder, kind.shipper);
            state.ResumeTiming();
        }
    }
}

// The same tables opened and positioned with hand-written SQL: a connection to each file with the
// pragmas the layer sets, the first record of each, the shipper's record, its last bill in
// bill-number order (or its first bill made, for a shipper without bills) and that bill's lines.
void BM_OpenMainWindow_Plain(benchmark::State& state, QString folder, Kind kind) {
    const QStringList tablesOpen = g_openTables.count(folder) ? g_openTables[folder] : QStringList{"BOLH", "BOLD"};
    for (auto _ : state) {
        std::vector<sqlite3*> dbs;
        sqlite3* bolh = nullptr;
        sqlite3* bold = nullptr;
        for (const QString& t : tablesOpen) {
            sqlite3* db = openPlain(QDir(folder).filePath(t.toLower() + ".adt"));
            dbs.push_back(db);
            if (t.compare("BOLH", Qt::CaseInsensitive) == 0) bolh = db;
            if (t.compare("BOLD", Qt::CaseInsensitive) == 0) bold = db;
            const std::string sql = "SELECT * FROM \"" + t.toLower().toStdString() + "\" LIMIT 1";
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
            sqlite3_step(st);
            sqlite3_finalize(st);
        }
        if (!bolh || !bold) throw std::runtime_error("bill tables not open");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(bolh,
                           "SELECT * FROM bolh WHERE HShipperNo = ? ORDER BY HBOLNO DESC, HShipperNo DESC, HDate DESC, "
                           "HConsignedto DESC LIMIT 1",
                           -1, &st, nullptr);
        sqlite3_bind_text(st, 1, kind.shipper, -1, SQLITE_STATIC);
        qint64 no = 0;
        if (sqlite3_step(st) == SQLITE_ROW) no = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        if (no == 0) {
            // The first bill of the shipper, numbered and written in one transaction.
            exec(bolh, "BEGIN IMMEDIATE");
            sqlite3_prepare_v2(bolh, "INSERT INTO bolh(HBOLNO, HShipperNo) VALUES(1, ?)", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, kind.shipper, -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_finalize(st);
            exec(bolh, "COMMIT");
            no = 1;
        }
        sqlite3_prepare_v2(bold, "SELECT * FROM bold WHERE DBolNo = ? AND DShipperNo = ? ORDER BY DLno", -1, &st,
                           nullptr);
        sqlite3_bind_int64(st, 1, no);
        sqlite3_bind_text(st, 2, kind.shipper, -1, SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) benchmark::DoNotOptimize(sqlite3_column_text(st, 5));
        sqlite3_finalize(st);
        for (sqlite3* db : dbs) sqlite3_close(db);
        if (noBills(kind)) {
            state.PauseTiming();
            removeBillsOf(folder, kind.shipper);
            state.ResumeTiming();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString root =
        qEnvironmentVariableIsSet("BOL_BENCH_DIR") ? qEnvironmentVariable("BOL_BENCH_DIR") : temp.path();
    const qint64 bills =
        qEnvironmentVariableIsSet("BOL_BENCH_BILLS") ? qEnvironmentVariable("BOL_BENCH_BILLS").toLongLong() : 1000000;
    std::vector<std::pair<qint64, QString>> folders;
    try {
        for (qint64 n : {qint64(10), qint64(10000), bills}) {
            if (!folders.empty() && folders.back().first >= n) continue;
            folders.emplace_back(n, buildFolder(QDir(root).filePath(QStringLiteral("shippers-%1").arg(n)), n));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot build the data folders: %s\n", e.what());
        return 1;
    }
    // The first opening on a folder makes the layer's own index for the shipper filter, once per
    // file; it is timed here and kept out of the figures (it also warms the program up).
    try {
        for (const auto& [n, folder] : folders) {
            QElapsedTimer t;
            t.start();
            openWindow(folder, kKinds[0]);
            std::printf("bills:%lld  first opening (makes the index once): %lld ms\n", (long long)n,
                        (long long)t.elapsed());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot open the main window: %s\n", e.what());
        return 1;
    }
    // BOL_BENCH_ITERATIONS fixes the iterations of every run: two runs under an instruction counter
    // with different counts give the cost of one opening without the set-up.
    const int iterations = qEnvironmentVariableIntValue("BOL_BENCH_ITERATIONS");
    for (const auto& [n, folder] : folders)
        for (const Kind& kind : kKinds) {
            const std::string suffix = std::string("/bills:") + std::to_string(n) + "/shipper:" + kind.name;
            const QString f = folder;
            const Kind k = kind;
            for (benchmark::internal::Benchmark* b :
                 {benchmark::RegisterBenchmark(("BM_OpenMainWindow_Layer" + suffix).c_str(),
                                               [f, k](benchmark::State& s) { BM_OpenMainWindow_Layer(s, f, k); }),
                  benchmark::RegisterBenchmark(("BM_OpenMainWindow_Plain" + suffix).c_str(),
                                               [f, k](benchmark::State& s) { BM_OpenMainWindow_Plain(s, f, k); })}) {
                b->Unit(benchmark::kMillisecond);
                if (iterations > 0) b->Iterations(iterations);
            }
        }
    benchsupport::RunCollector runs;
    benchsupport::runWithRepetitions(argc, argv, runs);
    // Each shipper kind on the biggest folder against the same kind on the folder of ten bills.
    const qint64 small = folders.front().first;
    const qint64 big = folders.back().first;
    std::printf(
        "\nThe main window opened on %lld bills against %lld bills, real time per iteration: medians over "
        "the runs (range), ratio (range run by run); the goal holds for every run\n",
        (long long)big, (long long)small);
    int over = 0;
    for (const Kind& kind : kKinds) {
        auto name = [&](const char* side, qint64 n) {
            return std::string("BM_OpenMainWindow_") + side + "/bills:" + std::to_string(n) + "/shipper:" + kind.name;
        };
        const benchsupport::RatioFigure layer{std::string("window, shipper ") + kind.name,
                                              runs.secondsOf(name("Layer", big)), runs.secondsOf(name("Layer", small)),
                                              1.2};
        benchsupport::printRatioLine(layer);
        benchsupport::printRatioLine(
            {"  CPU time", runs.cpuSecondsOf(name("Layer", big)), runs.cpuSecondsOf(name("Layer", small)), 1.2});
        const benchsupport::RatioResult r = benchsupport::ratioOf(layer);
        if (r.valid && r.highest > layer.goal) {
            std::printf("    a run above %.1fx\n", layer.goal);
            ++over;
        }
        benchsupport::printRatioLine({std::string("plain SQL, shipper ") + kind.name,
                                      runs.secondsOf(name("Plain", big)), runs.secondsOf(name("Plain", small)), 1.2});
    }
    std::printf("Load average %.2f\n", benchsupport::loadAverage());
    if (over) std::printf("%d shipper kind(s) with a run above the goal\n", over);
    benchmark::Shutdown();
    return 0;
}
