// The conversion of a version-5 folder of N bills with three lines each (N from the first argument,
// default 1,000,000) into an empty current folder, next to plain SQLite copying the same columns of
// the same seventeen tables with INSERT ... SELECT into the current folder's indexed tables, one
// transaction per table, in the same run. Each round starts from a newly made current folder.
// Prints one ratio line (medians of the rounds). Run by hand, never by CTest:
//   build/bin/upgrader_bench 1000000 [rounds]
//   build/bin/upgrader_bench --folder <path> [bills]   (only makes a version-5 folder there)
#include "common/tablecreators.h"
#include "common/tablelayouts.h"
#include "platform/tables/table.h"
#include "tests/support/version5folder.h"
#include "tools/upgrader/conversion.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sqlite3.h>
#include <stdexcept>
#include <vector>

namespace {

// Counts SQLITE_DONE and SQLITE_ROW as success beside SQLITE_OK, so the same check wraps
// sqlite3_exec, sqlite3_prepare_v2 and sqlite3_step alike. Any other code throws with the
// connection's error text, and nothing here catches it, so the program ends.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// Runs one or more semicolon-separated statements as UTF-8 with no row callback, so it fits only
// statements whose rows are not read.
void exec(sqlite3* db, const QString& sql) {
    check(sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), db);
}

// Opens the file read-write without SQLITE_OPEN_CREATE, so a missing table file fails in check
// instead of leaving a new empty database behind.
sqlite3* openFile(const QString& path) {
    sqlite3* db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr), db);
    return db;
}

// Lowercases the table name and adds ".adt", so BOLH maps to bolh.adt in the folder and sys to
// sys.adt.
QString fileOf(const QString& folder, const QString& table) {
    return QDir(folder).filePath(table.toLower() + ".adt");
}

// Puts the name in double quotes so SQL reads it as an identifier, for example HDate becomes
// "HDate".
QString quoted(const QString& name) {
    return '"' + name + '"';
}

