// The order import over a seeded data folder: files into the import file (whole or not at all,
// the upper-case pass, a table file as source), the bills of every order at once (numbers, batch
// flag, keyed numbers, other shippers, a failure in the middle and a second run), the bill of one
// order by each way of numbering, and the emptying while another workstation holds the file.
#include "tests/ladex/orders/ordersfixture.h"

#include "common/tablelayouts.h"
#include "platform/exchange/tablefilereader.h"
#include "platform/tables/table.h"

#include <QProcess>
#include <QSet>
#include <stdexcept>

namespace {

using ladex::OrderImport;
using testsupport::OrdersFixture;

// The title row names import fields, so the columns are mapped by name. Each data row needs as
// many fields as it has, which is 18.
const QString kTitle =
    "Date,ShipperNo,Custno,Name,Address1,Address2,City,State,Zip,Country,Pono,Sono,Qty,Um,ItemCd,"
    "ItemDesc,Weight,BtchCD";

// Records only the lock calls, "ok" and "disable", in the order they come; the other view calls
// are ignored.
struct RecordingStatus : ladex::BillStatusView {
    QStringList lock;
    void bolstatusok() override { lock << "ok"; }
    void bolstatusdisable() override { lock << "disable"; }
    void setBatchEnabled(bool) override {}
    void setCodMarkVisible(bool) override {}
    void setPrintedStatus(const QString&, bool) override {}
    void setPlacardChecksShown(bool) override {}
};

class OrderFiles : public OrdersFixture {};

TEST_F(OrderFiles, TwoFilesThenYesMakeABillOfEveryOrderAndEmptyTheImportFile) {
    // The last row has only commas, so it makes no order line.
    importCsv(writeFile("a.csv", {kTitle,
                                  "3/2/2026,,C1,dock works,9 quay st,,akron,oh,44301,usa,po-78,so-5002,4,plt,"
                                  "s-1,steel plate,400,False",
                                  "3/2/2026,,C1,dock works,9 quay st,,akron,oh,44301,usa,po-78,so-5002,2.5,ctn,s-2,"
                                  "bolts,20.5,False",
                                  ",,,,,,,,,,,,,,,,,"}));
    EXPECT_EQ(importRows(), 2);  // the empty row is no order line
    importCsv(writeFile("b.csv", {kTitle, ",,,HARBOR SUPPLY,1 PIER RD,,,,,,PO-9,SO-6000,1,CTN,,NUTS,5,False"}));
    EXPECT_EQ(importRows(), 3);  // the first file's rows stay

    // One bill is made per order number: SO-5002 from two rows and SO-6000 from one, so there are
    // 2 bills. The file is emptied, and the in-progress flag is cleared.
    const OrderImport::BatchOutcome outcome = makeImport()->createAll();
    EXPECT_EQ(outcome.bills.size(), 2);
    EXPECT_EQ(importRows(), 0);
    EXPECT_FALSE(state.ImportInProgress);

    const qint64 first = billOf("SO-5002");
    ASSERT_GT(first, 0);
    const QVariantMap h = bill(first);
    EXPECT_EQ(h.value("HConsignedto").toString(), "DOCK WORKS");
    EXPECT_EQ(h.value("HConsAddress2").toString(), "AKRON, OH  44301");
    EXPECT_EQ(h.value("HConsAddress3").toString(), "USA");
    EXPECT_EQ(h.value("HCustOrderNo").toString(), "PO-78");
    EXPECT_EQ(h.value("HDate").toDate(), QDate(2026, 3, 2));
    // A row with BtchCD False gives the status "A", where a batch-marked order gives "B".
    EXPECT_EQ(h.value("HFlag01").toString(), "A");
    EXPECT_EQ(h.value("HTotalPcs").toDouble(), 6);       // 4 + 2 (2.5 to the even 2)
    EXPECT_EQ(h.value("HTotalWeight").toDouble(), 420);  // 400 + 20 (20.5 to the even 20)
    const QList<QVariantMap> l = lines(first);
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].value("DDesc").toString(), "STEEL PLATE");  // the seeded shipper capitalises items
    EXPECT_EQ(l[1].value("DQty").toDouble(), 2);
    const qint64 second = billOf("SO-6000");
    // The SO-6000 row has no date, so the bill takes the fixture's today.
    EXPECT_EQ(bill(second).value("HDate").toDate(), testsupport::kOrdersToday);
    // The two bills take 1001 and 1002 from the shipper's counter; which order gets which number
    // is not checked.
    EXPECT_EQ(QSet<qint64>({first, second}), QSet<qint64>({1001, 1002}));
}

