// Several programs on one data folder: share modes, counters and crashes, with real processes.
#include "testfolder.h"

#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/tablelock.h"
#include "platform/tables/transaction.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>

using namespace testing_tables;
using tables::Dataset;
using tables::ShareMode;
using tables::Table;
using tables::TableError;

namespace {

class Sharing : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        create(headerLayout());
        create(linesLayout());
        create(counterLayout());
        db.connect(folder());
    }

    // Starts the probe and waits for its first line.
    std::unique_ptr<QProcess> start(const QStringList& args, QString* firstLine) {
        auto p = std::make_unique<QProcess>();
        p->start(QStringLiteral(TABLES_PROBE), args);
        EXPECT_TRUE(p->waitForStarted(10000));
        p->waitForReadyRead(30000);
        *firstLine = QString::fromUtf8(p->readLine()).trimmed();
        return p;
    }

    static TableError::Kind openError(tables::Database& db, const QString& table, ShareMode mode) {
        Table t(db, table);
        try {
            t.open(mode);
        } catch (const TableError& e) {
            return e.kind();
        }
        return TableError::Kind::Io;  // stands for "opened"
    }

    void writersInLine(tables::Database& db, bool quiet);

    tables::Database db;
};

TEST_F(Sharing, ExclusiveAndSharedOpensExcludeEachOtherAcrossPrograms) {
    struct Case {
        const char* other;
        ShareMode mine;
        bool refused;
    } cases[] = {{"shared", ShareMode::Exclusive, true},
                 {"exclusive", ShareMode::Shared, true},
                 {"exclusive", ShareMode::Exclusive, true},
                 {"shared", ShareMode::Shared, false}};
    for (const Case& c : cases) {
        QString line;
        auto holder = start({"hold", folder(), "BOLH", c.other}, &line);
        ASSERT_EQ(line, "ready");
        const TableError::Kind k = openError(db, "BOLH", c.mine);
        EXPECT_EQ(k == TableError::Kind::Locked, c.refused) << c.other;
        EXPECT_EQ(openError(db, "BOLD", ShareMode::Exclusive), TableError::Kind::Io) << "other tables stay free";
        holder->kill();  // the lock goes with the process
        holder->waitForFinished();
        EXPECT_EQ(openError(db, "BOLH", ShareMode::Exclusive), TableError::Kind::Io);
    }
}

TEST_F(Sharing, AnotherProgramCannotOpenWhatWeHoldExclusively) {
    Table t(db, "BOLH");
    t.open(ShareMode::Exclusive);
    QString line;
    auto other = start({"hold", folder(), "BOLH", "shared"}, &line);
    EXPECT_TRUE(line.startsWith(QString("error %1").arg(int(TableError::Kind::Locked)))) << line.toStdString();
    other->waitForFinished();
    EXPECT_EQ(openError(db, "BOLH", ShareMode::Shared), TableError::Kind::Locked) << "nor another open of this program";
}

TEST_F(Sharing, WhatWeHoldExclusivelyOurTransactionsAndQueriesWorkOnWhileEveryOtherOpenIsRefused) {
    Table header(db, "BOLH"), lines(db, "BOLD");
    header.open(ShareMode::Exclusive);
    lines.open(ShareMode::Exclusive);
    {
        tables::Transaction tx(db, {"BOLH", "BOLD"});
        tables::Query insert(db, "INSERT INTO bolh(HBOLNO, HShipperNo, HDate) VALUES(:no, '1', :day)");
        insert.setParam("no", 7001);
        insert.setParam("day", QDate(2026, 3, 4));
        EXPECT_EQ(insert.execSql(), 1);
        tables::Query line(db, "INSERT INTO bold(DBolNo, DShipperNo) VALUES(7001, '1')");
        EXPECT_EQ(line.execSql(), 1);
        tx.commit();
    }
    tables::Query count(db, "SELECT count(*) FROM bolh JOIN bold ON DBolNo = HBOLNO WHERE HDate = :day");
    count.setParam("day", QDate(2026, 3, 4));
    count.open();
    EXPECT_EQ(count.value(0).toLongLong(), 1);
    count.close();

    EXPECT_EQ(openError(db, "BOLH", ShareMode::Shared), TableError::Kind::Locked) << "another open of this program";
    QString line;
    auto other = start({"hold", folder(), "BOLD", "shared"}, &line);
    EXPECT_TRUE(line.startsWith(QString("error %1").arg(int(TableError::Kind::Locked)))) << line.toStdString();
    other->waitForFinished();

    // Once the hold is given back, a transaction takes its own locks again.
    lines.close();
    other = start({"hold", folder(), "BOLD", "exclusive"}, &line);
    ASSERT_EQ(line, "ready");
    try {
        tables::Transaction tx(db, {"BOLH", "BOLD"});
        ADD_FAILURE() << "a transaction over a table another program holds";
    } catch (const TableError& e) {
        EXPECT_EQ(e.kind(), TableError::Kind::Locked);
    }
    other->kill();
    other->waitForFinished();
}