// The version-5 bills and lines, and the one system record, written by plain SQLite.
void fillVersion5(const QString& folder, long long bills) {
    // The tables come from the version-5 creators; every record below is written through plain
    // connections opened on the existing files.
    testsupport::createVersion5Tables(folder);
    sqlite3* h = openFile(fileOf(folder, "BOLH"));
    // Synchronous off and one transaction for all bills, since only the conversion is timed and
    // building the folder is not.
    exec(h, "PRAGMA synchronous = OFF; BEGIN");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(h,
                             "INSERT INTO bolh(HBOLNO, HShipperNo, HCarrierName, HDate, HConsignedto, HConsAddress1, "
                             "HCustOrderNo, HOurOrderNo, HPRO, HTotalWeight, HFlag01, HDept) "
                             "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'P', 'SHIPPING')",
                             -1, &st, nullptr),
          h);
    // Bill numbers start at 1000. For b = 13: shipper 4, "CARRIER 13", date 2020-02-14, order
    // PO91, ours SO13 and PRO 800000013.
    for (long long b = 0; b < bills; ++b) {
        const QByteArray shipper = QByteArray::number(1 + b % 5);
        const QByteArray carrier = "CARRIER " + QByteArray::number(b % 40);
        // Adding 101 and keeping the last two digits zero-pads the month and day, so b % 12 = 0
        // gives 101 and then "01".
        const QByteArray date =
            "2020-" + QByteArray::number(101 + b % 12).right(2) + "-" + QByteArray::number(101 + b % 28).right(2);
        const QByteArray consignee = "CONSIGNEE " + QByteArray::number(b % 5000) + " DISTRIBUTION CENTER";
        const QByteArray address = QByteArray::number(100 + b % 900) + " INDUSTRIAL PARKWAY";
        const QByteArray order = "PO" + QByteArray::number(b * 7 % 1000003);
        const QByteArray ours = "SO" + QByteArray::number(b);
        const QByteArray pro = QByteArray::number(800000000 + b);
        // i runs 1 for HBOLNO, 2 to 9 for the eight texts and 10 for HTotalWeight, matching the
        // column list; HFlag01 and HDept are literals in the SQL.
        int i = 1;
        sqlite3_bind_int64(st, i++, 1000 + b);
        for (const QByteArray* v : {&shipper, &carrier, &date, &consignee, &address, &order, &ours, &pro})
            sqlite3_bind_text(st, i++, v->constData(), int(v->size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, i++, 100.5 + b % 997);
        check(sqlite3_step(st), h);
        // The reset lets the same statement run again; every parameter is bound anew on the next
        // pass.
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    exec(h, "COMMIT");
    sqlite3_close(h);

    // Three lines per bill, each carrying DBolNo 1000 + b and the bill's shipper. Line l has
    // quantity l + 1, weight 250 × (l + 1) and class text 50 + 5l, so l = 2 gives 3, 750 and CLASS
    // 60.
    sqlite3* d = openFile(fileOf(folder, "BOLD"));
    exec(d, "PRAGMA synchronous = OFF; BEGIN");
    check(sqlite3_prepare_v2(d,
                             "INSERT INTO bold(DBolNo, DShipperNo, DQty, DUM, DDesc, DWeight, DClass) "
                             "VALUES(?, ?, ?, 'PLT', ?, ?, '70')",
                             -1, &st, nullptr),
          d);
    for (long long b = 0; b < bills; ++b) {
        const QByteArray shipper = QByteArray::number(1 + b % 5);
        for (int l = 0; l < 3; ++l) {
            const QByteArray desc = "PALLETS OF MACHINE PARTS, CLASS " + QByteArray::number(50 + l * 5);
            sqlite3_bind_int64(st, 1, 1000 + b);
            sqlite3_bind_text(st, 2, shipper.constData(), int(shipper.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 3, 1 + l);
            sqlite3_bind_text(st, 4, desc.constData(), int(desc.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(st, 5, 250.0 * (l + 1));
            check(sqlite3_step(st), d);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    exec(d, "COMMIT");
    sqlite3_close(d);

    sqlite3* c = openFile(fileOf(folder, "CTRL"));
    // Five shippers, numbered 1 to 5, each with CNxtBolNo 1000 + bills, the number after the last
    // bill. Only shipper 1 gets "D" as the default. Each insert commits on its own.
    for (int n = 1; n <= 5; ++n)
        exec(c, QStringLiteral("INSERT INTO ctrl(Cshpno, CoName, CoAdd1, CoAdd2, CNxtBolNo, CDftShipper) VALUES('%1', "
                               "'SHIPPER %1 INC', '%1 DOCK ROAD', 'AKRON, OH 44301', %2, '%3')")
                    .arg(n)
                    .arg(1000 + bills)
                    .arg(n == 1 ? "D" : ""));
    sqlite3_close(c);
    sqlite3* r = openFile(fileOf(folder, "CARR"));
    // Forty carriers, CARRIER 0 to CARRIER 39, the same names the bills take through b % 40.
    for (int n = 0; n < 40; ++n)
        exec(r,
             QStringLiteral("INSERT INTO carr(ACarrier, AAddress1, AAddress2, AAddress3, ASCAC) VALUES('CARRIER %1', "
                            "'%1 FREIGHT WAY', 'SUITE %1', 'TOLEDO, OH 43601', 'C%1')")
                 .arg(n));
    sqlite3_close(r);
    sqlite3* s = openFile(fileOf(folder, "sys"));
    // The one system record, with version text 5.00 and system bill number 1500.
    exec(s,
         "INSERT INTO sys(qversion, qusysbolno, qsysbolno, qmodbolno, qprtondot, qflag1, qflag2, qflag3, qflag4, "
         "qflag5) VALUES('5.00', 'N', 1500, 'N', 'N', 'N', 'N', 'N', 'Y', 'N')");
    sqlite3_close(s);
}

// A current folder as the table creators make it, with an empty system record.
void makeCurrent(const QString& folder) {
    // Drops whatever an earlier round left, so each round converts into newly created tables.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    common::TableCreators().CreateAllTables(folder, false);
}

// The same columns copied with plain SQLite: each target table emptied and filled from its
// version-5 table, in one transaction per table.
void plainCopy(const QString& from, const QString& to) {
    // For each table of the conversion plan, this lines up target columns with version-5 source
    // columns and copies them in one statement.
    for (const upgrader::ConvertedTable& c : upgrader::conversionPlan()) {
        const tables::TableLayout now = common::tableLayout(c.table);
        const tables::TableLayout old = upgrader::version5Layout(c.table);
        QStringList targets, sources;
        for (int i = 0; i < now.fields.size(); ++i) {
            const tables::FieldDef& f = now.fields[i];
            // Autoincrement fields are left out so the target numbers its records itself.
            if (f.type == tables::FieldType::AutoInc) continue;
            // With Fill::ByName a field takes the version-5 field of the same name; otherwise it
            // takes the field at the same position, and a position past the old layout gets -1.
            // Either -1 drops the column, leaving it to its default.
            const int s = c.fill == upgrader::Fill::ByName ? old.fieldIndex(f.name) : (i < old.fields.size() ? i : -1);
            if (s < 0) continue;
            targets << quoted(f.name);
            sources << quoted(old.fields[s].name);
        }
        sqlite3* db = openFile(fileOf(to, c.table));
        exec(db, QStringLiteral("ATTACH DATABASE '%1' AS src").arg(fileOf(from, c.table)));
        exec(db, "BEGIN IMMEDIATE");
        // Emptying first removes any record the creators put in, such as the empty system record,
        // so the table ends holding only copied rows.
        exec(db, "DELETE FROM " + quoted(c.table.toLower()));
        // ORDER BY rowid keeps the version-5 order, so new row numbers follow the old ones.
        exec(db, QStringLiteral("INSERT INTO %1(%2) SELECT %3 FROM src.%1 ORDER BY rowid")
                     .arg(quoted(c.table.toLower()), targets.join(','), sources.join(',')));
        exec(db, "COMMIT");
        exec(db, "DETACH DATABASE src");
        sqlite3_close(db);
    }
}

// Sorts a copy and takes the upper middle, so {3, 1, 2, 4} sorts to {1, 2, 3, 4} and gives 3.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // "--folder <path> [bills]" makes the version-5 folder of the benchmark at the path and keeps it,
    // for a look at the conversion by hand.
    if (argc > 2 && QByteArray(argv[1]) == "--folder") {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        QDir().mkpath(folder);
        fillVersion5(folder, argc > 3 ? std::atoll(argv[3]) : 20);
        return 0;
    }
    // The first argument gives the bill count and the second the round count; std::atoll and
    // std::atoi give 0 for text that is not a number.
    const long long bills = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 3;
    // The temporary directory and its three folders are removed when main returns.
    QTemporaryDir dir;
    const QString v5 = dir.filePath("v5"), current = dir.filePath("current"), plain = dir.filePath("plain");
    QDir().mkpath(v5);
    QElapsedTimer made;
    made.start();
    // The version-5 folder is built once and read by every round; its time goes to stderr only.
    fillVersion5(v5, bills);
    std::fprintf(stderr, "version-5 folder of %lld bills made in %.1f s\n", bills, made.elapsed() / 1000.0);

    std::vector<double> layer, base;
    for (int round = 0; round < rounds; ++round) {
        // Both sides start each round from a current folder made the same way; the layer runs
        // first.
        makeCurrent(current);
        QElapsedTimer t;
        t.start();
        const upgrader::Conversion::Outcome outcome = upgrader::Conversion().run(v5, current);
        layer.push_back(t.nsecsElapsed() / 1e9);
        // A failed conversion ends the run with 1 before the plain side runs.
        if (!outcome.completed) {
            std::fprintf(stderr, "conversion failed: %s\n", qPrintable(outcome.message));
            return 1;
        }
        makeCurrent(plain);
        t.restart();
        plainCopy(v5, plain);
        base.push_back(t.nsecsElapsed() / 1e9);
        // Both sides must hold the same number of lines, and the layer must hold one header per
        // bill; otherwise the timings would compare unequal work.
        if (tables::countRecords(current, "BOLD") != tables::countRecords(plain, "BOLD") ||
            tables::countRecords(current, "BOLH") != bills) {
            std::fprintf(stderr, "the two sides differ\n");
            return 1;
        }
        std::fprintf(stderr, "round %d: layer %.2f s, plain %.2f s\n", round + 1, layer.back(), base.back());
    }
    // The ratio is taken from the medians, not round by round. A layer median of 12.0 s against
    // 10.0 s gives 1.20x, within the 1.5 goal. Above 1.5 it prints MISS, but the exit code stays
    // 0.
    const double l = median(layer), p = median(base), ratio = l / p;
    std::printf(
        "upgrader conversion, %lld bills, %lld lines: layer %.2f s (%.2f-%.2f), plain %.2f s (%.2f-%.2f), "
        "ratio %.2fx (goal 1.5x)%s\n",
        bills, bills * 3, l, *std::min_element(layer.begin(), layer.end()),
        *std::max_element(layer.begin(), layer.end()), p, *std::min_element(base.begin(), base.end()),
        *std::max_element(base.begin(), base.end()), ratio, ratio > 1.5 ? "  MISS" : "");
    return 0;
}
