// The data grid over a dataset: rows read through the cursor around the current record, current
// row and current record in step, filter row, editing with Enter to the next column, footer and
// read-only mode.
#include "tests/platform/ui/datawidgetsfolder.h"
#include "tests/platform/ui/sortarrows.h"

#include "platform/tables/query.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/datalink.h"
#include "platform/ui/dbgriddelegate.h"
#include "platform/ui/dbgridmodel.h"
#include "platform/ui/messageservice.h"

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace testing_ui;
using tables::Dataset;
using ui::DbGrid;
using ui::GridColumn;

namespace {

// Helpers for reading back what a grid shows, and a master-detail set of bills and lines shared by
// most cases.
class Grids : public DataWidgets {
protected:
    // The texts a column shows, top to bottom.
    static QStringList shown(const DbGrid& grid, const QString& field) {
        QStringList texts;
        // Reads the display text of the field's column for each row the model holds, which is the
        // window of rows read, not the whole table.
        const int c = grid.model()->columnOf(field);
        for (int r = 0; r < grid.model()->rowCount(); ++r) texts << grid.model()->index(r, c).data().toString();
        return texts;
    }
    static QString currentText(const DbGrid& grid, const QString& field) {
        // Takes the row of the view's current index and the field's column, so it works whichever
        // column is current.
        const QModelIndex at = grid.view()->currentIndex();
        return grid.model()->index(at.row(), grid.model()->columnOf(field)).data().toString();
    }
    // Processes pending events so queued grid updates have reached the model before anything is
    // checked.
    static void settle() { QCoreApplication::processEvents(); }

    // Bills 1 and 2 with lines; the lines follow the current bill.
    void billsWithLines() {
        // Bill 1 gets three lines and bill 2 gets two; under the DBOLNO index (bill, then the
        // auto-increment line number) each bill's lines keep the order they were added in.
        heads = bills(2);
        lines = open(QStringLiteral("BOLD"), QStringLiteral("DBOLNO"));
        for (const auto& [no, desc] : std::vector<std::pair<int, const char*>>{
                 {1, "PALLETS"}, {1, "BOXES"}, {1, "DRUMS"}, {2, "CRATES"}, {2, "BAGS"}})
            add(*lines, {{"DBolNo", no}, {"DQty", 5}, {"DUM", "PLT"}, {"DDesc", desc}});
        // The master link is set only after all five lines are appended; from then on the lines
        // dataset shows only the current bill's lines.
        lines->setMasterSource(heads.get(), {QStringLiteral("HBOLNO")});
    }

    void lineGrid(DbGrid& grid) {
        // The hazmat column is a check box that stores "X" when ticked and a blank when not.
        GridColumn hm = GridColumn::text(QStringLiteral("DHM"), 2, QStringLiteral("HM"));
        hm.editor = GridColumn::Editor::Check;
        hm.checkedValue = QStringLiteral("X");
        hm.uncheckedValue = QStringLiteral(" ");
        // Four columns in the order Qty, UM, HM, Description, with widths in characters; UM and
        // Description use upper-case editors.
        grid.setColumns(
            {GridColumn::text(QStringLiteral("DQty"), 6, QStringLiteral("Qty")),
             GridColumn::text(QStringLiteral("DUM"), 4, QStringLiteral("UM"), GridColumn::Editor::UpperCase), hm,
             GridColumn::text(QStringLiteral("DDesc"), 45, QStringLiteral("Description of Articles"),
                              GridColumn::Editor::UpperCase)});
        // The dataset is given after the columns, and the size is fixed so the window of rows is
        // the same in every case.
        grid.setDataset(lines.get());
        grid.resize(600, 300);
    }

