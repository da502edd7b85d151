/*
 * A record grid built from a DbGridModel, which holds only a window of the dataset's records, a
 * table view, an editing delegate, and its own three-position scroll bar. Scroll-bar actions, keys
 * and the wheel move the model. The model's synced signal then places the view's current cell, and
 * a user's click on another row moves the model's record. A filter strip above the rows and a
 * footer strip below them keep one cell per column, aligned to the header sections. Three flags
 * separate the program's own actions from the user's. restoring_ keeps layout work from emitting
 * layoutChanged, placing_ keeps the grid's own current-cell moves from being handled as clicks,
 * and quietClose_ keeps programmatic editor closes from emitting editorClosed.
 */
#include "dbgrid.h"

#include "datalink.h"
#include "dbgriddelegate.h"
#include "dbgridmodel.h"
#include "dbgridview.h"
#include "sortheader.h"
#include "fieldtext.h"
#include "gridlayoutstate.h"
#include "lookupcombo.h"
#include "messageservice.h"
#include "readingscope.h"
#include "platform/tables/dataset.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace ui {

namespace {
// The scroll bar shows only top, middle or bottom of the records (0, 50, 100), never a record's
// position.
constexpr int kScrollRange = 100;
}

DbGrid::DbGrid(QWidget* parent)
    : QWidget(parent),
      model_(new DbGridModel(this)),
      view_(new DbGridView(this)),
      delegate_(new DbGridDelegate(this)),
      scrollBar_(new QScrollBar(Qt::Vertical, this)),
      filterStrip_(new QWidget(this)),
      footerStrip_(new QWidget(this)) {
    // The header is replaced first, so the header settings below apply to the SortHeader.
    view_->setHorizontalHeader(new SortHeader(view_));
    view_->setModel(model_);
    view_->setItemDelegate(delegate_);
    // The view holds only the rows of the window, so scrollBar_ stands in for its own scroll bar.
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setWordWrap(false);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The row height is fixed, and updateWindowSize divides the viewport height by it. For
    // example, a 300 px viewport with 20 px rows gives a window of 15 rows.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->setFixedWidth(view_->fontMetrics().horizontalAdvance(QLatin1Char('W')) + 6);
    view_->horizontalHeader()->setHighlightSections(false);
    view_->horizontalHeader()->setStretchLastSection(true);
    // Resizes of the viewport reach eventFilter, which recomputes the window size.
    view_->viewport()->installEventFilter(this);

    scrollBar_->setRange(0, kScrollRange);
    scrollBar_->setPageStep(kScrollRange / 10);

    auto* rows = new QHBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addWidget(view_);
    rows->addWidget(scrollBar_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(filterStrip_);
    layout->addLayout(rows);
    layout->addWidget(footerStrip_);
    // Both strips take a default QLineEdit's height, so the filter edits fit.
    const int stripHeight = QLineEdit().sizeHint().height();
    filterStrip_->setFixedHeight(stripHeight);
    footerStrip_->setFixedHeight(stripHeight);
    filterStrip_->hide();
    footerStrip_->hide();

    connect(model_, &DbGridModel::synced, this, &DbGrid::onSynced);
    connect(model_, &DbGridModel::recordMoved, this, &DbGrid::rowChanged);
    connect(model_, &QAbstractItemModel::modelReset, this, &DbGrid::rebuildStrips);
    // Widths computed before the dataset was active had no field definitions behind them, so they
    // are computed again once it opens.
    connect(model_->link(), &DataLink::activeChanged, this, [this](bool active) {
        if (active && sizedWithoutFields_) applyColumns();
    });
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this, &DbGrid::onCurrentChanged);
    // In an editable grid a double click opens the editor (see setReadOnly), so only a read-only
    // grid treats it as activation.
    connect(view_, &QAbstractItemView::doubleClicked, this, [this] {
        if (isReadOnly()) emit activated();
    });
    // commitEdit and dropEditor set quietClose_, so only an editor closed by the user reports its
    // field.
    connect(delegate_, &QAbstractItemDelegate::closeEditor, this, [this] {
        if (!quietClose_) emit editorClosed(currentField());
    });
    QHeaderView* header = view_->horizontalHeader();
    connect(header, &QHeaderView::sectionResized, this, &DbGrid::layoutStrips);
    connect(header, &QHeaderView::sectionMoved, this, &DbGrid::layoutStrips);
    // What the user does to the columns (not what the program does in laying them out).
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        if (!restoring_) emit layoutChanged();
    });
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!restoring_) emit layoutChanged();
    });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &DbGrid::showHeaderMenu);
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        // Clicks on sections outside the model's columns are ignored. layoutChanged fires only
        // when sortBy found an index for the field.
        if (!sortable_ || section < 0 || section >= model_->columnCount()) return;
        if (sortBy(model_->column(section).field)) emit layoutChanged();
    });
    connect(header, &QHeaderView::geometriesChanged, this, &DbGrid::layoutStrips);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &DbGrid::layoutStrips);
    connect(scrollBar_, &QScrollBar::actionTriggered, this, [this](int action) {
        // A page is the model's window size, so paging moves by one screenful of records.
        const int page = model_->windowSize();
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd:
                model_->moveBy(1);
                break;
            case QAbstractSlider::SliderSingleStepSub:
                model_->moveBy(-1);
                break;
            case QAbstractSlider::SliderPageStepAdd:
                model_->moveBy(page);
                break;
            case QAbstractSlider::SliderPageStepSub:
                model_->moveBy(-page);
                break;
            case QAbstractSlider::SliderToMinimum:
                model_->first();
                break;
            case QAbstractSlider::SliderToMaximum:
                model_->last();
                break;
            default:
                // Dragging (SliderMove) is left to sliderReleased.
                return;
        }
        updateScrollBar();
    });
    // The position of a record among all is not known without counting them: a drag to either
    // end goes to the first or last record; anywhere else the thumb returns.
    connect(scrollBar_, &QScrollBar::sliderReleased, this, [this] {
        const int v = scrollBar_->value();
        // With a range of 100, a release at 5 or less goes to the first record and one at 95 or
        // more to the last. Any other position leaves the record where it is, and updateScrollBar
        // returns the thumb to 0, 50 or 100.
        if (v <= kScrollRange / 20)
            model_->first();
        else if (v >= kScrollRange - kScrollRange / 20)
            model_->last();
        updateScrollBar();
    });
    // Sets the editable selection behaviour and edit triggers at the start.
    setReadOnly(false);
    setFocusProxy(view_);
}

