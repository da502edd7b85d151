// The rebuild of the thirteen tables of a data folder holding BOL_BENCH_BILLS bills (default one
// million) with three lines each, against plain SQLite VACUUM of a copy of the same files in the
// same run: VACUUM writes each file anew with its indexes built once, as the rebuild does (REINDEX
// before it would build them twice). Guards: the rebuild stays within 1.2 times the plain figure.
// Three runs of each side (--benchmark_repetitions=N for more), then one ratio line.
#include "bench/support/runcollector.h"
#include "bench/tools/billfolder.h"
#include "tools/reindexer/indexrebuild.h"

#include <QDir>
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

BENCHMARK(Reindexer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PlainVacuum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    benchsupport::RunCollector runs;
    benchsupport::runWithRepetitions(argc, argv, runs);
    std::printf(
        "\nThe index rebuild against plain SQLite VACUUM of the same files (%lld bills), real time: medians "
        "over the runs (range), ratio (range run by run)\n",
        folder().bills());
    const bool miss = runs.printBoth("Rebuild of 13 tables", "Reindexer", "PlainVacuum", 1.2);
    std::printf("Load average %.2f\n", benchsupport::loadAverage());
    benchmark::Shutdown();
    return miss ? 2 : 0;
}