TEST_F(Sharing, FourProgramsTakingNumbersNeverGetTheSameOne) {
    {
        Dataset ctrl(db, "CTRL");
        ctrl.open();
        ctrl.append();
        ctrl.setValue("Cshpno", "1");
        ctrl.setValue("CNxtBolNo", 1000);
        ctrl.post();
    }
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < 4; ++i) {
        procs.push_back(std::make_unique<QProcess>());
        procs.back()->start(QStringLiteral(TABLES_PROBE), {"numbers", folder(), "250"});
    }
    QSet<qint64> numbers;
    int total = 0;
    for (auto& p : procs) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        for (const QByteArray& l : p->readAllStandardOutput().split('\n')) {
            if (l.isEmpty()) continue;
            numbers.insert(l.toLongLong());
            ++total;
        }
    }
    EXPECT_EQ(total, 1000);
    EXPECT_EQ(numbers.size(), 1000);
    EXPECT_EQ(*std::min_element(numbers.begin(), numbers.end()), 1001);
    EXPECT_EQ(*std::max_element(numbers.begin(), numbers.end()), 2000);
    Dataset ctrl(db, "CTRL");
    ctrl.open();
    EXPECT_EQ(ctrl.asInt("CNxtBolNo"), 2000);
}

TEST_F(Sharing, AProgramKilledInsideATransactionLeavesBothTablesAsTheyWereAndGivesUpItsTurn) {
    {
        Dataset header(db, "BOLH");
        header.open();
        header.append();
        header.setValue("HBOLNO", 1);
        header.setValue("HShipperNo", "1");
        header.post();
    }
    QString line;
    auto p = start({"crash", folder()}, &line);
    ASSERT_EQ(line, "ready");
    // Writers of a folder take turns: while the other program's transaction runs, one here (even
    // over a table it does not touch) waits, and gives up with Busy after its wait time.
    {
        tables::Database other(folder());
        other.setBusyTimeout(300);
        try {
            tables::Transaction tx(other, {"CTRL"});
            ADD_FAILURE() << "a transaction began while another program's ran";
        } catch (const TableError& e) {
            EXPECT_EQ(e.kind(), TableError::Kind::Busy) << e.what();
        }
    }
    ::kill(pid_t(p->processId()), SIGKILL);
    p->waitForFinished();
    {
        // The turn went with the killed program.
        tables::Database other(folder());
        other.setBusyTimeout(300);
        tables::Transaction tx(other, {"CTRL"});
        tx.commit();
    }

    Dataset header(db, "BOLH");
    Dataset lines(db, "BOLD");
    header.setIndexName("HBOLNO");
    header.open();
    lines.open();
    EXPECT_EQ(header.recordCount(), 1);
    EXPECT_EQ(lines.recordCount(), 0);
    EXPECT_EQ(header.asInt("HBOLNO"), 1);
    // Both tables take writes again.
    header.append();
    header.setValue("HBOLNO", 2);
    header.post();
    EXPECT_EQ(header.recordCount(), 2);
}

// Requests asleep in the kernel for a lock of a file, as the kernel lists them.
int blockedOn(const QString& file) {
    struct stat st;
    if (::stat(QFile::encodeName(file).constData(), &st) != 0) return 0;
    const QByteArray id = QByteArray(" ") + QString::asprintf("%02x:%02x:%llu ", major(st.st_dev), minor(st.st_dev),
                                                              static_cast<unsigned long long>(st.st_ino))
                                                .toLatin1();
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return 0;
    int n = 0;
    for (const QByteArray& line : locks.readAll().split('\n'))
        if (line.contains("->") && line.contains(id)) ++n;
    return n;
}

