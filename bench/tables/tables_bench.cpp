// Figures of the table layer, each next to plain SQLite calls doing the same work on the same table
// files in the same run:
//
//   AppendHeaders   append/setValue/post of bill headers, 1000 per transaction
//   StepHeaders     every header in HBOLNO order, reading three fields of each in the program's
//                   types (the plain side selects those three columns and makes the same values)
//   StepWholeHeaders every header in HBOLNO order, reading every field of each (the plain side
//                   makes each column's value in the program's type for its field)
//   StepRealHeaders the same on a table of the program's own header layout (every field and tag;
//                   built once beside the data folder, in its subfolder "real")
//   StepHeadersCold StepHeaders from a new connection with none of the table file's pages cached
//                   by the operating system (3 iterations)
//   FindKey         exact search of one bill by number and shipper
//   OpenDataset     open of the header table and its first record on a kept connection; the plain
//                   side prepares the statement of that first read for each open (big and tiny
//                   folder: the time must not grow with the table)
//   OpenDatasetNewConnection  the same with a new connection for every open on both sides
//   OpenDatasetCold OpenDataset of the big folder from a new connection, nothing cached (3 iterations)
//   BillLines       the lines of one bill through the master range of a header dataset
//   Counter         the next bill number of a shipper (CounterTableOpen: while a dataset holds CTRL
//                   open, as the program does)
//   QueryAllLines   a query over every bill line read to its end, three columns of each (peak_MB:
//                   the growth of resident memory while it runs); both sides open a connection and
//                   prepare the statement in every iteration
//
// The figure of many writers saving into one folder is a program of its own (writers_bench).
//
// The data folder is built once per run in a temporary directory. Environment:
//   BOL_BENCH_DIR        folder kept between runs (the data is built there once and reused)
//   BOL_BENCH_BILLS      number of bill headers (default 1,000,000; three lines per bill)
//   BOL_BENCH_ITERATIONS fixed iterations of every warm figure (for instruction counts)
//
// After the benchmarks one line per figure gives the medians of both sides over the runs (with
// --benchmark_repetitions=N) with their ranges, the ratio and the goal (1.5x), and "MISS" where the
// ratio is over it; the load average of the machine follows.

#include "bench/support/ratioline.h"
#include "bench/tables/benchlayouts.h"
#include "common/tablelayouts.h"
#include "platform/tables/database.h"
#include "platform/tables/dataset.h"
#include "platform/tables/layout.h"
#include "platform/tables/query.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <variant>
#include <vector>

