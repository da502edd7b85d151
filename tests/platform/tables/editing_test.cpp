// Two programs editing one folder: record locks, posts that write only what changed and never
// over another program's change, counters past an edit lock, lines without their bill.
#include "testfolder.h"

#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"

#include <QDate>
#include <QProcess>
#include <csignal>
#include <functional>
#include <memory>

using namespace testing_tables;
using tables::Dataset;
using tables::TableError;

namespace {

// Fixture shared by every editing test. Each test starts with BOLH holding bills 1001 and 1002 for
// shipper "1", both consigned to "ORIG", and CTRL holding one row for shipper "1" with CNxtBolNo
// at 1000. `db` is this program's connection to the folder.
class Editing : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        create(headerLayout());
        create(linesLayout());
        create(counterLayout());
        db.connect(folder());
        Dataset h(db, "BOLH");
        h.open();
        // Bills are appended in this order, and the tests rely on 1001 being the current record
        // right after open.
        for (int n : {1001, 1002}) {
            h.append();
            h.setValue("HBOLNO", n);
            h.setValue("HShipperNo", "1");
            h.setValue("HConsignedto", "ORIG");
            h.post();
        }
        Dataset c(db, "CTRL");
        c.open();
        c.append();
        c.setValue("Cshpno", "1");
        c.setValue("CoName", "OLD NAME");
        // The counter holds the last number handed out, so the first increment gives 1001, as the
        // numbers test expects.
        c.setValue("CNxtBolNo", 1000);
        c.post();
    }

    // Starts the probe; with a first line expected, waits for it.
    std::unique_ptr<QProcess> start(const QStringList& args, QString* firstLine = nullptr) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(TABLES_PROBE), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        // With `firstLine` given, this waits up to 30 s for output and keeps the first line,
        // trimmed. The caller compares it, for example to "ready", before going on, so the probe
        // has reached its waiting point first.
        if (firstLine) {
            p->waitForReadyRead(30000);
            *firstLine = QString::fromUtf8(p->readLine()).trimmed();
        }
        return p;
    }

    // Runs the probe to its end and returns its first line.
    QString run(const QStringList& args) {
        auto p = start(args);
        EXPECT_TRUE(p->waitForFinished(30000));
        // Only the text before the first newline is kept, trimmed, so an output of "edited\n"
        // compares as "edited".
        return QString::fromUtf8(p->readAllStandardOutput()).section(QLatin1Char('\n'), 0, 0).trimmed();
    }

    // Produces "error N", where N is the kind's integer value. The probe's error line has its
    // message after these two words, so callers compare only the first two space-separated words.
    static QString errorLine(TableError::Kind kind) { return QStringLiteral("error %1").arg(int(kind)); }

    // The first header as the file holds it, read afresh.
    QString storedConsignee() {
        // A separate Database on the same folder reads the file afresh, unaffected by the datasets
        // open on `db`. The value returned is the record open lands on, which is bill 1001.
        tables::Database other(folder());
        Dataset h(other, "BOLH");
        h.open();
        return h.asString("HConsignedto");
    }

    // Runs `f` and returns the kind of any TableError it throws; other exceptions pass through.
    // When `f` throws nothing, the result is Io, so a test expecting another kind fails.
    static TableError::Kind failureOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const TableError& e) {
            return e.kind();
        }
        return TableError::Kind::Io;  // stands for "no failure"
    }

    tables::Database db;
};

