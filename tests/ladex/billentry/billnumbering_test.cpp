// Bill numbers over a seeded data folder: the decision table, the shipper's and the system-wide
// counter, keyed numbers with their messages, the automatic number after keyed ones, and four
// programs numbering bills of one shipper at once.
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "common/codes.h"
#include "common/tablecreators.h"
#include "ladex/billentry/billcommands.h"
#include "ladex/billentry/billnumbering.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// The file's own names, apart from those of the other tests compiled in its batch.
namespace billnumbering_test {

namespace {

using ladex::BillCommands;
using ladex::BillNumbering;
using ladex::BolNumbering;
using tables::Dataset;

// Only exact "Y" or "N" in qusysbolno picks a numbering; "", "y" and "X" give None. With
// per-shipper numbering CModBolNo decides on keyed numbers; with system-wide numbering qModBolNo
// decides.
TEST(BillNumberingDecision, TheSwitchOfTheCounterInUseDecides) {
    struct Case {
        const char *qusysbolno, *CModBolNo, *qModBolNo;
        BolNumbering numbering;
    } cases[] = {{"N", "N", "N", BolNumbering::Shipper},      {"N", "N", "Y", BolNumbering::Shipper},
                 {"N", "Y", "N", BolNumbering::KeyedShipper}, {"N", "Y", "Y", BolNumbering::KeyedShipper},
                 {"Y", "N", "N", BolNumbering::System},       {"Y", "Y", "N", BolNumbering::System},
                 {"Y", "N", "Y", BolNumbering::KeyedSystem},  {"Y", "Y", "Y", BolNumbering::KeyedSystem},
                 {"", "Y", "Y", BolNumbering::None},          {"y", "N", "N", BolNumbering::None},
                 {"X", "N", "N", BolNumbering::None}};
    // The three switches are printed with a failing row so it can be found.
    for (const Case& c : cases)
        EXPECT_EQ(BillNumbering::numbering(c.qusysbolno, c.CModBolNo, c.qModBolNo), c.numbering)
            << c.qusysbolno << "/" << c.CModBolNo << "/" << c.qModBolNo;
}

// Counts the calls New and keyed numbers make on the window.
struct RecordingView : ladex::BillEntryView {
    int dateFocus = 0, forms = 0, numberShown = 0;
    void focusDate() override { ++dateFocus; }
    void showBolNoForm() override { ++forms; }
    void showBillNumber() override { ++numberShown; }
};

class BillNumbers : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::seedFolder(dm, dir.path());
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold, &dm.dbflpw}) ds->open();
        // A second shipper; its new-record defaults give it number "2" and counter 1000.
        testsupport::appendRecord(dm.dbctrl, {{"CoName", "SECOND SHIPPER"}});
        ASSERT_EQ(dm.dbctrl.asString("Cshpno"), "2");
        // New creates bills for the selected shipper, so shipper 1 is selected by default.
        selectShipper("1");
        commands.setView(&view);
        // A fixed day for the new bills' dates.
        commands.setClock([] { return QDate(2026, 4, 7); });
    }

    // An ASSERT in a helper ends only the helper; the test that called it goes on.
    void selectShipper(const QString& no) { ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {no})); }
    // Changes one field of the current record and posts it at once.
    void setSwitch(Dataset& ds, const QString& field, const QVariant& value) {
        ds.edit();
        ds.setValue(field, value);
        ds.post();
    }
    // A header only, with no lines.
    void addBill(qint64 no, const QString& shipper) {
        testsupport::appendRecord(dm.dbbolh, {{"HBOLNO", no}, {"HShipperNo", shipper}, {"HDate", QDate(2026, 1, 5)}});
    }

    // As another program reads the files.
    qint64 storedCounter(const QString& shipper) const {
        tables::Database db(dir.path());
        Dataset ctrl(db, "ctrl");
        ctrl.open();
        return ctrl.locate({"Cshpno"}, {shipper}) ? ctrl.asInt("CNxtBolNo") : -1;
    }
    // -1 when the system table has no record.
    qint64 storedSystemCounter() const {
        tables::Database db(dir.path());
        Dataset sys(db, "sys");
        sys.open();
        return sys.first() ? sys.asInt("qsysbolno") : -1;
    }
    // The numbers of a shipper's bills, as stored.
    QList<qint64> storedBills(const QString& shipper) const {
        // Read in HBOLNO order and filtered here, so the list comes out in ascending number order.
        tables::Database db(dir.path());
        Dataset h(db, "BOLH");
        h.setIndexName("HBOLNO");
        h.open();
        QList<qint64> out;
        for (bool more = h.first(); more; more = h.next())
            if (h.asString("HShipperNo") == shipper) out << h.asInt("HBOLNO");
        return out;
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    BillCommands commands{dm, state, messages};
    RecordingView view;
};