TEST_F(OrderFiles, AFileThatStopsAtABadRowLeavesTheImportFileAsItWas) {
    addOrder("SO-KEEP", 2);
    // The third data row has "three" in Qty. The whole file is rejected, the two SO-KEEP rows are
    // untouched, and the message names the row and the column.
    const QString path = writeFile("bad.csv", {kTitle, ",,,A,,,,,,,,SO-1,1,,,,1,False", ",,,B,,,,,,,,SO-1,2,,,,1,False",
                                               ",,,C,,,,,,,,SO-1,three,,,,1,False", ",,,D,,,,,,,,SO-1,4,,,,1,False"});
    const OrderImport::FileOutcome outcome = importCsv(path);
    EXPECT_FALSE(outcome.added);
    EXPECT_EQ(importRows(), 2);
    EXPECT_EQ(count("SELECT count(*) FROM impbol WHERE \"Sono\" = 'SO-1'"), 0);
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_TRUE(messages.texts().join("\n").contains("Row 3, column Qty")) << messages.texts().join("\n").toStdString();
    // The rejected file leaves only SO-KEEP, so one bill is made.
    EXPECT_TRUE(makeImport()->createAll().bills.size() == 1);
}

TEST_F(OrderFiles, ThePassUpperCasesByFieldNumberAndTheItemsByTheShippersSwitch) {
    // The test runs once with the item switch CShowFlag1 set to "N" and once set to "Y". The file
    // is emptied in each round so that first() reads the one row just added.
    for (const char* items : {"N", "Y"}) {
        setSwitch(dm.dbctrl, "CShowFlag1", QString(items));
        makeImport()->emptyImportFile();
        addRow({{"Sono", "so-1"},
                {"Name", "dock works"},
                {"ItemCd", "s-1"},
                {"ItemDesc", "steel plate"},
                {"Um", "plt"},
                {"3rdPartyName", "payer co"},
                {"Flg01", "x"},
                {"OtherD", "other"},
                {"Qty", 1.5}});
        makeImport()->upperCasePass();
        // The row is read through a dataset of its own on the same connection.
        tables::Dataset r(dm.AdsConnection1, "IMPBOL");
        r.open();
        ASSERT_TRUE(r.first());
        const bool upper = QString(items) == "Y";
        // Order number, name and third-party name are upper-cased whatever the switch. Um, Flg01
        // and OtherD keep their case. ItemCd and ItemDesc follow the switch. The numeric Qty is
        // untouched.
        EXPECT_EQ(r.asString("Sono"), "SO-1");
        EXPECT_EQ(r.asString("Name"), "DOCK WORKS");
        EXPECT_EQ(r.asString("3rdPartyName"), "PAYER CO");
        EXPECT_EQ(r.asString("Um"), "plt") << "field 30 stays as imported";
        EXPECT_EQ(r.asString("Flg01"), "x");
        EXPECT_EQ(r.asString("OtherD"), "other");
        EXPECT_EQ(r.asString("ItemCd"), upper ? "S-1" : "s-1");
        EXPECT_EQ(r.asString("ItemDesc"), upper ? "STEEL PLATE" : "steel plate");
        EXPECT_EQ(r.asDouble("Qty"), 1.5);
    }
}

