// Many workstations saving bills into one data folder at once: 1 and 8 writer processes, each
// taking the next bill number of a shipper and saving the bill it numbers in one unit of work,
// with two reader processes stepping back from the last bill beside them. The figure is the bills
// per second of 8 writers against 1 (goal: at least 1.0, eight together as fast as one) and the
// slowest single save (goal: at most 0.3 s).
//
// Beside the layer, plain SQLite does the same work on the same file layout with the same
// statements (the counter read and written by record number, the header inserted with every
// field) and the retry of a busy lock that the layer's connections use (tries again every 200-300
// microseconds), so that the figures compare the layer's way of taking turns with plain SQLite's.
//
//   build/bin/writers_bench [seconds per figure, default 6] [runs, default 3]
//   BOL_BENCH_DIR      folder for the data folders (default: a temporary folder)
//   BOL_BENCH_READERS  reader processes beside the writers (default 2)

#include "bench/tables/benchlayouts.h"
#include "platform/tables/database.h"
#include "platform/tables/dataset.h"
#include "platform/tables/layout.h"
#include "platform/tables/table.h"
#include "platform/tables/unitofwork.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using benchlayouts::controlLayout;
using benchlayouts::headerLayout;

using tables::FieldDef;
using tables::FieldType;
using tables::TableLayout;

constexpr int kManyWriters = 8;
const int kReaders = std::getenv("BOL_BENCH_READERS") ? std::atoi(std::getenv("BOL_BENCH_READERS")) : 2;
constexpr double kRatioGoal = 1.0;
constexpr double kSlowestGoalMs = 300;

// ------------------------------------------------------------------ plain SQLite

[[noreturn]] void sqliteFail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// The layer's retry of a busy lock: again every 200-300 microseconds, for at most 30 s.
int retryBusy(void* since, int attempt) {
    auto* start = static_cast<std::chrono::steady_clock::time_point*>(since);
    const auto now = std::chrono::steady_clock::now();
    if (attempt == 0) {
        *start = now;
        return 1;
    }
    if (now - *start >= std::chrono::seconds(30)) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(200 + (attempt * 37) % 100));
    return 1;
}

class PlainDb {
public:
    explicit PlainDb(const QString& path) {
        if (sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
            SQLITE_OK)
            sqliteFail(db_, "Cannot open " + path.toStdString());
        sqlite3_busy_handler(db_, &retryBusy, &busySince_);
        exec("PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    }
    ~PlainDb() {
        for (sqlite3_stmt* s : statements_) sqlite3_finalize(s);
        sqlite3_close_v2(db_);
    }
    PlainDb(const PlainDb&) = delete;
    PlainDb& operator=(const PlainDb&) = delete;

    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(sql + ": " + msg);
        }
    }
    sqlite3_stmt* prepare(const std::string& sql) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v3(db_, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            sqliteFail(db_, "Cannot prepare " + sql);
        statements_.push_back(st);
        return st;
    }
    // Steps once: true on a row, false when done; throws on an error.
    bool step(sqlite3_stmt* st) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        sqliteFail(db_, "Step failed");
    }
    sqlite3* get() const { return db_; }

private:
    sqlite3* db_ = nullptr;
    std::vector<sqlite3_stmt*> statements_;
    std::chrono::steady_clock::time_point busySince_;
};

std::string quoted(const QString& id) {
    return '"' + id.toStdString() + '"';
}

// ------------------------------------------------------------------ one process's work

struct Tally {
    long long count = 0;
    double slowestMs = 0;
};

// Counts one save (or read) that took `timer` so far.
void note(Tally& t, const QElapsedTimer& timer) {
    t.slowestMs = std::max(t.slowestMs, double(timer.nsecsElapsed()) / 1e6);
    ++t.count;
}

Tally writeLayer(const QString& folder, int id, const std::function<void()>& ready, qint64 limitMs) {
    tables::Database db(folder);
    tables::Dataset bills(db, QStringLiteral("BOLH"));
    bills.open();
    const QString consignee = QStringLiteral("WRITER %1").arg(id);
    ready();
    Tally t;
    QElapsedTimer run, one;
    run.start();
    while (run.elapsed() < limitMs) {
        one.start();
        tables::UnitOfWork work(db, {QStringLiteral("CTRL"), QStringLiteral("BOLH")}, {&bills});
        const qint64 n = db.incrementCounter(QStringLiteral("CTRL"), QStringLiteral("CNxtBolNo"),
                                             QStringLiteral("Cshpno"), QStringLiteral("1"));
        bills.append();
        bills.setValue(QStringLiteral("HBOLNO"), n);
        bills.setValue(QStringLiteral("HShipperNo"), QStringLiteral("1"));
        bills.setValue(QStringLiteral("HConsignedto"), consignee);
        bills.post();
        work.commit();
        note(t, one);
    }
    return t;
}