// The counter holds the last number given, not the next one: 1000 gives 1001 and then holds 1001.
TEST_F(BillNumbers, TheShippersCounterOf1000GivesBill1001AndKeeps1001) {
    ASSERT_EQ(storedCounter("1"), 1000);
    EXPECT_EQ(commands.procNEWBOLrec(), 1001);
    EXPECT_EQ(storedCounter("1"), 1001);
    EXPECT_EQ(dm.dbctrl.asInt("CNxtBolNo"), 1001) << "the shipper record shows the counter";
    EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), 1001) << "the new bill is the current bill";
    EXPECT_EQ(commands.procNEWBOLrec(), 1002);
    EXPECT_EQ(storedBills("1"), (QList<qint64>{1001, 1002}));
    // Shipper 2's counter and the system counter are not touched.
    EXPECT_EQ(storedCounter("2"), 1000);
    EXPECT_EQ(storedSystemCounter(), 1000);
    EXPECT_TRUE(messages.shown().empty());
}

TEST_F(BillNumbers, SystemWideNumbersFollowEachOtherAcrossShippers) {
    setSwitch(dm.dbsys, "qusysbolno", "Y");
    setSwitch(dm.dbsys, "qsysbolno", 5000);
    // The shipper's switch for keyed numbers does not count with system-wide numbering.
    setSwitch(dm.dbctrl, "CModBOLno", "Y");
    EXPECT_EQ(commands.procNEWBOLrec(), 5001);
    selectShipper("2");
    // Changing shipper does not restart the count: the system counter gives 5002.
    EXPECT_EQ(commands.procNEWBOLrec(), 5002);
    selectShipper("1");
    EXPECT_EQ(commands.procNEWBOLrec(), 5003);
    EXPECT_EQ(storedSystemCounter(), 5003);
    EXPECT_EQ(storedBills("1"), (QList<qint64>{5001, 5003}));
    EXPECT_EQ(storedBills("2"), (QList<qint64>{5002}));
    // Both shipper counters stay at 1000.
    EXPECT_EQ(storedCounter("1"), 1000);
    EXPECT_EQ(storedCounter("2"), 1000);
    // System-wide keyed numbers are off, so the Enter BOL # form is never shown.
    EXPECT_EQ(view.forms, 0);
}

TEST_F(BillNumbers, KeyedNumbersAreCheckedAsNumbersOfTheShipper) {
    // Shipper 1 has 1005 and 7; shipper 2 has 2000.
    addBill(1005, "1");
    addBill(2000, "2");
    addBill(7, "1");
    setSwitch(dm.dbctrl, "CModBOLno", "Y");
    const QString blank = "Bill of Lading Number cannot be blank or zeros.\n\n                 Please Re-Enter !!";
    const QString exists = "ERROR - BOL# already exists - Re-Enter a unique BOL number.";
    const QString caption = "Varnel Bill of Lading - System Error";
    // A keyed number, the bill it creates or 0 when refused, the message shown and the bill the
    // window stands on afterwards.
    struct Case {
        const char* keyed;
        qint64 created;  // 0: refused
        QString text, caption;
        qint64 shown;  // the bill the main window shows afterwards
    } cases[] = {
        {"0", 0, blank, "", 7},
        {"", 0, blank, "", 7},
        {"   ", 0, blank, "", 7},
        {"0000000000", 0, blank, "", 7},
        {"1005", 0, exists, caption, 1005},
        {"01005", 0, exists, caption, 1005},
        {"0000001005", 0, exists, caption, 1005},
        {"12345678901", 0,
         "Bill of Lading Number cannot be larger than 2147483647.\n\n                 Please Re-Enter !!", "", 7},
        {"2000", 2000, "", "", 2000},  // another shipper's number
        {"0042", 42, "", "", 42}};
    // Duplicates are checked as numbers within the shipper: "01005" is 1005 and refused, "2000" is
    // accepted as shipper 2's bill only, "0042" becomes 42; blank and zero messages have no
    // caption.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyed);
        // Each case starts on bill 7, so a refusal can be seen to leave 7 shown.
        ASSERT_TRUE(dm.dbbolh.findKey({7, "1"}));
        const qint64 counterBefore = storedCounter("1");
        // Clears earlier messages, so shown() holds this case's only.
        messages = {};
        // The created number, or 0 when the number is refused.
        EXPECT_EQ(commands.enterKeyedNumber(c.keyed), c.created);
        EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), c.shown);
        EXPECT_EQ(dm.dbbolh.asString("HShipperNo"), "1");
        if (c.created) {
            EXPECT_TRUE(messages.shown().empty());
            EXPECT_EQ(storedCounter("1"), c.created) << "the keyed number becomes the counter";
        } else {
            ASSERT_EQ(messages.shown().size(), 1u);
            EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
            EXPECT_EQ(messages.shown()[0].text, c.text);
            EXPECT_EQ(messages.shown()[0].caption, c.caption);
            EXPECT_EQ(messages.shown()[0].buttons, ui::Buttons(ui::Button::Ok));
            EXPECT_EQ(storedCounter("1"), counterBefore);
        }
    }
    // Only the two accepted numbers were added.
    EXPECT_EQ(storedBills("1"), (QList<qint64>{7, 42, 1005, 2000}));
    EXPECT_EQ(storedBills("2"), (QList<qint64>{2000}));
}

