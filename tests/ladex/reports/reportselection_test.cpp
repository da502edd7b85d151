// The bills each report code selects over a folder of two shippers whose bills cross a year end,
// the headings a run prints, and how the data module is left afterwards.
#include "ladex/reports/reportselection.h"
#include "tests/ladex/reports/reportfixture.h"
#include "tests/support/qtprinters.h"

#include <algorithm>

namespace {

using ladex::reports::ReportRequest;
using ladex::reports::ReportSelection;
using reportfixture::Bill;
using reportfixture::bills;
using reportfixture::Line;
using reportfixture::lines;
namespace code = ladex::reports::code;

// Each test builds a request for shipper "1", applies a ReportSelection, and walks the dataset the
// code fills, comparing it with what the fixture's rows predict.
class Selections : public reportfixture::Folder {
protected:
    // shipperNo is always "1"; box decides whether the selection is narrowed to that shipper.
    ReportRequest request(const QString& c, QDate from, QDate to, bool box = true) {
        ReportRequest r;
        r.code = c;
        r.from = from;
        r.to = to;
        r.selectedShipperOnly = box;
        r.shipperNo = "1";
        return r;
    }

    // "shipper/bill" of every record of a header dataset, in its order.
    static QStringList walk(tables::Dataset& ds) {
        // Leaves the dataset's cursor past its last record.
        QStringList out;
        for (bool more = ds.first(); more && !ds.eof(); more = ds.next())
            out << ds.asString("HShipperNo") + "/" + ds.asString("HBOLNO");
        return out;
    }

    // What a period selects, computed from the fixture's rows.
    static QStringList expected(QDate from, QDate to, bool box, const std::function<bool(const Bill&)>& also = {}) {
        // Dates are inclusive. Dec 31 to Jan 2 with the box ticked gives 1/1002 and 1/1003;
        // clearing the box adds 2/1003 and 2/1005. The result is in fixture order, so callers
        // compare sorted lists.
        QStringList out;
        for (const Bill& b : bills())
            if (b.date >= from && b.date <= to && (!box || QLatin1String(b.shipper) == QLatin1String("1")) &&
                (!also || also(b)))
                out << QStringLiteral("%1/%2").arg(QLatin1String(b.shipper)).arg(b.no);
        return out;
    }

