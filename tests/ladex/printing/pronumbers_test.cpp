// PRO numbers drawn from carrier ranges: the check-digit rules, the draw into the bill over a
// seeded data folder, the range warnings, the bills and carriers that get nothing, and four
// programs drawing from one carrier at once.
#include "tests/support/qtprinters.h"
#include "tests/support/seededfolder.h"
#include "common/tablecreators.h"
#include "ladex/printing/pronumbers.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

// Failures show texts as texts.
namespace {

using ladex::ProNumbers;
using tables::Dataset;

// ---------------------------------------------------------------- the rules

struct WorkedValue {
    qint64 n;
    // The expected text of n under no rule, under Mod 7, under Mod 11 and under YRC; each one is n
    // followed by its check digit.
    const char* plain;
    const char* mod7;
    const char* mod11;
    const char* yrc;
};

// Under Mod 7 each row appends n mod 7 and under Mod 11 n mod 11, which can be two digits: 1000
// gives 1000 mod 7 = 6 ("10006") and 1000 mod 11 = 10 ("100010"). Under YRC the rows take g from
// the last six digits, r = g mod 11 and c = 11 - r, or 0 when r is 0.
const WorkedValue kWorkedValues[] = {
    {1000, "1000", "10006", "100010", "10001"},                 // YRC: g = 1000, r = 10, c = 1
    {123456, "123456", "1234564", "1234563", "1234568"},        // g = 123456, r = 3, c = 8
    {4567891, "4567891", "45678916", "45678919", "45678916"},   // g = 567891, r = 5, c = 6
    {100001, "100001", "1000016", "1000010", "1000010"},        // g = 100001, r = 0, c = 0
    {1000012, "1000012", "10000126", "10000122", "100001210"},  // g = 12 from "000012", r = 1, c = 10
    // Beyond 32 bits: 9876543210123 = 7 * 1410934744303 + 2 = 11 * 897867564556 + 7;
    // g = 210123 = 11 * 19102 + 1, so c = 10.
    {9876543210123, "9876543210123", "98765432101232", "98765432101237", "987654321012310"},
};

TEST(ProNumberRules, WorkedValuesUnderEachRule) {
    for (const WorkedValue& w : kWorkedValues) {
        SCOPED_TRACE(w.n);
        // With no rule set the number comes back as it is, with no check digit.
        EXPECT_EQ(ProNumbers::proNumberText(w.n, false, false, false), w.plain);
        EXPECT_EQ(ProNumbers::proNumberText(w.n, true, false, false), w.mod7);
        EXPECT_EQ(ProNumbers::proNumberText(w.n, false, true, false), w.mod11);
        EXPECT_EQ(ProNumbers::proNumberText(w.n, false, false, true), w.yrc);
    }
}

// 123456 ends in a different digit under each rule (Mod 7 4, Mod 11 3, YRC 8), so each expected
// text shows which rule won: Mod 11 over Mod 7, and YRC over either or both.
TEST(ProNumberRules, WhenSeveralAreSetTheLastInTheOrderMod7Mod11YrcDecides) {
    struct Case {
        bool mod7, mod11, yrc;
        const char* pro;
    } cases[] = {{true, true, false, "1234563"},
                 {true, false, true, "1234568"},
                 {false, true, true, "1234568"},
                 {true, true, true, "1234568"}};
    for (const Case& c : cases)
        EXPECT_EQ(ProNumbers::proNumberText(123456, c.mod7, c.mod11, c.yrc), c.pro) << c.mod7 << c.mod11 << c.yrc;
}

// ---------------------------------------------------------------- drawing over a data folder

struct Rules {
    // Check-digit flags written into a carrier record by addCarrier; all off gives a plain number.
    bool mod7 = false, mod11 = false, yrc = false;
};

class ProNumberDraw : public ::testing::Test {
protected:
    // Seeds the temporary folder, opens the control, bill and carrier tables, and keeps the
    // shipper number of the first control record so every bill added below belongs to that
    // shipper.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        testsupport::seedFolder(dm, dir.path());
        for (Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbCarrier}) ds->open();
        // An empty control table fails setup here instead of giving the bills an empty shipper.
        ASSERT_TRUE(dm.dbctrl.first());
        shipperNo = dm.dbctrl.asString("Cshpno");
    }

    // Appends and posts a carrier whose range runs from 1 to high; lastPro is the last number
    // already used, so the next draw gives lastPro + 1. usePro false gives a carrier that draws
    // nothing.
    void addCarrier(const QString& name, qint64 lastPro, qint64 high, Rules rules = {}, bool usePro = true) {
        Dataset& c = dm.dbCarrier;
        c.append();
        c.setValue("ACarrier", name);
        c.setValue("AUsePro", usePro);
        c.setValue("ALastPro", lastPro);
        c.setValue("AProRangeLow", 1);
        c.setValue("AProRangeHigh", high);
        c.setValue("AUseMod7", rules.mod7);
        c.setValue("AUseMod11", rules.mod11);
        c.setValue("AUseModYRC", rules.yrc);
        c.post();
    }

    // A new bill, left as the current bill of the data module.
    void addBill(int no, const QString& carrier, const QString& status = "A", const QString& pro = {}) {
        // status goes into HFlag01, where "P" marks a printed bill in the tests below; the default
        // "A" and an empty PRO leave the bill open to a draw.
        Dataset& b = dm.dbbolh;
        b.append();
        b.setValue("HBOLNO", no);
        b.setValue("HShipperNo", shipperNo);
        b.setValue("HDate", QDate(2026, 3, 2));
        b.setValue("HConsignedto", "HARBOR SUPPLY");
        b.setValue("HCarrierName", carrier);
        b.setValue("HFlag01", status);
        b.setValue("HPRO", pro);
        b.post();
    }

    // A field as another program reads it from the files.
    QVariant stored(const QString& table, const QString& tag, const QVariant& key, const QString& field) const {
        // A separate Database on the folder reads what reached the files, not the data module's
        // buffers.
        tables::Database db(dir.path());
        Dataset ds(db, table);
        ds.setIndexName(tag);
        ds.open();
        // A missing record comes back as a marker text, so it can never match an expected empty
        // PRO number.
        if (!ds.findKey({key})) return QStringLiteral("<missing>");
        return ds.value(field);
    }
    qint64 storedLastPro(const QString& carrier) const {
        return stored("CARR", "ACARRIER", carrier, "ALastPro").toLongLong();
    }
    QString storedPro(int bill) const { return stored("BOLH", "HBOLNO", bill, "HPRO").toString(); }

    using Shown = std::vector<std::pair<ui::MessageType, QString>>;
    // Returns the messages shown so far as type and text pairs, and checks on the way that each
    // offered only an Ok button.
    Shown shown() const {
        Shown out;
        for (const auto& s : messages.shown()) {
            EXPECT_EQ(s.buttons, ui::Buttons(ui::Button::Ok)) << s.text.toStdString();
            out.emplace_back(s.type, s.text);
        }
        return out;
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    // Members are built in declaration order, so state and messages, which dm takes, come before
    // it, and dm comes before pro.
    ladex::TDM dm{state, messages};
    ProNumbers pro{dm, messages};
    QString shipperNo;
};

