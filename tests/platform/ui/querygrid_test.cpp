// The read-only grid over a streaming query: the user's filters, sort and grouping become SQL with
// bound values, a group row shows its value and count, and the kept layout comes back or, when it
// does not fit, leaves the designed one.
#include "tests/platform/ui/datawidgetsfolder.h"
#include "tests/platform/ui/sortarrows.h"

#include "platform/tables/query.h"
#include "platform/ui/querygrid.h"
#include "platform/ui/querygridmodel.h"
#include "platform/ui/querynavigator.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QToolButton>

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

}  // namespace
