// Batch Print of 1,000 marked bills of five lines, two copies each, into one PDF file: the run
// (every bill found by its key, configured for its shipper, printed twice and marked printed)
// beside the same 2,000 pages laid out and written by the report layer directly through one print
// run, with no configuration and no marking. Guards that the run adds no work per bill that grows
// with the run (goal: within 1.3x of the direct pages). Also the run with three 4x6 labels per
// bill, reported beside them.
//
// Every iteration marks all bills again before it runs (outside the timing). Three runs of each
// (--benchmark_repetitions=N), then one ratio line per figure; the labels' line is for reading
// beside it (it prints more pages than the direct side).
// Environment: BOL_BENCH_BILLS sets the number of bills (default 1,000).

#include "bench/ladex/datafolder.h"
#include "bench/support/runcollector.h"
#include "common/codes.h"
#include "ladex/printing/batchprint.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/startup/tdm.h"
#include "platform/report/printrun.h"
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace {

QString g_folder;
QString g_out;
qint64 g_bills = 1000;
constexpr int kLines = 5;

void fillBills(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HConsAddress1, HFlag01, "
                       "HCarrierName, HTotalPcs) VALUES(?,?,?,?,?,?,?,3)",
                       -1, &st, nullptr);
    for (qint64 i = 0; i < g_bills; ++i) {
        const qint64 no = 100001 + i;
        sqlite3_bind_int64(st, 1, no);
        sqlite3_bind_text(st, 2, "1", -1, SQLITE_STATIC);
        const QByteArray date = QDate(2024, 1, 1).addDays(no % 700).toString(Qt::ISODate).toLatin1();
        sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
        const QByteArray cons = QStringLiteral("CONSIGNEE %1").arg(no % 5000).toLatin1();
        sqlite3_bind_text(st, 4, cons.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, "100 MAIN STREET", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "B", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 7, "ACE MOTOR FREIGHT", -1, SQLITE_STATIC);
        if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The lines go into their own table file, once.
void fillLines(const QString& folder) {
    sqlite3* raw = nullptr;
    if (sqlite3_open(QDir(folder).filePath(QStringLiteral("bold.adt")).toUtf8().constData(), &raw) != SQLITE_OK)
        throw std::runtime_error("cannot open bold.adt");
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT COUNT(*) FROM bold", -1, &count, nullptr);
    sqlite3_step(count);
    const qint64 have = sqlite3_column_int64(count, 0);
    sqlite3_finalize(count);
    if (have > 0) return;
    bench::exec(db.get(), "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db.get(),
                       "INSERT INTO bold(DBolNo, DShipperNo, DQty, DUM, DDesc, DWeight, DClass) "
                       "VALUES(?,'1',?,'CTN',?,?,'85')",
                       -1, &st, nullptr);
    for (qint64 i = 0; i < g_bills; ++i)
        for (int n = 1; n <= kLines; ++n) {
            sqlite3_bind_int64(st, 1, 100001 + i);
            sqlite3_bind_int(st, 2, n);
            const QByteArray desc = QStringLiteral("MACHINE PARTS, CRATED %1").arg(n).toLatin1();
            sqlite3_bind_text(st, 3, desc.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 4, 100.5 + n);
            if (sqlite3_step(st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db.get()));
            sqlite3_reset(st);
        }
    sqlite3_finalize(st);
    bench::exec(db.get(), "COMMIT");
}

void markAll() {
    sqlite3* raw = nullptr;
    sqlite3_open(QDir(g_folder).filePath(QStringLiteral("bolh.adt")).toUtf8().constData(), &raw);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    bench::exec(db.get(), "PRAGMA busy_timeout=5000; UPDATE bolh SET HFlag01 = 'B'");
}

struct Office {
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmprintsetup> dialog;

    explicit Office(bool labels) {
        dm.connectTo(g_folder);
        for (tables::Dataset* ds :
             {&dm.dbsys, &dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dblbls, &dm.dbDft, &dm.dblegl, &dm.dbCarrier})
            ds->open();
        dm.dbctrl.first();
        state.CurrentShipperNo = dm.dbctrl.asString(QStringLiteral("Cshpno"));
        auto write = [](tables::Dataset& ds, const char* field, const QVariant& v) {
            ds.edit();
            ds.setValue(QString::fromLatin1(field), v);
            ds.post();
        };
        write(dm.dbsys, "qprtondot", QString(common::kNo));
        write(dm.dbsys, "qflag8", QString(labels ? common::kYes : common::kNo));
        write(dm.dbctrl, "CShipLabelType", QStringLiteral("B"));
        write(dm.dbctrl, "CFlag01", QString(common::kNo));
        dialog = std::make_unique<ladex::Tfmprintsetup>(dm, state, messages);
    }
};

bool toFile(QPrintDialog& d, const QString& name) {
    d.printer()->setOutputFileName(QDir(g_out).filePath(name));
    return true;
}

void runBatch(benchmark::State& st, bool labels) {
    Office office(labels);
    ladex::BatchPrint batch(office.dm, office.state, office.messages, office.dialog->printing(),
                            office.dialog->bolReport(), office.dialog->ppTermsReport());
    batch.setDialogRunner([](QPrintDialog& d) { return toFile(d, QStringLiteral("batch.pdf")); });
    batch.setLabelDialogRunner([](QPrintDialog& d) { return toFile(d, QStringLiteral("labels.pdf")); });
    for (auto _ : st) {
        st.PauseTiming();
        markAll();
        st.ResumeTiming();
        const ladex::BatchPrint::Result r = batch.run(2);
        if (r.printed != g_bills) st.SkipWithError("not every bill printed");
    }
    st.SetItemsProcessed(st.iterations() * g_bills);
}

void BM_BatchPrint(benchmark::State& st) {
    runBatch(st, false);
}
void BM_BatchPrintWithThreeLabelsPerBill(benchmark::State& st) {
    runBatch(st, true);
}

// The same pages through the layer: each bill positioned and laid out twice, into one run.
void BM_SamePagesDirect(benchmark::State& st) {
    Office office(false);
    report::Report& r = office.dialog->ppbol();
    for (auto _ : st) {
        report::PrintRun run;
        run.setDialogRunner([](QPrintDialog& d) { return toFile(d, QStringLiteral("direct.pdf")); });
        qint64 bills = 0;
        for (bool more = office.dm.dbbolh.first(); more && !office.dm.dbbolh.eof(); more = office.dm.dbbolh.next()) {
            for (int copy = 0; copy < 2; ++copy) run.print(r);
            ++bills;
        }
        run.finish();
        if (bills != g_bills) st.SkipWithError("not every bill printed");
    }
    st.SetItemsProcessed(st.iterations() * g_bills);
}

}  // namespace

BENCHMARK(BM_BatchPrint)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SamePagesDirect)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BatchPrintWithThreeLabelsPerBill)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (const char* bills = std::getenv("BOL_BENCH_BILLS")) g_bills = std::max(1LL, std::atoll(bills));
    QTemporaryDir temp;
    g_out = temp.path();
    g_folder = bench::buildDataFolder(QDir(temp.path()).filePath(QStringLiteral("batch")), "bolh.adt", fillBills);
    fillLines(g_folder);
    benchsupport::RunCollector runs;
    benchsupport::runWithRepetitions(argc, argv, runs);
    std::printf(
        "\nBatch Print of %lld bills, two copies each, against the same pages laid out directly, real time: "
        "medians over the runs (range), ratio (range run by run)\n",
        (long long)g_bills);
    const bool miss = runs.printBoth("Batch Print", "BM_BatchPrint", "BM_SamePagesDirect", 1.3);
    runs.printBoth("Batch Print with labels", "BM_BatchPrintWithThreeLabelsPerBill", "BM_SamePagesDirect", 1.3);
    std::printf("Load average %.2f\n", benchsupport::loadAverage());
    benchmark::Shutdown();
    return miss ? 2 : 0;
}