    std::unique_ptr<Dataset> heads;
    std::unique_ptr<Dataset> lines;
};

TEST_F(Grids, AColumnSortedByItsIndexShowsTheArrowPointingUp) {
    SortArrows arrows;
    lines = open(QStringLiteral("BOLD"), QStringLiteral("DBOLNO"));
    // Bill 2's line is added before bill 1's, so only the index order puts Bol# 1 first.
    for (const auto& [no, desc] : std::vector<std::pair<int, const char*>>{{2, "CRATES"}, {1, "BOXES"}})
        add(*lines, {{"DBolNo", no}, {"DQty", 5}, {"DUM", "PLT"}, {"DDesc", desc}});
    DbGrid grid;
    grid.setReadOnly(true);
    grid.setColumns({GridColumn::text(QStringLiteral("DBolNo"), 6, QStringLiteral("Bol#")),
                     GridColumn::text(QStringLiteral("DDesc"), 30, QStringLiteral("Desc"))});
    grid.setDataset(lines.get());
    grid.resize(600, 300);
    // Sorting is switched on only after the dataset is attached; until sortBy runs, no arrow may
    // be drawn.
    grid.setSortable(true);
    EXPECT_EQ(arrows.drawnOn(grid.view()->horizontalHeader()), "none");
    ASSERT_TRUE(grid.sortBy(QStringLiteral("DBolNo")));
    EXPECT_EQ(arrows.drawnOn(grid.view()->horizontalHeader()), "Bol# up");
}

TEST_F(Grids, ShowsTheLinesOfTheCurrentBillAndFollowsTheCurrentRecord) {
    billsWithLines();
    DbGrid grid;
    lineGrid(grid);
    grid.show();
    settle();
    EXPECT_EQ(shown(grid, "DDesc"), QStringList({"PALLETS", "BOXES", "DRUMS"}));
    EXPECT_EQ(currentText(grid, "DDesc"), "PALLETS");

    // Moving the dataset must move the grid's current row with it.
    lines->next();
    settle();
    EXPECT_EQ(currentText(grid, "DDesc"), "BOXES");

    // Moving the master record refills the grid with bill 2's lines and makes the first of them
    // current.
    heads->next();
    settle();
    EXPECT_EQ(shown(grid, "DDesc"), QStringList({"CRATES", "BAGS"}));
    EXPECT_EQ(currentText(grid, "DDesc"), "CRATES");

    // Choosing a row moves the dataset.
    const QModelIndex bags = grid.model()->index(1, grid.model()->columnOf("DDesc"));
    // Clicks the centre of row 1's Description cell; the click must move the dataset to BAGS.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, grid.view()->visualRect(bags).center());
    EXPECT_EQ(lines->value("DDesc"), "BAGS");
    EXPECT_EQ(grid.view()->currentIndex().row(), 1);
}

// The carriers table is filled in a mixed order; the grid's filter editor sits above the ACarrier
// column.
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
    // The match is whole and ignores case, with * as the only wildcard: plain "acme" finds nothing
    // because no name is exactly ACME, and the % and _ in "100%*" and "1_0*" are taken literally.
    // The empty filter lists every carrier in index order, where "100% EXPRESS" sorts first.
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
        // When rows match, the dataset must stand on the first of them.
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(carriers->value("ACarrier"), c.rows.first()) << "the dataset stands on the first match";
        }
    }
}

TEST_F(Grids, OpensOnAHundredThousandRecordsReadingOnlyTheRowsInView) {
    tables::createTable(dir.path(),
                        {"BIG", {{"NAME", FieldType::Char, 20}, {"N", FieldType::Integer}}, {{"N", {"N"}, true}}});
    // A recursive query inserts 100000 rows; the six-digit padding makes the names NAME000001 to
    // NAME100000, so text order matches number order.
    tables::Query fill(
        db, QStringLiteral("INSERT INTO BIG (NAME, N) WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c "
                           "WHERE x < 100000) SELECT printf('NAME%06d', x), x FROM c"));
    ASSERT_EQ(fill.execSql(), 100000);
    auto big = open(QStringLiteral("BIG"), QStringLiteral("N"));
    // The dataset is put on its last record before the grid sees it, so the grid must open at the
    // bottom.
    big->last();

    DbGrid grid;
    grid.setColumns({GridColumn::text(QStringLiteral("N"), 8, QStringLiteral("No")),
                     GridColumn::text(QStringLiteral("NAME"), 20, QStringLiteral("Name"))});
    grid.setReadOnly(true);
    grid.setDataset(big.get());
    grid.resize(400, 300);
    grid.show();
    settle();
    // windowSize is the number of rows the model holds. rowCount must equal it, not 100000, and
    // opening may read at most three windows plus three rows.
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
    // Each PageUp moves the current record up one window: with a window of 20, three presses go
    // from 100000 to 99940.
    for (int i = 0; i < 3; ++i) QTest::keyClick(grid.view(), Qt::Key_PageUp);
    settle();
    EXPECT_EQ(big->asInt("N"), 100000 - 3 * window);
    EXPECT_EQ(currentText(grid, "N"), QString::number(100000 - 3 * window));
    // Ctrl+Home jumps to the first record. The four moves since opening may read at most four
    // times the opening limit, so no move scans the table.
    QTest::keyClick(grid.view(), Qt::Key_Home, Qt::ControlModifier);
    settle();
    EXPECT_EQ(shown(grid, "NAME").first(), "NAME000001");
    EXPECT_TRUE(grid.model()->atTop());
    EXPECT_LE(grid.rowsRead() - opened, 3 * 4 * (window + 1)) << "each move reads a window at most";
}

