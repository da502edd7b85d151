// The header's consignee look-ups over a large consignee file: an ID keyed into the bill and
// filled on leaving the box, and one step of the name list's incremental search as the user types
// a letter; each beside the same look-up done with plain SQLite on the same file in the same run
// (goal: within 1.5x).
//
// Environment: BOL_BENCH_DIR keeps the data folder between runs (built once).

#include "common/tablecreators.h"
#include "ladex/billentry/headerfills.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/lookuplink.h"
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>

namespace {

// The number of consignees the build writes and the range `pick` draws from; the folder and
// benchmark names spell out 100000 separately.
constexpr int kConsignees = 100000;

// Runs one or more statements. On failure it throws SQLite's message, or "?" when there is none,
// after freeing that message.
void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

// The ID is zero-padded to eight digits so that text order matches numeric order, e.g. 42 gives
// "C00000042".
QByteArray idOf(int i) {
    return QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')).toLatin1();
}
// The name is padded to six digits, e.g. 42 gives "CONSIGNEE 000042", sixteen characters long.
QByteArray nameOf(int i) {
    return QStringLiteral("CONSIGNEE %1").arg(i, 6, 10, QLatin1Char('0')).toLatin1();
}

// A folder that holds the "ready" marker is returned untouched. The marker is written only after
// the rows are committed and reindexed, so a build that stops partway is redone on the next run.
QString buildFolder(const QString& folder) {
    if (QFileInfo::exists(QDir(folder).filePath("ready"))) return folder;
    QDir().mkpath(folder);
    common::TableCreators().CreateAllTables(folder, true);
    {
        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        dm.dbsys.open();
        ladex::prcloadfiledefaults(dm, "hash");
    }
    sqlite3* db = nullptr;
    sqlite3_open(QDir(folder).filePath("cons.adt").toUtf8().constData(), &db);
    // With no journal and no syncing the bulk load is fast; the marker, not the journal, is what
    // shows a finished build.
    exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO cons(BConsigned, BConsAdd1, BConsAdd2, BConsAdd3, BConsID, BConsContact, "
                       "BConsPhone, BSpecInst, BRoute, BDftCarrier, BDftPrepaid) VALUES(?,?,'SUITE 1','OMAHA NE',?,"
                       "'PAT','555-0100','DOCK 3','I-80','',?)",
                       -1, &st, nullptr);
    for (int i = 0; i < kConsignees; ++i) {
        const QByteArray name = nameOf(i), id = idOf(i);
        const QByteArray address = QStringLiteral("%1 MAIN STREET").arg(i).toLatin1();
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, address.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, id.constData(), -1, SQLITE_TRANSIENT);
        // Odd rows are PREPAID and even rows COLLECT.
        sqlite3_bind_text(st, 4, i % 2 ? "PREPAID" : "COLLECT", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    // Rebuilds the indexes after the rows are loaded.
    exec(db, "COMMIT; REINDEX;");
    sqlite3_close(db);
    QFile ready(QDir(folder).filePath("ready"));
    ready.open(QIODevice::WriteOnly);
    return folder;
}

// Set by main before any benchmark runs; every benchmark opens its files from here.
QString g_folder;

// The data module as the main window leaves it, on one bill.
struct Module {
    // Opens the datasets the header fills read, with the consignee list ordered by name. It adds
    // bill 1 when it is missing, which is the row the plain variant's UPDATE targets.
    Module() : dm(state, messages) {
        dm.connectTo(g_folder);
        for (tables::Dataset* ds :
             {&dm.dbsys, &dm.dbctrl, &dm.dbbolh, &dm.dbConsigned, &dm.dbConsbyID, &dm.dbCarrier, &dm.dbSI})
            ds->open();
        dm.dbConsigned.setIndexName(QStringLiteral("BCONSIGNED"));
        if (!dm.dbbolh.locate({QStringLiteral("HBOLNO")}, {1})) {
            dm.dbbolh.append();
            dm.dbbolh.setValue(QStringLiteral("HBOLNO"), 1);
            dm.dbbolh.setValue(QStringLiteral("HShipperNo"), QStringLiteral("1"));
            dm.dbbolh.post();
        }
    }
    ~Module() { dm.disconnect(); }
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm;
};

// A different consignee each time, spread over the file.
int pick(qint64 n) {
    // Because 7919 shares no factor with 100000, n = 1 to 100000 hits each consignee exactly once,
    // e.g. 1 gives 7919 and 13 gives 2947.
    return int((n * 7919) % kConsignees);
}

void BM_TypedConsigneeIdFill(benchmark::State& state) {
    Module m;
    ladex::HeaderFills fills(m.dm, m.messages);
    qint64 n = 0;
    for (auto _ : state) {
        const QString id = QString::fromLatin1(idOf(pick(++n)));
        // A false result stops the run with an error rather than timing a miss.
        if (!fills.consigneeKeyed(ladex::HeaderFills::ConsigneePath::TypedId, id))
            state.SkipWithError("consignee not found");
    }
}

// Plain SQLite: the consignee by its ID, then the bill's header updated with its fields.
void BM_TypedConsigneeIdFill_PlainSQLite(benchmark::State& state) {
    // The consignee file is read-only, while the bill file is written with full syncing so each
    // commit reaches disk.
    sqlite3* cons = nullptr;
    sqlite3_open_v2(QDir(g_folder).filePath("cons.adt").toUtf8().constData(), &cons, SQLITE_OPEN_READONLY, nullptr);
    sqlite3* bolh = nullptr;
    sqlite3_open(QDir(g_folder).filePath("bolh.adt").toUtf8().constData(), &bolh);
    exec(bolh, "PRAGMA synchronous=FULL");
    // Seeks the first ID at or after the key, as an index seek does; every picked ID exists, so it
    // lands on that exact consignee.
    sqlite3_stmt* find = nullptr;
    sqlite3_prepare_v2(cons,
                       "SELECT BConsigned, BConsAdd1, BConsAdd2, BConsAdd3, BConsContact, BConsPhone, BConsID, "
                       "BSpecInst, BRoute, BDftPrepaid FROM cons WHERE BConsID >= ? ORDER BY BConsID, BConsigned "
                       "LIMIT 1",
                       -1, &find, nullptr);
    sqlite3_stmt* update = nullptr;
    // When this fails the run is marked skipped, and the `update` check below keeps the loop from
    // using the null statement.
    if (sqlite3_prepare_v2(bolh,
                           "UPDATE bolh SET HConsignedto=?, HConsAddress1=?, HConsAddress2=?, HConsAddress3=?, "
                           "HConsContact=?, HConsPhone=?, HConsID=?, HSpecIns=?, HRoute=?, Hprepaid=? WHERE HBOLNO=1",
                           -1, &update, nullptr) != SQLITE_OK)
        state.SkipWithError(sqlite3_errmsg(bolh));
    qint64 n = 0;
    for (auto _ : state) {
        const QByteArray id = idOf(pick(++n));
        sqlite3_bind_text(find, 1, id.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(find) == SQLITE_ROW && update) {
            // The ten selected columns bind in the same order as the SET placeholders. TRANSIENT
            // copies the text, because the column pointers die at the reset of `find`.
            for (int c = 0; c < 10; ++c)
                sqlite3_bind_text(update, c + 1, reinterpret_cast<const char*>(sqlite3_column_text(find, c)), -1,
                                  SQLITE_TRANSIENT);
            // One transaction per fill, so each pass pays for one synced commit.
            exec(bolh, "BEGIN");
            sqlite3_step(update);
            sqlite3_reset(update);
            exec(bolh, "COMMIT");
        }
        // Resetting `find` on every pass, hit or miss, lets the next bind succeed.
        sqlite3_reset(find);
    }
    sqlite3_finalize(find);
    sqlite3_finalize(update);
    sqlite3_close(cons);
    sqlite3_close(bolh);
}

// One letter typed into the name box: the list moves to the first name at or after the text.
void BM_ConsigneeNameSearchStep(benchmark::State& state) {
    Module m;
    ui::LookupLink link;
    link.setLookup(&m.dm.dbConsigned, QStringLiteral("BConsigned"));
    qint64 n = 0;
    for (auto _ : state) {
        // Keeping 14 characters drops the last two digits, e.g. 42 gives "CONSIGNEE 0000", which
        // lands on CONSIGNEE 000000.
        const QString typed = QString::fromLatin1(nameOf(pick(++n))).left(14);
        benchmark::DoNotOptimize(link.search(typed));
    }
}

void BM_ConsigneeNameSearchStep_PlainSQLite(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(QDir(g_folder).filePath("cons.adt").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    // The second sort key breaks ties between equal names.
    sqlite3_prepare_v2(db, "SELECT * FROM cons WHERE BConsigned >= ? ORDER BY BConsigned, BConsAdd1 LIMIT 1", -1, &st,
                       nullptr);
    qint64 n = 0;
    for (auto _ : state) {
        const QByteArray typed = nameOf(pick(++n)).left(14);
        sqlite3_bind_text(st, 1, typed.constData(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // An existing platform choice is kept; otherwise Qt runs offscreen without a display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QTemporaryDir temp;
    // Without BOL_BENCH_DIR the folder lives in a temporary directory that is deleted at exit, so
    // each run rebuilds it.
    const QString root =
        qEnvironmentVariableIsSet("BOL_BENCH_DIR") ? qEnvironmentVariable("BOL_BENCH_DIR") : temp.path();
    try {
        g_folder = buildFolder(QDir(root).filePath("header-consignees-100000"));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot build the data folder: %s\n", e.what());
        return 1;
    }
    // Registered in pairs, each layer benchmark before its plain SQLite counterpart, all reported
    // in microseconds.
    benchmark::RegisterBenchmark("BM_TypedConsigneeIdFill/consignees:100000", BM_TypedConsigneeIdFill)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_TypedConsigneeIdFill_PlainSQLite/consignees:100000",
                                 BM_TypedConsigneeIdFill_PlainSQLite)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ConsigneeNameSearchStep/consignees:100000", BM_ConsigneeNameSearchStep)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_ConsigneeNameSearchStep_PlainSQLite/consignees:100000",
                                 BM_ConsigneeNameSearchStep_PlainSQLite)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