// Writers wait for their turn in line, asleep in the kernel (not trying again and again). A writer
// killed while it waits and one killed while it has the turn both give their places up: the others
// go on, and every bill they save is stored under a number of its own, none lost.
TEST_F(Sharing, WritersWaitInLineAndOnesKilledWaitingOrWritingHoldNobodyUpNorLoseASave) {
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "writers that keep the real-time signals from themselves" : "writers");
        const QString data = QDir(folder()).filePath(quiet ? "quiet" : "plain");
        ASSERT_TRUE(QDir().mkpath(data));
        for (const auto& layout : {headerLayout(), counterLayout()}) tables::createTable(data, layout);
        tables::Database db(data);
        writersInLine(db, quiet);
    }
}

void Sharing::writersInLine(tables::Database& db, bool quiet) {
    const QString folder = db.folder();
    {
        Dataset ctrl(db, "CTRL");
        ctrl.open();
        ctrl.append();
        ctrl.setValue("Cshpno", "1");
        ctrl.setValue("CNxtBolNo", 1000);
        ctrl.post();
    }
    QString line;
    auto holder = start({"turn", folder}, &line);
    ASSERT_EQ(line, "ready");
    constexpr int kWriters = 4, kBills = 25;
    std::vector<std::unique_ptr<QProcess>> writers;
    for (int i = 0; i < kWriters; ++i) {
        QStringList args{"bills", folder, QString::number(kBills)};
        if (quiet) args << "quiet";
        writers.push_back(start(args, &line));
        ASSERT_EQ(line, "begin");
    }
    // Each writer sleeps on the place of the one before it in line.
    const QString lockFile = QDir(folder).filePath(tables::TableLock::lockFileName());
    // Read until it holds still: on the way into the line a writer passes the door, where the count
    // can touch the whole line for a moment before one of them is through.
    QDeadlineTimer patience(60000);
    int blocked = -1;
    for (int steady = 0; (steady < 10 || blocked != kWriters) && !patience.hasExpired(); QThread::msleep(5)) {
        const int now = blockedOn(lockFile);
        steady = now == blocked ? steady + 1 : 0;
        blocked = now;
    }
    ASSERT_EQ(blocked, kWriters) << "writers waiting in the kernel behind the one writing";

    QProcess& killedWaiting = *writers[1];
    ::kill(pid_t(killedWaiting.processId()), SIGKILL);
    killedWaiting.waitForFinished();
    EXPECT_TRUE(killedWaiting.readAllStandardOutput().trimmed().isEmpty()) << "it saved nothing";
    ::kill(pid_t(holder->processId()), SIGKILL);  // dies with the turn
    holder->waitForFinished();

    QSet<qint64> numbers;
    int saved = 0;
    for (int i = 0; i < kWriters; ++i) {
        if (i == 1) continue;
        QProcess& w = *writers[size_t(i)];
        ASSERT_TRUE(w.waitForFinished(120000));
        EXPECT_EQ(w.exitCode(), 0) << w.readAllStandardOutput().toStdString();
        for (const QByteArray& l : w.readAllStandardOutput().split('\n')) {
            if (l.trimmed().isEmpty()) continue;
            numbers.insert(l.toLongLong());
            ++saved;
        }
    }
    constexpr int kSaved = (kWriters - 1) * kBills;
    EXPECT_EQ(saved, kSaved);
    EXPECT_EQ(numbers.size(), kSaved) << "every bill under a number of its own";
    Dataset ctrl(db, "CTRL");
    ctrl.open();
    EXPECT_EQ(ctrl.asInt("CNxtBolNo"), 1000 + kSaved);
    tables::Query stored(db, "SELECT count(*), count(DISTINCT HBOLNO), min(HBOLNO), max(HBOLNO) FROM bolh");
    stored.open();
    EXPECT_EQ(stored.value(0).toLongLong(), kSaved);
    EXPECT_EQ(stored.value(1).toLongLong(), kSaved);
    EXPECT_EQ(stored.value(2).toLongLong(), 1001);
    EXPECT_EQ(stored.value(3).toLongLong(), 1000 + kSaved);
}

