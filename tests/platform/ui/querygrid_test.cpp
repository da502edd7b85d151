// The read-only grid over a streaming query: the user's filters, sort and grouping become SQL with
// bound values, a group row shows its value and count, and the kept layout comes back or, when it
// does not fit, leaves the designed one.
#include "tests/platform/ui/datawidgetsfolder.h"
#include "tests/platform/ui/sortarrows.h"

#include "platform/tables/connection.h"
#include "platform/tables/query.h"
#include "platform/ui/querygrid.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/querynavigator.h"

#include <QDate>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <algorithm>

using namespace testing_ui;
using ui::GridColumn;
using ui::QueryGrid;

namespace {

class QueryGrids : public DataWidgets {
protected:
    void SetUp() override {
        DataWidgets::SetUp();
        auto heads = bills(3);
        auto lines = open(QStringLiteral("BOLD"), QStringLiteral("DBOLNO"));
        const struct {
            int bill;
            double qty;
            const char* um;
            const char* desc;
        } rows[] = {{1, 5, "PLT", "100% COTTON"},
                    {1, 7, "BOX", "100X COTTON"},
                    {2, 1, "PLT", "Steel_Rods"},
                    {2, 9, "DRM", "steelXrods"},
                    {3, 3, "PLT", "crates"}};
        for (const auto& r : rows) add(*lines, {{"DBolNo", r.bill}, {"DQty", r.qty}, {"DUM", r.um}, {"DDesc", r.desc}});
    }

    void setUp(QueryGrid& grid) {
        QVector<tables::FieldDef> fields = lineLayout().fields;
        fields += billLayout().fields;
        grid.setSource(&query, QStringLiteral("SELECT * FROM bold INNER JOIN bolh ON bold.DBolNo = bolh.HBOLNO"),
                       fields, {QStringLiteral("DBolNo"), QStringLiteral("DLno")});
        grid.setColumns({GridColumn::text(QStringLiteral("DBolNo"), 6, QStringLiteral("Bol#")),
                         GridColumn::text(QStringLiteral("DQty"), 6, QStringLiteral("Qty")),
                         GridColumn::text(QStringLiteral("DUM"), 4, QStringLiteral("UM")),
                         GridColumn::text(QStringLiteral("DDesc"), 30, QStringLiteral("Desc")),
                         GridColumn::text(QStringLiteral("HCarrierName"), 20, QStringLiteral("Carrier"))});
        grid.resize(800, 400);
    }

    // The rows, top to bottom: a column's texts, group rows as "[text]".
    static QStringList rows(const QueryGrid& grid, const QString& field) {
        QStringList texts;
        ui::QueryGridModel* m = grid.model();
        for (int r = 0; r < m->rowCount(); ++r)
            texts << (m->isGroupRow(r) ? "[" + m->index(r, 0).data().toString() + "]"
                                       : m->index(r, m->columnOf(field)).data().toString());
        return texts;
    }

