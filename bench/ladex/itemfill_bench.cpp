// An item fill on a line of a 200-line bill: the description copied into the line, the line
// posted, the three sums of the bill and the header totals written, all in one unit of work; beside
// plain SQLite doing the same reads, writes and sums in one transaction with the same durability
// (rollback journal, synchronous FULL). Guards that the fill stays within 1.5x of plain SQLite.
//
// Each iteration fills the line alternately with two items, so that every fill really writes.

#include "common/tablecreators.h"
#include "ladex/billentry/billtotals.h"
#include "ladex/billentry/itemfill.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

namespace {

// The number of detail lines seeded on the one bill; both sides aim at the line kLines / 2 = 100
// places after the first.
constexpr int kLines = 200;
// The bill number of the single seeded header, used by both sides to find the bill and to sum its
// lines.
constexpr int kBill = 1001;
// Set once in main before any benchmark runs; both benchmarks open this same seeded folder.
QString g_folder;

// Builds the data once, untimed. Line i gets DQty 1 + i % 7 and DWeight 10 × (i % 9); for example,
// i = 8 gives DQty 2 and DWeight 80.
void seed(const QString& folder) {
    common::TableCreators().CreateAllTables(folder, true);
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(state, messages);
    dm.connectTo(folder);
    dm.dbsys.open();
    ladex::prcloadfiledefaults(dm, "hash");
    for (tables::Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dbDesc}) ds->open();
    // The header takes the shipper of the first control record, and the benchmark finds the bill
    // again by the same pair.
    dm.dbctrl.first();
    dm.dbbolh.append();
    dm.dbbolh.setValue("HBOLNO", kBill);
    dm.dbbolh.setValue("HShipperNo", dm.dbctrl.asString("Cshpno"));
    dm.dbbolh.setValue("HDate", QDate(2026, 1, 5));
    dm.dbbolh.post();
    for (int i = 0; i < kLines; ++i) {
        dm.dbbold.append();
        dm.dbbold.setValue("DQty", 1 + i % 7);
        dm.dbbold.setValue("DUM", "CTN");
        dm.dbbold.setValue("DDesc", QStringLiteral("LINE %1").arg(i));
        dm.dbbold.setValue("DWeight", 10.0 * (i % 9));
        dm.dbbold.post();
    }
    // The two items carry different weights (2.5 and 4.0), so alternating between them changes the
    // line's weight and the bill's sums on every fill.
    for (const char* item : {"WIDGETS", "GADGETS"}) {
        dm.dbDesc.append();
        dm.dbDesc.setValue("DDesc", item);
        dm.dbDesc.setValue("DProdId", QString::fromLatin1(item).left(3));
        dm.dbDesc.setValue("Dweight", item[0] == 'W' ? 2.5 : 4.0);
        dm.dbDesc.setValue("DClass", "85");
        dm.dbDesc.setValue("DCode", "12345");
        dm.dbDesc.setValue("DSub", "2");
        dm.dbDesc.setValue("DHM", " ");
        dm.dbDesc.setValue("DUM", "CTN");
        dm.dbDesc.post();
    }
    dm.disconnect();
}

// Everything before the loop is untimed: the bill is found and the cursor placed on one line, so
// each iteration times only the fill and the totals it triggers.
void BM_ItemFillOn200LineBill(benchmark::State& state) {
    ladex::ProgramState ps;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(ps, messages);
    dm.connectTo(g_folder);
    for (tables::Dataset* ds : {&dm.dbsys, &dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dbDesc}) ds->open();
    dm.dbctrl.first();
    dm.dbbolh.findKey({kBill, dm.dbctrl.asString("Cshpno")});
    dm.dbbold.first();
    // Moving 100 from the first line gives the same position as the plain side's OFFSET 100.
    dm.dbbold.moveBy(kLines / 2);
    ladex::BillTotals totals(dm);
    ladex::ItemFill fill(dm);
    // The fill receives the footer update as a callback, which is how the header totals are
    // written within the fill.
    fill.setFooter([&totals] { totals.prcupdatefooter(); });
    const QString items[] = {QStringLiteral("WIDGETS"), QStringLiteral("GADGETS")};
    int n = 0;
    for (auto _ : state) {
        // The items alternate between iterations: 0 WIDGETS, 1 GADGETS, 2 WIDGETS, and so on.
        const QString& item = items[n++ % 2];
        // The description table must stand on the chosen item before the fill copies from it.
        dm.dbDesc.findKey({item});
        // A failed fill marks the run as an error instead of reporting the time of a fill that did
        // nothing.
        if (!fill.chosenFromDialog(ladex::ItemFill::ChosenBy::Description, item))
            state.SkipWithError("the fill did not run");
    }
    dm.disconnect();
}