// The turn to write belongs to the program: a second connection to the folder, even through another
// spelling of its path, writes while the first one's transaction runs.
TEST_F(Sharing, ConnectionsOfOneProgramShareItsTurnToWrite) {
    const QString link = folder() + "-link";
    ASSERT_TRUE(QFile::link(folder(), link));
    tables::Transaction running(db, {"BOLH"});
    for (const QString& path : {folder(), folder() + "/", link}) {
        SCOPED_TRACE(path.toStdString());
        tables::Database other(path);
        other.setBusyTimeout(300);
        tables::Transaction tx(other, {"CTRL"});
        tx.commit();
    }
    running.commit();
    QFile::remove(link);
}

}  // namespace

namespace {

// A dataset stepping through records read with only the fields the loop asks for (not the other
// columns of the active tag) goes on to the right record when another program, between two steps,
// deletes the record it stands on and its neighbours, or changes a key field of theirs that the
// loop does not read (the record stood on moving back against the direction of the loop, the
// others keeping their places): with the record in the middle of the records read ahead or the
// last of them, forward and back. The loop then visits every record left after it, once each.
TEST_F(Sharing, SteppingGoesOnToTheRightRecordWhenAnotherProgramDeletesOrChangesTheCurrentOneAndItsNeighbours) {
    constexpr int kBills = 400;
    struct Case {
        const char* command;  // of the probe
        int stopAt;           // the bill the dataset stands on when the other program writes
        bool forward;
        std::vector<int> bills;  // the bills it deletes or changes
    };
    // Read ahead from the first record: 1, then 2-9, 10-25, 26-57, 58-121, 122-249; from the
    // last: 400-393, 392-377, 376-345, 344-281. Stops at the end of such a batch and inside one.
    const Case cases[] = {
        {"deletebills", 25, true, {24, 25, 26, 27}},
        {"deletebills", 57, true, {57, 58}},
        {"deletebills", 100, true, {99, 100, 101, 102}},
        {"deletebills", 121, true, {121, 122, 123}},
        {"rekeybills", 121, true, {121, 122}},
        {"rekeybills", 40, true, {39, 40, 41}},
        {"deletebills", 377, false, {378, 377, 376, 375}},
        {"deletebills", 300, false, {301, 300, 299, 298}},
        {"rekeybills", 345, false, {346, 344, 343}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " at " + std::to_string(c.stopAt) + (c.forward ? " forward" : " back"));
        {
            tables::Query purge(db, QStringLiteral("DELETE FROM bolh"));
            purge.execSql();
            Dataset writer(db, "BOLH");
            writer.open();
            tables::Transaction tx(db, {"BOLH"});
            for (int no = 1; no <= kBills; ++no) {
                writer.append();
                writer.setValue("HBOLNO", no);
                writer.setValue("HShipperNo", "1");
                writer.setValue("HDate", QDate(2026, 1, 1).addDays(no % 30));
                writer.setValue("HConsignedto", QStringLiteral("CONSIGNEE %1").arg(no));
                writer.post();
            }
            tx.commit();
        }
        Dataset ds(db, "BOLH");
        ds.setIndexName("HBOLNO");
        ds.open();
        const tables::FieldHandle no = ds.field("HBOLNO");
        bool ok = c.forward ? ds.first() : ds.last();
        while (ok && ds.asInt(no) != c.stopAt) ok = c.forward ? ds.next() : ds.prior();
        ASSERT_TRUE(ok);

        QStringList args{QString::fromLatin1(c.command), folder()};
        for (int b : c.bills) args << QString::number(b);
        QString line;
        auto probe = start(args, &line);
        ASSERT_EQ(line, "done");
        probe->waitForFinished(10000);
        // Records read ahead stand for a moment; after it the next step reads the file again.
        QThread::msleep(400);

        std::vector<int> expected, visited;
        const bool deleted = std::string(c.command) == "deletebills";
        for (int b = c.forward ? c.stopAt + 1 : c.stopAt - 1; b >= 1 && b <= kBills; b += c.forward ? 1 : -1)
            if (!deleted || std::find(c.bills.begin(), c.bills.end(), b) == c.bills.end()) expected.push_back(b);
        for (ok = c.forward ? ds.next() : ds.prior(); ok; ok = c.forward ? ds.next() : ds.prior())
            visited.push_back(int(ds.asInt(no)));
        EXPECT_EQ(visited, expected);
    }
}

}  // namespace
