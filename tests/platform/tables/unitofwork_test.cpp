// One unit of work: commits when asked, and on every other way out leaves the tables and the
// datasets as they were, with the error that ended the work as the one the caller sees.
#include "testfolder.h"

#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/unitofwork.h"

#include <QDate>
#include <stdexcept>
#include <utility>

using namespace testing_tables;
using tables::Dataset;
using tables::TableError;
using tables::UnitOfWork;

namespace {

// The way back out never throws.
static_assert(noexcept(std::declval<UnitOfWork&>().rollback()));
static_assert(noexcept(std::declval<UnitOfWork&>().~UnitOfWork()));
static_assert(noexcept(std::declval<Dataset&>().cancel()));
static_assert(noexcept(std::declval<tables::Transaction&>().rollback()));

class Units : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        create(headerLayout());
        create(linesLayout());
        db.connect(folder());
        header.setIndexName("HBOLNO");
        header.open();
        header.append();
        header.setValue("HBOLNO", 1);
        header.setValue("HShipperNo", "1");
        header.setValue("HConsignedto", "BEFORE");
        header.post();
        lines.open();
    }

    // Posts a change of the header and a new line, and leaves a second line half typed.
    void work() {
        header.edit();
        header.setValue("HConsignedto", "DURING");
        header.post();
        lines.append();
        lines.setValue("DBolNo", 1);
        lines.setValue("DShipperNo", "1");
        lines.setValue("DDesc", "posted");
        lines.post();
        lines.append();
        lines.setValue("DDesc", "half typed");
    }

    void expectAsBefore() {
        EXPECT_EQ(header.state(), Dataset::State::Browse);
        EXPECT_EQ(lines.state(), Dataset::State::Browse);
        EXPECT_EQ(header.asString("HConsignedto"), "BEFORE");
        EXPECT_EQ(header.recordCount(), 1);
        EXPECT_EQ(lines.recordCount(), 0);
        tables::Database other(folder());
        Dataset check(other, "BOLH");
        check.open();
        EXPECT_EQ(check.asString("HConsignedto"), "BEFORE");
    }

    tables::Database db;
    Dataset header{db, "BOLH"};
    Dataset lines{db, "BOLD"};
};

TEST_F(Units, AThrowInsideLeavesBothTablesAndTheDatasetsAsBefore) {
    try {
        UnitOfWork unit(db, {"BOLH", "BOLD"}, {&header, &lines});
        work();
        throw std::runtime_error("stopped");
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "stopped");
    }
    expectAsBefore();
    // The tables take new work at once.
    UnitOfWork again(db, {"BOLH", "BOLD"});
    again.commit();
}

TEST_F(Units, ACommitKeepsBoth) {
    {
        UnitOfWork unit(db, {"BOLH", "BOLD"}, {&header, &lines});
        work();
        lines.post();
        unit.commit();
        EXPECT_FALSE(unit.isActive());
    }
    EXPECT_EQ(header.asString("HConsignedto"), "DURING");
    EXPECT_EQ(lines.recordCount(), 2);
    tables::Database other(folder());
    Dataset check(other, "BOLD");
    check.open();
    EXPECT_EQ(check.recordCount(), 2);
}

TEST_F(Units, AFailingRollbackStepDoesNotMaskTheFirstError) {
    bool laterStepRan = false;
    try {
        UnitOfWork unit(db, {"BOLH", "BOLD"}, {&header, &lines});
        unit.onRollback([] { throw TableError(TableError::Kind::Io, "BOLD", "the undo failed"); });
        unit.onRollback([&] { laterStepRan = true; });
        work();
        throw TableError(TableError::Kind::KeyViolation, "BOLH", "the first error");
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::KeyViolation);
        EXPECT_EQ(e.message(), "the first error");
    }
    EXPECT_TRUE(laterStepRan) << "a failed step does not stop the others";
    expectAsBefore();
}

TEST_F(Units, AnExplicitRollbackReportsAFailedStepAndEndsTheWork) {
    UnitOfWork unit(db, {"BOLH", "BOLD"}, {&header, &lines});
    unit.onRollback([] { throw std::runtime_error("cannot close"); });
    work();
    EXPECT_FALSE(unit.rollback());
    EXPECT_EQ(unit.rollbackFailures(), QStringList{"cannot close"});
    EXPECT_FALSE(unit.isActive());
    expectAsBefore();
    try {
        unit.commit();
        FAIL() << "a unit that was rolled back committed";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::InvalidState);
    }
}

}  // namespace