// The warning shown once a draw comes within ten numbers of the range's high end; the text is
// matched exactly, spelling included.
const std::pair<ui::MessageType, QString> kNearing{
    ui::MessageType::Warning,
    "Error: 600 -> PRO Number is nearing it's MAX Range - Please Contact Carrier for new Range of PRO numbers."};
// Shown together with kNearing once the high end has been drawn or already passed.
const std::pair<ui::MessageType, QString> kReached{
    ui::MessageType::Warning,
    "Error: 601 -> PRO Number has REACHED it's MAX Range - Please Contact Carrier NOW for new Range of PRO numbers."};

TEST_F(ProNumberDraw, TheNextNumberOfTheRangeWithTheCarriersCheckDigitGoesIntoTheBill) {
    struct Case {
        Rules rules;
        qint64 lastPro;
        const char* pro;
    } cases[] = {{{}, 999, "1000"},
                 {{true, false, false}, 999, "10006"},
                 {{false, true, false}, 1000011, "10000122"},
                 {{false, false, true}, 1000011, "100001210"},
                 {{true, true, false}, 123455, "1234563"},
                 {{false, false, true}, 9876543210122, "987654321012310"}};
    // Each case gets its own carrier and bill (101, 102, ...), with a high end 100000 past lastPro
    // so no range warning mixes in. For example, Mod 11 with lastPro 1000011 draws 1000012, and
    // 1000012 mod 11 = 2 gives "10000122".
    int bill = 100;
    for (const Case& c : cases) {
        const QString carrier = QStringLiteral("CARRIER %1").arg(bill);
        SCOPED_TRACE(carrier.toStdString());
        addCarrier(carrier, c.lastPro, c.lastPro + 100000, c.rules);
        addBill(++bill, carrier);

        EXPECT_EQ(pro.proloadForCurrentBill(), c.pro);
        // Checking both the files and the data module's datasets shows the number and the
        // carrier's new last number were written, not just buffered.
        EXPECT_EQ(storedPro(bill), c.pro);
        EXPECT_EQ(storedLastPro(carrier), c.lastPro + 1);
        EXPECT_EQ(dm.dbbolh.asString("HPRO"), c.pro) << "the main window shows it";
        EXPECT_EQ(dm.dbCarrier.asInt("ALastPro"), c.lastPro + 1);
        // The bill is left posted, not in edit.
        EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
    }
    EXPECT_TRUE(shown().empty());
}