TEST_F(BillNumbers, KeyedNumbersWithSystemWideNumberingSetTheSystemCounter) {
    setSwitch(dm.dbsys, "qusysbolno", "Y");
    setSwitch(dm.dbsys, "qmodbolno", "Y");
    // New creates nothing and shows the Enter BOL # form instead.
    EXPECT_EQ(commands.procNEWBOLrec(), 0);
    EXPECT_EQ(view.forms, 1) << "New shows the Enter BOL # form";
    EXPECT_TRUE(storedBills("1").isEmpty());
    // The keyed number becomes the system counter; shipper 1's counter stays at 1000.
    EXPECT_EQ(commands.enterKeyedNumber("7000"), 7000);
    EXPECT_EQ(view.numberShown, 1);
    EXPECT_EQ(storedSystemCounter(), 7000);
    EXPECT_EQ(storedCounter("1"), 1000);
    setSwitch(dm.dbsys, "qmodbolno", "N");
    // Without keyed numbers the next number follows the keyed one.
    EXPECT_EQ(commands.procNEWBOLrec(), 7001);
}

TEST_F(BillNumbers, TheAutomaticNumberFollowsTheKeyedOneAndSkipsNumbersInUse) {
    setSwitch(dm.dbctrl, "CModBOLno", "Y");
    EXPECT_EQ(commands.procNEWBOLrec(), 0);
    EXPECT_EQ(view.forms, 1);
    // Existing note stands: New with keyed numbers only opens the form.
    EXPECT_EQ(storedCounter("1"), 1000) << "nothing is numbered before the number is keyed";
    EXPECT_EQ(commands.enterKeyedNumber("1502"), 1502);
    // A lower keyed number still becomes the counter, so the counter now holds 1500.
    EXPECT_EQ(commands.enterKeyedNumber("1500"), 1500) << "keyed numbers need not grow";
    setSwitch(dm.dbctrl, "CModBOLno", "N");
    // From 1500 the next is 1501; 1502 is taken, so the next after that is 1503.
    EXPECT_EQ(commands.procNEWBOLrec(), 1501);
    EXPECT_EQ(commands.procNEWBOLrec(), 1503) << "1502 is a bill of the shipper already";
    EXPECT_EQ(storedCounter("1"), 1503);
    EXPECT_EQ(storedBills("1"), (QList<qint64>{1500, 1501, 1502, 1503}));
}

TEST_F(BillNumbers, ASystemSwitchOtherThanNOrYCreatesNoBill) {
    setSwitch(dm.dbsys, "qusysbolno", "");
    // Set so the test can see that New clears it.
    state.SkipDateFocus = true;
    EXPECT_EQ(commands.procNEWBOLrec(), 0);
    EXPECT_FALSE(state.SkipDateFocus);
    // Neither the form nor the date field is shown.
    EXPECT_EQ(view.forms + view.dateFocus, 0);
    EXPECT_TRUE(storedBills("1").isEmpty());
    EXPECT_EQ(storedCounter("1"), 1000);
    EXPECT_EQ(storedSystemCounter(), 1000);
}

TEST_F(BillNumbers, FourProgramsCreatingBillsAtOnceGetDistinctNumbers) {
    constexpr int kPerProgram = 30;
    // This program's connection closes first; only the four probes number bills.
    dm.disconnect();
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(BILLNUMBERING_PROBE), {dir.path(), QString::number(kPerProgram)});
        ASSERT_TRUE(p->waitForStarted(10000));
        programs.push_back(std::move(p));
    }
    for (auto& p : programs) {
        while (!p->canReadLine()) ASSERT_TRUE(p->waitForReadyRead(60000)) << p->readAllStandardError().toStdString();
        ASSERT_EQ(p->readLine().trimmed(), "ready");
    }
    for (auto& p : programs) {
        // "go" goes out only when all four are ready, so their numbering overlaps.
        p->write("go\n");
        ASSERT_TRUE(p->waitForBytesWritten(10000));
    }
    QSet<qint64> numbers;
    int total = 0;
    for (auto& p : programs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            // Skips the empty piece after the last newline.
            if (line.trimmed().isEmpty()) continue;
            numbers.insert(line.trimmed().toLongLong());
            ++total;
        }
    }
    EXPECT_EQ(total, 4 * kPerProgram);
    // 120 distinct numbers from 120 lines: no number was given twice.
    EXPECT_EQ(numbers.size(), 4 * kPerProgram);
    const QList<qint64> stored = storedBills("1");
    EXPECT_EQ(stored.size(), 4 * kPerProgram);
    EXPECT_EQ(QSet<qint64>(stored.cbegin(), stored.cend()), numbers);
    EXPECT_EQ(stored.front(), 1001);
    // 120 stored numbers, all distinct, from 1001 to 1120, so none was skipped.
    EXPECT_EQ(stored.back(), 1000 + 4 * kPerProgram) << "no number skipped";
    EXPECT_EQ(storedCounter("1"), 1000 + 4 * kPerProgram);
}

