// A filter comparing fields with "= ?" beside a tag that does not lead with them: the layer keeps
// an index of that shape beside the tags, so first, last and stepping within the filter run on an
// index instead of scanning the tag to the filter's records.
#include "testfolder.h"

#include "platform/tables/connection.h"
#include "platform/tables/dataset.h"
#include "platform/tables/transaction.h"

#include <QDate>
#include <QDir>
#include <algorithm>
#include <functional>
#include <tuple>
#include <sqlite3.h>

using namespace testing_tables;
using tables::Dataset;

namespace {

struct Bill {
    int no;
    QString shipper;
    QDate date;
    QString carrier;
    qint64 rowid;
};

class FilterIndexes : public TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        create(headerLayout());
        db.connect(folder());
        Dataset ds(db, "BOLH");
        ds.open();
        // Bill numbers out of order, three shippers of very different sizes, dates that repeat.
        for (int i = 0; i < 90; ++i) {
            const int no = 1000 + (i * 37) % 90;
            const QString shipper = i % 30 == 7 ? "2" : "1";
            const QDate date = QDate(2026, 1, 1).addDays(i % 5);
            const QString carrier = i % 4 == 0 ? "FAST" : "SLOW";
            ds.append();
            ds.setValue("HBOLNO", no);
            ds.setValue("HShipperNo", shipper);
            ds.setValue("HDate", date);
            ds.setValue("HConsignedto", QString("CONS %1").arg(i % 3));
            ds.setValue("HCarrierNo", carrier);
            ds.post();
            bills.push_back({no, shipper, date, carrier, ds.bookmark()});
        }
    }

    // The indexes of the header file that are not tags.
    QStringList helperIndexes() const {
        QStringList names;
        sqlite3* h = nullptr;
        sqlite3_open_v2(QDir(folder()).filePath("bolh.adt").toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT name FROM sqlite_master WHERE type='index' AND name LIKE 'by$%' ORDER BY name",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(h);
        return names;
    }

    // The query plan SQLite chooses for a statement on the header file.
    QString plan(const QString& sql) const {
        QString text;
        sqlite3* h = nullptr;
        sqlite3_open_v2(QDir(folder()).filePath("bolh.adt").toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            text += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3))) + '\n';
        sqlite3_finalize(st);
        sqlite3_close(h);
        return text;
    }

    static QList<int> walk(Dataset& ds, bool backwards) {
        QList<int> seen;
        if (backwards ? !ds.last() : !ds.first()) return seen;
        do seen << ds.value("HBOLNO").toInt();
        while (backwards ? ds.prior() : ds.next());
        return seen;
    }

    std::vector<Bill> bills;
    tables::Database db;
};