// The statements the layer runs for the same save: its unit of work opens the first table in name
// order and attaches the other.
Tally writePlain(const QString& folder, int id, const std::function<void()>& ready, qint64 limitMs) {
    PlainDb db(QDir(folder).filePath(QStringLiteral("bolh.adt")));
    db.exec("ATTACH DATABASE '" + QDir(folder).filePath(QStringLiteral("ctrl.adt")).toStdString() + "' AS \"ctrl\"");
    sqlite3_stmt* read =
        db.prepare("SELECT rowid, \"CNxtBolNo\" FROM \"ctrl\".\"ctrl\" WHERE \"Cshpno\" = ? ORDER BY rowid LIMIT 1");
    sqlite3_stmt* bump = db.prepare("UPDATE \"ctrl\".\"ctrl\" SET \"CNxtBolNo\" = ? WHERE rowid = ?");
    const TableLayout header = headerLayout();
    std::string columns, marks;
    for (const FieldDef& f : header.fields) {
        if (!columns.empty()) columns += ',';
        columns += quoted(f.name);
        marks += marks.empty() ? "?" : ",?";
    }
    sqlite3_stmt* insert = db.prepare("INSERT INTO \"main\".\"bolh\"(" + columns + ") VALUES(" + marks + ")");
    const std::string consignee = "WRITER " + std::to_string(id);
    ready();
    Tally t;
    QElapsedTimer run, one;
    run.start();
    while (run.elapsed() < limitMs) {
        one.start();
        db.exec("BEGIN IMMEDIATE");
        sqlite3_bind_text(read, 1, "1", 1, SQLITE_STATIC);
        if (!db.step(read)) sqliteFail(db.get(), "No counter record");
        const sqlite3_int64 rowid = sqlite3_column_int64(read, 0);
        const sqlite3_int64 n = sqlite3_column_int64(read, 1) + 1;
        sqlite3_reset(read);
        sqlite3_bind_int64(bump, 1, n);
        sqlite3_bind_int64(bump, 2, rowid);
        db.step(bump);
        sqlite3_reset(bump);
        // What the layer binds for a new header: the fields set, '' for the other text fields
        // and the date of the keys, NULL for the numbers and the logical field.
        for (int i = 0; i < header.fields.size(); ++i) {
            const FieldDef& f = header.fields[i];
            if (f.name == QLatin1String("HBOLNO"))
                sqlite3_bind_int64(insert, i + 1, n);
            else if (f.name == QLatin1String("HShipperNo"))
                sqlite3_bind_text(insert, i + 1, "1", 1, SQLITE_STATIC);
            else if (f.name == QLatin1String("HConsignedto"))
                sqlite3_bind_text(insert, i + 1, consignee.data(), int(consignee.size()), SQLITE_STATIC);
            else if (f.type == FieldType::Char || f.type == FieldType::Date)
                sqlite3_bind_text(insert, i + 1, "", 0, SQLITE_STATIC);
            else
                sqlite3_bind_null(insert, i + 1);
        }
        db.step(insert);
        sqlite3_reset(insert);
        db.exec("COMMIT");
        note(t, one);
    }
    return t;
}

Tally readLayer(const QString& folder, const std::function<void()>& ready, qint64 limitMs) {
    tables::Database db(folder);
    tables::Dataset bills(db, QStringLiteral("BOLH"));
    bills.setIndexName(QStringLiteral("HBOLNO"));
    bills.open();
    ready();
    Tally t;
    QElapsedTimer run, one;
    run.start();
    while (run.elapsed() < limitMs) {
        one.start();
        bills.refresh();
        bool ok = bills.last();
        for (int i = 0; ok && i < 19; ++i) ok = bills.prior();
        note(t, one);
    }
    return t;
}