    // Takes a copy, so the caller's list keeps its order.
    static QStringList sorted(QStringList l) {
        l.sort();
        return l;
    }
};

const QDate kSelDec30(2024, 12, 30), kSelDec31(2024, 12, 31), kSelJan2(2025, 1, 2), kSelJan15(2025, 1, 15);

// Codes "1" to "8" over their datasets, with the box ticked and cleared, across the year end.
TEST_F(Selections, EachPeriodCodeSelectsThePeriodOfTheShipperOrOfAll) {
    // Seven codes, each with the dataset it fills, times three periods and two box states: 42
    // runs. Each selection ends with its loop iteration.
    struct Case {
        QLatin1StringView code;
        tables::Dataset* ds;
    };
    const Case cases[] = {{code::kDailyManifest, &dm.dbbolhbydate}, {code::kConsigneeManifest, &dm.dbbolhbycons},
                          {code::kBolReport, &dm.dbbolh},           {code::kShipping, &dm.dbbolh},
                          {code::kShipping2, &dm.dbbolh},           {code::kDailyLog, &dm.dbbolhbydate},
                          {code::kBillExport, &dm.dbbolhbydate}};
    // The first period crosses the year end, and the last is a single day.
    const struct { QDate from, to; } periods[] = {{kSelDec31, kSelJan2}, {kSelDec30, kSelJan15}, {kSelJan2, kSelJan2}};
    for (const Case& c : cases)
        for (const auto& p : periods)
            for (bool box : {true, false}) {
                SCOPED_TRACE(QStringLiteral("code %1 %2..%3 box %4")
                                 .arg(c.code, p.from.toString(), p.to.toString())
                                 .arg(box)
                                 .toStdString());
                ReportSelection s(dm, request(c.code, p.from, p.to, box));
                s.apply();
                const QStringList got = walk(*c.ds);
                EXPECT_EQ(sorted(got), sorted(expected(p.from, p.to, box)));
                // Dates compare as dates: the walk of the date order never goes back in time.
                if (c.ds == &dm.dbbolhbydate) {
                    // A default QDate is null and compares below every valid date, so the first
                    // record always passes.
                    QDate last;
                    for (bool more = c.ds->first(); more && !c.ds->eof(); more = c.ds->next()) {
                        EXPECT_GE(c.ds->value("HDate").toDate(), last);
                        last = c.ds->value("HDate").toDate();
                    }
                }
            }
}

TEST_F(Selections, TheConsigneeManifestRunsInConsigneeThenDateOrder) {
    ReportSelection s(dm, request(QString(code::kConsigneeManifest), kSelDec30, kSelJan15, false));
    s.apply();
    QStringList keys;
    for (bool more = dm.dbbolhbycons.first(); more && !dm.dbbolhbycons.eof(); more = dm.dbbolhbycons.next())
        keys << dm.dbbolhbycons.asString("HConsignedto") + "|" +
                    dm.dbbolhbycons.value("HDate").toDate().toString(Qt::ISODate);
    // Keys are consignee, then ISO date, which sorts as text in date order. A text sort of the
    // keys is therefore the expected order: BAKER|2024-12-31 comes before BAKER|2025-01-02.
    QStringList ordered = keys;
    std::sort(ordered.begin(), ordered.end());
    EXPECT_EQ(keys, ordered);
    // All six bills, since the box is cleared.
    EXPECT_EQ(keys.size(), bills().size());
}

TEST_F(Selections, TheCarrierManifestTakesTheCurrentShipperAndTheCarrierOrBillsWithoutOne) {
    // An empty carrier selects bills whose carrier is empty, which is only 1/1002.
    for (const char* carrier : {"FAST LINES", "SLOW CO", ""}) {
        SCOPED_TRACE(carrier);
        for (bool box : {true, false}) {
            ReportRequest r = request(QString(code::kCarrierDaily), kSelDec30, kSelJan15, box);
            r.carrier = carrier;
            ReportSelection s(dm, r);
            s.apply();
            // The expectation always takes shipper 1, whatever the box: FAST LINES gives 1/1001
            // and 1/1003, and SLOW CO gives 1/1004.
            EXPECT_EQ(sorted(walk(dm.dbbolhbydate)), sorted(expected(kSelDec30, kSelJan15, true, [&](const Bill& b) {
                          return QLatin1String(b.carrier) == QLatin1String(carrier);
                      })));
        }
    }
}

TEST_F(Selections, ALinesReportShowsEachBillsOwnLinesAlsoWhenTwoShippersShareANumber) {
    // Jan 2 over all shippers: the two bills numbered 1003.
    ReportSelection s(dm, request(QString(code::kDailyLog), kSelJan2, kSelJan2, false));
    s.apply();
    int bills = 0;
    for (bool more = dm.dbbolhbydate.first(); more && !dm.dbbolhbydate.eof(); more = dm.dbbolhbydate.next()) {
        ++bills;
        const QString shipper = dm.dbbolhbydate.asString("HShipperNo");
        QList<double> got, want;
        for (bool l = dm.dbboldbydate.first(); l && !dm.dbboldbydate.eof(); l = dm.dbboldbydate.next()) {
            // Each line must belong to the header's own shipper: a quantity of 7 for 1/1003 and 4
            // for 2/1003.
            EXPECT_EQ(dm.dbboldbydate.asString("DShipperNo"), shipper);
            got << dm.dbboldbydate.asDouble("DQty");
        }
        for (const Line& l : lines())
            if (QLatin1String(l.shipper) == shipper && l.bill == dm.dbbolhbydate.asInt("HBOLNO")) want << l.qty;
        EXPECT_EQ(got, want);
    }
    EXPECT_EQ(bills, 2);
}

TEST_F(Selections, ProductivityCoversEveryShipperOrderedByPerson) {
    // The box is ticked, yet every shipper's bills from Dec 31 on are expected: 1/1002, 1/1003,
    // 1/1004, 2/1003 and 2/1005. Their people, AL, AL, BO, BO and CY, come in sorted order.
    ReportSelection s(dm, request(QString(code::kProductivity), kSelDec31, kSelJan15, true));
    s.apply();
    QStringList got, pers;
    for (bool more = dm.dbbolquery.first(); more && !dm.dbbolquery.eof(); more = dm.dbbolquery.next()) {
        got << dm.dbbolquery.asString("HShipperNo") + "/" + dm.dbbolquery.asString("HBOLNO");
        pers << dm.dbbolquery.asString("HShipperPer");
    }
    EXPECT_EQ(sorted(got), sorted(expected(kSelDec31, kSelJan15, false)));
    QStringList ordered = pers;
    std::sort(ordered.begin(), ordered.end());
    EXPECT_EQ(pers, ordered);
    // undo closes the query that the selection opened.
    s.undo();
    EXPECT_FALSE(dm.dbbolquery.isOpen());
}

TEST_F(Selections, TheLotReportListsLinesOfEveryShipperEachWithItsOwnHeader) {
    for (const char* lot : {"L100", "L200", ""}) {
        SCOPED_TRACE(lot);
        ReportRequest r = request(QString(code::kLots), kSelJan15, kSelJan15);  // the period plays no part
        r.lotNo = lot;
        ReportSelection s(dm, r);
        s.apply();
        QStringList got, want;
        for (bool more = dm.dbboldlots.first(); more && !dm.dbboldlots.eof(); more = dm.dbboldlots.next()) {
            const QString shipper = dm.dbboldlots.asString("DShipperNo");
            const int no = int(dm.dbboldlots.asInt("DBolNo"));
            // The header must come from the line's own shipper, so 2/1003's line shows BAKER and
            // not shipper 1's O'NEIL.
            const Bill* b = reportfixture::billOf(shipper, no);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(dm.dbbolhlots.asString("HShipperNo"), shipper);
            EXPECT_EQ(dm.dbbolhlots.asString("HConsignedto"), QLatin1String(b->consignee));
            EXPECT_EQ(dm.dbbolhlots.value("HDate").toDate(), b->date);
            got << QStringLiteral("%1/%2/%3").arg(shipper).arg(no).arg(dm.dbboldlots.asDouble("DQty"));
        }
        // L100 expects 1/1001/2, 1/1003/7 and 2/1003/4; the empty lot expects the lines of 1/1002
        // and 1/1004.
        for (const Line& l : lines())
            if (QLatin1String(l.lot) == QLatin1String(lot))
                want << QStringLiteral("%1/%2/%3").arg(QLatin1String(l.shipper)).arg(l.bill).arg(l.qty);
        EXPECT_EQ(sorted(got), sorted(want));
        s.undo();
        EXPECT_FALSE(dm.dbboldlots.isOpen());
        EXPECT_FALSE(dm.dbbolhlots.isOpen());
    }
}

// The twelve WHERE combinations: box, consignee, product (by ID or by description).
TEST_F(Selections, TheProductQueryOverEveryCombinationOfItsInputs) {
    // Dec 31 to Jan 2 holds four lines: 1/1002 G1 3 and 2/1003 W1 4 for BAKER, and 1/1003 W1 7 and
    // 2/1005 G1 1 for O'NEIL. Box, O'NEIL and W1 together leave only 1/1003/O'NEIL/7.
    struct Row {
        QString shipper, desc, prodId, consignee;
        QDate date;
        double qty;
    };
    for (bool box : {false, true})
        for (const char* consignee : {"", "O'NEIL"})
            for (int product = 0; product < 3; ++product) {  // none, by ID, by description
                SCOPED_TRACE(QStringLiteral("box %1 consignee '%2' product %3")
                                 .arg(box)
                                 .arg(consignee)
                                 .arg(product)
                                 .toStdString());
                ReportRequest r = request(QString(code::kProducts), kSelDec31, kSelJan2, box);
                r.consignee = consignee;
                // Product 0 runs with IDs on and an empty product; product 2 looks up by
                // description.
                r.productIds = product != 2;
                r.product = product == 0 ? "" : product == 1 ? "W1" : "WIDGETS";
                ReportSelection s(dm, r);
                s.apply();
                QStringList got, want;
                for (bool more = dm.dbbolhlotsqry.first(); more && !dm.dbbolhlotsqry.eof();
                     more = dm.dbbolhlotsqry.next()) {
                    got << QStringLiteral("%1/%2/%3/%4")
                               .arg(dm.dbbolhlotsqry.asString("HShipperNo"), dm.dbbolhlotsqry.asString("hbolno"),
                                    dm.dbbolhlotsqry.asString("hconsignedto"))
                               .arg(dm.dbbolhlotsqry.asDouble("dqty"));
                }
                for (const Line& l : lines()) {
                    // Every fixture line has a bill, so b is never null here.
                    const Bill* b = reportfixture::billOf(l.shipper, l.bill);
                    if (b->date < kSelDec31 || b->date > kSelJan2) continue;
                    if (box && QLatin1String(l.shipper) != QLatin1String("1")) continue;
                    if (*consignee && QLatin1String(b->consignee) != QLatin1String(consignee)) continue;
                    if (product == 1 && QLatin1String(l.prodId) != QLatin1String("W1")) continue;
                    if (product == 2 && QLatin1String(l.desc) != QLatin1String("WIDGETS")) continue;
                    want << QStringLiteral("%1/%2/%3/%4")
                                .arg(QLatin1String(l.shipper))
                                .arg(l.bill)
                                .arg(QLatin1String(b->consignee))
                                .arg(l.qty);
                }
                EXPECT_EQ(sorted(got), sorted(want));
                // Cases with neither a product nor a consignee must expect rows, so an empty
                // result cannot pass by matching an empty list.
                EXPECT_FALSE(want.isEmpty() && product == 0 && !*consignee);
            }
}

TEST_F(Selections, TheProductQueryOrdersByItsGroupField) {
    for (bool ids : {true, false}) {
        ReportRequest r = request(QString(code::kProducts), kSelDec30, kSelJan15, false);
        r.productIds = ids;
        ReportSelection s(dm, r);
        s.apply();
        QStringList keys;
        for (bool more = dm.dbbolhlotsqry.first(); more && !dm.dbbolhlotsqry.eof(); more = dm.dbbolhlotsqry.next())
            keys << dm.dbbolhlotsqry.asString(ids ? "dprodid" : "ddesc");
        QStringList ordered = keys;
        std::sort(ordered.begin(), ordered.end());
        EXPECT_EQ(keys, ordered);
        // headings reports the same group field. It is compared lower-cased, so the case it comes
        // back in does not matter.
        EXPECT_EQ(ladex::reports::headings(dm, r).groupField.toLower(), ids ? "dprodid" : "ddesc");
    }
}

TEST_F(Selections, HeadingsNameTheShipperOrAllShippersAndThePeriodAsShown) {
    // A ticked box names the current shipper. A cleared box prints All Shippers for the daily
    // manifest, shipping report 2 and products, while productivity, the carrier manifest and lots
    // still name the current shipper.
    const struct {
        QLatin1StringView code;
        bool box;
        const char* company;
    } cases[] = {{code::kDailyManifest, true, "FIRST SHIPPER"}, {code::kDailyManifest, false, "All Shippers"},
                 {code::kShipping2, false, "All Shippers"},     {code::kProducts, false, "All Shippers"},
                 {code::kProductivity, false, "FIRST SHIPPER"}, {code::kCarrierDaily, false, "FIRST SHIPPER"},
                 {code::kLots, false, "FIRST SHIPPER"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.code).toStdString());
        const auto h = ladex::reports::headings(dm, request(c.code, kSelJan15, kSelDec30, c.box));
        EXPECT_EQ(h.company, c.company);
        // The dates print as MM/dd/yyyy exactly as given, even when from is after to.
        EXPECT_EQ(h.from, "01/15/2025");
        EXPECT_EQ(h.to, "12/30/2024");
    }
}