TEST_F(ProNumberDraw, RangeWarningsNearAndAtTheEndOfTheRange) {
    const qint64 high = 5000;
    struct Case {
        qint64 lastPro;
        Rules rules;
        const char* pro;  // empty: none drawn
        qint64 lastAfter;
        Shown messages;
    } cases[] = {{high - 12, {}, "4989", high - 11, {}},
                 {high - 11, {}, "4990", high - 10, {kNearing}},
                 {high - 1, {}, "5000", high, {kNearing, kReached}},
                 {high, {}, "", high, {kNearing, kReached}},
                 {high, {false, false, true}, "", high, {kNearing, kReached}},
                 {high + 3, {}, "", high + 3, {kNearing, kReached}}};
    // The cases walk lastPro up to and past 5000. Drawing 4989 is quiet and drawing 4990, ten
    // short of the end, warns nearing. Drawing 5000 warns both. From lastPro 5000 on nothing is
    // drawn, ALastPro stays and both warnings show; a YRC carrier behaves the same.
    int bill = 200;
    for (const Case& c : cases) {
        const QString carrier = QStringLiteral("CARRIER %1").arg(bill);
        SCOPED_TRACE(carrier.toStdString());
        addCarrier(carrier, c.lastPro, high, c.rules);
        addBill(++bill, carrier);
        // Clears the recorded messages so each case sees only its own.
        messages = {};

        EXPECT_EQ(pro.proloadForCurrentBill(), c.pro);
        EXPECT_EQ(storedPro(bill), c.pro);
        EXPECT_EQ(storedLastPro(carrier), c.lastAfter);
        EXPECT_EQ(shown(), c.messages);
        // An empty expected PRO text marks the cases where nothing is drawn.
        if (!*c.pro) {
            // Nothing was drawn, so every output of the bill warns again.
            messages = {};
            EXPECT_EQ(pro.proloadForCurrentBill(), "");
            EXPECT_EQ(shown(), c.messages);
            EXPECT_EQ(storedLastPro(carrier), c.lastAfter);
        }
    }
}