// A grid given its dataset before it shows reads its rows once, when it shows at the size its
// layout gave it, and shows them with its first paint; a grid already shown reads them at once.
TEST_F(Grids, AGridReadsItsRowsOnceAtTheSizeItShowsAt) {
    auto carriers = open(QStringLiteral("CARR"), QStringLiteral("ACARRIER"));
    for (int i = 1; i <= 40; ++i)
        add(*carriers, {{"ACarrier", QStringLiteral("CARRIER %1").arg(i, 2, 10, QLatin1Char('0'))}});
    // One pass gives the dataset before the grid shows and one after, and both must end up reading
    // exactly one window.
    for (const bool shownFirst : {false, true}) {
        SCOPED_TRACE(shownFirst ? "given its dataset when shown" : "given its dataset before it shows");
        carriers->first();
        DbGrid grid;
        grid.setColumns({GridColumn::text(QStringLiteral("ACarrier"), 40, QStringLiteral("Carrier's Name"))});
        grid.setReadOnly(true);
        grid.resize(500, 400);
        if (shownFirst) grid.show();
        grid.setDataset(carriers.get());
        if (!shownFirst) {
            // Before the grid is shown it has no final size, so it must not have read anything
            // yet.
            EXPECT_EQ(grid.rowsRead(), 0) << "nothing is read before the grid has its size";
            grid.show();
        }
        const int window = grid.model()->windowSize();
        ASSERT_GT(window, 10) << "the window is the shown grid's, larger than a guessed one";
        EXPECT_EQ(grid.model()->rowCount(), window) << "the rows are there as the grid shows";
        // The rows read equal the window, with no extra read for a guessed size, and a later
        // settle must not read them again.
        EXPECT_EQ(grid.rowsRead(), window) << "read once";
        EXPECT_EQ(currentText(grid, "ACarrier"), "CARRIER 01");
        settle();
        EXPECT_EQ(grid.rowsRead(), window) << "and not again";
    }
}

TEST_F(Grids, EnterMovesToTheNextColumnThenTheNextRowAndTypedCellsReachTheRecord) {
    billsWithLines();
    DbGrid grid;
    lineGrid(grid);
    ASSERT_TRUE(activate(grid));
    settle();
    // Starts on the first column with the view focused, so Return goes to the grid itself and not
    // to an editor.
    grid.setCurrentField(QStringLiteral("DQty"));
    grid.view()->setFocus();

    // Return walks Qty, UM, HM and Description on the same record, so the dataset stays on PALLETS
    // until the last column is passed.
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
    // Opens the cell's editor; the focused widget must then be a QLineEdit separate from the view.
    grid.view()->edit(grid.view()->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid.view());
    auto* line = qobject_cast<QLineEdit*>(editor);
    ASSERT_NE(line, nullptr);
    // Selecting all makes the typing replace BOXES, and the upper-case column stores "STEEL
    // BOXES"; Return in the last column posts the line and goes to the first column of the next
    // row.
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
    // Space toggles the check cell: the first press writes "X", and the second writes the
    // unchecked blank, which the record holds as an empty string.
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
    // Codes table under the ASCAC index; PLT is a prefix of PLTS, so a prefix must not count as a
    // match.
    auto codes = open(QStringLiteral("CARR"), QStringLiteral("ASCAC"));
    for (const char* code : {"CTN", "PLT", "PLTS"}) add(*codes, {{"ACarrier", code}, {"ASCAC", code}});
    DbGrid grid;
    lineGrid(grid);
    // The columns are copied, the UM column becomes a lookup on the codes, and the whole set is
    // handed back, replacing the grid's columns.
    QVector<GridColumn> columns = grid.columns();
    GridColumn& um = columns[grid.model()->columnOf("DUM")];
    um.editor = GridColumn::Editor::Lookup;
    um.lookup.dataset = codes.get();
    um.lookup.field = QStringLiteral("ASCAC");
    grid.setColumns(columns);
    QStringList matched;
    QStringList chosen;
    QObject::connect(&grid, &DbGrid::lookupMatched, [&](const QString& field) { matched << field; });
    QObject::connect(&grid, &DbGrid::lookupChosen, [&](const QString& field) { chosen << field; });
    ASSERT_TRUE(activate(grid));
    settle();

    struct Case {
        const char* typed;
        bool matches;
    };
    // "pl" is only the start of a code and "box" is none, while "plts" and "ctn" equal codes apart
    // from case; only those two may signal a match.
    for (const Case& c : {Case{"pl", false}, Case{"plts", true}, Case{"box", false}, Case{"ctn", true}}) {
        SCOPED_TRACE(c.typed);
        matched.clear();
        grid.setCurrentField(QStringLiteral("DUM"));
        grid.view()->edit(grid.view()->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        // The editor is recognised by its class name, since a LookupCombo editor is what the
        // column's Lookup kind must produce.
        ASSERT_TRUE(editor && editor->inherits("ui::LookupCombo"));
        QTest::keyClicks(editor, QString::fromLatin1(c.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
        EXPECT_EQ(matched, c.matches ? QStringList{"DUM"} : QStringList{});
        EXPECT_TRUE(chosen.isEmpty()) << "a typed value is no choice from the list";
        // Return moved the grid to the next line, so prior() goes back to the typed one; its value
        // must be the typed text in upper case and not completed, for example "PL" and not "PLT".
        lines->prior();  // back to the line just typed (Enter moved on)
        EXPECT_EQ(lines->value("DUM"), QString::fromLatin1(c.typed).toUpper()) << "the typed value stays as typed";
        // Back to the first line, so every case edits the same cell.
        lines->first();
        settle();
    }
    // A record chosen in the list dialog is a choice, and a match.
    matched.clear();
    grid.setCurrentField(QStringLiteral("DUM"));
    grid.view()->edit(grid.view()->currentIndex());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor->inherits("ui::LookupCombo"));
    bool located = false;
    // Runs inside the modal list dialog's own event loop, which F2 opens. It picks PLT by locating
    // it in the codes dataset and accepts, as a user choosing it would; with no modal dialog
    // active nothing is located, and the ASSERT that follows fails.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        located = codes->locate({"ASCAC"}, {"PLT"});
        dialog->accept();
    });
    QTest::keyClick(editor, Qt::Key_F2);
    settle();
    ASSERT_TRUE(located);
    EXPECT_EQ(chosen, QStringList{"DUM"});
    EXPECT_EQ(matched, QStringList{"DUM"});
    // The chosen record's code is written into the UM cell.
    EXPECT_EQ(lines->asString("DUM"), QStringLiteral("PLT"));
}