TEST_F(OrderFiles, ATableFileOfTheImportLayoutIsASource) {
    QTemporaryDir other;
    // A table of the import layout is made in another folder and filled with three rows. The inner
    // scope closes that database before the reader opens its file.
    tables::createTable(other.path(), common::tableLayout("IMPBOL"));
    {
        tables::Database db(other.path());
        tables::Dataset rows(db, "IMPBOL");
        rows.open();
        for (int i = 1; i <= 3; ++i)
            testsupport::appendRecord(
                rows,
                {{"Sono", QString("SO-%1").arg(i)}, {"Qty", 2.5}, {"BtchCD", i == 2}, {"Date", QDate(2026, 1, i)}});
    }
    auto import = makeImport();
    // importFile takes a function that fills the given import dataset and returns the result. Here
    // it reads the table file and maps its columns to the import fields by name.
    const auto outcome = import->importFile([&](tables::Dataset& rows) -> std::optional<exchange::ImportResult> {
        exchange::TableFileReader reader(other.filePath("impbol.adt"), {});
        return exchange::importRows(reader, exchange::mappingByName(reader.columns(), rows.fields()), rows);
    });
    EXPECT_TRUE(outcome.added);
    EXPECT_EQ(outcome.rowsAdded, 3);
    tables::Dataset rows(dm.AdsConnection1, "IMPBOL");
    rows.open();
    int batched = 0;
    QList<QDate> dates;
    // Quantities arrive unrounded at 2.5, only the second row is batch-marked, and the dates come
    // through, including 2026-01-03.
    for (bool more = rows.first(); more; more = rows.next()) {
        EXPECT_EQ(rows.asDouble("Qty"), 2.5);
        batched += rows.asBool("BtchCD") ? 1 : 0;
        dates << rows.value("Date").toDate();
    }
    EXPECT_EQ(batched, 1);
    EXPECT_TRUE(dates.contains(QDate(2026, 1, 3)));
}

class BatchCreation : public OrdersFixture {};

TEST_F(BatchCreation, ABatchMarkedOrderIsEditableWhileTheImportRunsAndLockedAfter) {
    RecordingStatus view;
    dm.setStatusView(&view);
    addOrder("SO-B", 1, {{"BtchCD", true}});
    auto import = makeImport();
    QStringList during;
    import->setOrderHook([&](const QString&, qint64 n) {
        EXPECT_TRUE(state.ImportInProgress);
    view.lock.clear();
    dm.dbbolh.refresh();
    ASSERT_TRUE(dm.dbbolh.findKey({n, "1"}));
    during = view.lock;
});
// The log is cleared so that only calls made during and after the run are recorded.
view.lock.clear();
const auto outcome = import->createAll();
ASSERT_EQ(outcome.bills.size(), 1);
EXPECT_EQ(bill(outcome.bills[0]).value("HFlag01").toString(), "B");
ASSERT_FALSE(during.isEmpty());
EXPECT_EQ(during.last(), "ok");
// After the run the main window stands on the bill, locked as every batched bill is.
ASSERT_FALSE(view.lock.isEmpty());
// Once the run is over, the current bill is the batched one and is locked, so the last lock call
// is "disable".
EXPECT_EQ(view.lock.last(), "disable");
EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), outcome.bills[0]);
// The view is a local, so it is detached before it goes out of scope.
dm.setStatusView(nullptr);
}  // namespace

TEST_F(BatchCreation, KeyedNumbersMakeNoBillAndKeepTheOrders) {
    // CModBolNo "Y" means the shipper's bill numbers are keyed in. The batch run then makes no
    // bill, keeps the rows, shows kKeyedNumbers and clears the in-progress flag.
    setSwitch(dm.dbctrl, "CModBolNo", "Y");
    addOrder("SO-1", 2);
    const auto outcome = makeImport()->createAll();
    EXPECT_TRUE(outcome.keyedNumbers);
    EXPECT_EQ(bills(), 0);
    EXPECT_EQ(importRows(), 2);
    EXPECT_EQ(messages.texts(), QStringList{OrderImport::kKeyedNumbers});
    EXPECT_FALSE(state.ImportInProgress);
}