TEST_F(Selections, FromAfterToSelectsNothing) {
    ReportSelection s(dm, request(QString(code::kDailyManifest), kSelJan15, kSelDec30, false));
    s.apply();
    EXPECT_TRUE(walk(dm.dbbolhbydate).isEmpty());
}

TEST_F(Selections, AConsigneeWithAQuoteIsSelectedAsTyped) {
    ReportRequest r = request(QString(code::kProducts), kSelDec30, kSelJan15, false);
    r.consignee = "O'NEIL";
    ReportSelection s(dm, r);
    s.apply();
    int rows = 0;
    for (bool more = dm.dbbolhlotsqry.first(); more && !dm.dbbolhlotsqry.eof(); more = dm.dbbolhlotsqry.next()) {
        EXPECT_EQ(dm.dbbolhlotsqry.asString("hconsignedto"), "O'NEIL");
        ++rows;
    }
    // O'NEIL's bills give four lines: 1/1001 has two, and 1/1003 and 2/1005 have one each.
    EXPECT_EQ(rows, 4);
}

TEST_F(Selections, AfterARunTheMainBillsAreTheShippersOnItsLastBill) {
    // Each run's selection ends with its inner scope, as it would when an error unwinds.
    for (QLatin1StringView c : {code::kBolReport, code::kShipping, code::kShipping2, code::kDailyManifest}) {
        SCOPED_TRACE(QString(c).toStdString());
        {
            ReportSelection s(dm, request(c, kSelDec30, kSelJan15, false));
            s.apply();
            // The selection ends with the scope, as after an error.
        }
        // Afterwards the main bills are shipper 1's four, with no date limit.
        EXPECT_EQ(sorted(walk(dm.dbbolh)), sorted(expected(QDate(2000, 1, 1), QDate(2100, 1, 1), true)));
        dm.dbbolh.last();
        const qint64 last = dm.dbbolh.asInt("HBOLNO");
        {
            // A one-day run moves the main dataset to its first record; after its scope the record
            // is the last one again.
            ReportSelection s(dm, request(c, kSelDec30, kSelDec30, false));
            s.apply();
            dm.dbbolh.first();
        }
        EXPECT_EQ(dm.dbbolh.asInt("HBOLNO"), last);
        EXPECT_EQ(dm.dbbolh.asString("HShipperNo"), "1");
        // The date-ordered dataset is either closed or not narrowed below the six fixture bills.
        EXPECT_FALSE(dm.dbbolhbydate.isOpen() && walk(dm.dbbolhbydate).size() < bills().size());
    }
}

}  // namespace