Tally readPlain(const QString& folder, const std::function<void()>& ready, qint64 limitMs) {
    PlainDb db(QDir(folder).filePath(QStringLiteral("bolh.adt")));
    sqlite3_stmt* st = db.prepare(
        "SELECT rowid, * FROM bolh ORDER BY HBOLNO DESC, HShipperNo DESC, HDate DESC, HConsignedto DESC LIMIT 20");
    ready();
    Tally t;
    QElapsedTimer run, one;
    run.start();
    while (run.elapsed() < limitMs) {
        one.start();
        while (db.step(st)) {}
        sqlite3_reset(st);
        note(t, one);
    }
    return t;
}

// ------------------------------------------------------------------ one figure

// A fresh data folder: the counter table with one shipper and an empty header table.
QString freshFolder(const QString& root, const QString& name) {
    const QString folder = QDir(root).filePath(name);
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    tables::createTable(folder, headerLayout());
    tables::createTable(folder, controlLayout());
    tables::Database db(folder);
    tables::Dataset ctrl(db, QStringLiteral("CTRL"));
    ctrl.open();
    ctrl.append();
    ctrl.setValue(QStringLiteral("Cshpno"), QStringLiteral("1"));
    ctrl.setValue(QStringLiteral("CNxtBolNo"), 1000);
    ctrl.post();
    return folder;
}

struct Figure {
    double billsPerSecond = 0;
    double slowestSaveMs = 0;
    double slowestReadMs = 0;
    long long bills = 0;
    long long lastNumber = 0;
};

// Runs `writers` writer processes and the readers for `seconds`, all starting together once every
// process has opened its tables.
Figure runFigure(const QString& root, int writers, bool plain, double seconds) {
    const QString folder =
        freshFolder(root, QStringLiteral("writers-%1-%2").arg(writers).arg(plain ? "plain" : "layer"));
    const qint64 limitMs = qint64(seconds * 1000);
    int go[2], readyPipe[2];
    if (pipe(go) != 0 || pipe(readyPipe) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::pair<pid_t, int>> children;  // pid, read end of its result pipe
    for (int i = 0; i < writers + kReaders; ++i) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("pipe failed");
        const pid_t pid = fork();
        if (pid < 0) throw std::runtime_error("fork failed");
        if (pid == 0) {
            close(out[0]);
            close(go[1]);
            close(readyPipe[0]);
            // Tells the parent that the tables are open, then waits for everyone's start.
            const auto ready = [&] {
                char c = 'r';
                if (write(readyPipe[1], &c, 1) != 1) _exit(3);
                close(readyPipe[1]);
                if (read(go[0], &c, 1) != 0) _exit(3);  // the parent closes its end: go
            };
            Tally t;
            int status = 0;
            try {
                if (i < writers)
                    t = plain ? writePlain(folder, i, ready, limitMs) : writeLayer(folder, i, ready, limitMs);
                else
                    t = plain ? readPlain(folder, ready, limitMs) : readLayer(folder, ready, limitMs);
            } catch (const std::exception& e) {
                std::fprintf(stderr, "process %d: %s\n", i, e.what());
                status = 1;
            }
            char line[64];
            const int len = std::snprintf(line, sizeof line, "%lld %.3f\n", t.count, t.slowestMs);
            if (write(out[1], line, size_t(len)) != len) status = 1;
            _exit(status);
        }
        close(out[1]);
        children.emplace_back(pid, out[0]);
    }
    close(readyPipe[1]);
    close(go[0]);
    for (size_t i = 0; i < children.size(); ++i) {
        char c;
        if (read(readyPipe[0], &c, 1) != 1) break;  // a child failed before it was ready
    }
    close(readyPipe[0]);
    close(go[1]);  // go
    Figure f;
    bool failed = false;
    for (size_t i = 0; i < children.size(); ++i) {
        char line[64] = {};
        const ssize_t got = read(children[i].second, line, sizeof line - 1);
        close(children[i].second);
        int status = 0;
        waitpid(children[i].first, &status, 0);
        if (got <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) failed = true;
        long long count = 0;
        double slowest = 0;
        std::sscanf(line, "%lld %lf", &count, &slowest);
        if (int(i) < writers) {
            f.bills += count;
            f.slowestSaveMs = std::max(f.slowestSaveMs, slowest);
        } else {
            f.slowestReadMs = std::max(f.slowestReadMs, slowest);
        }
    }
    if (failed) throw std::runtime_error("a writer or reader process failed");
    f.billsPerSecond = double(f.bills) / seconds;
    // Every save took its own number, and every number taken is a saved bill.
    tables::Database db(folder);
    tables::Dataset ctrl(db, QStringLiteral("CTRL"));
    ctrl.open();
    tables::Dataset bills(db, QStringLiteral("BOLH"));
    bills.open();
    f.lastNumber = ctrl.asInt(QStringLiteral("CNxtBolNo"));
    if (f.lastNumber - 1000 != f.bills || bills.recordCount() != f.bills)
        throw std::runtime_error("bills were lost: " + std::to_string(f.bills) + " saves counted, " +
                                 std::to_string(bills.recordCount()) + " bills stored, counter at " +
                                 std::to_string(f.lastNumber));
    QDir(folder).removeRecursively();
    return f;
}