DbGrid::~DbGrid() {
    // An editor still open goes without storing anything or telling anyone.
    detach();
    // The view and the model outlive this part of the grid while the widget tree is torn down.
    view_->horizontalHeader()->disconnect(this);
    // These objects may still emit signals while the widget tree is torn down, and those must not
    // reach a grid already being destroyed.
    view_->horizontalScrollBar()->disconnect(this);
    view_->selectionModel()->disconnect(this);
    view_->viewport()->removeEventFilter(this);
    model_->disconnect(this);
    delegate_->disconnect(this);
}

void DbGrid::setDataset(tables::Dataset* dataset) {
    // Only the current dataset's masterLeaving should reach this grid, so the old connection is
    // removed.
    if (tables::Dataset* old = model_->dataset()) disconnect(old, &tables::Dataset::masterLeaving, this, nullptr);
    // A grid not yet shown reads its rows once its layout has given it its size, not once at a
    // guessed size and again at its own.
    model_->setDataset(dataset, isVisible());
    // Text typed into an open cell belongs to the line of the master record it was typed on.
    // A text the line cannot hold is reported by commitEdit and not carried to the next record.
    if (dataset)
        connect(dataset, &tables::Dataset::masterLeaving, this, [this] {
            // commitEdit returns false after reporting an unacceptable text. The editor is then
            // closed without storing it.
            if (!commitEdit()) dropEditor();
        });
    applyColumns();
}

