// The rebuild of the thirteen tables of a data folder holding BOL_BENCH_BILLS bills (default one
// million) with three lines each, against two plain SQLite runs over a copy of the same files in
// the same run:
// - VACUUM, which writes each file anew but copies each index as it stands, in key order, where
//   the rebuild builds it again from the records (REINDEX before it would build them twice);
// - the same work as the rebuild done plainly: each file's tables copied into a work file without
//   a journal with one INSERT ... SELECT * each, the same indexes created afterwards, and the work
//   file written back into the table file through the engine's backup with a journal and full
//   syncs, as VACUUM writes its result back.
// Guards: the rebuild stays within 1.2 times each plain figure. Three runs of each side
// (--benchmark_repetitions=N for more), then one ratio line per figure.
#include "bench/support/runcollector.h"
#include "bench/tools/billfolder.h"
#include "tools/reindexer/indexrebuild.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

using benchtools::exec;
using benchtools::openFile;

// Bills dated over ten years.
benchtools::BillFolder& folder() {
    static benchtools::BillFolder f(
        [](long long b) { return QDate(2016 + int(b % 10), 1 + int(b % 12), 1 + int(b % 28)); });
    return f;
}

QStringList planTables() {
    QStringList tables;
    for (const auto& p : reindexer::rebuildPlan()) tables << p.table;
    return tables;
}

void Reindexer(benchmark::State& state) {
    benchtools::BillFolder& f = folder();
    for (auto _ : state) {
        const auto outcome = reindexer::IndexRebuild().run(f.path());
        if (!outcome.completed) state.SkipWithError(outcome.message.toStdString().c_str());
    }
    state.counters["bills"] = double(f.bills());
}

void PlainVacuum(benchmark::State& state) {
    benchtools::BillFolder& f = folder();
    const QString copy = f.path() + "-copy";
    for (auto _ : state) {
        state.PauseTiming();
        f.copyTo(copy, planTables());
        state.ResumeTiming();
        for (const auto& p : reindexer::rebuildPlan()) {
            sqlite3* db = openFile(QDir(copy).filePath(p.table.toLower() + ".adt"));
            exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; VACUUM;");
            sqlite3_close(db);
        }
    }
    QDir(copy).removeRecursively();
    state.counters["bills"] = double(f.bills());
}

// The rows of a query's first column.
QStringList texts(sqlite3* db, const char* sql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    benchtools::check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return out;
}

void execText(sqlite3* db, const QString& sql) {
    exec(db, sql.toUtf8().constData());
}

void PlainRebuild(benchmark::State& state) {
    benchtools::BillFolder& f = folder();
    const QString copy = f.path() + "-same";
    for (auto _ : state) {
        state.PauseTiming();
        f.copyTo(copy, planTables());
        state.ResumeTiming();
        for (const auto& p : reindexer::rebuildPlan()) {
            const QString file = QDir(copy).filePath(p.table.toLower() + ".adt");
            const QString workFile = file + ".work";
            sqlite3* work = nullptr;
            benchtools::check(sqlite3_open_v2(QFile::encodeName(workFile).constData(), &work,
                                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr),
                              work);
            exec(work, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF; PRAGMA cache_size = -65536;");
            execText(work, "ATTACH DATABASE '" + file + "' AS old");
            const QStringList tables =
                texts(work,
                      "SELECT name FROM old.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                      "'sqlite\\_%' ESCAPE '\\'");
            const QStringList tableSql = texts(work,
                                               "SELECT sql FROM old.sqlite_master WHERE type = 'table' AND name NOT "
                                               "LIKE 'sqlite\\_%' ESCAPE '\\'");
            const QStringList indexSql =
                texts(work, "SELECT sql FROM old.sqlite_master WHERE type = 'index' AND sql IS NOT NULL");
            exec(work, "BEGIN IMMEDIATE");
            for (const QString& sql : tableSql) execText(work, sql);
            for (const QString& t : tables)
                execText(work, QStringLiteral("INSERT INTO main.\"%1\" SELECT * FROM old.\"%1\"").arg(t));
            if (!texts(work, "SELECT name FROM old.sqlite_master WHERE name = 'sqlite_sequence'").isEmpty())
                exec(work,
                     "DELETE FROM main.sqlite_sequence; INSERT INTO main.sqlite_sequence SELECT * FROM "
                     "old.sqlite_sequence");
            exec(work, "COMMIT; DETACH DATABASE old");
            for (const QString& sql : indexSql) execText(work, sql);
            // Written back into the table file as VACUUM writes its result back.
            sqlite3* table = openFile(file);
            exec(table, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL;");
            sqlite3_backup* backup = sqlite3_backup_init(table, "main", work, "main");
            if (!backup || sqlite3_backup_step(backup, -1) != SQLITE_DONE) state.SkipWithError("backup failed");
            sqlite3_backup_finish(backup);
            sqlite3_close(table);
            sqlite3_close(work);
            QFile::remove(workFile);
        }
    }
    QDir(copy).removeRecursively();
    state.counters["bills"] = double(f.bills());
}

BENCHMARK(Reindexer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PlainVacuum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PlainRebuild)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RunCollector runs;
    benchsupport::runWithRepetitions(argc, argv, runs);
    std::printf(
        "\nThe index rebuild against plain SQLite on the same files (%lld bills), real time: medians over the "
        "runs (range), ratio (range run by run)\n",
        folder().bills());
    const bool missVacuum = runs.printBoth("Rebuild against VACUUM", "Reindexer", "PlainVacuum", 1.2);
    const bool missSame = runs.printBoth("Rebuild against the same work", "Reindexer", "PlainRebuild", 1.2);
    const bool miss = missVacuum || missSame;
    std::printf("Load average %.2f\n", benchsupport::loadAverage());
    benchmark::Shutdown();
    return miss ? 2 : 0;
}