std::string loadAverage() {
    char buf[128] = {};
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (!std::fgets(buf, sizeof buf, f)) buf[0] = 0;
        std::fclose(f);
    }
    std::string s(buf);
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s.substr(0, s.find(' ', s.find(' ', s.find(' ') + 1) + 1));  // the three averages
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Series {
    std::vector<double> ratio, slowestMs, many, one;
};

void printSummary(const char* side, const Series& s, bool judged) {
    const auto [rlo, rhi] = std::minmax_element(s.ratio.begin(), s.ratio.end());
    const auto [slo, shi] = std::minmax_element(s.slowestMs.begin(), s.slowestMs.end());
    const bool miss = median(s.ratio) < kRatioGoal || *shi > kSlowestGoalMs;
    std::printf(
        "%-6s 8 writers against 1: %.2f (%.2f-%.2f), slowest save %.0f ms (%.0f-%.0f); goal >= %.2f, "
        "every save <= %.0f ms%s\n",
        side, median(s.ratio), *rlo, *rhi, median(s.slowestMs), *slo, *shi, kRatioGoal, kSlowestGoalMs,
        judged ? (miss ? "  MISS" : "  met") : "  (baseline)");
}

}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 6.0;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    if (seconds <= 0 || runs <= 0) {
        std::fprintf(stderr, "usage: %s [seconds per figure] [runs]\n", argv[0]);
        return 64;
    }
    std::unique_ptr<QTemporaryDir> temp;
    QString root;
    if (const char* dir = std::getenv("BOL_BENCH_DIR"); dir && *dir) {
        root = QString::fromLocal8Bit(dir);
        QDir().mkpath(root);
    } else {
        temp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/writers-bench-XXXXXX"));
        root = temp->path();
    }
    std::printf(
        "Bills saved into one folder by 1 and %d writer processes, %d readers beside them, %.0f s per "
        "figure, %d runs (load average %s)\n",
        kManyWriters, kReaders, seconds, runs, loadAverage().c_str());
    std::printf("%-4s %-6s %13s %13s %8s %14s %14s %12s\n", "run", "side", "1 bills/s", "8 bills/s", "8 / 1",
                "1 slowest ms", "8 slowest ms", "load");
    Series layer, plain;
    try {
        for (int run = 1; run <= runs; ++run) {
            for (const bool isPlain : {false, true}) {
                const Figure one = runFigure(root, 1, isPlain, seconds);
                const Figure many = runFigure(root, kManyWriters, isPlain, seconds);
                Series& s = isPlain ? plain : layer;
                s.one.push_back(one.billsPerSecond);
                s.many.push_back(many.billsPerSecond);
                s.ratio.push_back(many.billsPerSecond / one.billsPerSecond);
                s.slowestMs.push_back(many.slowestSaveMs);
                std::printf("%-4d %-6s %13.1f %13.1f %8.2f %14.1f %14.1f %12s\n", run, isPlain ? "plain" : "layer",
                            one.billsPerSecond, many.billsPerSecond, s.ratio.back(), one.slowestSaveMs,
                            many.slowestSaveMs, loadAverage().c_str());
                std::fflush(stdout);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    printSummary("plain", plain, false);
    printSummary("layer", layer, true);
    std::printf("layer against plain, 8 writers (bills/s): %.2f\n", median(layer.many) / median(plain.many));
    return 0;
}
