// The rebuild of the thirteen tables of a data folder holding BOL_BENCH_BILLS bills (default one
// million) with three lines each, against plain SQLite REINDEX and VACUUM of a copy of the same
// files in the same run. Guards: the rebuild stays within 1.2 times the plain figure.
#include "bench/tools/billfolder.h"
#include "tools/reindexer/indexrebuild.h"

#include <QDir>
#include <QStringList>
#include <benchmark/benchmark.h>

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

void PlainReindexAndVacuum(benchmark::State& state) {
    benchtools::BillFolder& f = folder();
    const QString copy = f.path() + "-copy";
    for (auto _ : state) {
        state.PauseTiming();
        f.copyTo(copy, planTables());
        state.ResumeTiming();
        for (const auto& p : reindexer::rebuildPlan()) {
            sqlite3* db = openFile(QDir(copy).filePath(p.table.toLower() + ".adt"));
            exec(db, "PRAGMA journal_mode = DELETE; PRAGMA synchronous = FULL; REINDEX; VACUUM;");
            sqlite3_close(db);
        }
    }
    QDir(copy).removeRecursively();
    state.counters["bills"] = double(f.bills());
}

BENCHMARK(Reindexer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(PlainReindexAndVacuum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