TEST_F(Grids, AnEmptyEditableGridTakesANewRecordByTyping) {
    billsWithLines();
    // Bill 2 has exactly two lines; deleting the first record twice leaves it with none.
    heads->findKey({2});
    lines->first();
    lines->deleteRecord();
    lines->deleteRecord();
    // As the data module does: a new line belongs to the current bill.
    QObject::connect(lines.get(), &Dataset::newRecord, [this](Dataset* d) {
        // Without the bill number, a new line would not fall under the current bill in the
        // master-filtered dataset.
        d->setValue(QStringLiteral("DBolNo"), heads->value(QStringLiteral("HBOLNO")));
    });
    DbGrid grid;
    lineGrid(grid);
    ASSERT_TRUE(activate(grid));
    settle();
    // An editable grid with no records still shows a single blank row to type into.
    ASSERT_EQ(grid.model()->rowCount(), 1) << "one blank row to type into";
    ASSERT_TRUE(grid.model()->isBlankRow(0));
    grid.setCurrentField(QStringLiteral("DDesc"));
    grid.view()->edit(grid.view()->currentIndex());
    auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "bags");
    // Return in the last column posts BAGS and begins another line; Escape then discards the empty
    // one, leaving BAGS as the only row, no longer blank.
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

// The footer label showing "15" is found among the grid's labels by its text; its left edge, in
// grid coordinates, and its width must match the Qty header section.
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
    // Hiding a column must hide its footer label too.
    grid.setColumnVisible(QStringLiteral("DQty"), false);
    EXPECT_FALSE((*qty)->isVisible()) << "a hidden column hides its footer";

    // A read-only grid selects whole rows and marks no cell editable. Typing and Return start no
    // edit, and Return emits activated exactly once.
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

TEST_F(Grids, CommitEditHandsTheOpenEditorsTextToTheRecordAndLeavesItForThePost) {
    billsWithLines();
    DbGrid grid;
    lineGrid(grid);
    ASSERT_TRUE(activate(grid));
    settle();
    int closed = 0;
    QObject::connect(&grid, &DbGrid::editorClosed, [&] { ++closed; });
    // With no editor open, commitEdit returns true and changes nothing.
    EXPECT_TRUE(grid.commitEdit()) << "no editor: nothing to do";
    EXPECT_EQ(lines->state(), Dataset::State::Browse);

    grid.setCurrentField(QStringLiteral("DDesc"));
    grid.view()->edit(grid.view()->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "steel drums");
    // Until the editor's text is handed over, the record keeps PALLETS.
    EXPECT_EQ(lines->value("DDesc"), "PALLETS") << "typing alone stores nothing yet";

    // Committing writes the editor's text, upper-cased, into the record and closes the editor. The
    // line stays in Edit for its owner to post, and editorClosed is not emitted.
    EXPECT_TRUE(grid.commitEdit());
    EXPECT_EQ(lines->value("DDesc"), "STEEL DRUMS");
    EXPECT_EQ(lines->state(), Dataset::State::Edit) << "left for the owner's post";
    EXPECT_EQ(grid.findChild<ui::DbGridDelegate*>()->openEditor(), nullptr) << "the editor closed";
    EXPECT_EQ(closed, 0) << "quietly";
    // After the post, going back to the first line reads the committed text from the dataset.
    lines->post();
    lines->first();
    EXPECT_EQ(lines->value("DDesc"), "STEEL DRUMS");
}