// Plain SQLite: the same files attached to one connection, the same steps.
struct Plain {
    // A private in-memory connection, with the three table files attached as bolddb, bolhdb and
    // descdb, lets one transaction span all three files.
    explicit Plain(const QString& folder) {
        sqlite3_open(":memory:", &db);
        exec("PRAGMA busy_timeout=5000");
        for (const char* t : {"bold", "bolh", "desc"}) {
            // For t = "bold", this builds ATTACH DATABASE '<folder>/bold.adt' AS bolddb.
            const std::string sql = std::string("ATTACH DATABASE '") +
                                    QDir(folder).filePath(QString::fromLatin1(t) + ".adt").toStdString() + "' AS " + t +
                                    "db";
            exec(sql.c_str());
            // journal_mode and synchronous are set per schema, so each attached file is set on its
            // own.
            exec((std::string("PRAGMA ") + t + "db.journal_mode=DELETE; PRAGMA " + t + "db.synchronous=FULL").c_str());
        }
        boldT = tableIn("bolddb");
        bolhT = tableIn("bolhdb");
        descT = tableIn("descdb");
        // The line's rowid is looked up once, outside timing, so each fill updates it directly.
        lineRowid = scalarInt(("SELECT rowid FROM bolddb.\"" + boldT + "\" WHERE DBolNo=" + std::to_string(kBill) +
                               " ORDER BY DLno LIMIT 1 OFFSET " + std::to_string(kLines / 2))
                                  .c_str());
    }
    ~Plain() { sqlite3_close(db); }
    // Throws std::runtime_error with SQLite's message, or "?" when SQLite gives none.
    void exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(msg);
        }
    }
    // Returns the first table name that the LIKE filter on adt_ does not exclude, or an empty
    // string if there is none.
    std::string tableIn(const char* schema) {
        sqlite3_stmt* st = nullptr;
        const std::string sql =
            std::string("SELECT name FROM ") + schema + ".sqlite_master WHERE type='table' AND name NOT LIKE 'adt_%'";
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        std::string name =
            sqlite3_step(st) == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
        sqlite3_finalize(st);
        return name;
    }
    // Returns 0 when the query yields no row.
    sqlite3_int64 scalarInt(const char* sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        const sqlite3_int64 v = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        sqlite3_finalize(st);
        return v;
    }
    void fill(const char* item) {
        // IMMEDIATE takes the write lock at the start, so the later writes cannot fail to upgrade
        // a read lock partway through.
        exec("BEGIN IMMEDIATE");
        sqlite3_stmt* st = nullptr;
        const std::string read =
            "SELECT DDesc, DProdId, DClass, Dweight, DHM, DCode, DSub, DUM FROM descdb.\"" + descT + "\" WHERE DDesc=?";
        sqlite3_prepare_v2(db, read.c_str(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, item, -1, SQLITE_STATIC);
        sqlite3_step(st);
        const std::string write = "UPDATE bolddb.\"" + boldT +
                                  "\" SET DDesc=?1, DClass=?2, DWeight=?3*DQty, DHM=?4, DMCFC=?5, DNMFCSub=?6, "
                                  "DUM=CASE WHEN DUM='' THEN ?7 ELSE DUM END WHERE rowid=?8";
        sqlite3_stmt* up = nullptr;
        sqlite3_prepare_v2(db, write.c_str(), -1, &up, nullptr);
        // The read's columns map by position: DCode (5) goes into DMCFC and DSub (6) into
        // DNMFCSub; DProdId (1) is read but never bound.
        sqlite3_bind_value(up, 1, sqlite3_column_value(st, 0));
        sqlite3_bind_value(up, 2, sqlite3_column_value(st, 2));
        sqlite3_bind_value(up, 3, sqlite3_column_value(st, 3));
        sqlite3_bind_value(up, 4, sqlite3_column_value(st, 4));
        sqlite3_bind_value(up, 5, sqlite3_column_value(st, 5));
        sqlite3_bind_value(up, 6, sqlite3_column_value(st, 6));
        sqlite3_bind_value(up, 7, sqlite3_column_value(st, 7));
        sqlite3_bind_int64(up, 8, lineRowid);
        sqlite3_step(up);
        sqlite3_finalize(up);
        sqlite3_finalize(st);
        // The sums cover all 200 lines of the bill, not only the line that changed.
        const std::string sums = "SELECT SUM(DQty), SUM(DQty2), SUM(DWeight) FROM bolddb.\"" + boldT +
                                 "\" WHERE DBolNo=" + std::to_string(kBill);
        sqlite3_prepare_v2(db, sums.c_str(), -1, &st, nullptr);
        sqlite3_step(st);
        const std::string totals =
            "UPDATE bolhdb.\"" + bolhT +
            "\" SET HTotalPcs=?1, HTotalCharges=?2, HTotalWeight=?3 WHERE HBOLNO=" + std::to_string(kBill);
        sqlite3_prepare_v2(db, totals.c_str(), -1, &up, nullptr);
        // SUM(DQty), SUM(DQty2) and SUM(DWeight) go to HTotalPcs, HTotalCharges and HTotalWeight,
        // in that order.
        for (int i = 0; i < 3; ++i) sqlite3_bind_value(up, i + 1, sqlite3_column_value(st, i));
        sqlite3_step(up);
        sqlite3_finalize(up);
        sqlite3_finalize(st);
        exec("COMMIT");
    }
    // Owned by this object and closed in the destructor.
    sqlite3* db = nullptr;
    // Real table names found in each attached file; they are quoted wherever they are used in SQL.
    std::string boldT, bolhT, descT;
    sqlite3_int64 lineRowid = 0;
};

// The connection and the rowid lookup are set up outside the loop, matching the setup the layer
// side does untimed.
void BM_ItemFillOn200LineBill_PlainSQLite(benchmark::State& state) {
    Plain p(g_folder);
    const char* items[] = {"WIDGETS", "GADGETS"};
    int n = 0;
    for (auto _ : state) p.fill(items[n++ % 2]);
}

}  // namespace

BENCHMARK(BM_ItemFillOn200LineBill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemFillOn200LineBill_PlainSQLite)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The application object is created after the benchmark library has consumed its own
    // arguments.
    QCoreApplication app(argc, argv);
    // The temporary folder lives until main returns, so it outlasts every benchmark that reads
    // g_folder.
    QTemporaryDir temp;
    g_folder = temp.path();
    seed(g_folder);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
