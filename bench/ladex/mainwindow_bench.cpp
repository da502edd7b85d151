// Opening the main window: the data module's tables opened by the version check, initmain and the
// display configuration (the current shipper's bills, standing on the last one), and the window
// shown. Guards that a data folder of 1,000,000 bills opens as fast as one of ten.
//
// Environment: BOL_BENCH_DIR keeps the data folders between runs (built once; the big one takes a
// minute); BOL_BENCH_BILLS sets the number of bills of the big folder (default 1,000,000).

#include "bench/ladex/datafolder.h"
#include "common/tablecreators.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "ladex/startup/upgrades.h"
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

// The default shipper's `bills` bills (and a second shipper's few), put in with plain SQL.
void insertBills(sqlite3* db, qint64 bills) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(
        db, "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HFlag01, HCarrierName) VALUES(?,?,?,?,?,?)", -1,
        &st, nullptr);
    for (qint64 i = 0; i < bills; ++i) {
        const bool other = i % 50 == 49;
        sqlite3_bind_int64(st, 1, 1001 + i);
        sqlite3_bind_text(st, 2, other ? "2" : "1", -1, SQLITE_STATIC);
        const QByteArray date = QDate(2024, 1, 1).addDays(i % 700).toString(Qt::ISODate).toLatin1();
        sqlite3_bind_text(st, 3, date.constData(), -1, SQLITE_TRANSIENT);
        const QByteArray cons = QStringLiteral("CONSIGNEE %1").arg(i % 5000).toLatin1();
        sqlite3_bind_text(st, 4, cons.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 5, "A", -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 6, "ACE MOTOR FREIGHT", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

QString buildFolder(const QString& folder, qint64 bills) {
    return bench::buildDataFolder(folder, "bolh.adt", [bills](sqlite3* db) { insertBills(db, bills); });
}

QString g_small, g_big;

void BM_OpenMainWindow(benchmark::State& state) {
    const QString folder = state.range(0) == 0 ? g_small : g_big;
    for (auto _ : state) {
        ladex::ProgramState st;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(st, messages);
        ladex::Tfmmain window(st);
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
        window.prcSetDisplay();
        window.show();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(dm.dbbolh.asInt("HBOLNO"));
        if (dm.dbbolh.asInt("HBOLNO") == 0) throw std::runtime_error("no bill current");
        window.hide();
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir temp;
    const QString root =
        qEnvironmentVariableIsSet("BOL_BENCH_DIR") ? qEnvironmentVariable("BOL_BENCH_DIR") : temp.path();
    const qint64 bills =
        qEnvironmentVariableIsSet("BOL_BENCH_BILLS") ? qEnvironmentVariable("BOL_BENCH_BILLS").toLongLong() : 1000000;
    try {
        g_small = buildFolder(QDir(root).filePath("bills-10"), 10);
        g_big = buildFolder(QDir(root).filePath(QStringLiteral("bills-%1").arg(bills)), bills);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot build the data folders: %s\n", e.what());
        return 1;
    }
    benchmark::RegisterBenchmark("BM_OpenMainWindow/bills:10", BM_OpenMainWindow)
        ->Arg(0)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(QStringLiteral("BM_OpenMainWindow/bills:%1").arg(bills).toStdString().c_str(),
                                 BM_OpenMainWindow)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