tables::Dataset* DbGrid::dataset() const {
    return model_->dataset();
}
DataLink* DbGrid::link() const {
    return model_->link();
}
QTableView* DbGrid::view() const {
    return view_;
}
qint64 DbGrid::rowsRead() const {
    return model_->rowsRead();
}
const QVector<GridColumn>& DbGrid::columns() const {
    return model_->columns();
}

void DbGrid::sync() {
    model_->sync();
}

// ---------------------------------------------------------------- columns

void DbGrid::setColumns(const QVector<GridColumn>& columns) {
    model_->setColumns(columns);
    applyColumns();
}

void DbGrid::addColumn(const GridColumn& column) {
    // The columns are copied and extended, then setColumns applies the whole set again.
    QVector<GridColumn> columns = model_->columns();
    columns << column;
    setColumns(columns);
}

void DbGrid::setColumnVisible(const QString& field, bool visible) {
    const int c = model_->columnOf(field);
    // An unknown field is ignored here and in the other per-column setters.
    if (c < 0) return;
    model_->column(c).visible = visible;
    applyColumns();
}

bool DbGrid::isColumnShown(const QString& field) const {
    const int c = model_->columnOf(field);
    return c >= 0 && !view_->isColumnHidden(c);
}

void DbGrid::setColumnWidth(const QString& field, int characters) {
    const int c = model_->columnOf(field);
    if (c < 0) return;
    model_->column(c).width = characters;
    applyColumns();
}

void DbGrid::setColumnTitle(const QString& field, const QString& title) {
    const int c = model_->columnOf(field);
    if (c < 0) return;
    model_->column(c).title = title;
    applyColumns();
}

void DbGrid::setColumnDisplayFormat(const QString& field, const QString& format) {
    const int c = model_->columnOf(field);
    if (c < 0) return;
    model_->column(c).displayFormat = format;
    // A display format changes only the cell text, so widths and hidden columns are left as they
    // are.
    model_->columnsChanged();
}

void DbGrid::setColumnUpperCase(const QString& field, bool upper) {
    const int c = model_->columnOf(field);
    if (c < 0) return;
    GridColumn& col = model_->column(c);
    col.upperCase = upper;
    // Only the Text and UpperCase editors swap with the flag. An open LookupCombo in this column
    // takes the flag directly.
    if (col.editor == GridColumn::Editor::Text || col.editor == GridColumn::Editor::UpperCase)
        col.editor = upper ? GridColumn::Editor::UpperCase : GridColumn::Editor::Text;
    if (auto* lookup = qobject_cast<LookupCombo*>(delegate_->openEditor());
        lookup && view_->currentIndex().column() == c)
        lookup->setUpperCase(upper);
}

int DbGrid::pixelWidth(int characters) const {
    // For example, a 7 px digit at 10 characters gives 7*10+8 = 78 px.
    return view_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 8;
}

int DbGrid::designedWidth(int column) const {
    // An explicit width in characters is used exactly. Otherwise a Char field uses its width
    // capped at 40, any other type uses 10, and the column widens to fit its title plus 10 px. A
    // Char field of width 60 gets 40 characters, and one of width 0 gets at least 1.
    const GridColumn& col = model_->column(column);
    int chars = col.width;
    if (chars <= 0) {
        const tables::FieldDef def = model_->fieldDef(column);
        chars = def.type == tables::FieldType::Char ? std::min(def.width, 40) : 10;
    }
    chars = std::max<int>(chars, 1);
    const int titleWidth = view_->fontMetrics().horizontalAdvance(model_->title(column)) + 10;
    return col.width > 0 ? pixelWidth(chars) : std::max(pixelWidth(chars), titleWidth);
}