namespace {

// Records that change together: a later record's post is refused, and the records posted before it
// in the same call are not stored either, but are back in edit with what was typed.
TEST_F(Units, PendingEditsPostedTogetherAreAllStoredOrNoneAndATypedRecordStaysTyped) {
    header.edit();
    header.setValue("HDate", QDate(2026, 1, 1));
    header.post();
    header.append();
    header.setValue("HBOLNO", 2);
    header.setValue("HShipperNo", "1");
    header.setValue("HDate", QDate(2026, 1, 1));
    header.setValue("HConsignedto", "SECOND");
    header.post();

    ASSERT_TRUE(header.findKey({1}));
    header.edit();
    header.setValue("HConsignedto", "DURING");
    lines.append();
    lines.setValue("DBolNo", 1);
    lines.setValue("DShipperNo", "1");
    lines.setValue("DDesc", "typed line");
    // A second cursor on the bills changes bill 2 into what bill 1 becomes: refused by the unique tag.
    Dataset clash(db, "BOLH");
    clash.setIndexName("HBOLNO");
    clash.open();
    ASSERT_TRUE(clash.findKey({2}));
    clash.edit();
    clash.setValue("HBOLNO", 1);
    clash.setValue("HConsignedto", "DURING");

    try {
        tables::postPendingTogether(db, {&lines, &header, &clash});
        FAIL() << "the repeated key is refused";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::KeyViolation);
    }
    {
        tables::Database other(folder());
        Dataset storedLines(other, "BOLD");
        storedLines.open();
        EXPECT_EQ(storedLines.recordCount(), 0) << "the line posted first is not stored";
        Dataset storedBills(other, "BOLH");
        storedBills.setIndexName("HBOLNO");
        storedBills.open();
        ASSERT_TRUE(storedBills.findKey({1}));
        EXPECT_EQ(storedBills.asString("HConsignedto"), "BEFORE") << "the bill posted second is not stored";
    }
    EXPECT_EQ(lines.state(), Dataset::State::Insert) << "the new line is typed again";
    EXPECT_EQ(lines.asString("DDesc"), "typed line");
    EXPECT_EQ(header.state(), Dataset::State::Edit) << "the bill's change is typed again";
    EXPECT_EQ(header.asInt("HBOLNO"), 1);
    EXPECT_EQ(header.asString("HConsignedto"), "DURING");
    EXPECT_EQ(clash.state(), Dataset::State::Edit) << "the refused record keeps what was typed";

    // Once the refused change is dropped, the others are stored together.
    clash.cancel();
    tables::postPendingTogether(db, {&lines, &header, &clash});
    EXPECT_FALSE(lines.isEditing());
    EXPECT_FALSE(header.isEditing());
    tables::Database other(folder());
    Dataset storedLines(other, "BOLD");
    storedLines.open();
    EXPECT_EQ(storedLines.recordCount(), 1);
    EXPECT_EQ(storedLines.asString("DDesc"), "typed line");
    Dataset storedBills(other, "BOLH");
    storedBills.setIndexName("HBOLNO");
    storedBills.open();
    ASSERT_TRUE(storedBills.findKey({1}));
    EXPECT_EQ(storedBills.asString("HConsignedto"), "DURING");
}

// Appends in one unit after another, and between them outside any, each store their record once
// (a unit rolled back none); a repeated key is refused and the next append goes on.
TEST_F(Units, AppendsInUnitAfterUnitAndOutsideStoreEachRecordOnce) {
    const auto add = [&](int number) {
        header.append();
        header.setValue("HBOLNO", number);
        header.setValue("HShipperNo", "1");
        header.setValue("HConsignedto", QStringLiteral("BILL %1").arg(number));
        header.post();
    };
    const struct Step {
        int number;
        bool inUnit;
        bool commit;
    } steps[] = {{2, true, true}, {3, true, true}, {4, false, false}, {5, true, false}, {6, true, true}, {7, false, false}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.number);
        if (!s.inUnit) {
            add(s.number);
            continue;
        }
        UnitOfWork work(db, {"BOLH"}, {&header});
        add(s.number);
        if (s.commit) work.commit();
    }
    try {
        add(3);
        ADD_FAILURE() << "a repeated key was stored";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::KeyViolation);
        header.cancel();
    }
    add(8);
    tables::Database other(folder());
    Dataset check(other, "BOLH");
    check.setIndexName("HBOLNO");
    check.open();
    QStringList stored;
    for (bool more = check.first(); more && !check.eof(); more = check.next())
        stored << check.asString("HBOLNO") + ":" + check.asString("HConsignedto");
    EXPECT_EQ(stored, QStringList({"1:BEFORE", "2:BILL 2", "3:BILL 3", "4:BILL 4", "6:BILL 6", "7:BILL 7", "8:BILL 8"}));
}

}  // namespace
