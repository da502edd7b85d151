// The about box's counts of bills and lines over a folder of BOL_BENCH_BILLS bills (default
// 1,000,000) with three lines each, on the data module's kept connection, beside plain SQLite
// running COUNT(*) on the same two table files through connections kept open alike; each side
// prepares its statements anew every time, as the box does on every showing. Both sides run in
// turn, several rounds; the medians and their ratio are printed on one line with the goal
// (within 1.2x), and a miss is marked.
#include "bench/ladex/datafolder.h"
#include "ladex/about/tfmaboutbox.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

qint64 plainCount(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    const qint64 n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : -1;
    sqlite3_finalize(st);
    return n;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir temp;
    const QString root =
        qEnvironmentVariableIsSet("BOL_BENCH_DIR") ? qEnvironmentVariable("BOL_BENCH_DIR") : temp.path();
    const qint64 bills =
        qEnvironmentVariableIsSet("BOL_BENCH_BILLS") ? qEnvironmentVariable("BOL_BENCH_BILLS").toLongLong() : 1000000;
    QString folder;
    try {
        folder = bench::buildDataFolder(
            QDir(root).filePath(QStringLiteral("counts-%1").arg(bills)), "bolh.adt", [&](sqlite3* db) {
                const QByteArray sql = QStringLiteral(
                                           "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                           "WHERE i < %1) INSERT INTO bolh(HBOLNO, HShipperNo) SELECT i, "
                                           "CASE WHEN i % 50 = 0 THEN '2' ELSE '1' END FROM n")
                                           .arg(bills)
                                           .toLatin1();
                bench::exec(db, sql.constData());
                const QByteArray lines = QStringLiteral(
                                             "ATTACH '%1' AS l; WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL "
                                             "SELECT i + 1 FROM n WHERE i < %2) INSERT INTO l.bold(DBolNo, "
                                             "DShipperNo, DQty) SELECT i / 3 + 1, '1', i % 3 + 1 FROM n")
                                             .arg(QDir(root).filePath(QStringLiteral("counts-%1/bold.adt").arg(bills)))
                                             .arg(bills * 3 - 1)
                                             .toLatin1();
                bench::exec(db, lines.constData());
            });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "Cannot build the data folder: %s\n", e.what());
        return 1;
    }

    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(state, messages);
    dm.connectTo(folder);
    sqlite3* bolh = nullptr;
    sqlite3* bold = nullptr;
    sqlite3_open_v2(QDir(folder).filePath("bolh.adt").toUtf8().constData(), &bolh, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_open_v2(QDir(folder).filePath("bold.adt").toUtf8().constData(), &bold, SQLITE_OPEN_READONLY, nullptr);

    // Warm both sides once, and check they agree.
    const ladex::BillCounts first = ladex::countBills(dm.AdsConnection1);
    const qint64 plainBills = plainCount(bolh, "SELECT COUNT(*) FROM bolh");
    const qint64 plainLines = plainCount(bold, "SELECT COUNT(*) FROM bold");
    if (first.bills != plainBills || first.lines != plainLines || first.bills != bills) {
        std::fprintf(stderr, "The counts differ: layer %lld/%lld, plain %lld/%lld\n", (long long)first.bills,
                     (long long)first.lines, (long long)plainBills, (long long)plainLines);
        return 1;
    }
    std::vector<double> layer, plain;
    for (int round = 0; round < 15; ++round) {
        QElapsedTimer t;
        t.start();
        const ladex::BillCounts c = ladex::countBills(dm.AdsConnection1);
        layer.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        const qint64 b = plainCount(bolh, "SELECT COUNT(*) FROM bolh") + plainCount(bold, "SELECT COUNT(*) FROM bold");
        plain.push_back(t.nsecsElapsed() / 1e6);
        if (c.bills + c.lines != b) return 1;
    }
    sqlite3_close(bolh);
    sqlite3_close(bold);
    const double l = median(layer), p = median(plain), ratio = l / p;
    std::printf("about box counts, %lld bills, %lld lines: layer %.2f ms, plain %.2f ms, ratio %.2fx (goal 1.2x)%s\n",
                (long long)bills, (long long)first.lines, l, p, ratio, ratio > 1.2 ? "  MISS" : "");
    return 0;
}