void DbGrid::applyColumns() {
    model_->columnsChanged();
    const tables::Dataset* ds = dataset();
    // The previous flag is restored afterwards rather than cleared, so a caller that already set
    // restoring_ keeps it.
    const bool wasRestoring = restoring_;
    restoring_ = true;  // the program lays the columns out: no change of the user's
    for (int c = 0; c < model_->columnCount(); ++c) {
        const GridColumn& col = model_->column(c);
        // A column shows only if it is marked visible and the dataset reports its field as
        // visible.
        const bool shown = col.visible && (!ds || ds->fieldVisible(col.field));
        view_->setColumnHidden(c, !shown);
        // Every pass resets each section to its designed width, replacing any width the user set.
        view_->horizontalHeader()->resizeSection(c, designedWidth(c));
    }
    restoring_ = wasRestoring;
    // Remembers that the widths were computed without an open dataset, so activeChanged lays them
    // out again.
    sizedWithoutFields_ = !model_->link()->isActive();
    rebuildStrips();
    updateGeometry();
}

QSize DbGrid::sizeHint() const {
    QSize hint = QWidget::sizeHint();
    // Sums the frame on both sides, the scroll bar, the row header when shown, and the designed
    // width of each shown column.
    int width = 2 * view_->frameWidth() + scrollBar_->sizeHint().width();
    if (!view_->verticalHeader()->isHidden()) width += view_->verticalHeader()->width();
    for (int c = 0; c < model_->columnCount(); ++c)
        if (!view_->isColumnHidden(c)) width += designedWidth(c);
    hint.setWidth(std::max(hint.width(), width));
    return hint;
}

QByteArray DbGrid::layoutState() const {
    GridLayoutState state;
    // The state records the model's field order, the header's state and the sort field.
    for (const GridColumn& c : model_->columns()) state.fields << c.field;
    state.header = view_->horizontalHeader()->saveState();
    state.sortField = sortField_;
    return state.toBytes();
}

bool DbGrid::restoreLayoutState(const QByteArray& bytes) {
    QStringList fields;
    for (const GridColumn& c : model_->columns()) fields << c.field;
    restoring_ = true;
    // A layout kept before the fields were kept with it is the titles' state alone.
    const std::optional<GridLayoutState> state = GridLayoutState::fromBytes(bytes);
    // Bytes that GridLayoutState cannot read are applied as a bare header state.
    const bool ok = state ? state->applyTo(view_, fields) : GridLayoutState::applyHeader(view_, bytes);
    restoring_ = false;
    if (!ok) return false;
    // The columns keep what the user chose when they are applied again.
    for (int c = 0; c < model_->columnCount(); ++c) model_->column(c).visible = !view_->isColumnHidden(c);
    sizedWithoutFields_ = false;  // the user's widths stand
    // The saved sort applies only while the grid is sortable and the saved state names a field.
    if (state && sortable_ && !state->sortField.isEmpty()) sortBy(state->sortField);
    layoutStrips();
    return true;
}

void DbGrid::setSortable(bool on) {
    sortable_ = on;
    view_->horizontalHeader()->setSectionsClickable(on);
}

bool DbGrid::sortBy(const QString& field) {
    tables::Dataset* ds = dataset();
    if (!ds || !sortable_ || model_->columnOf(field) < 0) return false;
    QString tag;
    // Looks for the first index tag whose first field matches, ignoring case, and selects it. If
    // run reports failure or no tag matches, the header is not changed and false is returned.
    bool ok = link()->run([&] {
        for (const tables::IndexTag& t : ds->layout().tags)
            if (!t.fields.isEmpty() && t.fields.first().compare(field, Qt::CaseInsensitive) == 0) {
                tag = t.name;
                break;
            }
        if (!tag.isEmpty()) ds->setIndexName(tag);
    });
    if (!ok || tag.isEmpty()) return false;
    sortField_ = field;
    QHeaderView* header = view_->horizontalHeader();
    header->setSortIndicatorShown(true);
    // The indicator is always ascending.
    header->setSortIndicator(model_->columnOf(field), Qt::AscendingOrder);
    // Reads the rows again in the new index order.
    model_->sync();
    return true;
}