TEST_F(Editing, AnotherProgramsEditOfTheRecordFailsAtOnceUntilTheHolderDies) {
    QString line;
    // The "edit" probe reports "ready" while it holds bill 1001 in edit.
    auto holder = start({"edit", folder(), "BOLH"}, &line);
    ASSERT_EQ(line, "ready");

    Dataset h(db, "BOLH");
    h.open();
    ASSERT_EQ(h.asInt("HBOLNO"), 1001);
    try {
        // The edit fails at once with RecordLocked rather than waiting. The message names the
        // table and the record's bookmark.
        h.edit();
        FAIL() << "the record held by another program went into edit";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::RecordLocked);
        EXPECT_TRUE(e.message().contains("BOLH")) << e.what();
        EXPECT_TRUE(e.message().contains(QString::number(h.bookmark()))) << e.what();
    }
    // A refused edit leaves the dataset browsing, and a delete of the held record is refused in
    // the same way.
    EXPECT_EQ(h.state(), Dataset::State::Browse);
    EXPECT_EQ(failureOf([&] { h.deleteRecord(); }), TableError::Kind::RecordLocked) << "nor deleted under it";

    // Other records stay free, and within this program two datasets share a record.
    ASSERT_TRUE(h.next());
    // Bill 1002 is not held by the probe. The next steps show that datasets of this program, even
    // through a second Database whose path is spelled differently, all enter edit on one record
    // without locking each other out.
    h.edit();
    Dataset second(db, "BOLH");
    second.open();
    ASSERT_TRUE(second.gotoBookmark(h.bookmark()));
    second.edit();
    tables::Database sameFolder(folder() + "/.");  // another connection of this program, spelled otherwise
    Dataset third(sameFolder, "BOLH");
    third.open();
    ASSERT_TRUE(third.gotoBookmark(h.bookmark()));
    third.edit();
    third.cancel();
    second.cancel();
    h.cancel();

    ::kill(pid_t(holder->processId()), SIGKILL);
    holder->waitForFinished();
    ASSERT_TRUE(h.first());
    h.edit();  // the lock went with the process
    EXPECT_EQ(h.state(), Dataset::State::Edit);
    h.cancel();
}

TEST_F(Editing, TheLockGoesWithPostCancelAndClose) {
    const struct Case {
        const char* name;
        std::function<void(Dataset&)> end;
    } cases[] = {{"post",
                  [](Dataset& d) {
                      d.setValue("HCarrierNo", "C1");
                      d.post();
                  }},
                 {"cancel", [](Dataset& d) { d.cancel(); }},
                 {"close", [](Dataset& d) { d.close(); }}};
    for (const Case& c : cases) {
        Dataset h(db, "BOLH");
        h.open();
        // While this dataset is in edit, the probe's `tryedit` gets RecordLocked. After each way
        // of ending the edit, the probe edits the same record successfully.
        h.edit();
        EXPECT_EQ(run({"tryedit", folder(), "BOLH"}).section(' ', 0, 1), errorLine(TableError::Kind::RecordLocked))
            << c.name;
        c.end(h);
        EXPECT_EQ(run({"tryedit", folder(), "BOLH"}), "edited") << c.name;
    }
}

TEST_F(Editing, APostOverAnotherProgramsChangeIsRefusedAndChangesOfOtherFieldsAreKept) {
    Dataset h(db, "BOLH");
    h.open();
    // This dataset keeps "ORIG" as the value it read. The probe then writes "FROM B" to the file.
    ASSERT_EQ(h.asString("HConsignedto"), "ORIG");  // read here before the other program writes
    ASSERT_EQ(run({"change", folder(), "BOLH", "HConsignedto", "FROM B"}), "done");

    h.edit();
    h.setValue("HConsignedto", "A SECOND");
    try {
        // The post is refused because HConsignedto, the field this dataset changed, no longer
        // matches what it read. The error names that field.
        h.post();
        FAIL() << "a post overwrote another program's change";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::RecordChanged);
        EXPECT_TRUE(e.message().contains("HConsignedto")) << e.what();
    }
    // After the refusal the dataset stays in Edit and keeps the typed value, so the user can retry
    // or cancel. Cancel rereads the record and shows "FROM B".
    EXPECT_EQ(h.state(), Dataset::State::Edit);
    EXPECT_EQ(h.asString("HConsignedto"), "A SECOND") << "the typed value stays";
    EXPECT_EQ(storedConsignee(), "FROM B");
    h.cancel();
    EXPECT_EQ(h.asString("HConsignedto"), "FROM B");

    // A field the other program did not touch is written, and only that field.
    ASSERT_EQ(run({"change", folder(), "BOLH", "HConsignedto", "FROM B AGAIN"}), "done");
    h.edit();
    h.setValue("HCarrierNo", "CARR");
    h.post();
    tables::Database other(folder());
    Dataset check(other, "BOLH");
    check.open();
    EXPECT_EQ(check.asString("HCarrierNo"), "CARR");
    EXPECT_EQ(check.asString("HConsignedto"), "FROM B AGAIN");
}

