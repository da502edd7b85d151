// Deleting a shipper with its bills: one shipper owns a tenth of the bills of the folder, each with
// three lines (100,000 bills and 300,000 lines of 1,000,000 bills by default); the other shipper's
// bills have one line each. Each iteration starts from a fresh copy of the folder (copied outside
// the timing) and deletes the shipper as the shipper setup does: one unit of work over BOLH, BOLD
// and CTRL. Beside it, the same three deletes run on plain SQLite connections in one transaction
// over the same files with the same pragmas. Goal: the layer within 1.5 times the plain figure.
//
// Environment: BOL_BENCH_DIR keeps the built folder between runs; BOL_BENCH_BILLS sets the number of
// bills (default 1,000,000).

#include "common/tablecreators.h"
#include "ladex/setup/shipperrules.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// Runs a whole batch of statements separated by semicolons. On failure it copies SQLite's message,
// or "?" when none was given, frees the original and throws it as std::runtime_error, so callers
// never free err themselves.
void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

sqlite3* openFile(const QString& file, const char* pragmas) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw std::runtime_error("cannot open " + file.toStdString());
    sqlite3_busy_timeout(db, 30000);
    exec(db, pragmas);
    return db;
}

// Returns the first column of the first row, or -1 when the query yields no row.
qint64 scalar(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    qint64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return v;
}