TEST_F(BatchCreation, AnotherShippersOrderTakesItsCounterAndAnUnknownShipperKeepsItsOrder) {
    // A second shipper whose counter stands at 2000. Appending moves ctrl to the new record, so
    // shipper 1 is located again as the current shipper.
    testsupport::appendRecord(dm.dbctrl,
                              {{"Cshpno", "2"}, {"CoName", "SECOND"}, {"CDftShipper", ""}, {"CNxtBolNo", 2000}});
    ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
    addOrder("SO-1", 1);
    addOrder("SO-2", 2, {{"ShipperNo", "2"}});
    addOrder("SO-9", 1, {{"ShipperNo", "9"}});
    const auto outcome = makeImport()->createAll();
    EXPECT_EQ(outcome.unknownShipper, QStringList{"SO-9"});
    // SO-2 is numbered from shipper 2's counter, giving 2001, and SO-1 from shipper 1's, giving
    // 1001. Each counter then holds the number it last gave. SO-9 names no shipper on file, so its
    // row stays and its number is reported.
    EXPECT_EQ(count("SELECT \"HBOLNO\" FROM bolh WHERE \"HShipperNo\" = '2'"), 2001);
    EXPECT_EQ(lines(2001, "2").size(), 2);
    EXPECT_EQ(count("SELECT \"HBOLNO\" FROM bolh WHERE \"HShipperNo\" = '1'"), 1001);
    EXPECT_EQ(count("SELECT \"CNxtBolNo\" FROM ctrl WHERE \"Cshpno\" = '1'"), 1001);
    EXPECT_EQ(count("SELECT \"CNxtBolNo\" FROM ctrl WHERE \"Cshpno\" = '2'"), 2001);
    EXPECT_EQ(count("SELECT count(*) FROM impbol WHERE \"Sono\" = 'SO-9'"), 1);
    EXPECT_EQ(importRows(), 1);
    EXPECT_TRUE(messages.texts().join("\n").contains("SO-9"));
}

TEST_F(BatchCreation, AFailureInTheThirdOfFiveOrdersThenASecondRunMakeFiveBillsAndNoSecond) {
    // Order SO-i has i lines, and one more row has no order number.
    for (int i = 1; i <= 5; ++i) addOrder(QString("SO-%1").arg(i), i);
    addRow({{"Name", "NO ORDER NUMBER"}, {"Qty", 1.0}});
    auto import = makeImport();
    int orders = 0;
    import->setOrderHook([&](const QString&, qint64) {
        // The hook throws on the third order, so only SO-1 and SO-2 get bills.
        if (++orders == 3) throw std::runtime_error("the disk is full");
});
const auto failed = import->createAll();
EXPECT_TRUE(failed.failed);
EXPECT_EQ(failed.bills.size(), 2);
EXPECT_EQ(bills(), 2);
// The line count equals the summed pieces of the remaining bills, so no lines from the failed
// order are left behind.
EXPECT_EQ(count("SELECT count(*) FROM bold"), count("SELECT sum(\"HTotalPcs\") FROM bolh"));
EXPECT_TRUE(messages.texts().contains("the disk is full"));
EXPECT_FALSE(state.ImportInProgress);
// Three orders and the row without one are still there; the failed order's number was not used.
EXPECT_EQ(count("SELECT count(DISTINCT \"Sono\") FROM impbol WHERE \"Sono\" <> ''"), 3);
// SO-3 to SO-5 remain, and the counter stands at 1002, so the failed order did not use up 1003.
EXPECT_EQ(count("SELECT \"CNxtBolNo\" FROM ctrl WHERE \"Cshpno\" = '1'"), 1002);

// The second run makes the other three bills, 1003 to 1005, so numbers 1001 to 1005 have no gap.
// It also removes the row without an order number, which leaves the file empty.
const auto again = makeImport() -> createAll();
EXPECT_FALSE(again.failed);
EXPECT_EQ(again.bills.size(), 3);
EXPECT_EQ(bills(), 5);
for (int i = 1; i <= 5; ++i) {
    const qint64 n = billOf(QString("SO-%1").arg(i));
    ASSERT_GT(n, 0);
    EXPECT_EQ(lines(n).size(), i);
}
EXPECT_EQ(count("SELECT min(\"HBOLNO\") FROM bolh"), 1001);
EXPECT_EQ(count("SELECT max(\"HBOLNO\") FROM bolh"), 1005);
EXPECT_EQ(importRows(), 0);
}

// ---------------------------------------------------------------- one order