TEST_F(ProNumberDraw, BillsAndCarriersThatGetNoNumber) {
    // One short of the end: a draw that should not happen would move ALastPro and warn.
    addCarrier("RANGE CARRIER", 4999, 5000);
    addCarrier("NO RANGE CARRIER", 4999, 5000, {}, false);
    // Each case lacks one thing a draw needs: an unprinted status, an empty PRO field, a carrier
    // with AUsePro, or a carrier record whose name matches the bill's letter for letter. "Range
    // Carrier" finds nothing.
    struct Case {
        const char* what;
        const char* carrier;
        const char* status;
        const char* pro;
    } cases[] = {{"printed bill without a PRO number", "RANGE CARRIER", "P", ""},
                 {"bill with a typed PRO number", "RANGE CARRIER", "A", "TYPED-77"},
                 {"carrier without AUsePro", "NO RANGE CARRIER", "A", ""},
                 {"carrier name in other letter case", "Range Carrier", "A", ""},
                 {"carrier not in the carrier table", "UNKNOWN CARRIER", "A", ""},
                 {"no carrier on the bill", "", "A", ""}};
    // Bills 301 to 306, one per case; each must keep its PRO field as added, empty or typed.
    int bill = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addBill(++bill, c.carrier, c.status, c.pro);
        EXPECT_EQ(pro.proloadForCurrentBill(), "");
        EXPECT_EQ(storedPro(bill), c.pro);
    }
    // Neither carrier's last number moved and nothing was shown, so no case drew a number and then
    // discarded it.
    EXPECT_EQ(storedLastPro("RANGE CARRIER"), 4999);
    EXPECT_EQ(storedLastPro("NO RANGE CARRIER"), 4999);
    EXPECT_TRUE(shown().empty());

    // Clearing the PRO number of an unprinted bill makes the next output draw one.
    dm.dbbolh.findKey({302});
    // Bill 302 is the one with "TYPED-77"; its cleared PRO is left unposted in edit, and the draw
    // still takes 4999 + 1 = 5000 and writes it.
    dm.dbbolh.edit();
    dm.dbbolh.setValue("HPRO", "");
    EXPECT_EQ(pro.proloadForCurrentBill(), "5000");
    EXPECT_EQ(storedPro(302), "5000");
}

TEST_F(ProNumberDraw, PendingChangesOfTheBillAreWrittenWithTheNumber) {
    addCarrier("RANGE CARRIER", 10, 100000);
    addBill(400, "RANGE CARRIER");
    // The trailer number is changed but not posted; the separate read below shows the draw posts
    // it together with the PRO number.
    dm.dbbolh.edit();
    dm.dbbolh.setValue("HTrailerNo", "TR-9");
    EXPECT_EQ(pro.prcProload(), "11");
    EXPECT_EQ(stored("BOLH", "HBOLNO", 400, "HTrailerNo").toString(), "TR-9");
    EXPECT_EQ(storedPro(400), "11");
}

TEST_F(ProNumberDraw, TheCarriersLastNumberIsReadAgainWhenDrawing) {
    addCarrier("RANGE CARRIER", 100, 100000);
    addBill(500, "RANGE CARRIER");
    // The data module has already read ALastPro 100 at this point.
    ASSERT_EQ(dm.dbCarrier.asInt("ALastPro"), 100);
    {
        // Another workstation draws numbers after this one has read the carrier record.
        tables::Database other(dir.path());
        Dataset carr(other, "CARR");
        carr.setIndexName("ACARRIER");
        carr.open();
        ASSERT_TRUE(carr.findKey({"RANGE CARRIER"}));
        carr.edit();
        carr.setValue("ALastPro", 700);
        carr.post();
    }
    // 701 and not 101 shows the draw reads the carrier record from the files again before counting
    // on.
    EXPECT_EQ(pro.prcProload(), "701");
    EXPECT_EQ(storedLastPro("RANGE CARRIER"), 701);
}