namespace {

using tables::FieldDef;
using tables::FieldType;
using tables::TableLayout;

// ------------------------------------------------------------------ layouts (cut down)

constexpr qint64 kDefaultBills = 1000000;
constexpr qint64 kSmallBills = 10;
constexpr int kShippers = 5;
constexpr int kLinesPerBill = 3;
constexpr qint64 kFirstBolNo = 100001;
constexpr int kDateSpanDays = 730;
constexpr int kBatch = 1000;    // headers appended per transaction
constexpr int kKeyPool = 4096;  // random existing bills searched in turn
constexpr int kColdIterations = 3;
constexpr const char* kFixtureMark = "bench-fixture.txt";
constexpr const char* kFixtureVersion = "tables-bench 2";  // 2: table files carry their own number

using benchlayouts::controlLayout;
using benchlayouts::field;
using benchlayouts::headerLayout;

TableLayout lineLayout() {
    TableLayout l;
    l.name = QStringLiteral("BOLD");
    l.fields = {
        field("DBolNo", FieldType::Integer), field("DShipperNo", FieldType::Char, 10),
        field("DLno", FieldType::AutoInc),   field("DQty", FieldType::Double),
        field("DUM", FieldType::Char, 4),    field("DDesc", FieldType::Char, 75),
        field("DWeight", FieldType::Double),
    };
    l.tags = {
        {QStringLiteral("DBOLNO1"), {"DBolNo", "DShipperNo"}, false},
        {QStringLiteral("DBOLNO"), {"DBolNo", "DShipperNo", "DLno"}, false},
    };
    return l;
}

// ------------------------------------------------------------------ plain SQLite helpers

[[noreturn]] void sqliteFail(sqlite3* db, const std::string& what) {
    throw std::runtime_error(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

class PlainDb {
public:
    explicit PlainDb(const QString& path, bool bulk = false) {
        const int rc =
            sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const std::string msg = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw std::runtime_error("Cannot open " + path.toStdString() + ": " + msg);
        }
        sqlite3_busy_timeout(db_, 30000);
        exec(bulk ? "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA cache_size=-524288;"
                    " PRAGMA temp_store=MEMORY;"
                  : "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
    }
    ~PlainDb() { sqlite3_close_v2(db_); }
    PlainDb(const PlainDb&) = delete;
    PlainDb& operator=(const PlainDb&) = delete;

    sqlite3* get() const { return db_; }
    void exec(const std::string& sql) {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            const std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(sql + ": " + msg);
        }
    }

private:
    sqlite3* db_ = nullptr;
};

class Stmt {
public:
    Stmt(sqlite3* db, const std::string& sql) : db_(db) {
        if (sqlite3_prepare_v3(db, sql.c_str(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &st_, nullptr) != SQLITE_OK)
            sqliteFail(db, "Cannot prepare " + sql);
    }
    ~Stmt() { sqlite3_finalize(st_); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;

    sqlite3_stmt* get() const { return st_; }
    // Steps once: true on a row, false when done; throws on an error.
    bool step() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        sqliteFail(db_, "Step failed");
    }
    void run() {
        step();
        sqlite3_reset(st_);
    }
    void reset() { sqlite3_reset(st_); }
    void bind(int i, qint64 v) { sqlite3_bind_int64(st_, i, v); }
    void bind(int i, double v) { sqlite3_bind_double(st_, i, v); }
    void bind(int i, const std::string& v) { sqlite3_bind_text(st_, i, v.data(), int(v.size()), SQLITE_STATIC); }

private:
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
};

std::string quoted(const QString& id) {
    return '"' + id.toStdString() + '"';
}

// Comma-separated quoted names of a layout's fields (AutoInc fields left out when asked).
std::string columnList(const TableLayout& l, bool withAutoInc = true) {
    std::string s;
    for (const FieldDef& f : l.fields) {
        if (!withAutoInc && f.type == FieldType::AutoInc) continue;
        if (!s.empty()) s += ',';
        s += quoted(f.name);
    }
    return s;
}

std::string insertSql(const TableLayout& l) {
    std::string marks;
    for (const FieldDef& f : l.fields)
        if (f.type != FieldType::AutoInc) marks += marks.empty() ? "?" : ",?";
    return "INSERT INTO " + quoted(l.name.toLower()) + "(" + columnList(l, false) + ") VALUES(" + marks + ")";
}

// ------------------------------------------------------------------ record contents

using Cell = std::variant<qint64, double, std::string>;
using Row = std::vector<Cell>;  // the non-AutoInc fields of a layout, in order

void bindRow(Stmt& st, const Row& row) {
    for (size_t i = 0; i < row.size(); ++i) std::visit([&](const auto& v) { st.bind(int(i) + 1, v); }, row[i]);
}

const char* const kCities[] = {"COLUMBUS",   "DAYTON",    "TOLEDO",     "AKRON",
                               "CINCINNATI", "CLEVELAND", "YOUNGSTOWN", "CANTON"};
const char* const kStates[] = {"OH", "IN", "MI", "PA", "KY", "WV", "IL", "NY"};
const char* const kGoods[] = {"CARTONS MACHINE PARTS NOI", "PALLETS PAPER PRODUCTS", "DRUMS LUBRICATING OIL",
                              "BOXES PLASTIC ARTICLES",    "CRATES STEEL FITTINGS",  "BUNDLES LUMBER"};
const char* const kUnits[] = {"CTN", "PLT", "DRM", "BOX", "CRT", "BDL"};

std::string fmt(const char* pattern, long long a, long long b = 0) {
    char buf[96];
    std::snprintf(buf, sizeof buf, pattern, a, b);
    return buf;
}

quint64 mix(quint64 x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
}

qint64 bolNoOf(qint64 bill) {
    return kFirstBolNo + bill / kShippers;
}
std::string shipperOf(qint64 bill) {
    return std::to_string(bill % kShippers + 1);
}

class Dates {
public:
    Dates() {
        const QDate base(2023, 1, 1);
        for (int d = 0; d <= kDateSpanDays; ++d) iso_.push_back(base.addDays(d).toString(Qt::ISODate).toStdString());
    }
    const std::string& of(qint64 bill, qint64 bills) const {
        return iso_[size_t(bill * kDateSpanDays / std::max<qint64>(bills, 1))];
    }

private:
    std::vector<std::string> iso_;
};

Row headerRow(qint64 bill, qint64 bills, const Dates& dates) {
    const quint64 h = mix(quint64(bill));
    const auto consignee = static_cast<long long>(h % 2000);
    const auto carrier = static_cast<long long>((h >> 16) % 40);
    return Row{
        bolNoOf(bill),
        shipperOf(bill),
        dates.of(bill, bills),
        fmt("CONSIGNEE %04lld DISTRIBUTION INC", consignee),
        fmt("%lld INDUSTRIAL PARKWAY", 100 + consignee * 7 % 9000),
        fmt("DOCK %lld", consignee % 12 + 1),
        std::string(kCities[consignee % 8]),
        std::string(kStates[consignee % 8]),
        fmt("%05lld", 43000 + consignee * 13 % 2000),
        fmt("SHIPPER %lld WAREHOUSE", bill % kShippers + 1),
        fmt("%lld COMMERCE DRIVE", 10 + bill % kShippers),
        fmt("C%04lld", carrier),
        fmt("CARRIER %02lld FREIGHT LINES", carrier),
        fmt("PRO%010lld", bill),
        std::string(bill % 7 == 0 ? "Y" : "N"),
        double(1 + h % 40),
        double(50 + h % 5000) + 0.5,
        double(h % 90000) / 100.0,
        0.0,
        qint64(h & 1),
    };
}

Row lineRow(qint64 bill, int line) {
    const quint64 h = mix(quint64(bill * kLinesPerBill + line));
    const int g = int(h % 6);
    return Row{
        bolNoOf(bill),
        shipperOf(bill),
        double(1 + h % 30),
        std::string(kUnits[g]),
        std::string(kGoods[g]) + fmt(" LOT %06lld ITEM %lld", static_cast<long long>(h % 1000000), line + 1),
        double(20 + h % 2000) + 0.25,
    };
}

const char* const kNotes[] = {"CALL BEFORE DELIVERY, DOCK HOURS 7AM TO 3PM", "DO NOT DOUBLE STACK. KEEP DRY",
                              "LIFTGATE REQUIRED AT DELIVERY",
                              "DELIVER TO REAR DOCK, APPOINTMENT REQUIRED 24 HOURS IN ADVANCE", "VIA TERMINAL 12"};

// A text of a typical length for a field of the program's header layout: codes and numbers in
// the narrow fields, names and addresses in the 40-wide ones, instructions in the 100-wide ones.
// The groups that only some bills use (third party, COD, placards, the extra address) are blank on
// seven bills in eight.
std::string realText(const FieldDef& f, qint64 bill, quint64 h) {
    const QString& n = f.name;
    const auto v = static_cast<long long>(h % 100000);
    if (n == QLatin1String("HShipperNo")) return shipperOf(bill);
    const bool optional = n.startsWith(QLatin1String("H3rd")) || n.startsWith(QLatin1String("HCOD")) ||
                          n.startsWith(QLatin1String("HPlacards")) || n.startsWith(QLatin1String("HHazmat")) ||
                          n.startsWith(QLatin1String("HCadd")) || n == QLatin1String("HCPhone") ||
                          n == QLatin1String("HCFax");
    if (optional && mix(quint64(bill)) % 8 != 0) return {};
    if (n.contains(QLatin1String("Phone")) || n.contains(QLatin1String("Fax"))) return fmt("614-555-%04lld", v % 10000);
    if (f.width <= 1) return std::string(h & 1 ? "Y" : "N");
    if (n == QLatin1String("Hprepaid")) return std::string(h & 1 ? "PREPAID" : "COLLECT");
    if (n.endsWith(QLatin1String("UM"))) return kUnits[h % 6];
    if (f.width <= 10) return fmt("C%05lld", v);
    if (f.width <= 20) return fmt("%lld-%06lld", v % 100, bill);
    if (f.width <= 30) return fmt("PO %08lld", (long long)(h % 100000000));
    if (f.width <= 40) {
        if (n.contains(QLatin1String("Contact"))) return fmt("ATTN RECEIVING DEPT %lld", v % 9);
        if (n.contains(QLatin1String("Carrier"))) return fmt("CARRIER %02lld FREIGHT LINES", v % 40);
        if (n.endsWith(QLatin1Char('1'))) return fmt("%lld INDUSTRIAL PARKWAY", 100 + v % 9000);
        if (n.endsWith(QLatin1Char('2'))) return fmt("DOCK %lld", v % 12 + 1);
        if (n.endsWith(QLatin1Char('3')))
            return std::string(kCities[v % 8]) + ", " + kStates[v % 8] + fmt(" %05lld", 43000 + v % 2000);
        if (n == QLatin1String("HPRO")) return fmt("PRO%010lld", bill);
        return fmt("CONSIGNEE %04lld DISTRIBUTION INC", v % 2000);
    }
    return kNotes[h % 5];
}

// A record of the program's header layout for one bill: the bill's number, shipper and date as in
// the cut-down table, realistic values of every field's type in the others.
Row realHeaderRow(const TableLayout& l, qint64 bill, qint64 bills, const Dates& dates) {
    Row row;
    row.reserve(size_t(l.fields.size()));
    for (int i = 0; i < l.fields.size(); ++i) {
        const FieldDef& f = l.fields[i];
        const quint64 h = mix(quint64(bill) * 131 + quint64(i));
        switch (f.type) {
            case FieldType::Integer:
                row.emplace_back(f.name == QLatin1String("HBOLNO") ? bolNoOf(bill) : qint64(h % 1000));
                break;
            case FieldType::Char:
                row.emplace_back(realText(f, bill, h));
                break;
            case FieldType::Date:
                row.emplace_back(dates.of(bill, bills));
                break;
            case FieldType::Double:
                row.emplace_back(f.name.contains(QLatin1String("Weight")) ? double(50 + h % 5000) + 0.5
                                                                          : double(1 + h % 40));
                break;
            case FieldType::CurDouble:
                row.emplace_back(double(h % 90000) / 100.0);
                break;
            case FieldType::Logical:
                row.emplace_back(qint64(h & 1));
                break;
            default:
                throw std::runtime_error("No sample values for the field " + f.name.toStdString());
        }
    }
    return row;
}

// ------------------------------------------------------------------ the data folder

// Drops the indexes of a table file, runs the load in one transaction and builds the indexes again
// with the statements the layer created them with.
void bulkLoad(const QString& file, const QString& records, const std::function<void(sqlite3*)>& load) {
    PlainDb db(file, true);
    std::vector<std::pair<std::string, std::string>> indexes;
    {
        Stmt st(db.get(), "SELECT name, sql FROM sqlite_master WHERE type='index' AND sql IS NOT NULL AND tbl_name=?");
        const std::string t = records.toStdString();
        st.bind(1, t);
        while (st.step())
            indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1)));
    }
    for (const auto& ix : indexes) db.exec("DROP INDEX " + quoted(QString::fromStdString(ix.first)));
    db.exec("BEGIN");
    load(db.get());
    db.exec("COMMIT");
    for (const auto& ix : indexes) db.exec(ix.second);
}