struct LoaderCase {
    const char* name;
    // Which keyed switch applies depends on qusysbolno. With "N", the shipper's CModBolNo decides
    // and the ctrl counter numbers the bill. With "Y", the system's qModBolNo decides and the sys
    // counter numbers the bill.
    const char* systemWide;   // qusysbolno
    const char* keyed;        // CModBolNo
    const char* systemKeyed;  // qModBolNo
    const char* keyedNumber;  // typed into the form; empty: not shown
    qint64 expected;          // the bill's number; 0: read from the counter named below
    const char* counter;      // "ctrl" or "sys": the counter that holds the number afterwards
};

class LoadOrder : public OrdersFixture, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(LoadOrder, NumbersAsNewDoesAndKeepsTheRows) {
    const LoaderCase& c = GetParam();
    setSwitch(dm.dbsys, "qusysbolno", QString(c.systemWide));
    setSwitch(dm.dbsys, "qModBolNo", QString(c.systemKeyed));
    setSwitch(dm.dbctrl, "CModBolNo", QString(c.keyed));
    // The user field USHIPPERPER is expected to be copied into the bill's HShipperPer.
    setSwitch(dm.dbflpw, "USHIPPERPER", "JANE");
    const qint64 systemBefore = count("SELECT \"qsysbolno\" FROM sys");
    int forms = 0;
    // The keyed-number form is replaced only when the case types a number. It counts each time it
    // is opened and enters that number.
    if (*c.keyedNumber)
        keyed = [&, number = QString(c.keyedNumber)] {
            ++forms;
            return commands.enterKeyedNumber(number);
        };
    addOrder("SO-7", 3, {{"Qty", 2.5}, {"Name", "ORDER NAME"}});

    const qint64 n = makeImport()->loadOrder("SO-7");
    // For SystemCounter the expected number is the system counter read before the load plus one.
    // The other cases give it directly: 1001, 5000 or 7000.
    const qint64 expected = c.expected ? c.expected : systemBefore + 1;
    EXPECT_EQ(n, expected);
    EXPECT_EQ(forms, *c.keyedNumber ? 1 : 0);
    const QString counter = QString(c.counter) == "sys" ? "SELECT \"qsysbolno\" FROM sys"
                                                        : "SELECT \"CNxtBolNo\" FROM ctrl WHERE \"Cshpno\" = '1'";
    EXPECT_EQ(count(counter), expected);
    const QVariantMap h = bill(n);
    ASSERT_FALSE(h.isEmpty());
    EXPECT_EQ(lines(n).size(), 3);
    // Three lines of quantity 2.5 each round to 2, so there are 6 pieces.
    EXPECT_EQ(h.value("HTotalPcs").toDouble(), 6);
    EXPECT_EQ(h.value("HTotalWeight").toDouble(), 30);
    EXPECT_EQ(h.value("HShipperPer").toString(), "JANE");
    // The order fills a counter-numbered bill; the keyed form's bill keeps the header it made.
    EXPECT_EQ(h.value("HConsignedto").toString(), *c.keyedNumber ? "" : "ORDER NAME");
    EXPECT_EQ(h.value("HOurOrderNo").toString(), *c.keyedNumber ? "" : "SO-7");
    EXPECT_EQ(importRows(), 3);
    EXPECT_FALSE(state.ImportInProgress);
}

// ShipperCounter ignores qModBolNo because system numbering is off. SystemCounter ignores
// CModBolNo because it is on.
INSTANTIATE_TEST_SUITE_P(FourWays, LoadOrder,
                         ::testing::Values(LoaderCase{"ShipperCounter", "N", "N", "Y", "", 1001, "ctrl"},
                                           LoaderCase{"ShipperKeyed", "N", "Y", "N", "5000", 5000, "ctrl"},
                                           LoaderCase{"SystemCounter", "Y", "Y", "N", "", 0, "sys"},
                                           LoaderCase{"SystemKeyed", "Y", "N", "Y", "7000", 7000, "sys"}),
                         [](const ::testing::TestParamInfo<LoaderCase>& info) { return std::string(info.param.name); });