void DbGrid::showHeaderMenu(const QPoint& at) {
    if (!chooser_) return;
    QHeaderView* header = view_->horizontalHeader();
    QMenu menu(this);
    int shown = 0;
    // Counts the shown columns so that the last one cannot be unchecked.
    for (int c = 0; c < model_->columnCount(); ++c) shown += view_->isColumnHidden(c) ? 0 : 1;
    for (int v = 0; v < header->count(); ++v) {
        // Menu items follow the visual order of the columns.
        const int c = header->logicalIndex(v);
        QAction* item = menu.addAction(model_->title(c));
        item->setCheckable(true);
        item->setChecked(!view_->isColumnHidden(c));
        item->setEnabled(view_->isColumnHidden(c) || shown > 1);
        const QString field = model_->column(c).field;
        // Each item captures its field by name, so it still acts on the right column after columns
        // move.
        connect(item, &QAction::toggled, this, [this, field](bool on) {
            setColumnVisible(field, on);
            emit layoutChanged();
        });
    }
    menu.exec(header->mapToGlobal(at));
}

void DbGrid::setReadOnly(bool readOnly) {
    model_->setReadOnly(readOnly);
    // A read-only grid selects whole rows. An editable one selects cells and opens an editor on a
    // double click, on typing, or on a click on the selected cell.
    view_->setSelectionBehavior(readOnly ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    view_->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                                          QAbstractItemView::SelectedClicked);
    // Places the current cell again so that its selection matches the new behaviour.
    placeCurrent(view_->currentIndex().column());
}

bool DbGrid::isReadOnly() const {
    return model_->isReadOnly();
}

void DbGrid::setAllowInsert(bool allow) {
    model_->setAllowInsert(allow);
}

// ---------------------------------------------------------------- editing

bool DbGrid::commitEdit() {
    QWidget* editor = delegate_->openEditor();
    // With no editor open there is nothing to commit, so true is returned.
    if (!editor) return true;
    QString error;
    // An unacceptable text is reported, and the editor stays open for correction.
    if (!delegate_->editorAcceptable(&error)) {
        link()->report(error);
        return false;
    }
    emit delegate_->commitData(editor);
    quietClose_ = true;
    emit delegate_->closeEditor(editor, QAbstractItemDelegate::NoHint);
    quietClose_ = false;
    return true;
}

void DbGrid::detach() {
    // Blocking signals keeps the grid from emitting anything while its editor is dropped.
    blockSignals(true);
    dropEditor();
}

void DbGrid::dropEditor() {
    QWidget* editor = delegate_->openEditor();
    if (!editor) return;
    quietClose_ = true;
    // The RevertModelCache hint closes the editor without storing its text.
    emit delegate_->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    quietClose_ = false;
}

void DbGrid::setDeleteQuestion(const QString& question) {
    deleteQuestion_ = question;
}

bool DbGrid::deleteCurrentRecord() {
    tables::Dataset* ds = dataset();
    if (isReadOnly() || !link()->canModify()) return false;
    // A record still being inserted is cancelled without a confirmation, and nothing is deleted.
    if (ds->state() == tables::Dataset::State::Insert) {
        const bool ok = link()->cancel();
        model_->sync();
        return ok;
    }
    // A bookmark of 0 returns false without asking.
    if (ds->bookmark() == 0) return false;
    MessageService* messages = link()->messageService();
    DialogMessageService dialogs;
    // When the link has no message service, a dialog-based one asks instead.
    if (!messages) messages = &dialogs;
    if (!messages->confirm(deleteQuestion_)) return false;
    const bool ok = link()->run([ds] {
        ds->cancelPending();
        ds->deleteRecord();
    });
    // The model resyncs either way, and recordDeleted fires only on success.
    model_->sync();
    if (ok) emit recordDeleted();
    return ok;
}