QByteArray fixtureMark(qint64 bills) {
    return QStringLiteral("%1 bills=%2\n").arg(QLatin1String(kFixtureVersion)).arg(bills).toUtf8();
}

// Marks a folder as built whole, for reuse by later runs.
void markReady(const QString& folder, qint64 bills) {
    QFile mark(QDir(folder).filePath(QString::fromLatin1(kFixtureMark)));
    if (!mark.open(QIODevice::WriteOnly) || mark.write(fixtureMark(bills)) < 0)
        throw std::runtime_error("Cannot write the fixture mark");
}

void buildFolder(const QString& folder, qint64 bills) {
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)) throw std::runtime_error("Cannot create " + folder.toStdString());
    const TableLayout h = headerLayout(), d = lineLayout(), c = controlLayout();
    for (const TableLayout* l : {&h, &d, &c}) tables::createTable(folder, *l);
    tables::Database db(folder);
    const Dates dates;

    bulkLoad(db.tableFile(h.name), h.name.toLower(), [&](sqlite3* s) {
        Stmt ins(s, insertSql(h));
        for (qint64 b = 0; b < bills; ++b) {
            const Row r = headerRow(b, bills, dates);
            bindRow(ins, r);
            ins.run();
        }
    });
    bulkLoad(db.tableFile(d.name), d.name.toLower(), [&](sqlite3* s) {
        Stmt ins(s, insertSql(d));
        for (qint64 b = 0; b < bills; ++b)
            for (int line = 0; line < kLinesPerBill; ++line) {
                const Row r = lineRow(b, line);
                bindRow(ins, r);
                ins.run();
            }
    });
    bulkLoad(db.tableFile(c.name), c.name.toLower(), [&](sqlite3* s) {
        Stmt ins(s, insertSql(c));
        for (int sh = 1; sh <= kShippers; ++sh) {
            const Row r{std::to_string(sh), bolNoOf(bills) + 1};
            bindRow(ins, r);
            ins.run();
        }
    });
    markReady(folder, bills);
}

bool folderReady(const QString& folder, qint64 bills) {
    QFile mark(QDir(folder).filePath(QString::fromLatin1(kFixtureMark)));
    if (!mark.open(QIODevice::ReadOnly)) return false;
    return mark.readAll() == fixtureMark(bills);
}

// The header table of the program's own layout, in the subfolder "real" of a data folder (which a
// rebuild of the data folder removes with it).
void buildRealFolder(const QString& folder, qint64 bills) {
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)) throw std::runtime_error("Cannot create " + folder.toStdString());
    const TableLayout& l = common::tableLayout(QStringLiteral("BOLH"));
    tables::createTable(folder, l);
    const Dates dates;
    bulkLoad(tables::Database(folder).tableFile(l.name), l.name.toLower(), [&](sqlite3* s) {
        Stmt ins(s, insertSql(l));
        for (qint64 b = 0; b < bills; ++b) {
            const Row r = realHeaderRow(l, b, bills, dates);
            bindRow(ins, r);
            ins.run();
        }
    });
    markReady(folder, bills);
}

struct Fixture {
    std::unique_ptr<QTemporaryDir> temp;
    QString root;
    qint64 bills = kDefaultBills;
    QString data;         // the full folder
    QString small;        // a folder of kSmallBills bills
    QString appendLayer;  // scratch copies of the header table for the appending figure
    QString appendSqlite;
    double buildSeconds = 0;
    bool reused = false;
    QString real;  // the header table of the program's layout, built when a figure first needs it
    double realBuildSeconds = -1;
    bool realReused = false;
};

Fixture g;

void setUpFixture() {
    if (const char* b = std::getenv("BOL_BENCH_BILLS")) {
        g.bills = std::strtoll(b, nullptr, 10);
        if (g.bills < kShippers) throw std::runtime_error("BOL_BENCH_BILLS must be at least 5");
    }
    if (const char* dir = std::getenv("BOL_BENCH_DIR"); dir && *dir) {
        g.root = QString::fromLocal8Bit(dir);
        if (!QDir().mkpath(g.root)) throw std::runtime_error("Cannot create " + std::string(dir));
    } else {
        g.temp = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tables-bench-XXXXXX"));
        if (!g.temp->isValid()) throw std::runtime_error("Cannot create a temporary folder");
        g.root = g.temp->path();
    }
    const QDir root(g.root);
    g.data = root.filePath(QStringLiteral("bills-%1").arg(g.bills));
    g.small = root.filePath(QStringLiteral("bills-%1-small").arg(kSmallBills));
    g.appendLayer = root.filePath(QStringLiteral("append-layer"));
    g.appendSqlite = root.filePath(QStringLiteral("append-sqlite"));
    g.real = QDir(g.data).filePath(QStringLiteral("real"));

    QElapsedTimer t;
    t.start();
    g.reused = folderReady(g.data, g.bills);
    if (!g.reused) {
        std::fprintf(stderr, "Building %lld bills (%lld lines) in %s ...\n", (long long)g.bills,
                     (long long)(g.bills * kLinesPerBill), qPrintable(g.data));
        buildFolder(g.data, g.bills);
    }
    g.buildSeconds = double(t.elapsed()) / 1000.0;
    if (!folderReady(g.small, kSmallBills)) buildFolder(g.small, kSmallBills);
    std::fprintf(stderr, "Data folder %s: %s in %.1f s\n", qPrintable(g.data), g.reused ? "reused" : "built",
                 g.buildSeconds);
}