class OneOrder : public OrdersFixture {};

TEST_F(OneOrder, LoadedTwiceGivesTwoBillsWithConsecutiveNumbers) {
    addOrder("SO-1", 2);
    // Loading the same order twice makes two bills, 1001 and 1002, because the loader leaves the
    // rows in place.
    EXPECT_EQ(makeImport()->loadOrder("SO-1"), 1001);
    EXPECT_EQ(makeImport()->loadOrder("SO-1"), 1002);
    EXPECT_EQ(lines(1002).size(), 2);
    EXPECT_EQ(importRows(), 2);
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 1002);  // the main window shows the new bill
}

TEST_F(OneOrder, ACancelledKeyedFormWritesNothingIntoTheCurrentBill) {
    // Bill 1001 is made first and becomes the current bill.
    EXPECT_EQ(commands.procNEWBOLrec(), 1001);
    setSwitch(dm.dbctrl, "CModBolNo", "Y");
    addOrder("SO-1", 2);
    int forms = 0;
    // The keyed form returns 0, which counts as cancelled. loadOrder then returns 0, bill 1001
    // gets no lines, its pieces stay 0, and kNoBillMade is shown.
    keyed = [&] {
        ++forms;
        return qint64(0);
    };
    EXPECT_EQ(makeImport()->loadOrder("SO-1"), 0);
    EXPECT_EQ(forms, 1);
    EXPECT_EQ(bills(), 1);
    EXPECT_TRUE(lines(1001).isEmpty());
    EXPECT_EQ(bill(1001).value("HTotalPcs").toDouble(), 0);
    EXPECT_EQ(messages.texts().last(), OrderImport::kNoBillMade);
    EXPECT_EQ(importRows(), 2);
    EXPECT_FALSE(state.ImportInProgress);
}

TEST_F(OneOrder, TheSearchFindsTheOrderAtOrAfterWhatIsTyped) {
    addOrder("SO-500", 1);
    addOrder("SO-5001", 1);
    auto import = makeImport();
    // The search returns the first order number at or after the text. "SO-5" gives "SO-500", and
    // "SO-6" sorts after every order, so it gives "".
    EXPECT_EQ(import->searchOrder("SO-5"), "SO-500");
    EXPECT_EQ(import->searchOrder("SO-500"), "SO-500");
    EXPECT_EQ(import->searchOrder("SO-5001"), "SO-5001");
    EXPECT_EQ(import->searchOrder("SO-6"), "");
}

// ---------------------------------------------------------------- emptying

class Emptying : public OrdersFixture {};

TEST_F(Emptying, IsRefusedWhileAnotherWorkstationHoldsTheFileAndDoneAfter) {
    addOrder("SO-1", 3);
    QProcess other;
    // The probe holds the import file once it has printed "ready" and lets it go when it reads
    // "done".
    other.start(QStringLiteral(IMPBOLHOLD_PROBE), {folder});
    ASSERT_TRUE(other.waitForStarted(30000));
    QByteArray said;
    while (!said.contains("ready") && other.state() == QProcess::Running && other.waitForReadyRead(30000))
        said += other.readAllStandardOutput();
    ASSERT_TRUE(said.contains("ready")) << other.readAllStandardError().toStdString();

    // While the file is held, emptying fails with an error message. The rows stay, and the table
    // stays open in shared mode.
    EXPECT_FALSE(makeImport()->emptyImportFile());
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
    EXPECT_EQ(messages.shown().back().text, OrderImport::kCannotEmpty);
    EXPECT_EQ(importRows(), 3);
    EXPECT_TRUE(dm.dbimpbol.isOpen());
    EXPECT_FALSE(dm.dbimpbol.exclusive());

    other.write("done\n");
    ASSERT_TRUE(other.waitForFinished(30000));
    // Once the probe has exited, emptying succeeds, and the table is open again and empty.
    EXPECT_TRUE(makeImport()->emptyImportFile());
    EXPECT_EQ(importRows(), 0);
    EXPECT_TRUE(dm.dbimpbol.isOpen());
    EXPECT_TRUE(dm.dbimpbol.isEmpty());
}

}  // namespace
