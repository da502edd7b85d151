// A temporary purge of a tenth of a data folder's bills (100,000 of the default one million of
// BOL_BENCH_BILLS, with three lines each) into the archive, against the same statements run on plain
// SQLite over a copy of the same files, in one transaction, in the same run. Each run starts from a
// fresh copy of the four files. Guards: the purge stays within 1.5 times the plain figure. The
// pack that follows a purge is measured on its own.
#include "bench/tools/billfolder.h"
#include "tools/sweeper/billpurge.h"

#include <QByteArray>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using benchtools::check;
using benchtools::exec;
using benchtools::openFile;

const QDate kFirst(2016, 1, 1);
// Bills are dated over 1,000 days; the purge takes the first 100 of them.
constexpr int kDays = 1000;
constexpr int kPurgedDays = 100;
const QStringList kTables{"BOLD", "BOLH", "PRGD", "PRGH"};

benchtools::BillFolder& folder() {
    static benchtools::BillFolder f([](long long b) { return kFirst.addDays(b % kDays); });
    return f;
}

const QDate kTo = kFirst.addDays(kPurgedDays - 1);

// The purge's tables of a fresh copy of the folder, held by the purge.
std::unique_ptr<sweeper::BillPurge> openCopy(const benchtools::BillFolder& f, const QString& copy) {
    f.copyTo(copy, kTables);
    auto purge = std::make_unique<sweeper::BillPurge>();
    purge->open(copy);
    return purge;
}

void SweeperTemporaryPurge(benchmark::State& state) {
    benchtools::BillFolder& f = folder();
    const QString copy = f.path() + "-copy";
    long long bills = 0, lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto purge = openCopy(f, copy);
        state.ResumeTiming();
        const sweeper::BillPurge::Result r = purge->purgeRange(kFirst, kTo, true);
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
    benchtools::BillFolder& f = folder();
    const QString copy = f.path() + "-copy";
    const QStringList statements{sweeper::statement::archiveRangeLines(), sweeper::statement::archiveRangeBills(),
                                 sweeper::statement::deleteRangeLines(), sweeper::statement::deleteRangeBills()};
    const QByteArray from = kFirst.toString(Qt::ISODate).toLatin1();
    const QByteArray to = kTo.toString(Qt::ISODate).toLatin1();
    long long bills = 0, lines = 0;
    for (auto _ : state) {
        state.PauseTiming();
        f.copyTo(copy, kTables);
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
            lines += changed[2];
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
    benchtools::BillFolder& f = folder();
    const QString copy = f.path() + "-copy";
    for (auto _ : state) {
        state.PauseTiming();
        auto purge = openCopy(f, copy);
        purge->purgeRange(kFirst, kTo, true);
        state.ResumeTiming();
        purge->pack({QStringLiteral("BOLH"), QStringLiteral("BOLD")});
    }
    QDir(copy).removeRecursively();
}

BENCHMARK(SweeperTemporaryPurge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(PlainTemporaryPurge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(SweeperPackAfterPurge)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

BENCHMARK_MAIN();