    tables::Query query{db};
};

TEST_F(QueryGrids, FiltersSortAndGroupingAreTheUsersAndTypedTextIsMatchedAsTextOnly) {
    QueryGrid grid;
    setUp(grid);
    ASSERT_TRUE(grid.refresh());
    EXPECT_EQ(rows(grid, "DDesc"), QStringList({"100% COTTON", "100X COTTON", "Steel_Rods", "steelXrods", "crates"}));

    struct Case {
        const char* pattern;
        QStringList shown;
    };
    const Case cases[] = {{"100%*", {"100% COTTON"}},
                          {"*cotton", {"100% COTTON", "100X COTTON"}},
                          {"steel_rods", {"Steel_Rods"}},
                          {"%", {}},
                          {"'; DROP TABLE bold; --", {}}};
    for (const Case& c : cases) {
        grid.setFilterText(QStringLiteral("DDesc"), QString::fromLatin1(c.pattern));
        EXPECT_EQ(rows(grid, "DDesc"), c.shown) << c.pattern;
        EXPECT_EQ(grid.filterEditor(QStringLiteral("DDesc"))->text(), QString::fromLatin1(c.pattern));
    }
    grid.clearFilters();
    EXPECT_EQ(grid.model()->dataRowCount(), 5);

    // A click on a title sorts by it, a second click the other way.
    QHeaderView* header = grid.view()->horizontalHeader();
    emit header->sectionClicked(1);
    EXPECT_EQ(rows(grid, "DQty"), QStringList({"1", "3", "5", "7", "9"}));
    emit header->sectionClicked(1);
    EXPECT_EQ(rows(grid, "DQty"), QStringList({"9", "7", "5", "3", "1"}));

    // Grouped: each group row first, with its value and count, its rows under it in the sort.
    grid.groupBy(QStringLiteral("DUM"));
    EXPECT_EQ(rows(grid, "DQty"),
              QStringList({"[UM : BOX (1)]", "7", "[UM : DRM (1)]", "9", "[UM : PLT (3)]", "5", "3", "1"}));
    // The current row is a data row: Ctrl+End goes to the last one, which a group row never is.
    EXPECT_TRUE(grid.last());
    EXPECT_EQ(grid.currentValue(QStringLiteral("DQty")).toDouble(), 1);
    EXPECT_TRUE(grid.first());
    EXPECT_EQ(grid.currentValue(QStringLiteral("DQty")).toDouble(), 7);
}

TEST_F(QueryGrids, AClickOnATitleSortsUpwardsThenDownwardsAndTheArrowPointsTheWayTheValuesGo) {
    SortArrows arrows;
    QueryGrid grid;
    setUp(grid);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    ASSERT_TRUE(grid.refresh());
    QHeaderView* header = grid.view()->horizontalHeader();
    EXPECT_EQ(arrows.drawnOn(header), "none");
    const int qty = grid.model()->columnOf(QStringLiteral("DQty"));
    const QPoint onQty(header->sectionViewportPosition(qty) + header->sectionSize(qty) / 2, header->height() / 2);
    struct Click {
        QStringList values;
        const char* arrow;
    };
    const Click clicks[] = {{{"1", "3", "5", "7", "9"}, "Qty up"}, {{"9", "7", "5", "3", "1"}, "Qty down"}};
    for (const Click& c : clicks) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, onQty);
        EXPECT_EQ(rows(grid, "DQty"), c.values);
        EXPECT_EQ(arrows.drawnOn(header), c.arrow);
    }
}