TEST_F(ProNumberDraw, AFailedWriteOfTheBillLeavesTheNumberUnused) {
    addCarrier("RANGE CARRIER", 100, 100000);
    addBill(600, "RANGE CARRIER");
    // Fails only a post that carries a PRO number, so the failing write is the one that stores the
    // drawn number in the bill.
    const auto failing = QObject::connect(&dm.dbbolh, &Dataset::beforePost, [this] {
        if (!dm.dbbolh.asString("HPRO").isEmpty()) throw std::runtime_error("disk full");
    });
    // The exception reaches the caller of prcProload.
    EXPECT_THROW(pro.prcProload(), std::runtime_error);
    QObject::disconnect(failing);
    // The carrier's last number is back at 100 in the files and in memory, and both datasets have
    // left edit, so the failed draw used up nothing.
    EXPECT_EQ(storedLastPro("RANGE CARRIER"), 100);
    EXPECT_EQ(storedPro(600), "");
    EXPECT_EQ(dm.dbCarrier.state(), Dataset::State::Browse);
    EXPECT_EQ(dm.dbbolh.state(), Dataset::State::Browse);
    EXPECT_EQ(dm.dbCarrier.asInt("ALastPro"), 100);

    // With the failing handler gone, the same bill draws 101, the number the failed draw did not
    // keep.
    EXPECT_EQ(pro.prcProload(), "101");
    EXPECT_EQ(storedPro(600), "101");
}

TEST_F(ProNumberDraw, FourProgramsDrawingFromOneCarrierGetDistinctNumbers) {
    constexpr int kPerProgram = 40;
    constexpr qint64 kFirst = 3000000000;  // beyond 32 bits
    // A range of a million leaves room for all 160 draws without range warnings.
    addCarrier("SHARED CARRIER", kFirst, kFirst + 1000000);
    dm.disconnect();

    std::vector<std::unique_ptr<QProcess>> programs;
    for (int i = 0; i < 4; ++i) {
        auto p = std::make_unique<QProcess>();
        // The probe program gets the folder, the carrier, the first of its bill numbers (10000,
        // 20000, 30000, 40000) and how many bills to draw for.
        p->start(QStringLiteral(PRONUMBERS_PROBE),
                 {dir.path(), "SHARED CARRIER", QString::number(10000 * (i + 1)), QString::number(kPerProgram)});
        ASSERT_TRUE(p->waitForStarted(10000));
        programs.push_back(std::move(p));
    }
    // Every program first writes its bills; then all draw at once.
    for (auto& p : programs) {
        while (!p->canReadLine()) ASSERT_TRUE(p->waitForReadyRead(60000)) << p->readAllStandardError().toStdString();
        // Each program prints "ready" once its bills are written; the wait before it allows 60 s
        // per read and shows the program's error output on failure.
        ASSERT_EQ(p->readLine().trimmed(), "ready");
    }
    // Sending "go" only after all four are ready makes their draws overlap in time.
    for (auto& p : programs) {
        p->write("go\n");
        ASSERT_TRUE(p->waitForBytesWritten(10000));  // without an event loop, nothing is sent before
    }

    QSet<qint64> numbers;
    int total = 0;
    // Each program prints one drawn number per line; blank lines are skipped and every other line
    // must parse as a number.
    for (auto& p : programs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.trimmed().isEmpty()) continue;
            bool ok = false;
            numbers.insert(line.trimmed().toLongLong(&ok));
            EXPECT_TRUE(ok) << line.toStdString();
            ++total;
        }
    }
    EXPECT_EQ(total, 4 * kPerProgram);
    // 160 lines and 160 distinct values mean no number was handed out twice.
    EXPECT_EQ(numbers.size(), 4 * kPerProgram);
    // Distinct, so with these ends: every number of the stretch, none skipped.
    EXPECT_EQ(*std::min_element(numbers.cbegin(), numbers.cend()), kFirst + 1);
    EXPECT_EQ(*std::max_element(numbers.cbegin(), numbers.cend()), kFirst + 4 * kPerProgram);
    // The carrier's last number in the files ends at the highest drawn, 3000000160.
    EXPECT_EQ(storedLastPro("SHARED CARRIER"), kFirst + 4 * kPerProgram);
    // Each bill holds the number its program reported.
    QSet<qint64> inBills;
    // Bills 10000 to 10039, 20000 to 20039 and so on; the set of their PRO numbers must equal the
    // set the programs printed.
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < kPerProgram; ++b) inBills.insert(storedPro(10000 * (i + 1) + b).toLongLong());
    EXPECT_EQ(inBills, numbers);
}

}  // namespace