TEST_F(BillNumbers, NoBillIsNumberedPastTheLargestBillNumber) {
    // The same check for the shipper's counter and then the system counter.
    for (const bool systemWide : {false, true}) {
        Dataset& counter = systemWide ? dm.dbsys : dm.dbctrl;
        const char* field = systemWide ? "qsysbolno" : "CNxtBolNo";
        setSwitch(dm.dbsys, "qusysbolno", systemWide ? "Y" : "N");
        // One below the largest, so the next New gives the largest number itself.
        setSwitch(counter, field, BillNumbering::kLargestBolNo - 1);
        EXPECT_EQ(commands.procNEWBOLrec(), BillNumbering::kLargestBolNo);
        const QList<qint64> before = storedBills("1");
        // The New after that must throw an OutOfRange table error carrying kTooLarge.
        try {
            commands.procNEWBOLrec();
            // Reached only when New did not throw.
            ADD_FAILURE() << "a bill was numbered past " << BillNumbering::kLargestBolNo;
        } catch (const tables::TableError& e) {
            EXPECT_EQ(e.kind(), tables::TableError::Kind::OutOfRange);
            EXPECT_EQ(e.message(), BillNumbering::kTooLarge);
        }
        // The failed New did not move the counter past the largest number.
        EXPECT_EQ(systemWide ? storedSystemCounter() : storedCounter("1"), BillNumbering::kLargestBolNo);
        EXPECT_EQ(storedBills("1"), before) << "no bill was stored";
        // The header table is not left in an append.
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
        // The bill of the largest number goes, so the next run of the loop can number it again.
        ASSERT_TRUE(dm.dbbolh.findKey({BillNumbering::kLargestBolNo}));
        dm.dbbolh.deleteRecord();
    }
}

TEST_F(BillNumbers, ASystemRecordLeftInEditDoesNotTakeTheCounterBackFromAnotherWorkstation) {
    // System-wide numbering from 1000, with shipper 2 selected here.
    setSwitch(dm.dbsys, "qusysbolno", common::kYes);
    setSwitch(dm.dbsys, "qsysbolno", 1000);
    selectShipper("2");
    // This station changes a switch of the system record and leaves it in edit.
    dm.dbsys.edit();
    dm.dbsys.setValue(common::sysflag::kEmailButton, common::kYes);
    auto other = std::make_unique<QProcess>();
    other->start(QStringLiteral(BILLNUMBERING_PROBE), {dir.path(), "3"});
    ASSERT_TRUE(other->waitForStarted(10000));
    while (!other->canReadLine()) ASSERT_TRUE(other->waitForReadyRead(60000));
    ASSERT_EQ(other->readLine().trimmed(), "ready");
    other->write("go\n");
    ASSERT_TRUE(other->waitForFinished(60000));
    // The other program took 1001 to 1003, so the stored system counter is 1003.
    EXPECT_EQ(other->readAllStandardOutput(), "1001\n1002\n1003\n") << other->readAllStandardError().toStdString();

    // Posting the edited record must not write back the counter of 1000 it held when the edit
    // began.
    dm.dbsys.post();
    EXPECT_EQ(storedSystemCounter(), 1003) << "the post wrote the switch only";
    // This station's next number follows the other's: 1004.
    EXPECT_EQ(commands.procNEWBOLrec(), 1004);
    EXPECT_EQ(storedBills("2"), (QList<qint64>{1004}));
    EXPECT_EQ(storedBills("1"), (QList<qint64>{1001, 1002, 1003}));
    // The switch changed during the edit was stored.
    tables::Database db(dir.path());
    Dataset sys(db, "sys");
    sys.open();
    EXPECT_EQ(sys.asString(common::sysflag::kEmailButton), common::kYes);
}

}  // namespace

}  // namespace billnumbering_test