TEST_F(Grids, ADetachedGridStoresNothingAndSignalsNoOneWhenItsOwnerGoes) {
    billsWithLines();
    // The grid is a child of the owner, so resetting the owner destroys the grid with its editor
    // still open.
    auto owner = std::make_unique<QWidget>();
    auto* grid = new DbGrid(owner.get());
    lineGrid(*grid);
    auto* layout = new QVBoxLayout(owner.get());
    layout->addWidget(grid);
    ASSERT_TRUE(activate(*owner));
    settle();
    int signalled = 0;
    // Connects the same counting lambda to both signals through their member pointers; rowChanged
    // gets its own connection.
    for (auto signal : {&DbGrid::editorClosed, &DbGrid::columnExited})
        QObject::connect(grid, signal, [&] { ++signalled; });
    QObject::connect(grid, &DbGrid::rowChanged, [&] { ++signalled; });

    grid->setCurrentField(QStringLiteral("DDesc"));
    grid->view()->edit(grid->view()->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "never stored");

    // After detach, destroying the grid with typed text in the open cell must store nothing and
    // emit none of the three signals.
    grid->detach();  // what an owner does first when it is destroyed
    owner.reset();
    settle();
    EXPECT_EQ(signalled, 0);
    EXPECT_EQ(lines->state(), Dataset::State::Browse);
    EXPECT_EQ(lines->value("DDesc"), "PALLETS");
}

TEST_F(Grids, AGridDestroyedWhileACellIsEditedStoresNothing) {
    billsWithLines();
    QWidget owner;
    auto* grid = new DbGrid(&owner);
    lineGrid(*grid);
    ASSERT_TRUE(activate(owner));
    settle();
    int closed = 0;
    QObject::connect(grid, &DbGrid::editorClosed, [&] { ++closed; });
    grid->setCurrentField(QStringLiteral("DDesc"));
    grid->view()->edit(grid->view()->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "never stored");
    // Deleting the grid directly with an open editor must neither close the editor with a signal
    // nor write the typed text.
    delete grid;
    settle();
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(lines->state(), Dataset::State::Browse);
    EXPECT_EQ(lines->value("DDesc"), "PALLETS");
}

