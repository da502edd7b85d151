// The purge commands over a small data folder: what each leaves in the bill and archive tables,
// what it says, and that a command completes or changes nothing: a range of bound dates, an
// archive of the older layout, tables held by another program, a program killed in the middle.
#include "purgefolder.h"
#include "tests/support/qtprinters.h"

#include "common/tablelayouts.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"
#include "tools/sweeper/billpurge.h"
#include "tools/sweeper/purgerules.h"

#include <QProcess>
#include <ostream>

namespace {

using namespace testing_sweeper;
using sweeper::BillPurge;
using sweeper::Command;
using sweeper::PurgeRules;

// One command with its range; the dates stay invalid for Restore and NonDated, which the cases
// give no range.
struct Step {
    Command command;
    QDate from = {};
    QDate to = {};
};

// One row of the table below; bills are named "number/shipper" as fixtureBills names them, so
// 1000/S1 and 1000/S2 are two bills.
struct CommandCase {
    const char* name;
    std::vector<Step> before;  // run first, through the purge alone
    bool rekey;                // then the bill 1000/S1 is keyed again, on the third date
    Step step;                 // the command under test, answered Yes throughout
    QStringList inBills;       // the fixture's bills in BOLH afterwards, with their lines
    QStringList inArchive;     // ... and in PRGH, with their lines in PRGD
    QStringList messages;      // every message shown, in order
};

// gtest finds this overload by argument-dependent lookup and prints a failing case by its name
// instead of dumping the struct's bytes.
void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

// The expected question is taken from the same text table the rules use, so a change of wording
// does not break the comparison.
QString question(Command c) {
    return QString::fromLatin1(sweeper::commandText(c).question);
}
// kReturn also marks a case whose command went through: the test derives the return value, the
// launch and the disabled commands from its presence.
const QString kPurged = QString::fromLatin1(sweeper::text::kPurged);
const QString kReturn = QString::fromLatin1(sweeper::text::kReturnQuestion);

// Fixture bill names minus those in left: allBillsBut({"1002/S1", "1003/S2"}) gives the other six,
// and allBillsBut({}) gives all eight.
QStringList allBillsBut(const QStringList& left) {
    QStringList out;
    for (const Bill& b : fixtureBills())
        if (!left.contains(name(b))) out << name(b);
    return out;
}

class Commands : public ::testing::TestWithParam<CommandCase> {};

// Fills the folder, snapshots BOLH and BOLD, runs the case's earlier steps straight through
// BillPurge, optionally keys 1000/S1 again, then runs the step through PurgeRules and checks the
// four tables field by field.
TEST_P(Commands, LeaveTheFourTablesAsExpectedAndSaySo) {
    const CommandCase& c = GetParam();
    PurgeFolder f;
    f.add(fixtureBills());
    // The snapshot is taken before any command; every expected row is picked out of it, so a purge
    // that alters any field of a kept or archived row fails.
    const Contents headers = f.headers("BOLH");
    const Contents lines = f.lines("BOLD");
    // Header keys are "number/shipper/date", so eight keys show that no two fixture bills collapse
    // into one entry.
    ASSERT_EQ(headers.size(), fixtureBills().size());

    // Earlier steps bypass PurgeRules, so they show no message and start nothing; every recorded
    // message and launch belongs to the step under test.
    if (!c.before.empty()) {
        BillPurge purge;
        purge.open(f.folder());
        for (const Step& s : c.before) {
            // Any other command given as an earlier step is a range purge, archived only when it
            // is Temporary.
            if (s.command == Command::Restore)
                purge.restore();
            else
                purge.purgeRange(s.from, s.to, s.command == Command::Temporary);
        }
    }
    QStringList rekeyedLines;
    // The only rekey case first archives kDay1, which takes the old 1000/S1 and its two lines; the
    // new bill is keyed after that, so BOLD holds just its one new line.
    if (c.rekey) {
        f.add({{1000, "S1", kDay3, 1, "KEYED AGAIN"}});
        rekeyedLines = f.lines("BOLD").value("1000/S1");
        ASSERT_EQ(rekeyedLines.size(), 1);
    }

    ui::ScriptedMessageService messages;
    RecordingLauncher launcher;
    PurgeRules rules(messages, launcher);
    // A fixed today makes the From and To that formShow picks independent of the clock.
    rules.setToday([] { return kToday; });
    const PurgeRules::Shown shown = rules.formShow(f.folder());
    // If the commands come up disabled, the shown message texts explain why.
    ASSERT_TRUE(shown.commandsEnabled) << messages.texts().join('\n').toStdString();
    const bool ended = rules.run(c.step.command, c.step.from, c.step.to);

    // A header key such as "1000/S1/2025-01-10" is cut to "1000/S1" to match a bill name; an
    // undated bill's key ends in "/" and still cuts to "1005/S2".
    auto expectedHeaders = [&](const QStringList& bills) {
        Contents e;
        for (auto it = headers.cbegin(); it != headers.cend(); ++it)
            if (bills.contains(it.key().section(QLatin1Char('/'), 0, 1))) e.insert(it.key(), it.value());
        return e;
    };
    // Line keys are already "number/shipper"; a bill without lines in the snapshot is skipped
    // instead of getting an empty entry the table would not have.
    auto expectedLines = [&](const QStringList& bills) {
        Contents e;
        for (const QString& b : bills)
            if (lines.contains(b)) e.insert(b, lines.value(b));
        return e;
    };
    Contents bolh = expectedHeaders(c.inBills);
    Contents bold = expectedLines(c.inBills);
    // The rekeyed bill is not in the snapshot, so its header and line are read back from the table
    // now; the archived 1000/S1 is still expected from the snapshot.
    if (c.rekey) {
        const QString key = QStringLiteral("1000/S1/") + kDay3.toString(Qt::ISODate);
        const Contents now = f.headers("BOLH");
        ASSERT_TRUE(now.contains(key));
        bolh.insert(key, now.value(key));
        bold.insert(QStringLiteral("1000/S1"), rekeyedLines);
    }
    // Whole tables are compared, so any row left over or missing fails, not only the bills the
    // case names.
    EXPECT_EQ(f.headers("BOLH"), bolh);
    EXPECT_EQ(f.headers("PRGH"), expectedHeaders(c.inArchive));
    EXPECT_EQ(f.lines("BOLD"), bold);
    EXPECT_EQ(f.lines("PRGD"), expectedLines(c.inArchive));
    EXPECT_EQ(messages.texts(), c.messages);
    // A refused case, such as From after To, shows only its refusal: the expected run result is
    // false, nothing is launched and the commands stay enabled.
    const bool ran = c.messages.contains(kReturn);
    EXPECT_EQ(ended, ran);
    EXPECT_EQ(launcher.started, ran ? QStringList{"ladex"} : QStringList{});
    EXPECT_EQ(rules.commandsEnabled(), !ran) << "the tables are closed once a command ran";
}

// Appended to the restore message in the rekey case, where the archived 1000/S1 cannot go back
// because BOLH holds that number and shipper again.
const QString kHeldBack = QStringLiteral(
    "\n\n1 archived bill(s) stay in the archive with their lines, since their bill numbers are in use again for "
    "their shippers (bill/shipper): 1000/S1");

// The cases are named by index because gtest names allow only letters, digits and underscores. As
// an example, a permanent purge of kDay1 to kDay2 removes 1000/S1, 1001/S2, 1002/S1 and 1003/S2,
// leaving the two kDay3 bills and the two undated ones.
INSTANTIATE_TEST_SUITE_P(
    Purge, Commands,
    ::testing::Values(
        CommandCase{"permanent purge of the first two dates",
                    {},
                    false,
                    {Command::Permanent, kDay1, kDay2},
                    {"1004/S1", "1000/S2", "1005/S2", "1006/S1"},
                    {},
                    {question(Command::Permanent), kPurged, kReturn}},
        CommandCase{"permanent purge of one day, taken at both ends",
                    {},
                    false,
                    {Command::Permanent, kDay2, kDay2},
                    allBillsBut({"1002/S1", "1003/S2"}),
                    {},
                    {question(Command::Permanent), kPurged, kReturn}},
        CommandCase{"a range without bills deletes nothing and still says so",
                    {},
                    false,
                    {Command::Permanent, QDate(2024, 1, 1), QDate(2024, 12, 31)},
                    allBillsBut({}),
                    {},
                    {question(Command::Permanent), kPurged, kReturn}},
        CommandCase{"From after To is refused before the question",
                    {},
                    false,
                    {Command::Permanent, kDay3, kDay1},
                    allBillsBut({}),
                    {},
                    {QString::fromLatin1(sweeper::text::kFromAfterTo)}},
        CommandCase{"temporary purge of the last two dates",
                    {},
                    false,
                    {Command::Temporary, kDay2, kDay3},
                    {"1000/S1", "1001/S2", "1005/S2", "1006/S1"},
                    {"1002/S1", "1003/S2", "1004/S1", "1000/S2"},
                    {question(Command::Temporary), kPurged, kReturn}},
        CommandCase{"a temporary purge and a restore give back every field",
                    {{Command::Temporary, kDay2, kDay3}},
                    false,
                    {Command::Restore},
                    allBillsBut({}),
                    {},
                    {question(Command::Restore), QString::fromLatin1(sweeper::text::kRestored), kReturn}},
        CommandCase{"the non-dated purge leaves every dated bill",
                    {},
                    false,
                    {Command::NonDated},
                    allBillsBut({"1005/S2", "1006/S1"}),
                    {},
                    {question(Command::NonDated), QString::fromLatin1(sweeper::text::kUndatedPurged), kReturn}},
        CommandCase{"a restore of an empty archive",
                    {},
                    false,
                    {Command::Restore},
                    allBillsBut({}),
                    {},
                    {question(Command::Restore), QString::fromLatin1(sweeper::text::kRestored), kReturn}},
        CommandCase{"a bill whose number was keyed again stays archived and is named",
                    {{Command::Temporary, kDay1, kDay1}},
                    true,
                    {Command::Restore},
                    allBillsBut({"1000/S1"}),
                    {"1000/S1"},
                    {question(Command::Restore), QString::fromLatin1(sweeper::text::kRestored) + kHeldBack, kReturn}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return "case" + std::to_string(info.index); });

// Checks that every range statement takes its dates as bound parameters, and that a range missing
// either date is refused before any table changes.
TEST(PurgeStatements, TakeTheDatesOnlyAsBoundParameters) {
    for (const QString& sql : {sweeper::statement::countRange(), sweeper::statement::archiveRangeLines(),
                               sweeper::statement::deleteRangeLines(), sweeper::statement::archiveRangeBills(),
                               sweeper::statement::deleteRangeBills()}) {
        // No quote mark means no string literal, so no date can have been pasted into the SQL as
        // text.
        EXPECT_FALSE(sql.contains(QLatin1Char('\''))) << sql.toStdString();
        EXPECT_TRUE(sql.contains(QLatin1String("HDate >= :DateFrom AND HDate <= :DateTo"))) << sql.toStdString();
    }
    // A date that is none reaches no statement: nothing is changed.
    PurgeFolder f;
    f.add(fixtureBills());
    // The checksum holds each table's record count and a hash of every row, so any change to any
    // of the four tables shows.
    const QString before = f.checksum();
    BillPurge purge;
    purge.open(f.folder());
    // Each pair leaves one end invalid; each must throw InvalidArgument instead of running.
    for (const auto& [from, to] : {std::pair{QDate(), kDay3}, std::pair{kDay1, QDate()}}) {
        try {
            purge.purgeRange(from, to, false);
            ADD_FAILURE() << "a range without two dates ran";
        } catch (const tables::TableError& e) {
            EXPECT_EQ(e.kind(), tables::TableError::Kind::InvalidArgument);
        }
    }
    purge.close();
    EXPECT_EQ(f.checksum(), before);
}

// A failure part way through a temporary purge must undo everything, report that nothing was
// purged and still ask the return question.
TEST(PurgeFailure, ARefusedRecordLeavesEveryTableAsItWasAndSaysNothingWasPurged) {
    PurgeFolder f;
    f.add(fixtureBills());
    // The archive refuses a second bill 1003, which it holds already: the second bill of the
    // range is refused after the lines of the batch have moved.
    RawFile(f.file("PRGH")).rows("CREATE UNIQUE INDEX refuse ON prgh(HBOLNO)");
    // A bill 1003 already in the archive, here under shipper S9, meets the unique index on HBOLNO,
    // so archiving 1003/S2 from kDay2 is refused.
    RawFile(f.file("PRGH")).rows("INSERT INTO prgh(HBOLNO, HShipperNo, HConsignedto) VALUES(1003, 'S9', 'OLD')");
    // Taken after the index and the old row are in place, so the comparison expects them to stay.
    const QString before = f.checksum();

    ui::ScriptedMessageService messages;
    RecordingLauncher launcher;
    PurgeRules rules(messages, launcher);
    ASSERT_TRUE(rules.formShow(f.folder()).commandsEnabled);
    // A batch size of 1 gives each bill a batch of its own, so a batch can complete before the
    // refused one; the checksum must still match.
    rules.purge().setBatchSize(1);
    // run still returns true, since the return question is asked after the error.
    EXPECT_TRUE(rules.run(Command::Temporary, kDay2, kDay2));
    const QStringList texts = messages.texts();
    // The three messages are the question, the error and the return question.
    ASSERT_EQ(texts.size(), 3) << texts.join('\n').toStdString();
    EXPECT_EQ(messages.shown()[1].type, ui::MessageType::Error);
    EXPECT_TRUE(texts[1].endsWith("\n\nNo records have been purged: every table is as it was."))
        << texts[1].toStdString();
    EXPECT_EQ(texts[2], kReturn);
    EXPECT_EQ(f.checksum(), before);
}

// With only undated bills both dates fall back to today; once dated bills exist, From is the
// earliest of their dates.
TEST(PurgeOpen, FromIsTheEarliestBillDateOrTodayWhenNoBillHasADate) {
    PurgeFolder f;
    f.add({{1005, "S2", QDate(), 2}, {1006, "S1", QDate(), 1}});
    ui::ScriptedMessageService messages;
    RecordingLauncher launcher;
    PurgeRules rules(messages, launcher);
    rules.setToday([] { return kToday; });
    PurgeRules::Shown shown = rules.formShow(f.folder());
    EXPECT_EQ(shown.from, kToday);
    EXPECT_EQ(shown.to, kToday);
    // The purge is closed before the folder is written again and shown a second time.
    rules.purge().close();
    // The kDay3 bill is added before the kDay2 one, so From must come from the earliest date, not
    // from the first or last bill added.
    f.add({{1008, "S1", kDay3, 1}, {1007, "S2", kDay2, 1}});
    shown = rules.formShow(f.folder());
    EXPECT_EQ(shown.from, kDay2);
    EXPECT_EQ(shown.folder, f.folder());
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST(PurgeOpen, AnArchiveOfTheOlderLayoutGetsItsFieldAndTheRestoreGoesOn) {
    PurgeFolder f;
    f.add(fixtureBills());
    // Archive tables from before the third-party field and the user field 11, one bill in them.
    for (const QString& table : {QStringLiteral("PRGH"), QStringLiteral("PRGD")}) {
        // Dropping the last field of each current layout builds the older archive; the checks
        // after open look for H3rdID in PRGH and DTQty in PRGD.
        tables::TableLayout old = common::tableLayout(table);
        old.fields.removeLast();
        ASSERT_TRUE(tables::deleteTableFiles(f.folder(), table));
        tables::createTable(f.folder(), old);
    }
    {
        // In its own scope, so this connection ends before BillPurge opens the folder.
        tables::Database db(f.folder());
        tables::Query bill(db,
                           "INSERT INTO prgh(HBOLNO, HShipperNo, HDate, HConsignedto) VALUES(900, 'S1', :d, 'OLD')");
        bill.setParam("d", kDay1);
        bill.execSql();
        tables::Query line(db, "INSERT INTO prgd(DBolNo, DShipperNo, DDesc) VALUES(900, 'S1', 'OLD LINE')");
        line.execSql();
    }
    BillPurge purge;
    purge.open(f.folder());
    // Opening adds the missing field to both archive tables and lists them, PRGH first.
    EXPECT_EQ(purge.upgraded(), QStringList({"PRGH", "PRGD"}));
    EXPECT_GE(purge.database().layout("PRGH").fieldIndex("H3rdID"), 0);
    EXPECT_GE(purge.database().layout("PRGD").fieldIndex("DTQty"), 0);
    const BillPurge::Result r = purge.restore();
    EXPECT_EQ(r.bills, 1);
    EXPECT_EQ(r.lines, 1);
    purge.close();
    // Only number, shipper and description carry over from the old line; every other field comes
    // back null or empty, DTQty included.
    EXPECT_EQ(f.lines("BOLD").value("900/S1"),
              QStringList{"900|S1|<null>||OLD LINE|<null>||||<null>|||<null>||<null>|<null>|<null>|<null>||"});
    EXPECT_EQ(f.count("PRGH"), 0);
    // Opened again, nothing more to change.
    purge.open(f.folder());
    // Once the layout is current, a second open upgrades nothing.
    EXPECT_TRUE(purge.upgraded().isEmpty());
}

// Runs the PURGE_PROBE program, which reports on its first output line.
class OtherProgram : public ::testing::Test {
protected:
    // Starts the probe and waits for its first line.
    std::unique_ptr<QProcess> start(const QStringList& args, QString* firstLine) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(PURGE_PROBE), args);
        // If the probe ends without a line, readLine gives an empty string and the caller's
        // comparison fails instead of hanging.
        EXPECT_TRUE(p->waitForStarted(10000));
        while (p->state() == QProcess::Running && !p->canReadLine()) p->waitForReadyRead(60000);
        *firstLine = QString::fromUtf8(p->readLine()).trimmed();
        return p;
    }
};

TEST_F(OtherProgram, HoldingTheBillHeadersLeavesTheCommandsDisabledAndNothingChanged) {
    PurgeFolder f;
    f.add(fixtureBills());
    const QString before = f.checksum();
    QString line;
    // The probe answers "ready" once it holds BOLH in shared mode.
    auto holder = start({"hold", f.folder(), "BOLH", "shared"}, &line);
    ASSERT_EQ(line, "ready");

    ui::ScriptedMessageService messages;
    RecordingLauncher launcher;
    PurgeRules rules(messages, launcher);
    const PurgeRules::Shown shown = rules.formShow(f.folder());
    EXPECT_FALSE(shown.commandsEnabled);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_TRUE(messages.texts()[0].startsWith("Table BOLH is in use by")) << messages.texts()[0].toStdString();
    // With the commands disabled, each one returns false without asking its question.
    for (Command c : {Command::Permanent, Command::Temporary, Command::Restore, Command::NonDated})
        EXPECT_FALSE(rules.run(c, kDay1, kDay3));
    EXPECT_EQ(messages.shown().size(), 1u) << "no command asks its question";

    // Every table is free for the other program: none is left held by the failed open.
    auto other = start({"hold", f.folder(), "BOLD", "exclusive"}, &line);
    EXPECT_EQ(line, "ready");
    other->kill();
    other->waitForFinished();
    holder->kill();
    holder->waitForFinished();
    EXPECT_EQ(f.checksum(), before);
}

// Kills a probe in the middle of a large temporary purge and checks that the folder reads as
// before and that the same purge then completes.
TEST_F(OtherProgram, KilledInTheMiddleOfATemporaryPurgeLeavesTheFourTablesAsTheyWere) {
    PurgeFolder f;
    {
        tables::Database db(f.folder());
        // All bills and lines go in under one transaction.
        tables::Transaction tx(db, {"BOLH", "BOLD"});
        // i runs 0 to 9999, giving bills 2000 to 11999 with shippers alternating S2, S1 and dates
        // spread over 300 days; i = 301 gives bill 2301, shipper S2, dated 2025-01-02.
        tables::Query bills(db,
                            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
                            "INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HConsignedto, HTotalWeight, H3rdID) "
                            "SELECT 2000 + i, 'S' || (i % 2 + 1), date('2025-01-01', '+' || (i % 300) || ' days'), "
                            "'CONSIGNEE ' || i, i * 1.5, 'T' || i FROM n");
        ASSERT_EQ(bills.execSql(), 10000);
        // The cross join with k = 1, 2, 3 gives each bill three lines, 30000 in all.
        tables::Query lines(db,
                            "INSERT INTO bold(DBolNo, DShipperNo, DQty, DDesc, DTQty) SELECT HBOLNO, HShipperNo, k, "
                            "'LINE ' || k, 'TQ' || k FROM bolh, (SELECT 1 AS k UNION ALL SELECT 2 UNION ALL SELECT 3) "
                            "ORDER BY HBOLNO, k");
        ASSERT_EQ(lines.execSql(), 30000);
        tx.commit();
    }
    const QString before = f.checksum();
    ASSERT_TRUE(before.startsWith("BOLH:10000 BOLD:30000 PRGH:0 PRGD:0")) << before.toStdString();

    QString line;
    // The probe runs a temporary purge in batches of 500; its first reported line comes before the
    // kill.
    auto child = start({"temporary", f.folder(), "500"}, &line);
    ASSERT_EQ(line, "batch 500");
    child->kill();  // SIGKILL
    child->waitForFinished();
    // CrashExit confirms the probe was killed and did not finish on its own.
    EXPECT_EQ(child->exitStatus(), QProcess::CrashExit);
    // A SQLite rollback journal left beside BOLH shows a write was open; the next connection to
    // read the file rolls it back, which the checksum comparison then confirms.
    EXPECT_TRUE(QFile::exists(f.file("BOLH") + "-journal")) << "the kill came in the middle of the writing";

    EXPECT_EQ(f.checksum(), before);
    // The folder is sound: the same purge runs to its end here.
    BillPurge purge;
    purge.open(f.folder());
    // This range takes in every generated date, so all bills and lines move to the archive.
    const BillPurge::Result r = purge.purgeRange(QDate(1900, 1, 1), QDate(2999, 12, 31), true);
    EXPECT_EQ(r.bills, 10000);
    EXPECT_EQ(r.lines, 30000);
    purge.close();
    EXPECT_TRUE(f.checksum().startsWith("BOLH:0 BOLD:0 PRGH:10000 PRGD:30000"));
}

}  // namespace