TEST_F(FilterIndexes, NavigationWithinAFilterRunsOnAnIndexOfItsShape) {
    using Key = std::function<bool(const Bill&, const Bill&)>;
    const Key byBill = [](const Bill& a, const Bill& b) {
        return std::tie(a.no, a.shipper, a.date, a.rowid) < std::tie(b.no, b.shipper, b.date, b.rowid);
    };
    const Key byDate = [](const Bill& a, const Bill& b) {
        return std::tie(a.date, a.rowid) < std::tie(b.date, b.rowid);
    };
    const Key byRecord = [](const Bill& a, const Bill& b) { return a.rowid < b.rowid; };
    struct Case {
        const char* tag;
        const char* filter;
        QVariantList params;
        std::function<bool(const Bill&)> keep;
        Key order;
        const char* helper;  // the index the file holds afterwards; empty: none is needed
    } cases[] = {
        {"HBOLNO",
         "HShipperNo = ?",
         {"1"},
         [](const Bill& b) { return b.shipper == "1"; },
         byBill,
         "by$HShipperNo;HBOLNO;HDate;HConsignedto"},
        {"HBOLNO",
         "HShipperNo = ?",
         {"2"},
         [](const Bill& b) { return b.shipper == "2"; },
         byBill,
         "by$HShipperNo;HBOLNO;HDate;HConsignedto"},
        {"HBOLNO",
         "HShipperNo = ?",
         {"9"},
         [](const Bill&) { return false; },
         byBill,
         "by$HShipperNo;HBOLNO;HDate;HConsignedto"},
        {"HDATE",
         "\"HShipperNo\" = ? and HCarrierNo=?",
         {"1", "FAST"},
         [](const Bill& b) { return b.shipper == "1" && b.carrier == "FAST"; },
         byDate,
         "by$HShipperNo;HCarrierNo;HDate"},
        {"", "HCarrierNo = ?", {"SLOW"}, [](const Bill& b) { return b.carrier == "SLOW"; }, byRecord, "by$HCarrierNo"},
        // A condition beside the equality narrows further; the index serves the equality.
        {"HDATE",
         "HCarrierNo = ? AND HBOLNO > ?",
         {"FAST", 1050},
         [](const Bill& b) { return b.carrier == "FAST" && b.no > 1050; },
         byDate,
         "by$HCarrierNo;HDate"},
        // The tag already leads with the compared field: its own index serves.
        {"HBOLNO", "HBOLNO = ?", {1010}, [](const Bill& b) { return b.no == 1010; }, byBill, ""},
        // An OR cannot be split at its ANDs: no index is made for it.
        {"HBOLNO",
         "HShipperNo = ? OR HCarrierNo = ? AND HBOLNO < ?",
         {"2", "FAST", 1040},
         [](const Bill& b) { return b.shipper == "2" || (b.carrier == "FAST" && b.no < 1040); },
         byBill,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        const QStringList before = helperIndexes();
        std::vector<Bill> expected;
        std::copy_if(bills.begin(), bills.end(), std::back_inserter(expected), c.keep);
        std::sort(expected.begin(), expected.end(), c.order);
        QList<int> forward, backward;
        for (const Bill& b : expected) forward << b.no;
        for (auto it = expected.rbegin(); it != expected.rend(); ++it) backward << it->no;

        Dataset ds(db, "BOLH");
        ds.setIndexName(c.tag);
        ds.setFilter(c.filter, c.params);
        ds.open();
        EXPECT_EQ(walk(ds, false), forward);
        EXPECT_EQ(walk(ds, true), backward);
        EXPECT_EQ(ds.recordCount(), qint64(expected.size()));
        QStringList after = before;
        if (*c.helper && !after.contains(c.helper)) after << c.helper;
        after.sort();
        EXPECT_EQ(helperIndexes(), after);
    }
    // The shape the main window asks for, the last bill of a shipper in bill order, is a search
    // on the index, not a scan.
    const QString last = plan(
        "SELECT rowid, * FROM bolh WHERE HShipperNo = ? ORDER BY HBOLNO DESC, HShipperNo DESC, HDate DESC, "
        "HConsignedto DESC, rowid DESC LIMIT 8");
    EXPECT_TRUE(last.contains("SEARCH bolh USING INDEX by$HShipperNo;HBOLNO;HDate;HConsignedto (HShipperNo=?)"))
        << last.toStdString();
    const QString prior = plan(
        "SELECT rowid, * FROM bolh WHERE HShipperNo = ? AND (HBOLNO, HShipperNo, HDate, HConsignedto) < (?,?,?,?) "
        "ORDER BY HBOLNO DESC, HShipperNo DESC, HDate DESC, HConsignedto DESC, rowid DESC LIMIT 8");
    EXPECT_TRUE(prior.contains("(HShipperNo=? AND HBOLNO<?)")) << prior.toStdString();
}

TEST_F(FilterIndexes, AnIndexOfTheLayerOutlivesAReindexAndIsNotATag) {
    {
        Dataset ds(db, "BOLH");
        ds.setIndexName("HBOLNO");
        ds.setFilter("HShipperNo = ?", {"2"});
        ds.open();
    }
    ASSERT_EQ(helperIndexes(), QStringList{"by$HShipperNo;HBOLNO;HDate;HConsignedto"});
    {
        tables::Table t(db, "BOLH");
        t.open(tables::ShareMode::Exclusive);
        t.reindex();
        EXPECT_EQ(t.layout().tags.size(), headerLayout().tags.size());
    }
    EXPECT_EQ(helperIndexes(), QStringList{"by$HShipperNo;HBOLNO;HDate;HConsignedto"});
    EXPECT_EQ(db.layout("BOLH").tags.size(), headerLayout().tags.size());
    // A post goes through every index; the filtered cursor sees it in its place.
    Dataset ds(db, "BOLH");
    ds.setIndexName("HBOLNO");
    ds.setFilter("HShipperNo = ?", {"2"});
    ds.open();
    ds.append();
    ds.setValue("HBOLNO", 999);
    ds.setValue("HShipperNo", "2");
    ds.post();
    ASSERT_TRUE(ds.first());
    EXPECT_EQ(ds.asInt("HBOLNO"), 999);
    ASSERT_TRUE(ds.last());
    EXPECT_EQ(ds.asString("HShipperNo"), "2");
}

TEST_F(FilterIndexes, NoIndexIsMadeInsideATransactionAndTheCursorStillWorks) {
    tables::Transaction tx(db, {"BOLH"});
    Dataset ds(db, "BOLH");
    ds.setIndexName("HBOLNO");
    ds.setFilter("HShipperNo = ?", {"2"});
    ds.open();
    ASSERT_TRUE(ds.last());
    EXPECT_EQ(ds.asString("HShipperNo"), "2");
    tx.rollback();
    EXPECT_TRUE(helperIndexes().isEmpty());
    // The next change of shape outside the transaction makes it.
    ds.setFilter("HShipperNo = ?", {"1"});
    EXPECT_EQ(helperIndexes(), QStringList{"by$HShipperNo;HBOLNO;HDate;HConsignedto"});
}

}  // namespace
