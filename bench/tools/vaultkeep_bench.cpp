// The backup and restore of a data folder holding BOL_BENCH_BILLS bills (default one million) with
// three lines each, beside plain "zip -1 -r" and "unzip" of the same files in the same run, and the
// longest time a bill takes to post while a backup runs. Guards: the backup within 1.2 times the
// plain zip, the restore within 1.5 times the plain unzip, and a writer that keeps posting.
//   BOL_BENCH_BILLS=1000000 build/bin/vaultkeep_bench --benchmark_repetitions=3
#include "bench/tools/billfolder.h"
#include "tests/tools/vaultkeep/billposting.h"
#include "tools/vaultkeep/vaultarchive.h"

#include <QElapsedTimer>
#include <QProcess>
#include <atomic>
#include <benchmark/benchmark.h>
#include <thread>

namespace {

// Bills dated over ten years.
benchtools::BillFolder& folder() {
    static benchtools::BillFolder f(
        [](long long b) { return QDate(2016 + int(b % 10), 1 + int(b % 12), 1 + int(b % 28)); });
    return f;
}

QString archiveOf(const char* name) {
    QDir().mkpath(folder().path() + "-out");
    return QDir(folder().path() + "-out").filePath(QString::fromLatin1(name));
}

void runTool(benchmark::State& state, const QString& program, const QStringList& args, const QString& in) {
    QProcess p;
    p.setWorkingDirectory(in);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) state.SkipWithError(program.toStdString().c_str());
}

void VaultkeepBackup(benchmark::State& state) {
    QDir().mkpath(folder().path() + "-out");
    for (auto _ : state) vaultkeep::backupFolder(folder().path(), archiveOf("ours.zip"));
    state.counters["MB"] = double(QFileInfo(archiveOf("ours.zip")).size()) / 1e6;
}

void PlainZip(benchmark::State& state) {
    QDir().mkpath(folder().path() + "-out");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(archiveOf("plain.zip"));
        state.ResumeTiming();
        runTool(state, "zip", {"-q", "-1", "-r", archiveOf("plain.zip"), ".", "-i", "*.adt", "*.adm", "*.adi"},
                folder().path());
    }
    state.counters["MB"] = double(QFileInfo(archiveOf("plain.zip")).size()) / 1e6;
}

// The restore writes the archive back into the folder it was taken of: every table kept, checked
// and written in.
void VaultkeepRestore(benchmark::State& state) {
    if (!QFileInfo::exists(archiveOf("ours.zip"))) vaultkeep::backupFolder(folder().path(), archiveOf("ours.zip"));
    for (auto _ : state) vaultkeep::restoreFolder(folder().path(), archiveOf("ours.zip"));
}

void PlainUnzip(benchmark::State& state) {
    if (!QFileInfo::exists(archiveOf("ours.zip"))) vaultkeep::backupFolder(folder().path(), archiveOf("ours.zip"));
    const QString target = folder().path() + "-unzipped";
    for (auto _ : state) {
        state.PauseTiming();
        QDir(target).removeRecursively();
        QDir().mkpath(target);
        state.ResumeTiming();
        runTool(state, "unzip", {"-q", "-o", archiveOf("ours.zip"), "-d", target}, target);
    }
    QDir(target).removeRecursively();
}

// A second connection posts bills without pause during the backup; the counter is the longest a
// bill took to post.
void BackupWhileWriting(benchmark::State& state) {
    QDir().mkpath(folder().path() + "-out");
    std::atomic<bool> stop{false};
    std::atomic<qint64> longest{0};
    std::atomic<int> posted{0};
    static int next = 900000000;  // bill numbers go on from one repetition to the next
    std::thread writer([&] {
        tables::Database db(folder().path());
        for (int& n = next; !stop; ++n) {
            QElapsedTimer took;
            took.start();
            testing_vaultkeep::postBill(db, n, 3, QStringLiteral("BENCH"));
            longest = std::max<qint64>(longest, took.elapsed());
            ++posted;
        }
    });
    for (auto _ : state) vaultkeep::backupFolder(folder().path(), archiveOf("busy.zip"));
    stop = true;
    writer.join();
    state.counters["longest_post_ms"] = double(longest);
    state.counters["bills_posted"] = double(posted);
    QDir(folder().path() + "-out").removeRecursively();
}

BENCHMARK(VaultkeepBackup)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PlainZip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(VaultkeepRestore)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(PlainUnzip)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BackupWhileWriting)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