// The appending figure writes into copies of the header table, so the data folder stays as built.
void prepareAppendCopies() {
    static bool done = false;
    if (done) return;
    const QString source = tables::Database(g.data).tableFile(QStringLiteral("BOLH"));
    for (const QString& folder : {g.appendLayer, g.appendSqlite}) {
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        if (!QFile::copy(source, QDir(folder).filePath(QStringLiteral("bolh.adt"))))
            throw std::runtime_error("Cannot copy the header table to " + folder.toStdString());
    }
    done = true;
}

// The folder of the real header table, built on first use (outside any timing).
const QString& realFolder() {
    if (g.realBuildSeconds < 0) {
        QElapsedTimer t;
        t.start();
        g.realReused = folderReady(g.real, g.bills);
        if (!g.realReused) {
            std::fprintf(stderr, "Building %lld headers of the program's layout in %s ...\n", (long long)g.bills,
                         qPrintable(g.real));
            buildRealFolder(g.real, g.bills);
        }
        g.realBuildSeconds = double(t.elapsed()) / 1000.0;
        std::fprintf(stderr, "Real header table %s: %s in %.1f s\n", qPrintable(g.real),
                     g.realReused ? "reused" : "built", g.realBuildSeconds);
    }
    return g.real;
}

// Random existing bills, the same for both sides of a figure.
struct Keys {
    std::vector<qint64> no;
    std::vector<std::string> shipper;
    std::vector<QVariantList> layer;
};

const Keys& keys() {
    static const Keys k = [] {
        Keys r;
        std::mt19937_64 rnd(20240501);
        std::uniform_int_distribution<qint64> pick(0, g.bills - 1);
        for (int i = 0; i < kKeyPool; ++i) {
            const qint64 b = pick(rnd);
            r.no.push_back(bolNoOf(b));
            r.shipper.push_back(shipperOf(b));
            r.layer.push_back({QVariant(int(bolNoOf(b))), QVariant(QString::fromStdString(shipperOf(b)))});
        }
        return r;
    }();
    return k;
}

