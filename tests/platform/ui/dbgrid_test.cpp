// The data grid over a dataset: rows read through the cursor around the current record, current
// row and current record in step, filter row, editing with Enter to the next column, footer and
// read-only mode.
#include "tests/platform/ui/datawidgetsfolder.h"

#include "platform/tables/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgridmodel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

using namespace testing_ui;
using tables::Dataset;
using ui::DbGrid;
using ui::GridColumn;

namespace {

class Grids : public DataWidgets {
protected:
    // The texts a column shows, top to bottom.
    static QStringList shown(const DbGrid& grid, const QString& field) {
        QStringList texts;
        const int c = grid.model()->columnOf(field);
        for (int r = 0; r < grid.model()->rowCount(); ++r) texts << grid.model()->index(r, c).data().toString();
        return texts;
    }
    static QString currentText(const DbGrid& grid, const QString& field) {
        const QModelIndex at = grid.view()->currentIndex();
        return grid.model()->index(at.row(), grid.model()->columnOf(field)).data().toString();
    }
    static void settle() { QCoreApplication::processEvents(); }

    // Bills 1 and 2 with lines; the lines follow the current bill.
    void billsWithLines() {
        heads = bills(2);
        lines = open(QStringLiteral("BOLD"), QStringLiteral("DBOLNO"));
        for (const auto& [no, desc] : std::vector<std::pair<int, const char*>>{
                 {1, "PALLETS"}, {1, "BOXES"}, {1, "DRUMS"}, {2, "CRATES"}, {2, "BAGS"}})
            add(*lines, {{"DBolNo", no}, {"DQty", 5}, {"DUM", "PLT"}, {"DDesc", desc}});
        lines->setMasterSource(heads.get(), {QStringLiteral("HBOLNO")});
    }

    void lineGrid(DbGrid& grid) {
        GridColumn hm = GridColumn::text(QStringLiteral("DHM"), 2, QStringLiteral("HM"));
        hm.editor = GridColumn::Editor::Check;
        hm.checkedValue = QStringLiteral("X");
        hm.uncheckedValue = QStringLiteral(" ");
        grid.setColumns(
            {GridColumn::text(QStringLiteral("DQty"), 6, QStringLiteral("Qty")),
             GridColumn::text(QStringLiteral("DUM"), 4, QStringLiteral("UM"), GridColumn::Editor::UpperCase), hm,
             GridColumn::text(QStringLiteral("DDesc"), 45, QStringLiteral("Description of Articles"),
                              GridColumn::Editor::UpperCase)});
        grid.setDataset(lines.get());
        grid.resize(600, 300);
    }

    std::unique_ptr<Dataset> heads;
    std::unique_ptr<Dataset> lines;
};

TEST_F(Grids, ShowsTheLinesOfTheCurrentBillAndFollowsTheCurrentRecord) {
    billsWithLines();
    DbGrid grid;
    lineGrid(grid);
    grid.show();
    settle();
    EXPECT_EQ(shown(grid, "DDesc"), QStringList({"PALLETS", "BOXES", "DRUMS"}));
    EXPECT_EQ(currentText(grid, "DDesc"), "PALLETS");

    lines->next();
    settle();
    EXPECT_EQ(currentText(grid, "DDesc"), "BOXES");

    heads->next();
    settle();
    EXPECT_EQ(shown(grid, "DDesc"), QStringList({"CRATES", "BAGS"}));
    EXPECT_EQ(currentText(grid, "DDesc"), "CRATES");

    // Choosing a row moves the dataset.
    const QModelIndex bags = grid.model()->index(1, grid.model()->columnOf("DDesc"));
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, grid.view()->visualRect(bags).center());
    EXPECT_EQ(lines->value("DDesc"), "BAGS");
    EXPECT_EQ(grid.view()->currentIndex().row(), 1);
}

