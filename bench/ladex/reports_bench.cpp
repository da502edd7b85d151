// The date-range reports on large folders. The daily manifest of one month (3,000 bills of the
// current shipper) laid out from a folder of 1,000,000 bills beside the same month in a folder of
// only those bills: the period is found through the date index, so the two stay within 1.2x of
// each other. The product report of the same month (its query walked) beside the same SQL on a
// plain SQLite connection with the same tables attached: within 1.5x.
//
// Three runs of each (--benchmark_repetitions=N), then one ratio line per figure.
// Environment: BOL_BENCH_DIR keeps the data folders between runs; BOL_BENCH_BILLS sets the number
// of bills of the big folder (default 1,000,000; at least 3,000).

#include "bench/ladex/datafolder.h"
#include "bench/support/runcollector.h"
#include "ladex/reports/reportlayouts.h"
#include "ladex/reports/reportselection.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr qint64 kPerDay = 100;
constexpr int kMonthDays = 30;
const QDate kBase(1999, 1, 1);

// Bill i is dated kBase + i / kPerDay; the measured month is the 30 days that start at `monthStart`.
QDate dateOf(qint64 i) {
    return kBase.addDays(i / kPerDay);
}

// Bills [first, first + count): one line each, two for the bills of the measured month.
void fillBills(sqlite3* db, qint64 first, qint64 count) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HCarrierName, HPRO, HTotalPcs, "
                       "HTotalWeight) VALUES(?,?,?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (qint64 i = first; i < first + count; ++i) {
        sqlite3_bind_int64(st, 1, 1001 + i);
        sqlite3_bind_text(st, 2, i % 50 == 49 ? "2" : "1", -1, SQLITE_STATIC);
        const QByteArray date = dateOf(i).toString(Qt::ISODate).toLatin1();
        sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
        const QByteArray cons = QStringLiteral("CONSIGNEE %1").arg(i % 5000).toLatin1();
        sqlite3_bind_text(st, 4, cons.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, "ACE MOTOR FREIGHT", -1, SQLITE_STATIC);
        const QByteArray pro = QByteArray::number(900000 + i);
        sqlite3_bind_text(st, 6, pro.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 7, 3);
        sqlite3_bind_double(st, 8, 300);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