TEST_F(QueryGrids, AKeptLayoutComesBackWithItsSortAndGroupingAndOneThatDoesNotFitIsRefused) {
    QByteArray kept;
    {
        QueryGrid grid;
        setUp(grid);
        grid.setColumnVisible(QStringLiteral("HCarrierName"), false);
        grid.view()->horizontalHeader()->moveSection(3, 0);
        grid.sortBy(QStringLiteral("DQty"), Qt::DescendingOrder);
        grid.groupBy(QStringLiteral("DBolNo"));
        kept = grid.layoutState();
    }
    QByteArray otherColumns;
    {
        QueryGrid grid;
        setUp(grid);
        grid.setColumns({GridColumn::text(QStringLiteral("DQty"), 6, QStringLiteral("Qty"))});
        otherColumns = grid.layoutState();
    }
    QByteArray everyColumnHidden;
    {
        QueryGrid grid;
        setUp(grid);
        for (int c = 0; c < 5; ++c) grid.view()->setColumnHidden(c, true);
        everyColumnHidden = grid.layoutState();
    }
    struct Case {
        const char* name;
        QByteArray state;
        bool taken;
    };
    const Case cases[] = {{"the user's layout", kept, true},
                          {"other columns", otherColumns, false},
                          {"every column hidden", everyColumnHidden, false},
                          {"no layout", QByteArray("\x47\x52\x4c\x31 cut short", 14), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryGrid grid;
        setUp(grid);
        EXPECT_EQ(grid.restoreLayoutState(c.state), c.taken);
        EXPECT_EQ(grid.isColumnShown(QStringLiteral("HCarrierName")), !c.taken);
        EXPECT_EQ(grid.view()->horizontalHeader()->logicalIndex(0), c.taken ? 3 : 0);
        EXPECT_EQ(grid.sortField(), c.taken ? "DQty" : "");
        EXPECT_EQ(grid.groupField(), c.taken ? "DBolNo" : "");
    }
}

TEST_F(QueryGrids, AConditionLimitsTheRowsByABoundValueWhateverTheUserFilters) {
    QueryGrid grid;
    setUp(grid);
    struct Case {
        const char* field;
        QVariant value;
        bool taken;
        QStringList shown;
    };
    const Case cases[] = {{"DBolNo", 2, true, {"Steel_Rods", "steelXrods"}},
                          {"dbolno", 3, true, {"crates"}},
                          {"DBolNo", QStringLiteral("2 OR 1=1"), true, {}},
                          {"DBolNo = 1 OR DBolNo", 2, false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        grid.model()->clearCondition();
        EXPECT_EQ(grid.model()->setCondition(QString::fromLatin1(c.field), c.value), c.taken);
        ASSERT_TRUE(grid.refresh());
        EXPECT_EQ(
            rows(grid, "DDesc"),
            c.taken ? c.shown : QStringList({"100% COTTON", "100X COTTON", "Steel_Rods", "steelXrods", "crates"}));
    }
    // The user's filter narrows the condition's rows; clearing it leaves the condition.
    grid.model()->setCondition(QStringLiteral("DBolNo"), 2);
    grid.setFilterText(QStringLiteral("DDesc"), QStringLiteral("*X*"));
    EXPECT_EQ(rows(grid, "DDesc"), QStringList({"steelXrods"}));
    grid.clearFilters();
    EXPECT_EQ(rows(grid, "DDesc"), QStringList({"Steel_Rods", "steelXrods"}));
}

TEST_F(QueryGrids, TheNavigatorMovesOverDataRowsAndIsEnabledByPosition) {
    using B = ui::QueryNavigator::Button;
    QueryGrid grid;
    setUp(grid);
    ui::QueryNavigator navigator;
    navigator.setGrid(&grid);
    for (const B hidden : {B::Back10, B::Forward10, B::Insert, B::Delete, B::Edit, B::Post, B::Cancel})
        EXPECT_EQ(navigator.button(hidden), nullptr) << int(hidden);
    EXPECT_EQ(navigator.button(B::First)->toolTip(), "First record");

    auto state = [&] {
        QString s = grid.currentValue(QStringLiteral("DQty")).toString() + ":";
        for (const B b : {B::First, B::Prior, B::Next, B::Last}) s += navigator.button(b)->isEnabled() ? "1" : "0";
        return s;
    };
    grid.sortBy(QStringLiteral("DQty"), Qt::AscendingOrder);
    grid.groupBy(QStringLiteral("DUM"));  // BOX: 7 | DRM: 9 | PLT: 1 3 5
    EXPECT_EQ(state(), "7:0011");
    struct Step {
        B button;
        bool moved;
        const char* after;
    };
    const Step steps[] = {{B::Next, true, "9:1111"},  {B::Next, true, "1:1111"},  {B::Last, true, "5:1100"},
                          {B::Next, false, "5:1100"}, {B::Prior, true, "3:1111"}, {B::First, true, "7:0011"},
                          {B::Prior, false, "7:0011"}};
    for (const Step& s : steps) {
        EXPECT_EQ(navigator.run(s.button), s.moved) << int(s.button);
        EXPECT_EQ(state(), s.after) << int(s.button);
    }
    // A button does what it names.
    navigator.button(B::Last)->click();
    EXPECT_EQ(state(), "5:1100");
    // Refresh reads the rows anew: a filter typed meanwhile is applied.
    grid.model()->setFilter(QStringLiteral("DUM"), QStringLiteral("plt"));
    EXPECT_TRUE(navigator.run(B::Refresh));
    EXPECT_EQ(grid.model()->dataRowCount(), 3);
    EXPECT_EQ(state(), "1:0011");
    grid.close();
    EXPECT_EQ(state(), ":0000");
}

TEST_F(QueryGrids, AFilterIgnoresLetterCaseInEveryScriptAndTakesOnlyTheStarForAWildcard) {
    auto lines = open(QStringLiteral("BOLD"), QStringLiteral("DBOLNO"));
    QStringList added = {QStringLiteral("Émile Zola"), QStringLiteral("ÉMILE zola"), QStringLiteral("C:\\TEMP"),
                         QStringLiteral("AB") + QChar(0) + QStringLiteral("CD")};
    // Every character outside ASCII whose folded form is ASCII, between two ASCII letters: its value
    // matches the ASCII pattern of its folded form.
    QStringList folding;
    for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const QString folded = QString::fromUcs4(&c, 1).toCaseFolded();
        if (std::any_of(folded.cbegin(), folded.cend(), [](QChar q) { return q.unicode() < 0x80; })) {
            added << QStringLiteral("Q") + QString::fromUcs4(&c, 1) + QStringLiteral("Q");
            folding << QStringLiteral("q") + folded + QStringLiteral("q");
        }
    }
    ASSERT_FALSE(folding.isEmpty());
    for (const QString& d : added) add(*lines, {{"DBolNo", 3}, {"DDesc", d}});

    QueryGrid grid;
    setUp(grid);
    ASSERT_TRUE(grid.refresh());
    const QStringList every = rows(grid, "DDesc");
    ASSERT_EQ(every.size(), 5 + added.size());
    ASSERT_TRUE(every.contains(added.last()));  // the NUL is kept inside the text

    struct Case {
        QString pattern;
        QStringList shown;
    };
    QVector<Case> cases = {{QStringLiteral("émile ZOLA"), {added[0], added[1]}},
                           {QStringLiteral("*zola"), {added[0], added[1]}},
                           {QStringLiteral("?mile zola"), {}},
                           {QStringLiteral("c:\\temp"), {added[2]}},
                           {QStringLiteral("c:\\*"), {added[2]}},
                           {QStringLiteral("c:*"), {added[2]}},
                           {QStringLiteral("ab"), {}},
                           {QStringLiteral("ab*"), {added[3]}},
                           {QStringLiteral("*cd"), {added[3]}},
                           {QStringLiteral("*_*"), {QStringLiteral("Steel_Rods")}},
                           {QStringLiteral("*"), every}};
    for (int i = 0; i < folding.size(); ++i) cases.append({folding[i], {added[4 + i]}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        grid.setFilterText(QStringLiteral("DDesc"), c.pattern);
        EXPECT_EQ(rows(grid, "DDesc"), c.shown);
        // The rows are those the layer's own rule takes.
        QStringList ruled;
        for (const QString& d : every)
            if (tables::matchesPattern(c.pattern, d)) ruled << d;
        EXPECT_EQ(rows(grid, "DDesc"), ruled);
    }
}

// A grid over enough bills that its last screen lies far beyond the window of rows that a query
// keeps: the rows at the end, and those reached from there, are the rows of the grid's order.
class LongQueryGrids : public DataWidgets {
protected:
    static constexpr int kBills = 5000;

    struct Bill {
        int no;
        QDate date;
        QString carrier;
    };

    void SetUp() override {
        DataWidgets::SetUp();
        tables::Query fill(db, QStringLiteral("INSERT INTO bolh(HBOLNO, HShipperNo, HDate, HCarrierName) "
                                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                              "WHERE i < :count) SELECT i, '1', date('2024-01-01', '+' || "
                                              "(i % 7) || ' days'), 'CARRIER ' || (i % 97) FROM n"));
        fill.setParam(QStringLiteral("count"), kBills);
        ASSERT_EQ(fill.execSql(), kBills);
        for (int i = 1; i <= kBills; ++i)
            bills_.append({i, QDate(2024, 1, 1).addDays(i % 7), QStringLiteral("CARRIER %1").arg(i % 97)});
    }

    void setUp(QueryGrid& grid) {
        grid.setSource(&query, QStringLiteral("SELECT * FROM BOLH"), billLayout().fields, {QStringLiteral("HBOLNO")});
        grid.setColumns({GridColumn::text(QStringLiteral("HBOLNO"), 6, QStringLiteral("BOL#")),
                         GridColumn::text(QStringLiteral("HDate"), 10, QStringLiteral("Date")),
                         GridColumn::text(QStringLiteral("HCarrierName"), 20, QStringLiteral("Carrier"))});
        grid.resize(600, 400);
    }

    // The grid's rows from `from` on, up to `count`: bill numbers, group rows as "[text]".
    static QStringList rows(const QueryGrid& grid, int from, int count) {
        QStringList texts;
        ui::QueryGridModel* m = grid.model();
        for (int r = std::max(from, 0); r < std::min(from + count, m->rowCount()); ++r)
            texts << (m->isGroupRow(r) ? "[" + m->index(r, 0).data().toString() + "]"
                                       : m->index(r, 0).data().toString());
        return texts;
    }

    QVector<Bill> bills_;
    tables::Query query{db};
};

TEST_F(LongQueryGrids, TheLastRowsAndThoseReachedFromThemAreTheRowsOfTheGridsOrder) {
    enum class Key { None, Date, Carrier };
    struct Case {
        const char* name;
        Key sort;
        Qt::SortOrder order;
        bool groupByCarrier;
        const char* carrierFilter;
    };
    const Case cases[] = {{"by number", Key::None, Qt::AscendingOrder, false, ""},
                          {"carrier downwards", Key::Carrier, Qt::DescendingOrder, false, ""},
                          {"date upwards in carrier groups", Key::Date, Qt::AscendingOrder, true, ""},
                          {"carrier groups downwards", Key::Carrier, Qt::DescendingOrder, true, ""},
                          {"date downwards, carriers ending in 9", Key::Date, Qt::DescendingOrder, false, "*9"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows the grid must show, in order.
        QVector<Bill> shown;
        for (const Bill& b : bills_)
            if (!*c.carrierFilter || b.carrier.endsWith(QLatin1Char('9'))) shown << b;
        auto key = [](Key k, const Bill& b) {
            return k == Key::Date ? b.date.toString(Qt::ISODate) : k == Key::Carrier ? b.carrier : QString();
        };
        std::stable_sort(shown.begin(), shown.end(), [&](const Bill& a, const Bill& b) {
            if (c.groupByCarrier && a.carrier != b.carrier) {
                const bool up = c.sort != Key::Carrier || c.order == Qt::AscendingOrder;
                return up ? a.carrier < b.carrier : a.carrier > b.carrier;
            }
            const QString ka = key(c.sort, a), kb = key(c.sort, b);
            if (ka != kb) return c.order == Qt::AscendingOrder ? ka < kb : ka > kb;
            return a.no < b.no;
        });
        QStringList expected;
        for (int i = 0; i < shown.size(); ++i) {
            if (c.groupByCarrier && (i == 0 || shown[i].carrier != shown[i - 1].carrier)) {
                int count = 0;
                while (i + count < shown.size() && shown[i + count].carrier == shown[i].carrier) ++count;
                expected << QStringLiteral("[Carrier : %1 (%2)]").arg(shown[i].carrier).arg(count);
            }
            expected << QString::number(shown[i].no);
        }

        QueryGrid grid;
        setUp(grid);
        grid.model()->setFilter(QStringLiteral("HCarrierName"), QString::fromLatin1(c.carrierFilter));
        grid.model()->setSort(c.sort == Key::Date      ? QStringLiteral("HDate")
                              : c.sort == Key::Carrier ? QStringLiteral("HCarrierName")
                                                       : QString(),
                              c.order);
        grid.model()->setGroup(c.groupByCarrier ? QStringLiteral("HCarrierName") : QString());
        ASSERT_TRUE(grid.refresh());
        grid.model()->waitForCount();
        const int n = grid.model()->rowCount();
        ASSERT_EQ(n, expected.size());

        // The last screen, read without the query leaving its first rows.
        ASSERT_TRUE(grid.last());
        EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toInt(), shown.last().no);
        EXPECT_EQ(rows(grid, n - 40, 40), expected.mid(n - 40));
        EXPECT_EQ(query.stepsTo(0), 0);

        // Back from the last row, a row at a time over the group rows, then a long way.
        for (int back = 2; back <= 6; ++back) {
            grid.moveBy(-1);
            EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toInt(), shown[shown.size() - back].no);
        }
        const int far = grid.view()->currentIndex().row() - 2500;
        EXPECT_EQ(rows(grid, far - 5, 10), expected.mid(far - 5, 10));

        // The first rows after the last.
        ASSERT_TRUE(grid.first());
        EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toInt(), shown.first().no);
        EXPECT_EQ(rows(grid, 0, 30), expected.mid(0, 30));
        // And the last again.
        ASSERT_TRUE(grid.last());
        EXPECT_EQ(rows(grid, n - 10, 10), expected.mid(n - 10));
    }
}