TEST_F(Editing, APostOfARecordAnotherProgramDeletedIsRefused) {
    Dataset h(db, "BOLH");
    h.open();
    h.edit();
    h.setValue("HConsignedto", "TYPED");
    // "purge" removes every record while this one is in edit. The post fails with RecordDeleted
    // and does not write the record back, so the count stays 0 after cancel.
    ASSERT_EQ(run({"purge", folder()}), "done");
    EXPECT_EQ(failureOf([&] { h.post(); }), TableError::Kind::RecordDeleted);
    EXPECT_EQ(h.state(), Dataset::State::Edit);
    EXPECT_EQ(h.asString("HConsignedto"), "TYPED");
    h.cancel();
    EXPECT_EQ(h.recordCount(), 0) << "nothing was written back";
}

TEST_F(Editing, ACounterTakenWhileTheRecordIsInEditIsNotMovedBackByItsPost) {
    Dataset ctrl(db, "CTRL");
    ctrl.open();
    // The CTRL row is held in edit while the probe takes numbers from its counter.
    ctrl.edit();
    ctrl.setValue("CoName", "NEW NAME");
    {
        auto p = start({"numbers", folder(), "3"});
        ASSERT_TRUE(p->waitForFinished(30000));
        // From 1000, three increments give 1001, 1002 and 1003 despite the edit lock.
        EXPECT_EQ(p->readAllStandardOutput(), "1001\n1002\n1003\n") << "the edit lock does not hold counters up";
    }
    // The post writes only CoName, so CNxtBolNo keeps the probe's 1003 instead of returning to the
    // 1000 read at edit. The next increment therefore gives 1004.
    ctrl.post();
    tables::Database other(folder());
    Dataset check(other, "CTRL");
    check.open();
    EXPECT_EQ(check.asInt("CNxtBolNo"), 1003);
    EXPECT_EQ(check.asString("CoName"), "NEW NAME");
    EXPECT_EQ(db.incrementCounter("CTRL", "CNxtBolNo", "Cshpno", "1"), 1004);
}

TEST_F(Editing, ACounterThatCannotBeWrittenRaisesAnErrorAndIsNotHandedOut) {
    // A short busy timeout makes the increment below fail quickly while the reading probe holds
    // CTRL.
    db.setBusyTimeout(200);
    QString line;
    auto reader = start({"read", folder(), "CTRL"}, &line);
    ASSERT_EQ(line, "ready");
    EXPECT_EQ(failureOf([&] { db.incrementCounter("CTRL", "CNxtBolNo", "Cshpno", "1"); }), TableError::Kind::Busy);
    // The reader ends once its input is closed. Afterwards the next number is 1001, which shows
    // the failed increment consumed nothing.
    reader->closeWriteChannel();
    ASSERT_TRUE(reader->waitForFinished(30000));
    EXPECT_EQ(db.incrementCounter("CTRL", "CNxtBolNo", "Cshpno", "1"), 1001) << "the failed number was not kept";
}

TEST_F(Editing, ALineIsNotStoredUnderABillAnotherProgramDeleted) {
    Dataset h(db, "BOLH");
    h.setIndexName("HBOLNO");
    h.open();
    Dataset lines(db, "BOLD");
    lines.setIndexName("DBOLNO");
    lines.open();
    // Lines follow h on HBOLNO and HShipperNo, so a line appended here belongs to bill 1001.
    lines.setMasterSource(&h, {"HBOLNO", "HShipperNo"});
    ASSERT_EQ(h.asInt("HBOLNO"), 1001);
    ASSERT_EQ(run({"delete", folder(), "BOLH"}), "done");  // the other program deletes bill 1001

    lines.append();
    lines.setValue("DDesc", "line typed on 1001");
    try {
        // Bill 1001 was deleted in the file while h still shows it. The post fails with
        // MasterMissing, naming BOLH, and the line stays in Insert.
        lines.post();
        FAIL() << "a line was stored without its bill";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::MasterMissing);
        EXPECT_TRUE(e.message().contains("BOLH")) << e.what();
    }
    EXPECT_EQ(lines.state(), Dataset::State::Insert);
    lines.cancel();
    Dataset all(db, "BOLD");
    all.open();
    EXPECT_EQ(all.recordCount(), 0);
}

}  // namespace