// Runs a benchmark body; a failure of either side ends that benchmark with its message instead of
// the whole run.
template <class Body>
void guarded(benchmark::State& state, Body body) {
    try {
        body();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

std::string headerSelect() {
    return "SELECT " + columnList(headerLayout()) + " FROM \"bolh\"";
}
// The fields of the HBOLNO tag, in the cut-down layout and in the program's own alike.
constexpr const char* kHeaderOrder = " ORDER BY \"HBOLNO\",\"HShipperNo\",\"HDate\",\"HConsignedto\"";

QString headerFile(const QString& folder) {
    return tables::Database(folder).tableFile(QStringLiteral("BOLH"));
}

// Writes out and then drops the operating system's cached pages of a file, so that the next read
// of it comes from the disk (no privileges needed).
void dropCachedPages(const QString& file) {
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("Cannot open " + file.toStdString());
    const bool ok = ::fsync(fd) == 0 && ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    ::close(fd);
    if (!ok) throw std::runtime_error("Cannot drop the cached pages of " + file.toStdString());
}

// The number after `key` on its line of a file of this process under /proc (Linux); 0 when absent.
double procNumber(const char* file, const char* key) {
    double value = 0;
    if (FILE* f = std::fopen(file, "r")) {
        char line[256];
        const std::size_t len = std::strlen(key);
        while (std::fgets(line, sizeof line, f))
            if (std::strncmp(line, key, len) == 0) value = std::atof(line + len);
        std::fclose(f);
    }
    return value;
}

// Bytes this process has had read from the disk so far (Linux), in megabytes.
double diskReadMb() {
    return procNumber("/proc/self/io", "read_bytes:") / (1024.0 * 1024.0);
}

// What a figure works on (a connection and what it holds open). A warm figure makes it once; a
// cold one makes it anew at every iteration, timed, after closing the previous one and dropping the
// cached pages of the table file, untimed: neither the connection nor the system has any of it. A
// cold figure shows what it read from the disk per iteration (disk_MB).
template <class T>
class Fresh {
public:
    using Make = std::function<void(std::optional<T>&)>;
    Fresh(benchmark::State& state, bool cold, QString file, Make make)
        : state_(state), cold_(cold), file_(std::move(file)), make_(std::move(make)), diskMb_(diskReadMb()) {
        if (!cold_) make_(value_);
    }
    ~Fresh() {
        if (cold_ && state_.iterations() > 0)
            state_.counters["disk_MB"] = (diskReadMb() - diskMb_) / double(state_.iterations());
    }
    Fresh(const Fresh&) = delete;
    Fresh& operator=(const Fresh&) = delete;
    // Called at the start of every iteration.
    T& get() {
        if (cold_) {
            state_.PauseTiming();
            value_.reset();
            dropCachedPages(file_);
            state_.ResumeTiming();
            make_(value_);
        }
        return *value_;
    }

private:
    benchmark::State& state_;
    bool cold_;
    QString file_;
    Make make_;
    double diskMb_;
    std::optional<T> value_;
};

// A connection to a folder with its header dataset open in HBOLNO order.
struct HeaderCursor {
    tables::Database db;
    tables::Dataset ds;
    explicit HeaderCursor(const QString& folder) : db(folder), ds(db, QStringLiteral("BOLH")) {
        ds.setIndexName(QStringLiteral("HBOLNO"));
        ds.open();
    }
};

// A plain connection to a table file with one statement prepared.
struct PlainCursor {
    PlainDb db;
    Stmt st;
    PlainCursor(const QString& file, const std::string& sql) : db(file), st(db.get(), sql) {}
};

void checkStepped(qint64 n) {
    if (n != g.bills) throw std::runtime_error("Stepped " + std::to_string(n) + " headers");
}

// ------------------------------------------------------------------ 1. appending headers

struct AppendPool {
    std::vector<Row> plain;
    std::vector<std::vector<QVariant>> layer;
    QStringList names;
};

const AppendPool& appendPool() {
    static const AppendPool p = [] {
        AppendPool r;
        const TableLayout l = headerLayout();
        for (const FieldDef& f : l.fields) r.names << f.name;
        const Dates dates;
        std::mt19937_64 rnd(7);
        std::uniform_int_distribution<qint64> pick(0, g.bills - 1);
        for (int i = 0; i < kBatch; ++i) {
            Row row = headerRow(pick(rnd), g.bills, dates);
            std::vector<QVariant> vals;
            for (int c = 0; c < l.fields.size(); ++c) {
                const Cell& cell = row[size_t(c)];
                if (l.fields[c].type == FieldType::Date)
                    vals.push_back(QDate::fromString(QString::fromStdString(std::get<std::string>(cell)), Qt::ISODate));
                else if (l.fields[c].type == FieldType::Logical)
                    vals.push_back(std::get<qint64>(cell) != 0);
                else if (const auto* s = std::get_if<std::string>(&cell))
                    vals.push_back(QString::fromStdString(*s));
                else if (const auto* n = std::get_if<qint64>(&cell))
                    vals.push_back(int(*n));
                else
                    vals.push_back(std::get<double>(cell));
            }
            r.plain.push_back(std::move(row));
            r.layer.push_back(std::move(vals));
        }
        return r;
    }();
    return p;
}

// New bill numbers lie above every number of the fixture; each side numbers on from where it was.
qint64 nextAppendNo[2] = {kFirstBolNo + 10 * kDefaultBills, kFirstBolNo + 10 * kDefaultBills};

void BM_AppendHeaders_Layer(benchmark::State& state) {
    guarded(state, [&] {
        prepareAppendCopies();
        const AppendPool& pool = appendPool();
        tables::Database db(g.appendLayer);
        tables::Dataset ds(db, QStringLiteral("BOLH"));
        ds.setIndexName(QStringLiteral("HBOLNO"));
        ds.open();
        qint64& no = nextAppendNo[0];
        for (auto _ : state) {
            tables::Transaction tx(db, {QStringLiteral("BOLH")});
            for (int i = 0; i < kBatch; ++i) {
                const std::vector<QVariant>& vals = pool.layer[size_t(i)];
                ds.append();
                ds.setValue(pool.names[0], QVariant(int(no++)));
                for (int c = 1; c < pool.names.size(); ++c) ds.setValue(pool.names[c], vals[size_t(c)]);
                ds.post();
            }
            tx.commit();
        }
        state.SetItemsProcessed(state.iterations() * kBatch);
    });
}

void BM_AppendHeaders_Sqlite(benchmark::State& state) {
    guarded(state, [&] {
        prepareAppendCopies();
        AppendPool pool = appendPool();
        PlainDb db(QDir(g.appendSqlite).filePath(QStringLiteral("bolh.adt")));
        Stmt begin(db.get(), "BEGIN IMMEDIATE"), commit(db.get(), "COMMIT");
        Stmt ins(db.get(), insertSql(headerLayout()));
        qint64& no = nextAppendNo[1];
        for (auto _ : state) {
            begin.run();
            for (int i = 0; i < kBatch; ++i) {
                Row& row = pool.plain[size_t(i)];
                row[0] = no++;
                bindRow(ins, row);
                ins.run();
            }
            commit.run();
        }
        state.SetItemsProcessed(state.iterations() * kBatch);
    });
}

// ------------------------------------------------------------------ 2. stepping in tag order

void stepHeadersLayer(benchmark::State& state, bool cold) {
    guarded(state, [&] {
        Fresh<HeaderCursor> cursor(state, cold, headerFile(g.data), [](auto& c) { c.emplace(g.data); });
        qint64 rows = 0;
        for (auto _ : state) {
            tables::Dataset& ds = cursor.get().ds;
            // The fields found once, then read record after record in the program's types.
            const tables::FieldHandle no = ds.field(QStringLiteral("HBOLNO")),
                                      shipper = ds.field(QStringLiteral("HShipperNo")),
                                      date = ds.field(QStringLiteral("HDate"));
            qint64 n = 0;
            for (bool ok = ds.first(); ok; ok = ds.next()) {
                benchmark::DoNotOptimize(ds.asInt(no));
                benchmark::DoNotOptimize(ds.asString(shipper));
                benchmark::DoNotOptimize(ds.asDate(date));
                ++n;
            }
            checkStepped(n);
            rows += n;
        }
        state.SetItemsProcessed(rows);
    });
}

// A stored date "YYYY-MM-DD" read digit by digit, as fast as a plain program would; invalid otherwise.
QDate isoDate(const char* t, int length) {
    if (!t || length != 10 || t[4] != '-' || t[7] != '-') return {};
    const auto digits = [t](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) v = v * 10 + (t[i] - '0');
        return v;
    };
    return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
}

void stepHeadersSqlite(benchmark::State& state, bool cold) {
    guarded(state, [&] {
        const QString file = headerFile(g.data);
        // The three columns the loop reads, as the dataset reads only the fields asked for.
        const std::string sql = std::string("SELECT \"HBOLNO\",\"HShipperNo\",\"HDate\" FROM \"bolh\"") + kHeaderOrder;
        Fresh<PlainCursor> cursor(state, cold, file, [&](auto& c) { c.emplace(file, sql); });
        qint64 rows = 0;
        for (auto _ : state) {
            Stmt& st = cursor.get().st;
            qint64 n = 0;
            // The same three values in the program's own types, as the dataset gives them.
            while (st.step()) {
                benchmark::DoNotOptimize(sqlite3_column_int64(st.get(), 0));
                benchmark::DoNotOptimize(
                    QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 1)),
                                      sqlite3_column_bytes(st.get(), 1)));
                benchmark::DoNotOptimize(isoDate(reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 2)),
                                                 sqlite3_column_bytes(st.get(), 2)));
                ++n;
            }
            st.reset();
            checkStepped(n);
            rows += n;
        }
        state.SetItemsProcessed(rows);
    });
}

// The whole header read at every step: every field of the folder's header layout in the program's
// types.
void stepWholeLayer(benchmark::State& state, const QString& folder) {
    guarded(state, [&] {
        HeaderCursor cursor(folder);
        tables::Dataset& ds = cursor.ds;
        std::vector<tables::FieldHandle> handles;
        for (const FieldDef& f : ds.fields()) handles.push_back(ds.field(f.name));
        qint64 rows = 0;
        for (auto _ : state) {
            qint64 n = 0;
            for (bool ok = ds.first(); ok; ok = ds.next()) {
                for (const tables::FieldHandle& h : handles) benchmark::DoNotOptimize(ds.value(h));
                ++n;
            }
            checkStepped(n);
            rows += n;
        }
        state.SetItemsProcessed(rows);
    });
}