// Shipper "2" owns every tenth bill with three lines each; shipper "1" the others with one line.
QString buildFolder(const QString& folder, qint64 bills) {
    // The "ready" marker is written only after every table is loaded, so an interrupted build is
    // redone on the next run. A complete folder kept under BOL_BENCH_DIR is reused as it stands.
    if (QFileInfo::exists(QDir(folder).filePath("ready"))) return folder;
    QDir().mkpath(folder);
    common::TableCreators().CreateAllTables(folder, true);
    {
        // The block ends these objects' lifetime before the raw SQLite connections below open the
        // same files.
        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        dm.dbsys.open();
        ladex::prcloadfiledefaults(dm, "hash");
    }
    // No journal and no syncing make the bulk load fast but not crash-proof. That is acceptable
    // because a folder without "ready" is rebuilt.
    const char* bulk = "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;";
    sqlite3* db = openFile(QDir(folder).filePath("ctrl.adt"), bulk);
    // Clones shipper "1"'s ctrl row as shipper "2" through a temp table. If ctrl has no row for
    // "1", nothing is inserted and the layer benchmark later throws "no shipper 2".
    exec(db,
         "CREATE TEMP TABLE s AS SELECT * FROM ctrl WHERE Cshpno = '1';"
         "UPDATE s SET Cshpno = '2', CDftShipper = '', CoName = 'SECOND SHIPPER'; INSERT INTO ctrl SELECT * FROM s;");
    sqlite3_close(db);

    db = openFile(QDir(folder).filePath("bolh.adt"), bulk);
    // One transaction around all inserts; committing row by row would dominate the build time.
    exec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HFlag01) VALUES(?,?,?,?,?)", -1,
                       &st, nullptr);
    for (qint64 i = 0; i < bills; ++i) {
        // Bill numbers run from 1001 to 1000 + bills.
        sqlite3_bind_int64(st, 1, 1001 + i);
        // Every bill with i % 10 == 9 goes to shipper "2" (1010, 1020, ...). That is exactly bills
        // / 10 of them, for example 100,000 of 1,000,000, or 1 of 15.
        sqlite3_bind_text(st, 2, i % 10 == 9 ? "2" : "1", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 3, "2026-03-01", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 4, "CONSIGNEE", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 5, "A", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // REINDEX rebuilds the indexes after the bulk load.
    exec(db, "COMMIT; REINDEX;");
    sqlite3_close(db);

    db = openFile(QDir(folder).filePath("bold.adt"), bulk);
    exec(db, "BEGIN");
    sqlite3_prepare_v2(db, "INSERT INTO bold(DBolNo, DShipperNo, DQty, DDesc, DWeight) VALUES(?,?,?,?,?)", -1, &st,
                       nullptr);
    for (qint64 i = 0; i < bills; ++i) {
        const bool second = i % 10 == 9;
        // Three lines for a shipper "2" bill and one for the others. With 1,000,000 bills that is
        // 900,000 + 300,000 = 1,200,000 rows in bold.
        for (int l = 0; l < (second ? 3 : 1); ++l) {
            sqlite3_bind_int64(st, 1, 1001 + i);
            sqlite3_bind_text(st, 2, second ? "2" : "1", -1, SQLITE_STATIC);
            // Line l gets quantity l + 1 and weight 100 × (l + 1), so 1/100, 2/200, 3/300.
            sqlite3_bind_double(st, 3, l + 1);
            sqlite3_bind_text(st, 4, "PALLETS OF MACHINE PARTS", -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 5, 100.0 * (l + 1));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    exec(db, "COMMIT; REINDEX;");
    sqlite3_close(db);
    // The marker is an empty file; only its existence is tested.
    QFile ready(QDir(folder).filePath("ready"));
    ready.open(QIODevice::WriteOnly);
    return folder;
}

// A fresh copy of the built folder's files.
void copyFolder(const QString& from, const QString& to) {
    // Wipes the previous iteration's copy, so each delete starts from the built state and not from
    // an already emptied folder.
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    // Only plain files at the top level are copied; subdirectories are not.
    for (const QFileInfo& f : QDir(from).entryInfoList(QDir::Files))
        if (!QFile::copy(f.filePath(), QDir(to).filePath(f.fileName())))
            throw std::runtime_error("cannot copy " + f.filePath().toStdString());
}

// Checks only bolh. After shipper "2" is gone, bills - bills / 10 rows must remain, for example
// 900,000 of 1,000,000.
void checkGone(const QString& folder, qint64 bills) {
    sqlite3* db = openFile(QDir(folder).filePath("bolh.adt"), "PRAGMA query_only=1;");
    const qint64 left = scalar(db, "SELECT COUNT(*) FROM bolh");
    sqlite3_close(db);
    if (left != bills - bills / 10) throw std::runtime_error("the shipper's bills are not all gone");
}

void BM_DeleteShipper_Layer(benchmark::State& state, QString built, QString work, qint64 bills) {
    for (auto _ : state) {
        // The copy is excluded from the timing.
        state.PauseTiming();
        copyFolder(built, work);
        state.ResumeTiming();
        // The timed part covers the whole layer path: building the TDM, connecting, opening the
        // three datasets, locating the row, deleting and disconnecting.
        ladex::ProgramState st;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(st, messages);
        dm.connectTo(work);
        for (tables::Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold}) ds->open();
        // dbctrl is positioned on shipper "2"'s row before the delete runs; if that row is missing
        // the iteration throws.
        if (!dm.dbctrl.locate({QStringLiteral("Cshpno")}, {QStringLiteral("2")}))
            throw std::runtime_error("no shipper 2");
        ladex::ShipperRules(dm, st, messages).deleteShipperRecords();
        // Disconnecting falls inside the timed region, so its cost counts toward the layer figure.
        dm.disconnect();
        state.PauseTiming();
        // Verification is paused out of the timing, as the copy is.
        checkGone(work, bills);
        state.ResumeTiming();
    }
}

void BM_DeleteShipper_PlainSQLite(benchmark::State& state, QString built, QString work, qint64 bills) {
    for (auto _ : state) {
        state.PauseTiming();
        copyFolder(built, work);
        state.ResumeTiming();
        // The durable journal and sync settings apply here, unlike the bulk settings of the build,
        // so the plain figure pays for real commits.
        sqlite3* db = openFile(QDir(work).filePath("bolh.adt"), "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
        // bolh stays "main"; bold and ctrl are attached so a single transaction spans all three
        // files.
        const QByteArray attach = QStringLiteral("ATTACH '%1' AS d; ATTACH '%2' AS c;")
                                      .arg(QDir(work).filePath("bold.adt"), QDir(work).filePath("ctrl.adt"))
                                      .toUtf8();
        exec(db, attach.constData());
        // BEGIN IMMEDIATE takes the write lock up front. With rollback journals on every file,
        // SQLite commits the attached databases atomically together. Lines are deleted first, then
        // bills, then the shipper row.
        exec(db,
             "PRAGMA d.journal_mode=DELETE; PRAGMA c.journal_mode=DELETE; BEGIN IMMEDIATE;"
             "DELETE FROM d.bold WHERE DShipperNo = '2'; DELETE FROM main.bolh WHERE HShipperNo = '2';"
             "DELETE FROM c.ctrl WHERE Cshpno = '2'; COMMIT;");
        // Closing is timed here too, matching the layer's disconnect.
        sqlite3_close(db);
        state.PauseTiming();
        checkGone(work, bills);
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Leftover command-line arguments that Google Benchmark did not consume end the program with
    // status 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QCoreApplication app(argc, argv);
    // The temporary directory is removed when main returns. It holds the built folder unless
    // BOL_BENCH_DIR is set.
    QTemporaryDir temp;
    const QString root =
        qEnvironmentVariableIsSet("BOL_BENCH_DIR") ? qEnvironmentVariable("BOL_BENCH_DIR") : temp.path();
    const qint64 bills =
        qEnvironmentVariableIsSet("BOL_BENCH_BILLS") ? qEnvironmentVariable("BOL_BENCH_BILLS").toLongLong() : 1000000;
    QString built;
    try {
        // The folder name carries the bill count, so kept folders of different sizes never stand
        // in for each other.
        built = buildFolder(QDir(root).filePath(QStringLiteral("shipperdelete-%1").arg(bills)), bills);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot build the data folder: %s\n", e.what());
        return 1;
    }
    // The working copy always lives in the temporary directory, so a folder kept under
    // BOL_BENCH_DIR is never modified by the deletes.
    const QString work = QDir(temp.path()).filePath(QStringLiteral("work"));
    const std::string suffix = "/bills:" + std::to_string(bills);
    // The lambdas capture the paths and count by value. Three fixed iterations keep the number of
    // full copies and deletes bounded.
    benchmark::RegisterBenchmark(("BM_DeleteShipper_Layer" + suffix).c_str(),
                                 [=](benchmark::State& s) { BM_DeleteShipper_Layer(s, built, work, bills); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RegisterBenchmark(("BM_DeleteShipper_PlainSQLite" + suffix).c_str(),
                                 [=](benchmark::State& s) { BM_DeleteShipper_PlainSQLite(s, built, work, bills); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
