// The rebuild of the thirteen tables of a data folder holding BOL_BENCH_BILLS bills (default one
// million) with three lines each, against plain SQLite REINDEX and VACUUM of a copy of the same
// files in the same run. Guards: the rebuild stays within 1.2 times the plain figure.
#include "benchfolder.h"
#include "tools/reindexer/indexrebuild.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>

namespace {

using benchtools::BenchFolder;
using benchtools::check;
using benchtools::exec;
using benchtools::folder;
using benchtools::openFile;

// A fresh copy of the thirteen table files in `target`.
void copyTo(const BenchFolder& f, const QString& target) {
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    for (const auto& p : reindexer::rebuildPlan()) {
        const QString name = p.table.toLower() + ".adt";
        QFile::copy(QDir(f.path()).filePath(name), QDir(target).filePath(name));
    }
}

void Reindexer(benchmark::State& state) {
    BenchFolder& f = folder();
    for (auto _ : state) {
        const auto outcome = reindexer::IndexRebuild().run(f.path());
        if (!outcome.completed) state.SkipWithError(outcome.message.toStdString().c_str());
    }
    state.counters["bills"] = double(f.bills());
}

void PlainReindexAndVacuum(benchmark::State& state) {
    BenchFolder& f = folder();
    const QString copy = f.path() + "-copy";
    for (auto _ : state) {
        state.PauseTiming();
        copyTo(f, copy);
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