// ---------------------------------------------------------------- filter row and footer

void DbGrid::rebuildStrips() {
    // Trims or adds edits and footer cells to match the column count, keeping those already built.
    const int n = model_->columnCount();
    while (filterEdits_.size() > n) delete filterEdits_.takeLast();
    while (footerCells_.size() > n) delete footerCells_.takeLast();
    while (filterEdits_.size() < n) {
        auto* edit = new QLineEdit(filterStrip_);
        const int c = int(filterEdits_.size());
        // The lambda captures the column's index. The guard skips a filter edit left over from a
        // larger column set.
        connect(edit, &QLineEdit::textChanged, this, [this, c](const QString& text) {
            if (c < model_->columnCount()) applyFilter(model_->column(c).field, text);
        });
        filterEdits_ << edit;
    }
    while (footerCells_.size() < n) {
        auto* cell = new QLabel(footerStrip_);
        cell->setFrameShape(QFrame::Panel);
        cell->setFrameShadow(QFrame::Sunken);
        cell->setContentsMargins(3, 0, 3, 0);
        footerCells_ << cell;
    }
    for (int c = 0; c < n; ++c) {
        const GridColumn& col = model_->column(c);
        filterEdits_[c]->setToolTip(tr("Filter on %1 (* for any characters)").arg(model_->title(c)));
        filterEdits_[c]->setObjectName(QStringLiteral("filter_") + col.field);
        const bool numeric = FieldText::isNumeric(model_->fieldDef(c).type);
        footerCells_[c]->setAlignment((numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        // Footer texts are kept by lower-case field name, so they survive rebuilds and lookups
        // ignore case.
        footerCells_[c]->setText(footerTexts_.value(col.field.toLower()));
    }
    layoutStrips();
}

void DbGrid::layoutStrips() {
    QHeaderView* header = view_->horizontalHeader();
    // The strips start at the frame plus the row header's width. sectionViewportPosition already
    // accounts for horizontal scrolling and moved columns, so with a 1 px frame, a 20 px header
    // and a section at 50 the cell starts at 71.
    const int left =
        view_->frameWidth() + (view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0);
    for (int c = 0; c < filterEdits_.size(); ++c) {
        const bool shown = !view_->isColumnHidden(c);
        const QRect cell(left + header->sectionViewportPosition(c), 0, header->sectionSize(c), filterStrip_->height());
        filterEdits_[c]->setGeometry(cell);
        filterEdits_[c]->setVisible(shown);
        footerCells_[c]->setGeometry(cell);
        footerCells_[c]->setVisible(shown);
    }
}

void DbGrid::setFilterRowVisible(bool visible) {
    filterVisible_ = visible;
    filterStrip_->setVisible(visible);
    // Hiding the row clears its filters, and each cleared edit that held text applies an empty
    // filter.
    if (!visible) clearFilters();
    layoutStrips();
}

QLineEdit* DbGrid::filterEditor(const QString& field) const {
    const int c = model_->columnOf(field);
    return c >= 0 && c < filterEdits_.size() ? filterEdits_[c] : nullptr;
}

void DbGrid::setFilterText(const QString& field, const QString& text) {
    if (QLineEdit* edit = filterEditor(field)) edit->setText(text);
}

void DbGrid::clearFilters() {
    for (QLineEdit* edit : std::as_const(filterEdits_)) edit->clear();
}

void DbGrid::applyFilter(const QString& field, const QString& text) {
    tables::Dataset* ds = dataset();
    if (!ds) return;
    // The filtered records' first window is read under one lock of the file.
    ReadingScope reading(ds);
    // The ReadingScope lasts until the function returns, so the sync also reads under it.
    link()->run([&] { ds->setFieldFilter(field, text); });
    model_->sync();
}

void DbGrid::setFooterVisible(bool visible) {
    footerVisible_ = visible;
    footerStrip_->setVisible(visible);
    layoutStrips();
}

void DbGrid::setFooterText(const QString& field, const QString& text) {
    footerTexts_.insert(field.toLower(), text);
    const int c = model_->columnOf(field);
    if (c >= 0 && c < footerCells_.size()) footerCells_[c]->setText(text);
}

QString DbGrid::footerText(const QString& field) const {
    return footerTexts_.value(field.toLower());
}

// ---------------------------------------------------------------- current row and column

QString DbGrid::currentField() const {
    const int c = view_->currentIndex().column();
    return c >= 0 && c < model_->columnCount() ? model_->column(c).field : QString();
}

void DbGrid::setCurrentField(const QString& field) {
    const int c = model_->columnOf(field);
    if (c >= 0) placeCurrent(c);
}

int DbGrid::firstShownColumn() const {
    QHeaderView* header = view_->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        // Returns the first shown column in visual order, or -1 when all are hidden.
        if (!view_->isColumnHidden(c)) return c;
    }
    return -1;
}

void DbGrid::placeCurrent(int column) {
    const int row = model_->currentRow();
    if (row < 0 || model_->columnCount() == 0) return;
    // A missing or hidden column falls back to the view's current column, then to the first shown
    // one.
    if (column < 0 || column >= model_->columnCount() || view_->isColumnHidden(column)) {
        column = view_->currentIndex().column();
        if (column < 0 || view_->isColumnHidden(column)) column = firstShownColumn();
    }
    if (column < 0) return;
    const QModelIndex index = model_->index(row, column);
    // Stops when the cell is already current, so nothing is selected again.
    if (view_->currentIndex() == index) return;
    // While placing_ is set, onCurrentChanged ignores the move this function makes.
    placing_ = true;
    const QItemSelectionModel::SelectionFlags how =
        QItemSelectionModel::ClearAndSelect |
        (isReadOnly() ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate);
    view_->selectionModel()->setCurrentIndex(index, how);
    view_->scrollTo(index);
    placing_ = false;
}

void DbGrid::onSynced() {
    // pendingColumn_, set by nextColumn, is used by a single sync only.
    const int column = pendingColumn_;
    pendingColumn_ = -1;
    // With no current record, the current cell and the selection are cleared.
    if (model_->currentRow() < 0) {
        placing_ = true;
        view_->selectionModel()->clearCurrentIndex();
        view_->selectionModel()->clearSelection();
        placing_ = false;
    } else {
        placeCurrent(column);
    }
    updateScrollBar();
}

void DbGrid::onCurrentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Ignores moves made by placeCurrent and by the model's own sync.
    if (placing_ || model_->isSyncing()) return;
    if (previous.isValid() && current.isValid() && previous.column() != current.column() &&
        previous.column() < model_->columnCount())
        emit columnExited(model_->column(previous.column()).field);
    // A click on another row moves the model to that record, and the cell is then placed again.
    if (current.isValid() && current.row() != model_->currentRow()) {
        model_->moveToRow(current.row());
        placeCurrent(current.column());
    }
}