TEST_F(Grids, CtrlDeleteAsksTheCallersQuestionAndDeletesOnYes) {
    billsWithLines();
    DbGrid grid;
    lineGrid(grid);
    ui::ScriptedMessageService messages;
    // Questions the grid asks go to the scripted service, which records them and gives the
    // scripted answer.
    grid.link()->setMessageService(&messages);
    ASSERT_TRUE(activate(grid));
    settle();
    int requested = 0;
    int deleted = 0;
    QObject::connect(&grid, &DbGrid::deleteRequested, [&] { ++requested; });
    QObject::connect(&grid, &DbGrid::recordDeleted, [&] { ++deleted; });

    // With no question set, Ctrl+Delete only emits deleteRequested; nothing is asked and the three
    // lines stay.
    QTest::keyClick(grid.view(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(requested, 1) << "without a question the grid only asks its owner";
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(lines->recordCount(), 3);

    const QString question = QStringLiteral("Are you sure you want to Delete this record?");
    grid.setDeleteQuestion(question);
    lines->next();  // BOXES
    settle();
    struct Step {
        ui::Button answer;
        int linesLeft;
        QStringList shown;
    };
    for (const Step& step :
         {Step{ui::Button::No, 3, {"PALLETS", "BOXES", "DRUMS"}}, Step{ui::Button::Yes, 2, {"PALLETS", "DRUMS"}}}) {
        messages.answer(step.answer);
        const std::size_t before = messages.shown().size();
        QTest::keyClick(grid.view(), Qt::Key_Delete, Qt::ControlModifier);
        settle();
        ASSERT_EQ(messages.shown().size(), before + 1);
        EXPECT_EQ(messages.shown().back().text, question);
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Confirmation);
        EXPECT_EQ(lines->recordCount(), step.linesLeft);
        EXPECT_EQ(shown(grid, "DDesc"), step.shown);
    }
    // Once a question is set, the grid handles the delete itself: deleteRequested stays at its one
    // earlier emission, and recordDeleted fires once, for the Yes.
    EXPECT_EQ(requested, 1);
    EXPECT_EQ(deleted, 1);
    // The master record is still bill 1, so the deletion removed a line and not the bill.
    EXPECT_EQ(heads->asInt("HBOLNO"), 1) << "the line went, not the bill";

    // A line being typed goes without a question.
    QTest::keyClick(grid.view(), Qt::Key_Insert);
    settle();
    ASSERT_EQ(lines->state(), Dataset::State::Insert);
    const std::size_t asked = messages.shown().size();
    QTest::keyClick(grid.view(), Qt::Key_Delete, Qt::ControlModifier);
    settle();
    EXPECT_EQ(messages.shown().size(), asked);
    EXPECT_EQ(lines->state(), Dataset::State::Browse);
    EXPECT_EQ(lines->recordCount(), 2);
}

TEST_F(Grids, ANumberColumnShowsItsDisplayFormatAndEditsThePlainValue) {
    // The first two lines get charges of 12.0 and 3.5; the third has none.
    billsWithLines();
    lines->first();
    lines->edit();
    lines->setValue(QStringLiteral("DCharge"), 12.0);
    lines->post();
    lines->next();
    lines->edit();
    lines->setValue(QStringLiteral("DCharge"), 3.5);
    lines->post();
    lines->first();
    DbGrid grid;
    lineGrid(grid);
    // The charge column is added after the grid already has its columns and dataset.
    grid.addColumn(GridColumn::text(QStringLiteral("DCharge"), 10, QStringLiteral("Charges")));
    grid.setColumnDisplayFormat(QStringLiteral("DCharge"), QStringLiteral(".00"));
    grid.show();
    settle();
    // The ".00" format shows two decimals, as 12.00 and 3.50, and an empty cell for no value,
    // while the edit role gives the plain value "12".
    EXPECT_EQ(shown(grid, "DCharge"), QStringList({"12.00", "3.50", ""}));
    const int c = grid.model()->columnOf("DCharge");
    EXPECT_EQ(grid.model()->index(0, c).data(Qt::EditRole).toString(), "12");
    EXPECT_EQ(shown(grid, "DQty"), QStringList({"5", "5", "5"})) << "other columns as their type shows them";
}

TEST_F(Grids, TheDescriptionEditorAndItsLookupKeepTheTypedCaseWhenTold) {
    billsWithLines();
    // A lookup source under the ACarrier index with one mixed-case entry.
    auto descs = open(QStringLiteral("CARR"), QStringLiteral("ACARRIER"));
    add(*descs, {{"ACarrier", "Steel Drums"}});
    DbGrid grid;
    lineGrid(grid);
    QVector<GridColumn> columns = grid.columns();
    GridColumn& desc = columns[grid.model()->columnOf("DDesc")];
    desc.editor = GridColumn::Editor::Lookup;
    desc.lookup.dataset = descs.get();
    desc.lookup.field = QStringLiteral("ACarrier");
    grid.setColumns(columns);
    ASSERT_TRUE(activate(grid));
    settle();

    struct Case {
        const char* field;
        bool upper;
        const char* stored;
    };
    // The description column becomes a lookup while UM keeps its line editor; each is tried with
    // upper case switched off and on.
    for (const Case& c : {Case{"DDesc", false, "Steel Drums"}, Case{"DDesc", true, "STEEL DRUMS"},
                          Case{"DUM", false, "Steel Drums"}, Case{"DUM", true, "STEEL DRUMS"}}) {
        SCOPED_TRACE(std::string(c.field) + (c.upper ? " upper" : " as typed"));
        grid.setColumnUpperCase(QString::fromLatin1(c.field), c.upper);
        grid.setCurrentField(QString::fromLatin1(c.field));
        grid.view()->edit(grid.view()->currentIndex());
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid.view());
        // Only a line editor is selected before typing; the lookup editor gets the keys as they
        // come.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
        QTest::keyClicks(editor, "Steel Drums");
        ASSERT_TRUE(grid.commitEdit());
        lines->post();
        // The second letter 'U' picks out DUM, 4 characters wide, so its value is cut to "Stee" or
        // "STEE"; DDesc is 75 wide and keeps the whole text.
        EXPECT_EQ(lines->value(QString::fromLatin1(c.field)),
                  QString::fromLatin1(c.stored).left(c.field[1] == 'U' ? 4 : 75));
    }
}

TEST_F(Grids, TheShownColumnsFillTheGridsWidth) {
    billsWithLines();
    DbGrid grid;
    lineGrid(grid);
    // Adds up the widths of the columns the view does not hide.
    auto filled = [&grid] {
        int sum = 0;
        for (int c = 0; c < grid.model()->columnCount(); ++c)
            if (!grid.view()->isColumnHidden(c)) sum += grid.view()->columnWidth(c);
        return sum;
    };
    // At both widths the shown columns must fill the viewport exactly, so their widths grow with
    // the grid.
    for (const int width : {900, 1200}) {
        SCOPED_TRACE(width);
        grid.resize(width, 300);
        grid.show();
        settle();
        EXPECT_EQ(filled(), grid.view()->viewport()->width());
    }
    // With the description hidden, the last shown column is HM, and it must take up the rest of
    // the width.
    grid.setColumnVisible(QStringLiteral("DDesc"), false);
    settle();
    EXPECT_EQ(filled(), grid.view()->viewport()->width()) << "the last shown column stretches";

    // Narrower than its columns: the last one keeps its own width (the grid scrolls sideways).
    grid.setColumnVisible(QStringLiteral("DDesc"), true);
    grid.resize(200, 300);
    settle();
    // At 200 pixels the description keeps at least its 45-character width instead of shrinking
    // into view.
    EXPECT_GE(grid.view()->columnWidth(grid.model()->columnOf("DDesc")), grid.pixelWidth(45));
}