TEST_F(Grids, FilterRowFiltersWithoutRegardToCaseWithStarAsWildcard) {
    auto carriers = open(QStringLiteral("CARR"), QStringLiteral("ACARRIER"));
    for (const char* name : {"ACME FREIGHT", "ACME TRUCKING", "BLUE LINE", "ROADRUNNER TRUCKING", "100% EXPRESS"})
        add(*carriers, {{"ACarrier", name}});
    DbGrid grid;
    grid.setColumns({GridColumn::text(QStringLiteral("ACarrier"), 40, QStringLiteral("Carrier's Name"))});
    grid.setReadOnly(true);
    grid.setFilterRowVisible(true);
    grid.setDataset(carriers.get());
    grid.resize(500, 300);
    grid.show();
    settle();
    QLineEdit* filter = grid.filterEditor(QStringLiteral("ACarrier"));
    ASSERT_NE(filter, nullptr);
    EXPECT_TRUE(filter->isVisible());

    struct Case {
        const char* typed;
        QStringList rows;
    };
    const std::vector<Case> cases = {
        {"acme*", {"ACME FREIGHT", "ACME TRUCKING"}},
        {"*trucking", {"ACME TRUCKING", "ROADRUNNER TRUCKING"}},
        {"Blue Line", {"BLUE LINE"}},
        {"acme", {}},
        {"100%*", {"100% EXPRESS"}},
        {"1_0*", {}},
        {"", {"100% EXPRESS", "ACME FREIGHT", "ACME TRUCKING", "BLUE LINE", "ROADRUNNER TRUCKING"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        filter->clear();
        QTest::keyClicks(filter, QString::fromLatin1(c.typed));
        settle();
        EXPECT_EQ(shown(grid, "ACarrier"), c.rows);
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(carriers->value("ACarrier"), c.rows.first()) << "the dataset stands on the first match";
        }
    }
}

TEST_F(Grids, OpensOnAHundredThousandRecordsReadingOnlyTheRowsInView) {
    tables::createTable(dir.path(),
                        {"BIG", {{"NAME", FieldType::Char, 20}, {"N", FieldType::Integer}}, {{"N", {"N"}, true}}});
    tables::Query fill(
        db, QStringLiteral("INSERT INTO BIG (NAME, N) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                           "WHERE x < 100000) SELECT printf('NAME%06d', x), x FROM c"));
    ASSERT_EQ(fill.execSql(), 100000);
    auto big = open(QStringLiteral("BIG"), QStringLiteral("N"));
    big->last();

    DbGrid grid;
    grid.setColumns({GridColumn::text(QStringLiteral("N"), 8, QStringLiteral("No")),
                     GridColumn::text(QStringLiteral("NAME"), 20, QStringLiteral("Name"))});
    grid.setReadOnly(true);
    grid.setDataset(big.get());
    grid.resize(400, 300);
    grid.show();
    settle();
    const int window = grid.model()->windowSize();
    ASSERT_GT(window, 3);
    EXPECT_EQ(grid.model()->rowCount(), window);
    EXPECT_LE(grid.rowsRead(), 3 * (window + 1)) << "only the rows in view are read";
    EXPECT_EQ(shown(grid, "NAME").last(), "NAME100000");
    EXPECT_EQ(currentText(grid, "NAME"), "NAME100000") << "the grid stands on the dataset's current record";
    EXPECT_TRUE(grid.model()->atBottom());
    EXPECT_FALSE(grid.model()->atTop());

    const qint64 opened = grid.rowsRead();
    grid.view()->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(grid.view(), Qt::Key_PageUp);
    settle();
    EXPECT_EQ(big->asInt("N"), 100000 - 3 * window);
    EXPECT_EQ(currentText(grid, "N"), QString::number(100000 - 3 * window));
    QTest::keyClick(grid.view(), Qt::Key_Home, Qt::ControlModifier);
    settle();
    EXPECT_EQ(shown(grid, "NAME").first(), "NAME000001");
    EXPECT_TRUE(grid.model()->atTop());
    EXPECT_LE(grid.rowsRead() - opened, 3 * 4 * (window + 1)) << "each move reads a window at most";
}

TEST_F(Grids, EnterMovesToTheNextColumnThenTheNextRowAndTypedCellsReachTheRecord) {
    billsWithLines();
    DbGrid grid;
    lineGrid(grid);
    ASSERT_TRUE(activate(grid));
    settle();
    grid.setCurrentField(QStringLiteral("DQty"));
    grid.view()->setFocus();

    for (const char* expected : {"DUM", "DHM", "DDesc"}) {
        QTest::keyClick(grid.view(), Qt::Key_Return);
        EXPECT_EQ(grid.currentField(), expected);
    }
    EXPECT_EQ(lines->value("DDesc"), "PALLETS");
    QTest::keyClick(grid.view(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid.currentField(), "DQty") << "after the last column, the first of the next row";
    EXPECT_EQ(lines->value("DDesc"), "BOXES");

    // Typing into a cell edits the current record; Enter stores it and moves on.
    grid.setCurrentField(QStringLiteral("DDesc"));
    grid.view()->edit(grid.view()->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid.view());
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, "steel boxes");
    QTest::keyClick(line, Qt::Key_Return);
    settle();
    EXPECT_EQ(grid.currentField(), "DQty");
    EXPECT_EQ(currentText(grid, "DDesc"), "DRUMS") << "moved to the next row";
    EXPECT_EQ(lines->state(), Dataset::State::Browse) << "moving on posted the line";
    EXPECT_EQ(shown(grid, "DDesc"), QStringList({"PALLETS", "STEEL BOXES", "DRUMS"}));

    // The check column writes its own values.
    grid.setCurrentField(QStringLiteral("DHM"));
    QTest::keyClick(grid.view(), Qt::Key_Space);
    EXPECT_EQ(lines->value("DHM"), "X");
    QTest::keyClick(grid.view(), Qt::Key_Space);
    EXPECT_EQ(lines->value("DHM"), "") << "a blank is stored as empty";

    // Down from the last line appends a new one; an untouched new line goes again.
    lines->post();
    QTest::keyClick(grid.view(), Qt::Key_Down);
    settle();
    EXPECT_EQ(lines->state(), Dataset::State::Insert);
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_TRUE(grid.model()->isBlankRow(grid.view()->currentIndex().row()));
    QTest::keyClick(grid.view(), Qt::Key_Up);
    settle();
    EXPECT_EQ(lines->state(), Dataset::State::Browse);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(lines->recordCount(), 3);
}

TEST_F(Grids, ALookupColumnSignalsOnlyAnExactMatch) {
    billsWithLines();
    auto codes = open(QStringLiteral("CARR"), QStringLiteral("ASCAC"));
    for (const char* code : {"CTN", "PLT", "PLTS"}) add(*codes, {{"ACarrier", code}, {"ASCAC", code}});
    DbGrid grid;
    lineGrid(grid);
    QVector<GridColumn> columns = grid.columns();
    GridColumn& um = columns[grid.model()->columnOf("DUM")];
    um.editor = GridColumn::Editor::Lookup;
    um.lookup.dataset = codes.get();
    um.lookup.field = QStringLiteral("ASCAC");
    grid.setColumns(columns);
    QStringList matched;
    QObject::connect(&grid, &DbGrid::lookupMatched, [&](const QString& field) { matched << field; });
    ASSERT_TRUE(activate(grid));
    settle();

    struct Case {
        const char* typed;
        bool matches;
    };
    for (const Case& c : {Case{"pl", false}, Case{"plts", true}, Case{"box", false}, Case{"ctn", true}}) {
        SCOPED_TRACE(c.typed);
        matched.clear();
        grid.setCurrentField(QStringLiteral("DUM"));
        grid.view()->edit(grid.view()->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor->inherits("ui::LookupCombo"));
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        EXPECT_EQ(matched, c.matches ? QStringList{"DUM"} : QStringList{});
        lines->prior();  // back to the line just typed (Enter moved on)
        EXPECT_EQ(lines->value("DUM"), QString::fromLatin1(c.typed).toUpper()) << "the typed value stays as typed";
        lines->first();
        settle();
    }
}

TEST_F(Grids, AnEmptyEditableGridTakesANewRecordByTyping) {
    billsWithLines();
    heads->findKey({2});
    lines->first();
    lines->deleteRecord();
    lines->deleteRecord();
    // As the data module does: a new line belongs to the current bill.
    QObject::connect(lines.get(), &Dataset::newRecord, [this](Dataset* d) {
        d->setValue(QStringLiteral("DBolNo"), heads->value(QStringLiteral("HBOLNO")));
    });
    DbGrid grid;
    lineGrid(grid);
    ASSERT_TRUE(activate(grid));
    settle();
    ASSERT_EQ(grid.model()->rowCount(), 1) << "one blank row to type into";
    ASSERT_TRUE(grid.model()->isBlankRow(0));
    grid.setCurrentField(QStringLiteral("DDesc"));
    grid.view()->edit(grid.view()->currentIndex());
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "bags");
    QTest::keyClick(line, Qt::Key_Return);
    settle();
    EXPECT_EQ(lines->recordCount(), 1) << "Enter after the last column posted the new line";
    EXPECT_EQ(lines->state(), Dataset::State::Insert) << "and began the next one";
    QTest::keyClick(grid.view(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(lines->state(), Dataset::State::Browse);
    EXPECT_EQ(shown(grid, "DDesc"), QStringList({"BAGS"}));
    EXPECT_FALSE(grid.model()->isBlankRow(0));
}

TEST_F(Grids, FooterCellsSitUnderTheirColumnsAndAReadOnlyGridSelectsRows) {
    billsWithLines();
    DbGrid grid;
    lineGrid(grid);
    grid.setFooterVisible(true);
    grid.setFooterText(QStringLiteral("DQty"), QStringLiteral("15"));
    grid.show();
    settle();
    EXPECT_EQ(grid.footerText(QStringLiteral("DQty")), "15");
    const auto labels = grid.findChildren<QLabel*>();
    const auto qty = std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return l->text() == "15"; });
    ASSERT_NE(qty, labels.end());
    const QHeaderView* header = grid.view()->horizontalHeader();
    const int c = grid.model()->columnOf("DQty");
    const QPoint columnLeft = header->mapTo(&grid, QPoint(header->sectionViewportPosition(c), 0));
    EXPECT_EQ((*qty)->mapTo(&grid, QPoint(0, 0)).x(), columnLeft.x());
    EXPECT_EQ((*qty)->width(), header->sectionSize(c));
    grid.setColumnVisible(QStringLiteral("DQty"), false);
    EXPECT_FALSE((*qty)->isVisible()) << "a hidden column hides its footer";

    grid.setReadOnly(true);
    EXPECT_EQ(grid.view()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_FALSE(grid.model()->flags(grid.view()->currentIndex()) & Qt::ItemIsEditable);
    int activated = 0;
    QObject::connect(&grid, &DbGrid::activated, [&] { ++activated; });
    QTest::keyClicks(grid.view(), "x");
    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(lines->state(), Dataset::State::Browse);
    EXPECT_EQ(activated, 1);
}

}  // namespace
