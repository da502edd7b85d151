// Bills made from imported orders: 10,000 orders (BOL_BENCH_ORDERS) of 3 lines each in the import
// file, every one made into a bill by the batch creation (counter, header, lines, totals and the
// removal of the order's rows, one transaction per order). Beside it in the same run, plain SQLite
// on the same table files does the same counter, header, line writes and row removal in one
// transaction per order. Each side runs on a fresh folder BOL_BENCH_ROUNDS times (default 3); the
// medians and their ratio are printed on one line with the goal (within 1.5x). The folders lie
// under BOL_BENCH_DIR (default: the temporary folder).
#include "bench/ladex/datafolder.h"
#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/ordernumbering.h"
#include "ladex/orders/orderimport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// Ceiling for the ratio of the layer's median time to the plain median time. A ratio above it gets
// "  MISSED" appended to the result line, but the exit code stays 0.
constexpr double kGoal = 1.5;
// Each order gets this many import rows sharing one Sono. The same number is printed in the result
// line.
constexpr int kLinesPerOrder = 3;

// Takes the vector by value, so the callers' lists stay in round order. For an even count it
// returns the upper middle: with 4 values it is the third smallest. The vector must not be empty;
// main makes at least one round.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Prepares the statement on construction and throws SQLite's message if that fails. The destructor
// finalizes it, so statements are released even when a later step throws.
struct Statement {
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(stmt); }
    sqlite3_stmt* stmt = nullptr;
};

// Both SQLITE_DONE and SQLITE_ROW count as success, because the counter's UPDATE ... RETURNING
// yields a row. Any other result code throws with the connection's error text.
void step(sqlite3* db, sqlite3_stmt* s) {
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(db));
}