// A column without a width of its own is as wide as its field (at most 40 characters), also in a
// grid made before its dataset opens; the grid asks for room for all its shown columns.
TEST_F(Grids, ColumnsTakeTheirFieldsWidthsAndTheGridAsksForThem) {
    // The dataset is created but not opened, and a width of 0 tells each column to size itself.
    auto carriers = std::make_unique<Dataset>(db, QStringLiteral("CARR"));
    DbGrid grid;
    grid.setColumns({GridColumn::text(QStringLiteral("ACarrier"), 0, QStringLiteral("Carrier")),
                     GridColumn::text(QStringLiteral("ASCAC"), 0, QStringLiteral("SCAC"))});
    grid.setDataset(carriers.get());
    QHeaderView* header = grid.view()->horizontalHeader();
    // A title-sized column is the title's text width plus 10 pixels.
    const int titleOfScac = grid.view()->fontMetrics().horizontalAdvance(QStringLiteral("SCAC")) + 10;
    const struct {
        const char* when;
        int carrier;
        int scac;
    } cases[] = {
        {"closed: by the titles", grid.view()->fontMetrics().horizontalAdvance(QStringLiteral("Carrier")) + 10,
         titleOfScac},
        {"opened: by the fields", grid.pixelWidth(40), std::max(grid.pixelWidth(4), titleOfScac)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        // The second case opens the dataset first, and the columns must resize to their fields.
        if (QLatin1String(c.when).startsWith(QLatin1String("opened"))) carriers->open();
        settle();
        EXPECT_EQ(header->sectionSize(0), c.carrier);
        EXPECT_EQ(header->sectionSize(1), c.scac);
        const int columns = c.carrier + c.scac;
        // The size hint must cover every shown column plus the row header.
        EXPECT_GE(grid.sizeHint().width(), columns + grid.view()->verticalHeader()->width());
    }
    const int allShown = grid.sizeHint().width();
    grid.setColumnVisible(QStringLiteral("ACarrier"), false);
    // Hiding a column takes its width out of the size hint.
    EXPECT_LT(grid.sizeHint().width(), allShown) << "a hidden column asks for no room";

    // Shown at the width it asks for, every column shows whole.
    grid.setColumnVisible(QStringLiteral("ACarrier"), true);
    // Shown at its hinted size, the header must fit inside the viewport, and the carrier column
    // keeps its 40-character width.
    grid.resize(grid.sizeHint());
    grid.show();
    settle();
    EXPECT_LE(header->length(), grid.view()->viewport()->width());
    EXPECT_EQ(header->sectionSize(0), grid.pixelWidth(40));
}

TEST_F(Grids, ACellEditorNarrowerThanItsTextShowsTheBeginning) {
    billsWithLines();
    DbGrid grid;
    lineGrid(grid);
    ASSERT_TRUE(activate(grid));
    settle();
    grid.setCurrentField(QStringLiteral("DUM"));
    grid.view()->edit(grid.view()->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The UM editor opens on "PLT" with the cursor at 0, so the text shows from its start, and
    // with everything selected; typing "ctn" replaces the cell and is upper-cased to "CTN".
    EXPECT_EQ(editor->text(), "PLT");
    EXPECT_EQ(editor->cursorPosition(), 0) << "the box shows PLT from its first letter";
    EXPECT_EQ(editor->selectedText(), "PLT") << "typing still replaces the cell";
    QTest::keyClicks(editor, "ctn");
    EXPECT_EQ(editor->text(), "CTN");
}

TEST_F(Grids, EnterInTheLastColumnOfTheLastLineBeginsANewLine) {
    billsWithLines();
    DbGrid grid;
    lineGrid(grid);
    ASSERT_TRUE(activate(grid));
    settle();
    lines->last();
    settle();
    // Return on the last cell of the last line, first without typing and then after typing
    // "barrels", must begin a new blank line on the first column. Escape discards each new line
    // and last() goes back.
    for (const bool typed : {false, true}) {
        SCOPED_TRACE(typed ? "after typing into the last cell" : "on the last cell");
        grid.setCurrentField(QStringLiteral("DDesc"));
        if (typed) {
            grid.view()->edit(grid.view()->currentIndex());
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_NE(editor, nullptr);
            QTest::keyClicks(editor, "barrels");
            QTest::keyClick(editor, Qt::Key_Return);
        } else {
            QTest::keyClick(grid.view(), Qt::Key_Return);
        }
        settle();
        EXPECT_EQ(lines->state(), Dataset::State::Insert) << "a new line";
        EXPECT_TRUE(grid.model()->isBlankRow(grid.view()->currentIndex().row()));
        EXPECT_EQ(grid.currentField(), "DQty");
        QTest::keyClick(grid.view(), Qt::Key_Escape);
        settle();
        lines->last();
        settle();
    }
    // Only three lines remain and the last holds "BARRELS", so the typed text was posted before
    // the new line began and the blank lines were not kept.
    EXPECT_EQ(lines->recordCount(), 3);
    EXPECT_EQ(lines->value("DDesc"), "BARRELS");
}

}  // namespace

namespace {

// The bill moves on (a navigator's button takes no focus, so the cell keeps it): the text typed into the
// open cell is stored on the line of the bill it was typed on, and the next bill's lines stay as they were.
TEST_F(Grids, TextOfAnOpenCellStaysWithTheBillItWasTypedOn) {
    billsWithLines();
    QWidget owner;
    auto* grid = new DbGrid(&owner);
    lineGrid(*grid);
    ASSERT_TRUE(activate(owner));
    settle();
    // Opens the description editor on bill 1's first line; moving the master record below does not
    // take the focus from it.
    grid->setCurrentField(QStringLiteral("DDesc"));
    grid->view()->edit(grid->view()->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "typed on bill one");
    // Bill 2 must show its own lines unchanged; back on bill 1, the upper-cased typed text has
    // replaced PALLETS on its first line.
    heads->next();
    settle();
    EXPECT_EQ(shown(*grid, "DDesc"), QStringList({"CRATES", "BAGS"}));
    heads->first();
    settle();
    EXPECT_EQ(shown(*grid, "DDesc"), QStringList({"TYPED ON BILL ONE", "BOXES", "DRUMS"}));
}

}  // namespace

namespace {

// The first line of a bill without lines, typed into the blank row and finished with Enter in the last column:
// the line stays in view above the new blank line that follows it.
TEST_F(Grids, AFinishedFirstLineStaysInViewAboveTheNextNewLine) {
    // No lines are added, so bill 1, the current bill, starts with none, and the grid is allowed
    // to insert.
    heads = bills(2);
    lines = open(QStringLiteral("BOLD"), QStringLiteral("DBOLNO"));
    lines->setMasterSource(heads.get(), {QStringLiteral("HBOLNO")});
    DbGrid grid;
    lineGrid(grid);
    grid.setAllowInsert(true);
    ASSERT_TRUE(activate(grid));
    settle();
    ASSERT_EQ(grid.model()->rowCount(), 1) << "the blank row of a bill without lines";
    grid.setCurrentField(QStringLiteral("DDesc"));
    grid.view()->edit(grid.view()->currentIndex());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "first line");
    // Return in the last column posts the first line and begins the next, and both rows must be in
    // view: the finished line above a blank one.
    QTest::keyClick(editor, Qt::Key_Return);
    settle();
    EXPECT_EQ(lines->state(), Dataset::State::Insert) << "a new line follows";
    EXPECT_EQ(shown(grid, "DDesc"), QStringList({"FIRST LINE", ""}));
}

}  // namespace

