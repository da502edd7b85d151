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