// A column in the program's type for its field, as a dataset's value gives it: Char as text (empty
// when NULL), Integer as int, Logical as bool, Date as QDate, the numbers as double.
QVariant typedColumn(sqlite3_stmt* st, int c, FieldType type) {
    const int stored = sqlite3_column_type(st, c);
    if (stored == SQLITE_NULL) return type == FieldType::Char ? QVariant(QString()) : QVariant();
    switch (type) {
        case FieldType::Char:
        case FieldType::Memo:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                     sqlite3_column_bytes(st, c));
        case FieldType::Integer:
        case FieldType::ShortInt: {
            const qint64 v = sqlite3_column_int64(st, c);
            return v >= INT_MIN && v <= INT_MAX ? QVariant(int(v)) : QVariant(v);
        }
        case FieldType::AutoInc:
            return QVariant(qint64(sqlite3_column_int64(st, c)));
        case FieldType::Logical:
            return QVariant(sqlite3_column_int64(st, c) != 0);
        case FieldType::Date: {
            const QDate d =
                isoDate(reinterpret_cast<const char*>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c));
            return d.isValid() ? QVariant(d) : QVariant();
        }
        default:
            return QVariant(sqlite3_column_double(st, c));
    }
}

void stepWholeSqlite(benchmark::State& state, const QString& folder, const TableLayout& l) {
    guarded(state, [&] {
        PlainCursor cursor(headerFile(folder), "SELECT " + columnList(l) + " FROM \"bolh\"" + kHeaderOrder);
        Stmt& st = cursor.st;
        const int columns = sqlite3_column_count(st.get());
        std::vector<FieldType> types;
        for (const FieldDef& f : l.fields) types.push_back(f.type);
        qint64 rows = 0;
        for (auto _ : state) {
            qint64 n = 0;
            while (st.step()) {
                for (int c = 0; c < columns; ++c) benchmark::DoNotOptimize(typedColumn(st.get(), c, types[size_t(c)]));
                ++n;
            }
            st.reset();
            checkStepped(n);
            rows += n;
        }
        state.SetItemsProcessed(rows);
    });
}

// ------------------------------------------------------------------ 3. exact key search

void BM_FindKey_Layer(benchmark::State& state) {
    guarded(state, [&] {
        const Keys& k = keys();
        tables::Database db(g.data);
        tables::Dataset ds(db, QStringLiteral("BOLH"));
        ds.setIndexName(QStringLiteral("HBOLNO"));
        ds.open();
        const QString no = QStringLiteral("HBOLNO"), shipper = QStringLiteral("HShipperNo"),
                      date = QStringLiteral("HDate");
        size_t i = 0;
        for (auto _ : state) {
            if (!ds.findKey(k.layer[i])) throw std::runtime_error("A bill was not found");
            benchmark::DoNotOptimize(ds.asInt(no));
            benchmark::DoNotOptimize(ds.asString(shipper));
            benchmark::DoNotOptimize(ds.value(date));
            i = (i + 1) % k.layer.size();
        }
        state.SetItemsProcessed(state.iterations());
    });
}

void BM_FindKey_Sqlite(benchmark::State& state) {
    guarded(state, [&] {
        const Keys& k = keys();
        PlainDb db(tables::Database(g.data).tableFile(QStringLiteral("BOLH")));
        Stmt st(db.get(), headerSelect() + " WHERE \"HBOLNO\"=? AND \"HShipperNo\"=? LIMIT 1");
        size_t i = 0;
        for (auto _ : state) {
            st.bind(1, k.no[i]);
            st.bind(2, k.shipper[i]);
            if (!st.step()) throw std::runtime_error("A bill was not found");
            benchmark::DoNotOptimize(sqlite3_column_int64(st.get(), 0));
            benchmark::DoNotOptimize(sqlite3_column_text(st.get(), 1));
            benchmark::DoNotOptimize(sqlite3_column_text(st.get(), 2));
            st.reset();
            i = (i + 1) % k.no.size();
        }
        state.SetItemsProcessed(state.iterations());
    });
}

// ------------------------------------------------------------------ 4. opening a dataset

// How a figure of opening reaches the table file: on a connection kept between opens, on a new
// connection for every open, or on a new connection with none of the file's pages cached.
enum class Reach { Kept, NewConnection, Cold };

void openDatasetLayer(benchmark::State& state, const QString& folder, Reach reach) {
    guarded(state, [&] {
        const QString table = QStringLiteral("BOLH"), tag = QStringLiteral("HBOLNO"), no = QStringLiteral("HBOLNO");
        const auto open = [&](tables::Database& db) {
            tables::Dataset ds(db, table);
            ds.setIndexName(tag);
            ds.open();
            benchmark::DoNotOptimize(ds.asInt(no));
        };
        if (reach == Reach::NewConnection) {
            for (auto _ : state) {
                tables::Database db(folder);
                open(db);
            }
            return;
        }
        Fresh<tables::Database> db(state, reach == Reach::Cold, headerFile(folder),
                                   [&](auto& d) { d.emplace(folder); });
        for (auto _ : state) open(db.get());
    });
}

// The plain side of an open: the statement that reads the first record in tag order is prepared
// for this open (as a dataset builds its cursor), stepped once, its first column read, finalized.
// On a kept connection (a dataset's connection outlives it), or on a new one opened and closed with
// each open, with the same journal and sync settings as the layer's.
void openDatasetSqlite(benchmark::State& state, const QString& folder, Reach reach) {
    guarded(state, [&] {
        const QString file = headerFile(folder);
        const std::string sql = headerSelect() + kHeaderOrder + " LIMIT 1";
        const auto open = [&](PlainDb& db) {
            Stmt st(db.get(), sql);
            if (!st.step()) sqliteFail(db.get(), "No first record");
            benchmark::DoNotOptimize(sqlite3_column_int64(st.get(), 0));
        };
        if (reach == Reach::NewConnection) {
            for (auto _ : state) {
                PlainDb db(file);
                open(db);
            }
            return;
        }
        Fresh<PlainDb> db(state, reach == Reach::Cold, file, [&](auto& d) { d.emplace(file); });
        for (auto _ : state) open(db.get());
    });
}

// ------------------------------------------------------------------ 5. lines of one bill

void BM_BillLines_Layer(benchmark::State& state) {
    guarded(state, [&] {
        const Keys& k = keys();
        tables::Database db(g.data);
        tables::Dataset header(db, QStringLiteral("BOLH"));
        header.setIndexName(QStringLiteral("HBOLNO"));
        header.open();
        tables::Dataset lines(db, QStringLiteral("BOLD"));
        lines.setIndexName(QStringLiteral("DBOLNO"));
        lines.setMasterSource(&header, {QStringLiteral("HBOLNO"), QStringLiteral("HShipperNo")});
        lines.open();
        const QString qty = QStringLiteral("DQty"), desc = QStringLiteral("DDesc"), weight = QStringLiteral("DWeight");
        size_t i = 0;
        qint64 read = 0;
        for (auto _ : state) {
            if (!header.findKey(k.layer[i])) throw std::runtime_error("A bill was not found");
            int n = 0;
            for (bool ok = !lines.eof(); ok; ok = lines.next()) {
                benchmark::DoNotOptimize(lines.asDouble(qty));
                benchmark::DoNotOptimize(lines.asString(desc));
                benchmark::DoNotOptimize(lines.asDouble(weight));
                ++n;
            }
            if (n != kLinesPerBill) throw std::runtime_error("A bill showed " + std::to_string(n) + " lines");
            read += n;
            i = (i + 1) % k.layer.size();
        }
        state.SetItemsProcessed(read);
    });
}

