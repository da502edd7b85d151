// The consignee screen over a large consignee file: opening it (as fast on 100,000 consignees as
// on 100), moving to the last consignee, and a "*SMITH*" filter in its filter row; each beside the
// same reads in plain SQLite on the same file in the same run (goal: within 1.5x).
//
// Environment: BOL_BENCH_DIR keeps the data folders between runs (built once).

#include "bench/ladex/datafolder.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/messageservice.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kRowsInView = 30;

// `count` consignees; one in 50 has SMITH in its name.
void insertConsignees(sqlite3* db, int count) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO cons(BConsigned, BConsAdd1, BConsID, BDftCarrier) VALUES(?,?,?,?)", -1, &st,
                       nullptr);
    for (int i = 0; i < count; ++i) {
        const QByteArray name =
            (i % 50 == 7 ? QStringLiteral("JOHN SMITH %1 CO") : QStringLiteral("CONSIGNEE %1")).arg(i).toLatin1();
        const QByteArray address = QStringLiteral("%1 MAIN STREET").arg(i).toLatin1();
        const QByteArray id = QStringLiteral("C%1").arg(i, 8, 10, QLatin1Char('0')).toLatin1();
        sqlite3_bind_text(st, 1, name.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, address.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, id.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 4, "ACE MOTOR FREIGHT", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

QString buildFolder(const QString& folder, int count) {
    return bench::buildDataFolder(folder, "cons.adt", [count](sqlite3* db) { insertConsignees(db, count); });
}

QString g_small, g_big;

QString folderOf(const benchmark::State& state) {
    return state.range(0) == 0 ? g_small : g_big;
}

// The data module as start-up leaves it for the consignee screen.
struct Module {
    explicit Module(const QString& folder) : dm(state, messages) {
        dm.connectTo(folder);
        for (tables::Dataset* ds : {&dm.dbsys, &dm.dbctrl, &dm.dbConsigned, &dm.dbDelto, &dm.dbCarrier, &dm.dbSI})
            ds->open();
        context.dm = &dm;
        context.state = &state;
        context.messages = &messages;
    }
    ~Module() { dm.disconnect(); }
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm;
    ladex::MasterContext context;
};

std::unique_ptr<ladex::MasterScreen> showScreen(Module& m) {
    auto screen = ladex::MasterScreen::create(QStringLiteral("Tfmmntconsignment"), m.context, nullptr);
    screen->show();
    QCoreApplication::processEvents();
    screen->grid()->sync();
    return screen;
}

// Plain SQLite: the rows a grid shows, in the order of the consignee's ID tag, with a condition.
struct Plain {
    explicit Plain(const QString& folder) {
        sqlite3_open_v2(QDir(folder).filePath("cons.adt").toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Plain() { sqlite3_close(db); }
    qint64 rows(const char* sql, const char* param = nullptr) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
        if (param) sqlite3_bind_text(st, 1, param, -1, SQLITE_STATIC);
        qint64 n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) benchmark::DoNotOptimize(sqlite3_column_text(st, c));
            ++n;
        }
        sqlite3_finalize(st);
        return n;
    }
    sqlite3* db = nullptr;
};

void BM_OpenConsigneeScreen(benchmark::State& state) {
    Module m(folderOf(state));
    for (auto _ : state) {
        auto screen = showScreen(m);
        benchmark::DoNotOptimize(m.dm.dbConsigned.bookmark());
        screen->hide();
    }
}

void BM_OpenConsigneeScreen_PlainSQLite(benchmark::State& state) {
    Plain p(folderOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.rows("SELECT count(*) FROM cons"));
        benchmark::DoNotOptimize(p.rows("SELECT * FROM cons ORDER BY BConsID, BConsigned LIMIT 30"));
    }
}

void BM_ConsigneeLast(benchmark::State& state) {
    Module m(folderOf(state));
    auto screen = showScreen(m);
    for (auto _ : state) {
        state.PauseTiming();
        m.dm.dbConsigned.first();
        screen->grid()->sync();
        state.ResumeTiming();
        m.dm.dbConsigned.last();
        screen->grid()->sync();
    }
}

void BM_ConsigneeLast_PlainSQLite(benchmark::State& state) {
    Plain p(folderOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(p.rows("SELECT * FROM cons ORDER BY BConsID DESC, BConsigned DESC LIMIT 30"));
}

void BM_ConsigneeFilterSmith(benchmark::State& state) {
    Module m(folderOf(state));
    auto screen = showScreen(m);
    QLineEdit* filter = screen->grid()->filterEditor(QStringLiteral("BConsigned"));
    qint64 shown = 0;
    for (auto _ : state) {
        filter->setText(QStringLiteral("*SMITH*"));
        screen->grid()->sync();
        shown = m.dm.dbConsigned.recordCount();
        state.PauseTiming();
        filter->clear();
        screen->grid()->sync();
        state.ResumeTiming();
    }
    state.counters["matches"] = double(shown);
}

void BM_ConsigneeFilterSmith_PlainSQLite(benchmark::State& state) {
    Plain p(folderOf(state));
    for (auto _ : state) {
        benchmark::DoNotOptimize(p.rows("SELECT count(*) FROM cons WHERE BConsigned LIKE ?", "%smith%"));
        benchmark::DoNotOptimize(
            p.rows("SELECT * FROM cons WHERE BConsigned LIKE ? ORDER BY BConsID, BConsigned LIMIT 30", "%smith%"));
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
    try {
        g_small = buildFolder(QDir(root).filePath("consignees-100"), 100);
        g_big = buildFolder(QDir(root).filePath("consignees-100000"), 100000);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot build the data folders: %s\n", e.what());
        return 1;
    }
    const struct {
        const char* name;
        void (*run)(benchmark::State&);
        bool small;
    } benches[] = {
        {"BM_OpenConsigneeScreen/consignees:100", BM_OpenConsigneeScreen, true},
        {"BM_OpenConsigneeScreen/consignees:100000", BM_OpenConsigneeScreen, false},
        {"BM_OpenConsigneeScreen_PlainSQLite/consignees:100000", BM_OpenConsigneeScreen_PlainSQLite, false},
        {"BM_ConsigneeLast/consignees:100000", BM_ConsigneeLast, false},
        {"BM_ConsigneeLast_PlainSQLite/consignees:100000", BM_ConsigneeLast_PlainSQLite, false},
        {"BM_ConsigneeFilterSmith/consignees:100000", BM_ConsigneeFilterSmith, false},
        {"BM_ConsigneeFilterSmith_PlainSQLite/consignees:100000", BM_ConsigneeFilterSmith_PlainSQLite, false},
    };
    for (const auto& b : benches)
        benchmark::RegisterBenchmark(b.name, b.run)->Arg(b.small ? 0 : 1)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
