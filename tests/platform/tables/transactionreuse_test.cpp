// A transaction takes again the connection of an earlier one over the same files, but only while
// each file is still the one that connection was opened on.
#include "testfolder.h"

#include "platform/tables/dataset.h"
#include "platform/tables/transaction.h"

#include <QDir>
#include <QFile>

using namespace testing_tables;
using tables::Dataset;

namespace {

class TransactionReuse : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        create(headerLayout());
        create(counterLayout());
        db.connect(folder());
        Dataset ctrl(db, "CTRL");
        ctrl.open();
        ctrl.append();
        ctrl.setValue("Cshpno", "1");
        ctrl.setValue("CNxtBolNo", 100);
        ctrl.post();
    }

    // One bill numbered by the counter, in one transaction; rolled back when asked.
    qint64 addBill(bool commit = true) {
        tables::Transaction tx(db, {"CTRL", "BOLH"});
        const qint64 n = db.incrementCounter("CTRL", "CNxtBolNo", "Cshpno", "1");
        Dataset bills(db, "BOLH");
        bills.open();
        bills.append();
        bills.setValue("HBOLNO", n);
        bills.setValue("HShipperNo", "1");
        bills.post();
        if (commit)
            tx.commit();
        else
            tx.rollback();
        return n;
    }

    // The bill numbers a fresh connection to the folder finds.
    QList<qint64> billsOnDisk() const {
        tables::Database fresh(folder());
        Dataset bills(fresh, "BOLH");
        bills.setIndexName("HBOLNO");
        bills.open();
        QList<qint64> numbers;
        for (bool ok = bills.first(); ok; ok = bills.next()) numbers << bills.asInt("HBOLNO");
        return numbers;
    }

    tables::Database db;
};

TEST_F(TransactionReuse, OneTransactionAfterAnotherSeesWhatTheLastCommittedAndNothingRolledBack) {
    EXPECT_EQ(addBill(), 101);
    EXPECT_EQ(addBill(false), 102);
    EXPECT_EQ(addBill(), 102);
    EXPECT_EQ(billsOnDisk(), (QList<qint64>{101, 102}));
}

TEST_F(TransactionReuse, AFileReplacedBetweenTwoTransactionsIsWrittenInItsNewForm) {
    EXPECT_EQ(addBill(), 101);
    // Another program puts an empty header table in the place of the file.
    QTemporaryDir other;
    tables::createTable(other.path(), headerLayout());
    const QString file = QDir(folder()).filePath("bolh.adt");
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::copy(QDir(other.path()).filePath("bolh.adt"), file));
    EXPECT_EQ(addBill(), 102);
    EXPECT_EQ(billsOnDisk(), (QList<qint64>{102}));
}

}  // namespace