void BM_BillLines_Sqlite(benchmark::State& state) {
    guarded(state, [&] {
        const Keys& k = keys();
        tables::Database folder(g.data);
        PlainDb h(folder.tableFile(QStringLiteral("BOLH")));
        PlainDb d(folder.tableFile(QStringLiteral("BOLD")));
        Stmt head(h.get(), headerSelect() + " WHERE \"HBOLNO\"=? AND \"HShipperNo\"=? LIMIT 1");
        Stmt body(d.get(), "SELECT " + columnList(lineLayout()) +
                               " FROM \"bold\" WHERE \"DBolNo\"=? AND \"DShipperNo\"=? ORDER BY \"DLno\"");
        size_t i = 0;
        qint64 read = 0;
        for (auto _ : state) {
            head.bind(1, k.no[i]);
            head.bind(2, k.shipper[i]);
            if (!head.step()) throw std::runtime_error("A bill was not found");
            sqlite3_bind_int64(body.get(), 1, sqlite3_column_int64(head.get(), 0));
            sqlite3_bind_text(body.get(), 2, reinterpret_cast<const char*>(sqlite3_column_text(head.get(), 1)),
                              sqlite3_column_bytes(head.get(), 1), SQLITE_TRANSIENT);
            head.reset();
            int n = 0;
            while (body.step()) {
                benchmark::DoNotOptimize(sqlite3_column_double(body.get(), 3));
                benchmark::DoNotOptimize(sqlite3_column_text(body.get(), 5));
                benchmark::DoNotOptimize(sqlite3_column_double(body.get(), 6));
                ++n;
            }
            body.reset();
            if (n != kLinesPerBill) throw std::runtime_error("A bill showed " + std::to_string(n) + " lines");
            read += n;
            i = (i + 1) % k.no.size();
        }
        state.SetItemsProcessed(read);
    });
}

// ------------------------------------------------------------------ 6. bill-number counter

void counterLayer(benchmark::State& state, bool holdTable) {
    guarded(state, [&] {
        tables::Database db(g.data);
        std::unique_ptr<tables::Dataset> held;
        if (holdTable) {
            held = std::make_unique<tables::Dataset>(db, QStringLiteral("CTRL"));
            held->open();
        }
        const QString table = QStringLiteral("CTRL"), field = QStringLiteral("CNxtBolNo"),
                      key = QStringLiteral("Cshpno");
        const QVariant shipper(QStringLiteral("1"));
        for (auto _ : state) benchmark::DoNotOptimize(db.incrementCounter(table, field, key, shipper));
        state.SetItemsProcessed(state.iterations());
    });
}

void counterSqlite(benchmark::State& state) {
    guarded(state, [&] {
        PlainDb db(tables::Database(g.data).tableFile(QStringLiteral("CTRL")));
        Stmt begin(db.get(), "BEGIN IMMEDIATE"), commit(db.get(), "COMMIT");
        Stmt read(db.get(), "SELECT \"CNxtBolNo\" FROM \"ctrl\" WHERE \"Cshpno\"=?");
        Stmt write(db.get(), "UPDATE \"ctrl\" SET \"CNxtBolNo\"=? WHERE \"Cshpno\"=?");
        const std::string shipper = "1";
        for (auto _ : state) {
            begin.run();
            read.bind(1, shipper);
            if (!read.step()) throw std::runtime_error("No counter record");
            const qint64 next = sqlite3_column_int64(read.get(), 0) + 1;
            read.reset();
            write.bind(1, next);
            write.bind(2, shipper);
            write.run();
            commit.run();
            benchmark::DoNotOptimize(next);
        }
        state.SetItemsProcessed(state.iterations());
    });
}

// ------------------------------------------------------------------ 7. a query over every line

// The peak resident memory of the process since the last reset (Linux), in megabytes.
void resetPeakMemory() {
    if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}
double peakMemoryMb() {
    return procNumber("/proc/self/status", "VmHWM:") / 1024.0;
}

const char* const kAllLines = "SELECT \"DBolNo\", \"DQty\", \"DWeight\" FROM bold";

// Each iteration opens the query, reads three columns of every line and closes it; the plain side
// opens its own connection and prepares its statement each time too.
void BM_QueryAllLines_Layer(benchmark::State& state) {
    guarded(state, [&] {
        tables::Database db(g.data);
        qint64 rows = 0;
        double peak = 0;
        for (auto _ : state) {
            resetPeakMemory();
            const double before = peakMemoryMb();
            tables::Query q(db, QString::fromLatin1(kAllLines));
            q.open();
            qint64 n = 0;
            for (bool ok = q.first(); ok; ok = q.next()) {
                benchmark::DoNotOptimize(q.asInt(0));
                benchmark::DoNotOptimize(q.asDouble(1));
                benchmark::DoNotOptimize(q.asDouble(2));
                ++n;
            }
            peak = std::max(peak, peakMemoryMb() - before);
            if (n != g.bills * kLinesPerBill) throw std::runtime_error("Read " + std::to_string(n) + " lines");
            rows += n;
        }
        state.counters["peak_MB"] = peak;
        state.SetItemsProcessed(rows);
    });
}

void BM_QueryAllLines_Sqlite(benchmark::State& state) {
    guarded(state, [&] {
        const QString file = tables::Database(g.data).tableFile(QStringLiteral("BOLD"));
        qint64 rows = 0;
        double peak = 0;
        for (auto _ : state) {
            resetPeakMemory();
            const double before = peakMemoryMb();
            PlainDb db(file);
            Stmt st(db.get(), kAllLines);
            qint64 n = 0;
            while (st.step()) {
                benchmark::DoNotOptimize(sqlite3_column_int64(st.get(), 0));
                benchmark::DoNotOptimize(sqlite3_column_double(st.get(), 1));
                benchmark::DoNotOptimize(sqlite3_column_double(st.get(), 2));
                ++n;
            }
            peak = std::max(peak, peakMemoryMb() - before);
            if (n != g.bills * kLinesPerBill) throw std::runtime_error("Read " + std::to_string(n) + " lines");
            rows += n;
        }
        state.counters["peak_MB"] = peak;
        state.SetItemsProcessed(rows);
    });
}

// ------------------------------------------------------------------ registration and ratios

// BOL_BENCH_ITERATIONS fixes the iterations of every warm figure (for counting instructions under
// a profiler, where the time a run takes says nothing).
std::optional<benchmark::IterationCount> fixedIterations() {
    if (const char* n = std::getenv("BOL_BENCH_ITERATIONS"); n && *n) return std::strtoll(n, nullptr, 10);
    return std::nullopt;
}