// A seeded folder whose import file holds `orders` orders of three lines each.
QString freshFolder(const QString& root, const QString& name, int orders) {
    // Seeds impbol.adt through bench::buildDataFolder. Order o gets "CONSIGNEE o", "o MAIN ST",
    // "PO-o" and a Sono padded to six digits. For example, o = 42 gives "SO-000042", and all three
    // of its rows share that Sono, which both sides group by.
    return bench::buildDataFolder(QDir(root).filePath(name), "impbol.adt", [orders](sqlite3* db) {
        Statement insert(db,
                         "INSERT INTO impbol(Date, Name, Address1, Address2, City, State, Zip, Country, Pono, Sono, "
                         "Qty, Um, ItemCd, ItemDesc, Weight, Class, Tare, Net, Qty2) "
                         "VALUES('2026-03-02', ?, ?, '', 'AKRON', 'OH', '44301', 'USA', ?, ?, ?, 'CTN', ?, ?, ?, '70', "
                         "1.5, 20.5, 0)");
        for (int o = 0; o < orders; ++o) {
            const QByteArray name = QStringLiteral("CONSIGNEE %1").arg(o).toLatin1();
            const QByteArray address = QStringLiteral("%1 MAIN ST").arg(o).toLatin1();
            const QByteArray po = QStringLiteral("PO-%1").arg(o).toLatin1();
            const QByteArray so = QStringLiteral("SO-%1").arg(o, 6, 10, QLatin1Char('0')).toLatin1();
            for (int l = 0; l < kLinesPerOrder; ++l) {
                const QByteArray item = QStringLiteral("ITEM-%1").arg(l).toLatin1();
                const QByteArray desc = QStringLiteral("STEEL PART %1").arg(l).toLatin1();
                sqlite3_bind_text(insert.stmt, 1, name.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert.stmt, 2, address.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert.stmt, 3, po.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert.stmt, 4, so.constData(), -1, SQLITE_TRANSIENT);
                // Line l gets Qty 1.5 + l and Weight 100.5 + l, so the three rows carry
                // 1.5/2.5/3.5 and 100.5/101.5/102.5.
                sqlite3_bind_double(insert.stmt, 5, 1.5 + l);
                sqlite3_bind_text(insert.stmt, 6, item.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert.stmt, 7, desc.constData(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(insert.stmt, 8, 100.5 + l);
                step(db, insert.stmt);
                // Resets the insert so the next row can rebind it. SQLITE_TRANSIENT has SQLite
                // copy the texts, so the per-row QByteArrays may go out of scope.
                sqlite3_reset(insert.stmt);
            }
        }
    });
}

// Drives the program's own path: TDM connects to the folder, the four datasets are opened,
// OrderImport::createAll makes a bill per order and the count of bills is returned. Closing the
// connection falls inside the timed span.
qint64 layerBills(const QString& folder) {
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(state, messages);
    dm.connectTo(folder);
    for (tables::Dataset* ds : {&dm.dbsys, &dm.dbctrl, &dm.dbbolh, &dm.dbflpw}) ds->open();
    // Shipper 1 must exist in ctrl before any bill is made; the plain side bumps the same row's
    // counter.
    if (!dm.dbctrl.locate({"Cshpno"}, {"1"})) throw std::runtime_error("no shipper 1");
    ladex::BillCommands commands(dm, state, messages);
    ladex::BillOrderNumbers numbers(commands, [] { return qint64(0); });
    ladex::OrderImport import(dm, state, messages, numbers);
    const ladex::OrderImport::BatchOutcome outcome = import.createAll();
    // On a failed batch, the texts the scripted message service collected are joined into the
    // exception, which main prints.
    if (outcome.failed) throw std::runtime_error(messages.texts().join("; ").toStdString());
    dm.disconnect();
    return outcome.bills.size();
}

// The same writes straight into the table files: the shipper's counter, the header with the fields
// the order fill and the new-record defaults give, three lines, the order's rows removed.
qint64 plainBills(const QString& folder) {
    // Opens ctrl.adt as main and attaches the other three files. One connection then spans all
    // four, so each order's counter, header, lines and deletion commit in a single transaction.
    const QDir dir(folder);
    sqlite3* raw = nullptr;
    if (sqlite3_open(dir.filePath("ctrl.adt").toUtf8().constData(), &raw) != SQLITE_OK)
        throw std::runtime_error("cannot open ctrl.adt");
    // Closes the connection on every exit, including a throw.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    for (const char* t : {"bolh", "bold", "impbol"}) {
        const QByteArray sql =
            QStringLiteral("ATTACH '%1' AS %2").arg(dir.filePath(QString("%1.adt").arg(t)), t).toUtf8();
        bench::exec(db.get(), sql.constData());
    }
    // synchronous is a per-schema setting, so each attached file is set to FULL separately.
    // busy_timeout waits up to 10,000 ms for a lock.
    bench::exec(db.get(),
                "PRAGMA main.synchronous=FULL; PRAGMA bolh.synchronous=FULL; PRAGMA bold.synchronous=FULL; "
                "PRAGMA impbol.synchronous=FULL; PRAGMA busy_timeout=10000");
    std::vector<QByteArray> orders;
    {
        // The order list is read in full before any row is deleted. The block finalizes the SELECT
        // before the writes begin, and DISTINCT collapses each order's three rows into one Sono.
        Statement q(db.get(), "SELECT DISTINCT Sono FROM impbol.impbol");
        while (sqlite3_step(q.stmt) == SQLITE_ROW)
            orders.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q.stmt, 0)));
    }
    // Increments shipper 1's counter and returns the new value in one statement, so the bill
    // number needs no separate read.
    Statement counter(db.get(),
                      "UPDATE main.ctrl SET CNxtBolNo = CNxtBolNo + 1 WHERE Cshpno = '1' RETURNING CNxtBolNo");
    Statement rows(db.get(),
                   "SELECT Date, Name, Address1, Address2, City, State, Zip, Country, Pono, Qty, Um, ItemCd, ItemDesc, "
                   "Weight, Class, Nmfc, Nmfcsub, Qty2, Um2, Tare, Net, HM FROM impbol.impbol WHERE Sono = ?");
    // The quoted literals stand for the new-record defaults. The ten placeholders take, in order:
    // bill number, date, consignee, HConsAddress1, HConsAddress2 (the city line), HConsAddress3
    // (the country), customer order (PO), our order (Sono), total pieces and total weight.
    Statement header(
        db.get(),
        "INSERT INTO bolh.bolh(HBOLNO, HShipperNo, HDate, HCarrierNo, HConsID, HConsignedto, HConsAddress1, "
        "HConsAddress2, HConsAddress3, HConsContact, HConsPhone, HDeliveryAddress, HDelAddress1, HDelAddress2, "
        "HDelAddress3, HDelContact, HDelPhone, HCustOrderNo, HOurOrderNo, HPRO, H3rdID, H3rdPartyName, H3rdPartyAdd1, "
        "H3rdPartyAdd2, H3rdPartyAdd3, Hprepaid, HPlacardsSupplied, HDeclaredValue, HDeclaredValuePer, HFlag01, "
        "HCODPP, "
        "HCODCollect, HTotalPcs, HTotalWeight) VALUES(?, '1', ?, '', '', ?, ?, ?, ?, '', '', '', '', '', '', '', '', "
        "?, "
        "?, '', '', '', '', '', '', 'PREPAID', 'N', 0, 'LBS', 'A', 'N', 'N', ?, ?)");
    // Parameters 1–14 map as: bill number, rounded qty, Um, HM, ItemDesc, rounded weight, Class,
    // Nmfc, Nmfcsub, ItemCd (into DProdID), rounded Qty2, Um2, Tare, Net.
    Statement line(db.get(),
                   "INSERT INTO bold.bold(DBolNo, DShipperNo, DQty, DUM, DHM, DDesc, DWeight, DClass, DMCFC, DNMFCSub, "
                   "DProdID, DQty2, DUM2, DTare, DNet) VALUES(?, '1', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement remove(db.get(), "DELETE FROM impbol.impbol WHERE Sono = ?");
    // Copies the column text before the next step invalidates SQLite's pointer; a NULL column
    // gives an empty array.
    auto text = [](sqlite3_stmt* s, int c) {
        return QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, c)));
    };
    qint64 made = 0;
    for (const QByteArray& so : orders) {
        // IMMEDIATE takes the write lock at BEGIN, so the counter update cannot hit a lock upgrade
        // partway through.
        bench::exec(db.get(), "BEGIN IMMEDIATE");
        step(db.get(), counter.stmt);
        const qint64 n = sqlite3_column_int64(counter.stmt, 0);
        sqlite3_reset(counter.stmt);
        // SQLITE_STATIC holds because `so` lives in `orders` for the whole loop.
        sqlite3_bind_text(rows.stmt, 1, so.constData(), -1, SQLITE_STATIC);
        double pieces = 0, weight = 0;
        QByteArray date, name, address1, address2, cityLine, country, po;
        bool first = true;
        // Header fields come from the first row only, while each row also becomes a line at once,
        // interleaved with the open SELECT.
        while (sqlite3_step(rows.stmt) == SQLITE_ROW) {
            if (first) {
                date = text(rows.stmt, 0);
                name = text(rows.stmt, 1);
                address1 = text(rows.stmt, 2);
                // Builds "City, State  Zip" with two spaces before the zip, e.g. "AKRON, OH
                // 44301".
                cityLine = text(rows.stmt, 4) + ", " + text(rows.stmt, 5) + "  " + text(rows.stmt, 6);
                country = text(rows.stmt, 7);
                po = text(rows.stmt, 8);
                first = false;
            }
            // Qty and weight are rounded to whole numbers. Under the default round-half-to-even
            // mode, the seeded 1.5/2.5/3.5 become 2/2/4 for 8 pieces, and 100.5/101.5/102.5 become
            // 100/102/102 for 304.
            const double qty = std::nearbyint(sqlite3_column_double(rows.stmt, 9));
            const double w = std::nearbyint(sqlite3_column_double(rows.stmt, 13));
            pieces += qty;
            weight += w;
            sqlite3_bind_int64(line.stmt, 1, n);
            sqlite3_bind_double(line.stmt, 2, qty);
            sqlite3_bind_text(line.stmt, 3, text(rows.stmt, 10).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line.stmt, 4, text(rows.stmt, 21).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line.stmt, 5, text(rows.stmt, 12).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(line.stmt, 6, w);
            sqlite3_bind_text(line.stmt, 7, text(rows.stmt, 14).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line.stmt, 8, text(rows.stmt, 15).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line.stmt, 9, text(rows.stmt, 16).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line.stmt, 10, text(rows.stmt, 11).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(line.stmt, 11, std::nearbyint(sqlite3_column_double(rows.stmt, 17)));
            sqlite3_bind_text(line.stmt, 12, text(rows.stmt, 18).constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(line.stmt, 13, sqlite3_column_double(rows.stmt, 19));
            sqlite3_bind_double(line.stmt, 14, sqlite3_column_double(rows.stmt, 20));
            step(db.get(), line.stmt);
            sqlite3_reset(line.stmt);
        }
        // Releases the SELECT before the header insert; the old binding is replaced on the next
        // order.
        sqlite3_reset(rows.stmt);
        // The header is written after the lines because its totals are only known once every row
        // has been walked. The static texts stay alive until the step below.
        sqlite3_bind_int64(header.stmt, 1, n);
        sqlite3_bind_text(header.stmt, 2, date.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(header.stmt, 3, name.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(header.stmt, 4, address1.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(header.stmt, 5, cityLine.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(header.stmt, 6, country.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(header.stmt, 7, po.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_text(header.stmt, 8, so.constData(), -1, SQLITE_STATIC);
        sqlite3_bind_double(header.stmt, 9, pieces);
        sqlite3_bind_double(header.stmt, 10, weight);
        step(db.get(), header.stmt);
        sqlite3_reset(header.stmt);
        // Deletes the order's import rows only after they have been read, inside the same
        // transaction as the bill.
        sqlite3_bind_text(remove.stmt, 1, so.constData(), -1, SQLITE_STATIC);
        step(db.get(), remove.stmt);
        sqlite3_reset(remove.stmt);
        bench::exec(db.get(), "COMMIT");
        ++made;
    }
    return made;
}

}  // namespace

// The offscreen platform lets QApplication start without a display. BOL_BENCH_ORDERS is taken as
// given, while the rounds are held to at least 1 so median always has data.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int orders =
        qEnvironmentVariableIsSet("BOL_BENCH_ORDERS") ? qEnvironmentVariableIntValue("BOL_BENCH_ORDERS") : 10000;
    const int rounds = qEnvironmentVariableIsSet("BOL_BENCH_ROUNDS")
                           ? std::max(1, qEnvironmentVariableIntValue("BOL_BENCH_ROUNDS"))
                           : 3;
    // The XXXXXX part is filled in by QTemporaryDir, which removes the whole tree when main
    // returns.
    QTemporaryDir temp(qEnvironmentVariableIsSet("BOL_BENCH_DIR")
                           ? QDir(qEnvironmentVariable("BOL_BENCH_DIR")).filePath("orderimport-XXXXXX")
                           : QDir::temp().filePath("orderimport-XXXXXX"));
    const QString root = temp.path();
    std::vector<double> layer, plain;
    try {
        for (int r = 0; r < rounds; ++r) {
            // The folders are made before the clock starts.
            const QString a = freshFolder(root, QStringLiteral("layer-%1").arg(r), orders);
            const QString b = freshFolder(root, QStringLiteral("plain-%1").arg(r), orders);
            // Each side gets its own fresh folder because both consume the import rows; within a
            // round the layer always runs first.
            QElapsedTimer clock;
            clock.start();
            const qint64 madeLayer = layerBills(a);
            // Converts nanoseconds to milliseconds.
            layer.push_back(double(clock.nsecsElapsed()) / 1e6);
            clock.restart();
            const qint64 madePlain = plainBills(b);
            plain.push_back(double(clock.nsecsElapsed()) / 1e6);
            // Both sides must make exactly one bill per order, or the timings are not comparable
            // and no ratio is printed.
            if (madeLayer != orders || madePlain != orders) {
                std::fprintf(stderr, "%lld bills through the layer, %lld plain, of %d orders\n", (long long)madeLayer,
                             (long long)madePlain, orders);
                return 1;
            }
            // Each round's pair of folders is deleted so that only one pair is on disk at a time.
            QDir(a).removeRecursively();
            QDir(b).removeRecursively();
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "orderimport_bench failed: %s\n", e.what());
        return 1;
    }
    // For example, a 1,200 ms layer median over a 1,000 ms plain median gives 1.20x and no mark,
    // while 1,600 ms over 1,000 ms gives 1.60x and "  MISSED".
    const double ratio = median(layer) / median(plain);
    std::printf("bills from %d orders of %d lines: layer %.0f ms, plain %.0f ms, ratio %.2fx (goal %.1fx)%s\n", orders,
                kLinesPerOrder, median(layer), median(plain), ratio, kGoal, ratio > kGoal ? "  MISSED" : "");
    return 0;
}