// Before the count arrives the grid shows the rows it could read at once; the count, applied when
// the program is next in its event loop, leaves it on the same rows.
TEST_F(LongQueryGrids, BeforeTheCountTheGridShowsTheRowsAtHandAndStaysOnThemWhenItArrives) {
    struct Case {
        const char* name;
        Qt::SortOrder order;  // of the bill number
        bool grouped;         // by date
    };
    const Case cases[] = {{"by number", Qt::AscendingOrder, false},
                          {"by number downwards", Qt::DescendingOrder, false},
                          {"grouped by date", Qt::AscendingOrder, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<Bill> shown = bills_;
        std::stable_sort(shown.begin(), shown.end(), [&](const Bill& a, const Bill& b) {
            if (c.grouped && a.date != b.date) return a.date < b.date;
            return c.order == Qt::AscendingOrder ? a.no < b.no : a.no > b.no;
        });
        // The rows once counted, and before the count (group rows without their numbers).
        QStringList counted, uncounted;
        for (int i = 0; i < shown.size(); ++i) {
            if (c.grouped && (i == 0 || shown[i].date != shown[i - 1].date)) {
                int count = 0;
                while (i + count < shown.size() && shown[i + count].date == shown[i].date) ++count;
                const QString date = shown[i].date.toString(QStringLiteral("MM/dd/yyyy"));
                counted << QStringLiteral("[Date : %1 (%2)]").arg(date).arg(count);
                uncounted << QStringLiteral("[Date : %1]").arg(date);
            }
            counted << QString::number(shown[i].no);
            uncounted << QString::number(shown[i].no);
        }
        const int n = int(counted.size());

        QueryGrid grid;
        setUp(grid);
        grid.show();
        grid.model()->setSort(QStringLiteral("HBOLNO"), c.order);
        grid.model()->setGroup(c.grouped ? QStringLiteral("HDate") : QString());
        ASSERT_TRUE(grid.refresh());
        ui::QueryGridModel* m = grid.model();
        ASSERT_FALSE(m->isCounted());
        // The first rows, far fewer than all.
        ASSERT_GT(m->rowCount(), 30);
        ASSERT_LT(m->rowCount(), 200);
        EXPECT_EQ(rows(grid, 0, 30), uncounted.mid(0, 30));

        // The last rows, through the query in the opposite order.
        ASSERT_TRUE(grid.last());
        ASSERT_FALSE(m->isCounted());
        const int held = m->rowCount();
        EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toInt(), shown.last().no);
        EXPECT_EQ(rows(grid, held - 40, 40), uncounted.mid(n - 40));

        // Back from the last row beyond the rows first read: more are read above them.
        for (int back = 2; back <= 100; ++back) grid.moveBy(-1);
        ASSERT_FALSE(m->isCounted());
        EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toInt(), shown[shown.size() - 100].no);
        EXPECT_EQ(rows(grid, 0, m->rowCount()), uncounted.mid(n - m->rowCount()));
        const QModelIndex top = grid.view()->indexAt(QPoint(1, 1));
        ASSERT_TRUE(top.isValid());
        const QString topText = top.siblingAtColumn(0).data().toString();

        // The count arrives: the same bill current, the same row at the top of the view.
        m->waitForCount();
        ASSERT_TRUE(m->isCounted());
        ASSERT_EQ(m->rowCount(), n);
        EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toInt(), shown[shown.size() - 100].no);
        EXPECT_EQ(counted.value(grid.currentRow()), QString::number(shown[shown.size() - 100].no));
        EXPECT_EQ(grid.view()->indexAt(QPoint(1, 1)).siblingAtColumn(0).data().toString(), topText);
        EXPECT_EQ(rows(grid, n - 40, 40), counted.mid(n - 40));
        ASSERT_TRUE(grid.first());
        EXPECT_EQ(rows(grid, 0, 30), counted.mid(0, 30));

        // First after last, before the count: the first rows again.
        ASSERT_TRUE(grid.refresh());
        ASSERT_TRUE(grid.last());
        ASSERT_TRUE(grid.first());
        ASSERT_FALSE(m->isCounted());
        EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toInt(), shown.first().no);
        // Down a few pages past the rows first read.
        for (int i = 0; i < 150; ++i) grid.moveBy(1);
        const int at = grid.currentRow();
        EXPECT_EQ(uncounted.value(at), grid.currentValue(QStringLiteral("HBOLNO")).toString());
        // Counted in the event loop, as a user would see it: the same bill, the same row.
        const QString current = grid.currentValue(QStringLiteral("HBOLNO")).toString();
        QTRY_VERIFY(m->isCounted());
        EXPECT_EQ(grid.currentRow(), at);
        EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toString(), current);
        EXPECT_EQ(m->rowCount(), n);
    }
}