void registerAll() {
    using benchmark::RegisterBenchmark;
    const auto fixed = fixedIterations();
    // A figure's layer and plain functions, in milliseconds of real time.
    const auto pair = [&](const std::string& figure, auto layer, auto plain, const std::string& suffix = {}) {
        std::vector<benchmark::internal::Benchmark*> both;
        // Each side as a lambda of its own: a profiler then finds every figure's run in one frame.
        both.push_back(RegisterBenchmark(("BM_" + figure + "_Layer" + suffix).c_str(),
                                         [layer](benchmark::State& s) { layer(s); }));
        both.push_back(RegisterBenchmark(("BM_" + figure + "_Sqlite" + suffix).c_str(),
                                         [plain](benchmark::State& s) { plain(s); }));
        for (auto* b : both) {
            b->Unit(benchmark::kMillisecond)->UseRealTime();
            if (fixed) b->Iterations(*fixed);
        }
        return both;
    };
    pair("AppendHeaders", BM_AppendHeaders_Layer, BM_AppendHeaders_Sqlite);
    pair(
        "StepHeaders", [](benchmark::State& s) { stepHeadersLayer(s, false); },
        [](benchmark::State& s) { stepHeadersSqlite(s, false); });
    pair(
        "StepWholeHeaders", [](benchmark::State& s) { stepWholeLayer(s, g.data); },
        [](benchmark::State& s) { stepWholeSqlite(s, g.data, headerLayout()); });
    pair(
        "StepRealHeaders", [](benchmark::State& s) { stepWholeLayer(s, realFolder()); },
        [](benchmark::State& s) { stepWholeSqlite(s, realFolder(), common::tableLayout(QStringLiteral("BOLH"))); });
    for (auto* b : pair("FindKey", BM_FindKey_Layer, BM_FindKey_Sqlite)) b->Unit(benchmark::kMicrosecond);
    for (const auto& [bills, folder] : {std::pair{g.bills, g.data}, std::pair{kSmallBills, g.small}}) {
        const QString f = folder;
        for (auto* b : pair(
                 "OpenDataset", [f](benchmark::State& s) { openDatasetLayer(s, f, Reach::Kept); },
                 [f](benchmark::State& s) { openDatasetSqlite(s, f, Reach::Kept); }, "/bills:" + std::to_string(bills)))
            b->Unit(benchmark::kMicrosecond);
        for (auto* b : pair(
                 "OpenDatasetNewConnection", [f](benchmark::State& s) { openDatasetLayer(s, f, Reach::NewConnection); },
                 [f](benchmark::State& s) { openDatasetSqlite(s, f, Reach::NewConnection); },
                 "/bills:" + std::to_string(bills)))
            b->Unit(benchmark::kMicrosecond);
    }
    for (auto* b : pair("BillLines", BM_BillLines_Layer, BM_BillLines_Sqlite)) b->Unit(benchmark::kMicrosecond);
    pair(
        "Counter", [](benchmark::State& s) { counterLayer(s, false); }, counterSqlite);
    pair(
        "CounterTableOpen", [](benchmark::State& s) { counterLayer(s, true); }, counterSqlite);
    pair("QueryAllLines", BM_QueryAllLines_Layer, BM_QueryAllLines_Sqlite);
    // Reading from the disk: few iterations, each after the untimed drop of the cached pages. Last,
    // so that the warm figures above find the files in the cache.
    for (auto* b : pair(
             "StepHeadersCold", [](benchmark::State& s) { stepHeadersLayer(s, true); },
             [](benchmark::State& s) { stepHeadersSqlite(s, true); }))
        b->Iterations(kColdIterations);
    for (auto* b : pair(
             "OpenDatasetCold", [](benchmark::State& s) { openDatasetLayer(s, g.data, Reach::Cold); },
             [](benchmark::State& s) { openDatasetSqlite(s, g.data, Reach::Cold); },
             "/bills:" + std::to_string(g.bills)))
        b->Unit(benchmark::kMicrosecond)->Iterations(kColdIterations);
}

// Prints the runs as usual and keeps the real time per iteration of every run (repetition) of each
// benchmark.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    explicit CollectingReporter(OutputOptions opts) : ConsoleReporter(opts) {}

    std::vector<std::string> order;
    std::map<std::string, std::vector<double>> runs;  // seconds per iteration, run by run
    std::map<std::string, double> medians;            // when only the aggregates were reported

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& r : reports) {
            if (r.error_occurred) continue;
            const std::string name = r.run_name.str();
            const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            if (!runs.count(name) && !medians.count(name)) order.push_back(name);
            if (r.run_type == Run::RT_Aggregate) {
                if (r.aggregate_name == "median") medians[name] = seconds;
            } else {
                runs[name].push_back(seconds);
            }
        }
    }
    std::vector<double> secondsOf(const std::string& name) const {
        if (const auto it = runs.find(name); it != runs.end()) return it->second;
        if (const auto it = medians.find(name); it != medians.end()) return {it->second};
        return {};
    }
};

void printRatios(const CollectingReporter& rep) {
    constexpr double kGoal = 1.5;
    std::printf(
        "\nLayer against plain SQLite, real time per iteration: medians over the runs (range), ratio of the "
        "medians (range run by run)\n");
    const std::string layerTag = "_Layer", plainTag = "_Sqlite";
    int over = 0;
    for (const std::string& name : rep.order) {
        const size_t at = name.find(layerTag);
        if (at == std::string::npos) continue;
        std::string plain = name;
        plain.replace(at, layerTag.size(), plainTag);
        std::string figure = name;
        figure.erase(at, layerTag.size());
        if (figure.rfind("BM_", 0) == 0) figure.erase(0, 3);
        for (const char* option : {"/iterations:", "/real_time", "/repeats:"})
            for (size_t at; (at = figure.find(option)) != std::string::npos;) {
                const size_t end = figure.find('/', at + 1);
                figure.erase(at, end == std::string::npos ? std::string::npos : end - at);
            }
        if (benchsupport::printRatioLine({figure, rep.secondsOf(name), rep.secondsOf(plain), kGoal}, 40)) ++over;
    }
    std::printf("Data folder: %lld bills, %lld lines, %s in %.1f s; load average %.2f\n", (long long)g.bills,
                (long long)(g.bills * kLinesPerBill), g.reused ? "reused" : "built", g.buildSeconds,
                benchsupport::loadAverage());
    if (g.realBuildSeconds >= 0)
        std::printf("Real header table: %lld headers of %d fields, %s in %.1f s\n", (long long)g.bills,
                    int(common::tableLayout(QStringLiteral("BOLH")).fields.size()), g.realReused ? "reused" : "built",
                    g.realBuildSeconds);
    if (over) std::printf("%d figure(s) above their goal of %.1fx\n", over, kGoal);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    QCoreApplication app(argc, argv);
    try {
        setUpFixture();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot build the data folder: %s\n", e.what());
        return 1;
    }
    registerAll();
    CollectingReporter reporter(isatty(fileno(stdout)) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                       : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::fflush(stdout);
    printRatios(reporter);
    benchmark::Shutdown();
    return 0;
}