void DbGrid::nextColumn() {
    QHeaderView* header = view_->horizontalHeader();
    const int column = view_->currentIndex().column();
    // Searches the shown columns after the current one, in visual order.
    for (int v = column < 0 ? 0 : header->visualIndex(column) + 1; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!view_->isColumnHidden(c)) {
            // Uses row 0 when the model has no current row.
            view_->setCurrentIndex(model_->index(std::max(model_->currentRow(), 0), c));
            return;
        }
    }
    const int first = firstShownColumn();
    if (first < 0) return;
    // Past the last shown column, columnExited fires, the record advances by one, and the first
    // shown column becomes current once the model syncs.
    if (column >= 0 && column < model_->columnCount()) emit columnExited(model_->column(column).field);
    pendingColumn_ = first;
    model_->moveBy(1, true);
    placeCurrent(first);
}

void DbGrid::updateScrollBar() {
    // The scroll bar is disabled when the window holds every record.
    const bool all = model_->atTop() && model_->atBottom();
    scrollBar_->setEnabled(!all);
    scrollBar_->setSliderPosition(model_->atTop() ? 0 : model_->atBottom() ? kScrollRange : kScrollRange / 2);
}

void DbGrid::updateWindowSize() {
    // The row height is kept at 1 px or more so the division cannot be by zero.
    const int rowHeight = std::max(1, view_->verticalHeader()->defaultSectionSize());
    model_->setWindowSize(view_->viewport()->height() / rowHeight);
}