// Opened on its last rows, the grid reads a screen there and none of the first rows; moving up from
// there reads the earlier rows, and the count arrives as rows above them, the same bill current.
TEST_F(LongQueryGrids, OpenedOnItsLastRowsItReadsAScreenThereAndTheEarlierRowsWhenMovedUp) {
    struct Case {
        const char* name;
        bool grouped;         // by date
        const char* numbers;  // a filter on the bill number
    };
    const Case cases[] = {{"by number", false, ""},
                          {"grouped by date", true, ""},
                          {"numbers from 49", false, "49*"},
                          {"one bill", false, "12"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVector<Bill> shown;
        for (const Bill& b : bills_)
            if (!*c.numbers || tables::matchesPattern(QString::fromLatin1(c.numbers), QString::number(b.no)))
                shown << b;
        std::stable_sort(shown.begin(), shown.end(), [&](const Bill& a, const Bill& b) {
            if (c.grouped && a.date != b.date) return a.date < b.date;
            return a.no < b.no;
        });
        QStringList counted, uncounted;
        for (int i = 0; i < shown.size(); ++i) {
            if (c.grouped && (i == 0 || shown[i].date != shown[i - 1].date)) {
                int count = 0;
                while (i + count < shown.size() && shown[i + count].date == shown[i].date) ++count;
                const QString date = shown[i].date.toString(QStringLiteral("MM/dd/yyyy"));
                counted << QStringLiteral("[Date : %1 (%2)]").arg(date).arg(count);
                uncounted << QStringLiteral("[Date : %1]").arg(date);
            }
            counted << QString::number(shown[i].no);
            uncounted << QString::number(shown[i].no);
        }
        const int n = int(counted.size());

        QueryGrid grid;
        setUp(grid);
        grid.show();
        grid.model()->setGroup(c.grouped ? QStringLiteral("HDate") : QString());
        grid.model()->setFilter(QStringLiteral("HBOLNO"), QString::fromLatin1(c.numbers));
        ASSERT_TRUE(grid.refreshOnLast());
        ui::QueryGridModel* m = grid.model();
        EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toInt(), shown.last().no);
        if (m->isCounted()) {
            // Fewer rows than a screen: all of them, counted at once.
            EXPECT_LT(shown.size(), 20);
            EXPECT_EQ(m->dataRowCount(), shown.size());
            EXPECT_EQ(rows(grid, 0, n), counted);
            continue;
        }
        // A screen of the last rows, and not one of the first read.
        const int held = m->rowCount();
        EXPECT_LT(held, 100);
        EXPECT_EQ(rows(grid, 0, held), uncounted.mid(n - held));
        EXPECT_GT(query.stepsTo(0), 0) << "the first rows were read";

        // Up beyond the rows read: the earlier ones are read above them.
        const int up = std::min<int>(int(shown.size()) - 1, 150);
        for (int i = 0; i < up; ++i) grid.moveBy(-1);
        const int current = shown[shown.size() - 1 - up].no;
        EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toInt(), current);
        EXPECT_EQ(rows(grid, 0, m->rowCount()), uncounted.mid(n - m->rowCount()));

        // The count: every row, the same bill current.
        m->waitForCount();
        ASSERT_TRUE(m->isCounted());
        EXPECT_EQ(m->rowCount(), n);
        EXPECT_EQ(m->dataRowCount(), shown.size());
        EXPECT_EQ(grid.currentValue(QStringLiteral("HBOLNO")).toInt(), current);
        EXPECT_EQ(rows(grid, n - 40, 40), counted.mid(n - 40));
        ASSERT_TRUE(grid.first());
        EXPECT_EQ(rows(grid, 0, 30), counted.mid(0, 30));
    }
}

// A filter set while the count of the rows before it is still to come: the grid shows and counts
// the filtered rows, never the earlier count.
TEST_F(LongQueryGrids, AFilterBeforeTheCountArrivesIsCountedAlone) {
    QueryGrid grid;
    setUp(grid);
    ASSERT_TRUE(grid.refresh());
    ASSERT_TRUE(grid.last());
    ASSERT_FALSE(grid.model()->isCounted());
    grid.setFilterText(QStringLiteral("HCarrierName"), QStringLiteral("carrier 1*"));
    QStringList expected;
    for (const Bill& b : bills_)
        if (b.carrier.startsWith(QStringLiteral("CARRIER 1"))) expected << QString::number(b.no);
    // Whatever the earlier count's thread did meanwhile, its result is never applied.
    QTRY_VERIFY(grid.model()->isCounted());
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.model()->rowCount(), expected.size());
    EXPECT_EQ(grid.model()->dataRowCount(), expected.size());
    EXPECT_EQ(rows(grid, 0, 20), expected.mid(0, 20));
    ASSERT_TRUE(grid.last());
    EXPECT_EQ(rows(grid, grid.model()->rowCount() - 20, 20), expected.mid(expected.size() - 20));
}

}  // namespace