void fillLines(sqlite3* db, qint64 first, qint64 count, qint64 monthFirst, qint64 monthCount) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO bold(DBolNo, DShipperNo, DQty, DDesc, DProdID, DWeight) VALUES(?,?,?,?,?,?)",
                       -1, &st, nullptr);
    for (qint64 i = first; i < first + count; ++i) {
        const int n = i >= monthFirst && i < monthFirst + monthCount ? 2 : 1;
        for (int l = 0; l < n; ++l) {
            sqlite3_bind_int64(st, 1, 1001 + i);
            sqlite3_bind_text(st, 2, i % 50 == 49 ? "2" : "1", -1, SQLITE_STATIC);
            sqlite3_bind_double(st, 3, l + 1);
            const QByteArray prod = QByteArray("P") + QByteArray::number(i % 40);
            sqlite3_bind_text(st, 4, ("ITEM " + prod).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 5, prod.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 6, 100.0 * (l + 1));
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
}

struct Folders {
    QString big;
    QString month;
    QDate from;
    QDate to;
};

Folders buildFolders(const QString& root, qint64 bills) {
    // The month lies in the middle of the big folder's dates.
    const qint64 monthFirst = (bills / 2 / kPerDay) * kPerDay;
    const qint64 monthCount = kPerDay * kMonthDays;
    Folders f;
    f.from = dateOf(monthFirst);
    f.to = f.from.addDays(kMonthDays - 1);
    f.big = QDir(root).filePath(QStringLiteral("reports-%1").arg(bills));
    f.month = QDir(root).filePath(QStringLiteral("reports-month"));
    for (const auto& [folder, first, count] :
         {std::tuple{f.big, qint64(0), bills}, std::tuple{f.month, monthFirst, monthCount}}) {
        if (QFileInfo::exists(QDir(folder).filePath("ready"))) continue;
        bench::buildDataFolder(folder, "bolh.adt",
                               [&, first = first, count = count](sqlite3* db) { fillBills(db, first, count); });
        QFile::remove(QDir(folder).filePath("ready"));
        sqlite3* raw = nullptr;
        sqlite3_open(QDir(folder).filePath("bold.adt").toUtf8().constData(), &raw);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
        bench::exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
        fillLines(db.get(), first, count, monthFirst, monthCount);
        bench::exec(db.get(), "COMMIT; REINDEX;");
        db.reset();
        QFile ready(QDir(folder).filePath("ready"));
        ready.open(QIODevice::WriteOnly);
    }
    return f;
}

Folders g_folders;

ladex::reports::ReportRequest monthRequest(const QString& code) {
    ladex::reports::ReportRequest r;
    r.code = code;
    r.from = g_folders.from;
    r.to = g_folders.to;
    r.selectedShipperOnly = true;
    r.shipperNo = QStringLiteral("1");
    r.productIds = true;
    return r;
}

// The daily manifest of the month: selected, headed and laid out (both passes) to its page list.
void BM_DailyManifestOfAMonth(benchmark::State& state, QString folder) {
    ladex::ProgramState st;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(st, messages);
    dm.connectTo(folder);
    dm.dbctrl.open();
    dm.dblbls.open();
    dm.dbbolh.open();
    int pages = 0;
    {
        // The first selection of a filter may build its index; that happens once per folder.
        ladex::reports::ReportSelection warmUp(dm, monthRequest(QString(ladex::reports::code::kDailyManifest)));
        warmUp.apply();
    }
    for (auto _ : state) {
        const auto request = monthRequest(QString(ladex::reports::code::kDailyManifest));
        ladex::reports::ReportSelection selection(dm, request);
        selection.apply();
        auto layout = ladex::reports::buildLayout(request.code, dm);
        ladex::reports::applyHeadings(*layout, request.code, ladex::reports::headings(dm, request));
        pages = layout->layout().pageCount();
        benchmark::DoNotOptimize(pages);
    }
    if (pages < kMonthDays) throw std::runtime_error("the month did not print each day on its own pages");
    state.counters["pages"] = pages;
}

// The product report's query of the month walked through the table layer.
void BM_ProductQueryOfAMonth_Layer(benchmark::State& state) {
    ladex::ProgramState st;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(st, messages);
    dm.connectTo(g_folders.big);
    qint64 rows = 0;
    for (auto _ : state) {
        ladex::reports::ReportSelection selection(dm, monthRequest(QString(ladex::reports::code::kProducts)));
        selection.apply();
        rows = 0;
        double qty = 0;
        for (bool more = dm.dbbolhlotsqry.first(); more && !dm.dbbolhlotsqry.eof(); more = dm.dbbolhlotsqry.next()) {
            qty += dm.dbbolhlotsqry.asDouble(QStringLiteral("dqty"));
            ++rows;
        }
        benchmark::DoNotOptimize(qty);
    }
    state.counters["rows"] = double(rows);
}

// Only the selection of the product report (its query opened on the first row and closed): how much
// of the layer's figure is the opening of the query's connection and tables.
void BM_ProductQueryOfAMonth_LayerOpenOnly(benchmark::State& state) {
    ladex::ProgramState st;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(st, messages);
    dm.connectTo(g_folders.big);
    for (auto _ : state) {
        ladex::reports::ReportSelection selection(dm, monthRequest(QString(ladex::reports::code::kProducts)));
        selection.apply();
        benchmark::DoNotOptimize(dm.dbbolhlotsqry.first());
    }
}

// The same SQL on a plain connection kept open, the statement prepared for each run as the layer
// does: the header file with the line file attached; every column of every row read.
void BM_ProductQueryOfAMonth_PlainSqlite(benchmark::State& state) {
    const auto query = ladex::reports::productQuery(monthRequest(QString(ladex::reports::code::kProducts)));
    QString sql = query.sql;
    sqlite3* raw = nullptr;
    sqlite3_open_v2(QDir(g_folders.big).filePath("bolh.adt").toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    const QByteArray attach = "ATTACH DATABASE '" + QDir(g_folders.big).filePath("bold.adt").toUtf8() + "' AS bold";
    bench::exec(db.get(), attach.constData());
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db.get(), sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db.get()));
        for (auto it = query.params.cbegin(); it != query.params.cend(); ++it) {
            const int index = sqlite3_bind_parameter_index(st, (":" + it.key()).toUtf8().constData());
            const QByteArray v = it.value().typeId() == QMetaType::QDate
                                     ? it.value().toDate().toString(Qt::ISODate).toUtf8()
                                     : it.value().toString().toUtf8();
            sqlite3_bind_text(st, index, v.constData(), -1, SQLITE_TRANSIENT);
        }
        rows = 0;
        double qty = 0;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Every column the query selects is read, as the layer reads them for the report.
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER:
                        benchmark::DoNotOptimize(sqlite3_column_int64(st, c));
                        break;
                    case SQLITE_FLOAT:
                        benchmark::DoNotOptimize(sqlite3_column_double(st, c));
                        break;
                    case SQLITE_TEXT:
                        benchmark::DoNotOptimize(sqlite3_column_text(st, c));
                        benchmark::DoNotOptimize(sqlite3_column_bytes(st, c));
                        break;
                    default:
                        break;
                }
            }
            qty += sqlite3_column_double(st, 1);
            ++rows;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(qty);
    }
    state.counters["rows"] = double(rows);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 bills = std::max<qint64>(
        qEnvironmentVariableIntValue("BOL_BENCH_BILLS") > 0 ? qEnvironmentVariableIntValue("BOL_BENCH_BILLS") : 1000000,
        2 * kPerDay * kMonthDays);
    std::unique_ptr<QTemporaryDir> temp;
    QString root = qEnvironmentVariable("BOL_BENCH_DIR");
    if (root.isEmpty()) {
        temp = std::make_unique<QTemporaryDir>();
        root = temp->path();
    }
    g_folders = buildFolders(root, bills);
    benchmark::RegisterBenchmark("DailyManifestOfAMonth/big-folder", BM_DailyManifestOfAMonth, g_folders.big)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DailyManifestOfAMonth/month-only", BM_DailyManifestOfAMonth, g_folders.month)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductQueryOfAMonth/layer", BM_ProductQueryOfAMonth_Layer)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductQueryOfAMonth/layer-open-only", BM_ProductQueryOfAMonth_LayerOpenOnly)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ProductQueryOfAMonth/plain-sqlite", BM_ProductQueryOfAMonth_PlainSqlite)
        ->Unit(benchmark::kMillisecond);
    benchsupport::RunCollector runs;
    benchsupport::runWithRepetitions(argc, argv, runs);
    std::printf(
        "\nThe reports of a month, real time per iteration: medians over the runs (range), ratio (range run "
        "by run)\n");
    int over = 0;
    over += runs.printBoth("Daily manifest, 1M bills / the month", "DailyManifestOfAMonth/big-folder",
                           "DailyManifestOfAMonth/month-only", 1.2);
    over += runs.printBoth("Product query / plain SQLite", "ProductQueryOfAMonth/layer",
                           "ProductQueryOfAMonth/plain-sqlite", 1.5);
    runs.printBoth("Product query opened only / plain", "ProductQueryOfAMonth/layer-open-only",
                   "ProductQueryOfAMonth/plain-sqlite", 1.5);
    std::printf("Load average %.2f\n", benchsupport::loadAverage());
    benchmark::Shutdown();
    return over ? 2 : 0;
}