void DbGrid::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Its rows shown with it: the window they fill has its size by now (the view shows first).
    if (model_->syncPending()) model_->sync();
}

bool DbGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport() && event->type() == QEvent::Resize) updateWindowSize();
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- keys

bool DbGrid::handleKey(QKeyEvent* event) {
    const int key = event->key();
    // The keypad modifier is removed, so keypad Enter and keypad arrows count as unmodified keys.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int row = model_->currentRow();
    const bool editable = !isReadOnly();
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter moves to the next cell in an editable grid and activates the row in a
            // read-only one.
            if (mods != Qt::NoModifier) return false;
            if (editable)
                nextColumn();
            else
                emit activated();
            return true;
        case Qt::Key_Down:
            // Down is handled here only at the window's last row or with no current row. Within
            // the window the view moves by itself.
            if (mods != Qt::NoModifier || (row >= 0 && row < model_->rowCount() - 1)) return false;
            model_->moveBy(1, editable);
            return true;
        case Qt::Key_Up:
            // Up is likewise handled here only at the window's top row.
            if (mods != Qt::NoModifier || row > 0) return false;
            model_->moveBy(-1);
            return true;
        case Qt::Key_PageDown:
            model_->moveBy(model_->windowSize());
            return true;
        case Qt::Key_PageUp:
            model_->moveBy(-model_->windowSize());
            return true;
        case Qt::Key_Home:
            // Only Ctrl+Home and Ctrl+End jump to the first and last record. Plain Home and End
            // are left to the view.
            if (!(mods & Qt::ControlModifier)) return false;
            model_->first();
            return true;
        case Qt::Key_End:
            if (!(mods & Qt::ControlModifier)) return false;
            model_->last();
            return true;
        case Qt::Key_Insert:
            if (mods != Qt::NoModifier || !editable) return false;
            model_->appendRecord();
            return true;
        case Qt::Key_Delete:
            // Ctrl+Delete emits deleteRequested when no question is set. Otherwise it asks and
            // deletes here.
            if (mods != Qt::ControlModifier) return false;
            if (deleteQuestion_.isEmpty())
                emit deleteRequested();
            else
                deleteCurrentRecord();
            return true;
        case Qt::Key_Escape:
            // Escape cancels only while the record is being edited.
            if (!link()->isEditing()) return false;
            link()->cancel();
            return true;
        case Qt::Key_F2: {
            if (mods != Qt::NoModifier) return false;
            const QModelIndex index = view_->currentIndex();
            // F2 on an editable Lookup cell opens the editor and its dialog. Any other F2 goes out
            // as functionKey.
            if (editable && index.isValid() && model_->column(index.column()).editor == GridColumn::Editor::Lookup &&
                (model_->flags(index) & Qt::ItemIsEditable)) {
                view_->edit(index);
                if (auto* lookup = qobject_cast<LookupCombo*>(delegate_->openEditor())) lookup->openDialog();
            } else {
                emit functionKey(key, currentField());
            }
            return true;
        }
        default:
            return false;
    }
}

void DbGrid::handleWheel(QWheelEvent* event) {
    // One wheel notch is 120 units. For example, +120 with 3 scroll lines moves 3 records back,
    // and deltas under 120 move nothing.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0) model_->moveBy(-steps * QApplication::wheelScrollLines());
    event->accept();
}

}  // namespace ui

#include "moc_dbgrid.cpp"