namespace {

// The layout a user leaves (order, widths, hidden columns) comes back on a grid of the same
// columns; a state that does not fit, or would hide every column, leaves the designed layout.
TEST_F(Grids, AKeptLayoutComesBackAndOneThatDoesNotFitOrHidesEveryColumnIsRefused) {
    billsWithLines();
    // Builds a fresh grid with the line columns, applies a change to it, and returns its layout
    // bytes.
    auto layoutOf = [this](const std::function<void(DbGrid&)>& change) {
        DbGrid grid;
        lineGrid(grid);
        change(grid);
        return grid.layoutState();
    };
    const QByteArray userLayout = layoutOf([](DbGrid& grid) {
        // Moves Description, logical column 3, to the front and hides UM.
        grid.view()->horizontalHeader()->moveSection(3, 0);
        grid.setColumnVisible(QStringLiteral("DUM"), false);
    });
    const QByteArray everyColumnHidden = layoutOf([](DbGrid& grid) {
        for (const char* f : {"DQty", "DUM", "DHM", "DDesc"})
            grid.view()->setColumnHidden(grid.model()->columnOf(f), true);
    });
    // A grid with only the Qty column gives a layout that belongs to other columns.
    DbGrid fewer;
    fewer.setColumns({GridColumn::text(QStringLiteral("DQty"), 6, QStringLiteral("Qty"))});
    fewer.setDataset(lines.get());
    const QByteArray otherColumns = fewer.layoutState();

    struct Case {
        const char* name;
        QByteArray state;
        bool taken;
    };
    const Case cases[] = {{"the user's layout", userLayout, true},
                          {"every column hidden", everyColumnHidden, false},
                          {"other columns", otherColumns, false},
                          {"no layout at all", QByteArray("not a layout"), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DbGrid grid;
        lineGrid(grid);
        // Only the user's layout is taken. When it is, UM is hidden and Description is at the
        // front; a refused state returns false and leaves UM shown and Qty first.
        EXPECT_EQ(grid.restoreLayoutState(c.state), c.taken);
        EXPECT_EQ(grid.isColumnShown(QStringLiteral("DUM")), !c.taken);
        EXPECT_EQ(grid.view()->horizontalHeader()->logicalIndex(0), c.taken ? 3 : 0);
        // What was restored stays when the columns are applied again.
        grid.applyColumns();
        EXPECT_EQ(grid.isColumnShown(QStringLiteral("DUM")), !c.taken);
    }
}

}  // namespace
