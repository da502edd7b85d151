/*
 * Shows a read-only QTableView over a QueryGridModel, with a strip of one QLineEdit per column
 * laid over the column titles. Header and scroll-bar signals keep the filter edits lined up with
 * their sections. They also emit layoutChanged, except while restoring_ marks a layout the program
 * itself is applying. Moves (first, last, moveBy, arrow and page keys) first let the model read
 * more rows while it is not yet counted, then place the current index on a data row, never on a
 * group row. Query errors of type TableError are caught in run and shown through messages_, or
 * through a local dialog service when none is set.
 */
#include "querygrid.h"

#include "gridlayoutstate.h"
#include "messageservice.h"
#include "querygridmodel.h"
#include "sortheader.h"
#include "platform/tables/tableerror.h"

#include <algorithm>
#include <functional>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

QueryGrid::QueryGrid(QWidget* parent)
    : QWidget(parent), model_(new QueryGridModel(this)), view_(new QTableView(this)), filterStrip_(new QWidget(this)) {
    // The sorting header is installed before setModel so that it is attached to the model along
    // with the view.
    view_->setHorizontalHeader(new SortHeader(view_));
    view_->setModel(model_);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have one fixed height from the font, for example a 16 px font gives 22 px rows.
    // screenRows, the page size in eventFilter and the scroll adjustment after insertion all
    // divide or multiply by this defaultSectionSize.
    view_->verticalHeader()->setDefaultSectionSize(view_->fontMetrics().height() + 6);
    view_->verticalHeader()->setFixedWidth(view_->fontMetrics().horizontalAdvance(QLatin1Char('W')) + 6);
    QHeaderView* header = view_->horizontalHeader();
    header->setHighlightSections(false);
    header->setStretchLastSection(true);
    header->setSectionsMovable(true);
    header->setSectionsClickable(true);
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    view_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(filterStrip_);
    layout->addWidget(view_);
    // The strip is as tall as a default line edit asks, so the edits that layoutFilters places at
    // height filterStrip_->height() fill it exactly.
    filterStrip_->setFixedHeight(QLineEdit().sizeHint().height());

    // A resize moves every later section, so the filter edits are placed again; a resize made
    // while restoring_ is set is not reported as the user's.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        layoutFilters();
        if (!restoring_) emit layoutChanged();
    });
    // A move can change which column is first in visual order, and that column is the lead from
    // which group rows span.
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        layoutFilters();
        updateLead();
        if (!restoring_) emit layoutChanged();
    });
    // Geometry changes and horizontal scrolling shift the sections' viewport positions, which
    // layoutFilters reads.
    connect(header, &QHeaderView::geometriesChanged, this, &QueryGrid::layoutFilters);
    connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, &QueryGrid::layoutFilters);
    connect(header, &QHeaderView::sectionClicked, this, &QueryGrid::onHeaderClicked);
    connect(header, &QWidget::customContextMenuRequested, this, &QueryGrid::showHeaderMenu);
    connect(view_, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        // A double click on a group row is ignored: only data rows activate.
        if (index.isValid() && !model_->isGroupRow(index.row())) emit activated();
    });
    // Rows that arrive above the ones shown (the count of a grid shown from its last rows, or more
    // of the last rows read) leave the view on the same rows: the current one, the selection and
    // the first row shown move down with them.
    connect(model_, &QAbstractItemModel::rowsAboutToBeInserted, this, [this](const QModelIndex&, int first, int) {
        // The top row is recorded only for an insertion at row 0 into a grid that already has
        // rows; -1 makes rowsInserted leave the scroll bar alone.
        topBeforeInsert_ = first == 0 && model_->rowCount() > 0 ? view_->rowAt(0) : -1;
    });
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        if (topBeforeInsert_ >= 0 && first == 0) {
            QScrollBar* bar = view_->verticalScrollBar();
            const int added = last - first + 1;
            // In per-item mode the scroll value counts rows; in per-pixel mode it counts pixels,
            // so 50 rows added at 22 px each move it by 1100.
            const int by = view_->verticalScrollMode() == QAbstractItemView::ScrollPerItem
                               ? added
                               : added * view_->verticalHeader()->defaultSectionSize();
            // The view lays its rows out later: the range grows by as much now.
            bar->setMaximum(bar->maximum() + by);
            bar->setValue(bar->value() + by);
        }
        // The marker is cleared after every insertion, so a later insertion lower down never
        // scrolls.
        topBeforeInsert_ = -1;
        // Inserted rows renumber the group rows below them, so the spans are laid out again.
        spanGroupRows();
    });
    connect(model_, &QueryGridModel::countApplied, this, [this] {
        spanGroupRows();
        // The count renumbers and may insert rows, so listeners are told the current row may have
        // changed.
        emit currentRowChanged();
    });
    // A reset can change the column count, so the filter edits are rebuilt to match.
    connect(model_, &QAbstractItemModel::modelReset, this, &QueryGrid::rebuildFilters);
    connect(model_, &QAbstractItemModel::modelReset, this, &QueryGrid::currentRowChanged);
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &QueryGrid::currentRowChanged);
    setFocusProxy(view_);
}

// Cuts the grid's connections to the header, scroll bar, model and selection model, so signals
// those children send while they are torn down do not reach this grid's slots and lambdas.
QueryGrid::~QueryGrid() {
    view_->horizontalHeader()->disconnect(this);
    view_->horizontalScrollBar()->disconnect(this);
    model_->disconnect(this);
    view_->selectionModel()->disconnect(this);
}

void QueryGrid::setSource(tables::Query* query, const QString& baseSql, const QVector<tables::FieldDef>& fields,
                          const QStringList& order) {
    model_->setSource(query, baseSql, fields, order);
}

// Only TableError is caught and turned into false with a message; any other exception passes
// through to the caller.
bool QueryGrid::run(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const tables::TableError& e) {
        DialogMessageService dialogs;
        (messages_ ? messages_ : static_cast<MessageService*>(&dialogs))->error(QString::fromUtf8(e.what()));
        return false;
    }
}

// ---------------------------------------------------------------- columns

void QueryGrid::setColumns(const QVector<GridColumn>& columns) {
    model_->setColumns(columns);
    applyColumns();
}

const QVector<GridColumn>& QueryGrid::columns() const {
    return model_->columns();
}

int QueryGrid::pixelWidth(int characters) const {
    // The width of the digit zero times the character count plus 8 px of padding; with a 7 px
    // zero, 10 characters give 78 px.
    return view_->fontMetrics().horizontalAdvance(QLatin1Char('0')) * characters + 8;
}

int QueryGrid::designedWidth(int column) const {
    const GridColumn& c = model_->columns()[column];
    const tables::FieldDef def = model_->fieldOf(c.field);
    // The column's own width wins; otherwise a Char field uses its declared width clamped to
    // 4..30, and any other type uses 10. So Char(50) gives 30, Char(2) gives 4 and a date gives
    // 10.
    const int chars = c.width > 0 ? c.width : def.type == tables::FieldType::Char ? std::clamp(def.width, 4, 30) : 10;
    // The title plus 16 px is the floor, so a short field with a long title still shows the whole
    // title.
    const int title = view_->fontMetrics().horizontalAdvance(model_->title(column)) + 16;
    return std::max(pixelWidth(chars), title);
}

void QueryGrid::applyColumns() {
    restoring_ = true;  // the program lays the columns out: no change of the user's
    for (int c = 0; c < model_->columnCount(); ++c) {
        view_->setColumnHidden(c, !model_->columns()[c].visible);
        view_->horizontalHeader()->resizeSection(c, designedWidth(c));
    }
    restoring_ = false;
    updateLead();
    layoutFilters();
}

// An unknown field is ignored. layoutChanged is not emitted here; the menu's handler emits it for
// a user's change.
void QueryGrid::setColumnVisible(const QString& field, bool visible) {
    const int c = model_->columnOf(field);
    if (c < 0) return;
    model_->column(c).visible = visible;
    view_->setColumnHidden(c, !visible);
    updateLead();
    layoutFilters();
}

bool QueryGrid::isColumnShown(const QString& field) const {
    const int c = model_->columnOf(field);
    return c >= 0 && !view_->isColumnHidden(c);
}

void QueryGrid::setColumnTitle(const QString& field, const QString& title) {
    const int c = model_->columnOf(field);
    if (c < 0) return;
    model_->column(c).title = title;
    model_->columnsChanged();
    // The edits exist only after a model reset has built them, so the tooltip is set only when the
    // index is in range.
    if (c < filterEdits_.size()) filterEdits_[c]->setToolTip(tr("Filter on %1 (* for any characters)").arg(title));
}

QString QueryGrid::columnTitle(const QString& field) const {
    const int c = model_->columnOf(field);
    return c < 0 ? QString() : model_->title(c);
}

// The lead is the first column shown in visual order; when every column is hidden the lead stays
// as it was.
void QueryGrid::updateLead() {
    QHeaderView* header = view_->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        if (!view_->isColumnHidden(c)) {
            if (c != model_->leadColumn()) {
                model_->setLeadColumn(c);
                spanGroupRows();
            }
            return;
        }
    }
}

// ---------------------------------------------------------------- rows

bool QueryGrid::refresh() {
    // Spans, the sort indicator and the move to the first row run even when the query failed,
    // leaving the grid on its emptied rows.
    const bool ok = run([this] { model_->reload(); });
    spanGroupRows();
    showSortIndicator();
    first();
    return ok;
}

bool QueryGrid::refreshOnLast() {
    // Only a screen of rows is asked for at the tail; the model reads at least one.
    const bool ok = run([this] { model_->reloadAtTail(screenRows()); });
    spanGroupRows();
    showSortIndicator();
    last();
    return ok;
}

int QueryGrid::screenRows() const {
    // A view not yet laid out is taken as a screen of the usual size.
    constexpr int kFewest = 20;
    const int height = view_->viewport()->height();
    // A 440 px viewport with 22 px rows gives 21 rows; a view not yet sized gives its height
    // divided by the row height plus one, which is less than 20, so 20 is used.
    return std::max(kFewest, height / std::max(1, view_->verticalHeader()->defaultSectionSize()) + 1);
}

void QueryGrid::spanGroupRows() {
    // A group row's value and count read across the row, from the first column shown.
    view_->clearSpans();
    const int lead = model_->leadColumn();
    // Spans run from the lead to the last logical column; with fewer than two such columns there
    // is nothing to span.
    const int columns = model_->columnCount() - lead;
    if (columns < 2) return;
    for (const int row : model_->groupRows()) view_->setSpan(row, lead, 1, columns);
}

void QueryGrid::close() {
    model_->close();
}

void QueryGrid::placeOn(int row) {
    // -1 leaves no current row rather than selecting a group row.
    if (row < 0) {
        view_->selectionModel()->clearCurrentIndex();
        return;
    }
    int column = view_->currentIndex().column();
    // The current column is kept when it is shown; otherwise the loop below walks visual order to
    // the first shown column.
    if (column < 0 || view_->isColumnHidden(column)) column = view_->horizontalHeader()->logicalIndex(0);
    for (int v = 0; column >= 0 && view_->isColumnHidden(column) && v < model_->columnCount(); ++v)
        column = view_->horizontalHeader()->logicalIndex(v);
    // With no column found, column 0 is used so the index is still valid for the row.
    const QModelIndex index = model_->index(row, std::max(column, 0));
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(index);
}

bool QueryGrid::first() {
    // showHead switches the model back from its last rows to its first before the count; otherwise
    // it does nothing.
    model_->showHead();
    spanGroupRows();
    // A leading group row is skipped; false means the grid holds no data row.
    const int row = model_->dataRowAtOrAfter(0);
    placeOn(row);
    return row >= 0;
}

bool QueryGrid::last() {
    // Before the count: the last rows read through the query in the opposite order.
    model_->showTail();
    spanGroupRows();
    const int row = model_->dataRowAtOrBefore(model_->rowCount() - 1);
    placeOn(row);
    return row >= 0;
}

bool QueryGrid::moveBy(int rows) {
    reachFor(rows);
    const int from = std::max(view_->currentIndex().row(), 0);
    // Example: from row 5 with rows -10, the target clamps to 0. If row 0 is a group row,
    // dataRowAtOrBefore finds nothing and the fallback below picks row 1.
    const int target = std::clamp(from + rows, 0, std::max(model_->rowCount() - 1, 0));
    int row = rows >= 0 ? model_->dataRowAtOrAfter(target) : model_->dataRowAtOrBefore(target);
    if (row < 0) row = rows >= 0 ? model_->dataRowAtOrBefore(target) : model_->dataRowAtOrAfter(target);
    placeOn(row);
    // False when there is no data row, or when the move ended on the row it started from, as at
    // either end.
    return row >= 0 && row != from;
}

void QueryGrid::reachFor(int rows) {
    // Before the count the rows held end where the reading stopped: more are read first.
    if (model_->isCounted()) return;
    const int from = std::max(view_->currentIndex().row(), 0);
    // At the tail, going above the first row held reads that many rows more above it, for example
    // 7 from row 3 with rows -10. extendTail reads at least kFirstRows.
    if (rows < 0 && from + rows < 0)
        model_->extendTail(-(from + rows));
    else
        while (rows > 0 && from + rows >= model_->rowCount() && model_->canFetchMore({})) model_->fetchMore({});
}

int QueryGrid::currentRow() const {
    const int row = view_->currentIndex().row();
    return row >= 0 && !model_->isGroupRow(row) ? row : -1;
}

QVariant QueryGrid::currentValue(const QString& field) const {
    const int row = currentRow();
    return row < 0 ? QVariant() : model_->value(row, field);
}

// ---------------------------------------------------------------- filter row

void QueryGrid::rebuildFilters() {
    // Surplus edits are deleted from the end and missing ones are appended; each lambda captures
    // its column index.
    const int n = model_->columnCount();
    while (filterEdits_.size() > n) delete filterEdits_.takeLast();
    while (filterEdits_.size() < n) {
        auto* edit = new QLineEdit(filterStrip_);
        const int c = int(filterEdits_.size());
        connect(edit, &QLineEdit::textEdited, this, [this, c](const QString& text) {
            // The guard checks the captured index against the current column count, which can have
            // shrunk since the connection was made.
            if (c < model_->columnCount()) onFilterEdited(model_->columns()[c].field, text);
        });
        filterEdits_ << edit;
    }
    for (int c = 0; c < n; ++c) {
        const QString field = model_->columns()[c].field;
        filterEdits_[c]->setObjectName(QStringLiteral("filter_") + field);
        filterEdits_[c]->setToolTip(tr("Filter on %1 (* for any characters)").arg(model_->title(c)));
        // The filter stays shown while its rows are read anew.
        if (filterEdits_[c]->text() != model_->filter(field)) filterEdits_[c]->setText(model_->filter(field));
    }
    layoutFilters();
}

void QueryGrid::layoutFilters() {
    QHeaderView* header = view_->horizontalHeader();
    // Sections are positioned in viewport coordinates, so the frame and the vertical header's
    // width are added to line the edits up with the titles.
    const int left =
        view_->frameWidth() + (view_->verticalHeader()->isVisible() ? view_->verticalHeader()->width() : 0);
    for (int c = 0; c < filterEdits_.size(); ++c) {
        // Logical index c keeps each edit over its own column after moves and scrolling.
        filterEdits_[c]->setGeometry(left + header->sectionViewportPosition(c), 0, header->sectionSize(c),
                                     filterStrip_->height());
        filterEdits_[c]->setVisible(!view_->isColumnHidden(c));
    }
}

QLineEdit* QueryGrid::filterEditor(const QString& field) const {
    const int c = model_->columnOf(field);
    return c >= 0 && c < filterEdits_.size() ? filterEdits_[c] : nullptr;
}

void QueryGrid::onFilterEdited(const QString& field, const QString& text) {
    model_->setFilter(field, text);
    // Every edited character re-runs the query and returns to the first row.
    refresh();
}

void QueryGrid::setFilterText(const QString& field, const QString& text) {
    // setText does not emit textEdited, so the filter is applied directly as well.
    if (QLineEdit* edit = filterEditor(field)) edit->setText(text);
    onFilterEdited(field, text);
}

void QueryGrid::clearFilters() {
    model_->clearFilters();
    for (QLineEdit* edit : std::as_const(filterEdits_)) edit->clear();
    refresh();
}

// ---------------------------------------------------------------- sort and grouping

void QueryGrid::showSortIndicator() {
    QHeaderView* header = view_->horizontalHeader();
    const int c = model_->columnOf(model_->sortField());
    // The indicator is hidden when the sort field is empty or not among the columns.
    header->setSortIndicatorShown(c >= 0);
    if (c >= 0) header->setSortIndicator(c, model_->sortOrder());
}

void QueryGrid::onHeaderClicked(int section) {
    if (section < 0 || section >= model_->columnCount()) return;
    const QString field = model_->columns()[section].field;
    const bool same = model_->sortField().compare(field, Qt::CaseInsensitive) == 0;
    // A click on the column already sorted ascending sorts it descending; any other click sorts
    // ascending.
    sortBy(field, same && model_->sortOrder() == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder);
    emit layoutChanged();
}

void QueryGrid::sortBy(const QString& field, Qt::SortOrder order) {
    // A field that is not a column clears the sort rather than sorting on a hidden name.
    model_->setSort(model_->columnOf(field) >= 0 ? field : QString(), order);
    refresh();
}

void QueryGrid::groupBy(const QString& field) {
    model_->setGroup(model_->columnOf(field) >= 0 ? field : QString());
    refresh();
}

QString QueryGrid::sortField() const {
    return model_->sortField();
}
Qt::SortOrder QueryGrid::sortOrder() const {
    return model_->sortOrder();
}
QString QueryGrid::groupField() const {
    return model_->groupField();
}

void QueryGrid::showHeaderMenu(const QPoint& at) {
    QHeaderView* header = view_->horizontalHeader();
    // A click past the last section gives -1, so only Ungroup and the column chooser are offered.
    const int section = header->logicalIndexAt(at);
    QMenu menu(this);
    if (section >= 0) {
        const QString field = model_->columns()[section].field;
        QAction* group = menu.addAction(tr("Group By This Column"));
        connect(group, &QAction::triggered, this, [this, field] {
            groupBy(field);
            emit layoutChanged();
        });
    }
    if (!model_->groupField().isEmpty()) {
        QAction* ungroup = menu.addAction(tr("Ungroup"));
        connect(ungroup, &QAction::triggered, this, [this] {
            groupBy({});
            emit layoutChanged();
        });
    }
    menu.addSeparator();
    // The column chooser: every column by its title; the last one shown cannot be hidden.
    QMenu* chooser = menu.addMenu(tr("Columns"));
    int shown = 0;
    for (int c = 0; c < model_->columnCount(); ++c) shown += view_->isColumnHidden(c) ? 0 : 1;
    for (int v = 0; v < header->count(); ++v) {
        const int c = header->logicalIndex(v);
        QAction* item = chooser->addAction(model_->title(c));
        item->setCheckable(true);
        item->setChecked(!view_->isColumnHidden(c));
        // With one column left shown its item is disabled, so the menu can never hide every
        // column.
        item->setEnabled(view_->isColumnHidden(c) || shown > 1);
        const QString field = model_->columns()[c].field;
        connect(item, &QAction::toggled, this, [this, field](bool on) {
            setColumnVisible(field, on);
            emit layoutChanged();
        });
    }
    // exec blocks until the menu closes; a chosen action's handler runs before it returns.
    menu.exec(header->mapToGlobal(at));
}

// ---------------------------------------------------------------- layout

QByteArray QueryGrid::layoutState() const {
    GridLayoutState state;
    // The field list is stored so that restoreLayoutState can compare it with the columns at that
    // time.
    for (const GridColumn& c : model_->columns()) state.fields << c.field;
    state.header = view_->horizontalHeader()->saveState();
    state.sortField = model_->sortField();
    state.sortOrder = model_->sortOrder();
    state.groupField = model_->groupField();
    return state.toBytes();
}

bool QueryGrid::restoreLayoutState(const QByteArray& bytes) {
    const std::optional<GridLayoutState> state = GridLayoutState::fromBytes(bytes);
    QStringList fields;
    for (const GridColumn& c : model_->columns()) fields << c.field;
    restoring_ = true;
    // Header signals fired while the state is applied see restoring_ and do not emit
    // layoutChanged.
    const bool ok = state && state->applyTo(view_, fields);
    restoring_ = false;
    if (!ok) return false;
    for (int c = 0; c < model_->columnCount(); ++c) model_->column(c).visible = !view_->isColumnHidden(c);
    // Sort and grouping are only set on the model here; the rows follow them at the next refresh.
    model_->setSort(model_->columnOf(state->sortField) >= 0 ? state->sortField : QString(), state->sortOrder);
    model_->setGroup(model_->columnOf(state->groupField) >= 0 ? state->groupField : QString());
    updateLead();
    layoutFilters();
    return true;
}

// ---------------------------------------------------------------- keys

bool QueryGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // Enter is consumed even on a group row, where it emits nothing.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
            if (currentRow() >= 0) emit activated();
            return true;
        }
        if (!model_->isCounted() && mods == Qt::NoModifier) {
            // A page is the number of whole rows the viewport shows, at least one.
            const int page = std::max(1, view_->viewport()->height() / view_->verticalHeader()->defaultSectionSize());
            // Only more rows are read here; the key then goes on to the view, which moves the
            // current row itself.
            switch (key->key()) {
                case Qt::Key_Up:
                    reachFor(-1);
                    break;
                case Qt::Key_PageUp:
                    reachFor(-page);
                    break;
                case Qt::Key_Down:
                    reachFor(1);
                    break;
                case Qt::Key_PageDown:
                    reachFor(page);
                    break;
                default:
                    break;
            }
        }
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) && mods == Qt::ControlModifier) {
            // Ctrl+Home and Ctrl+End go through first and last, so before the count the model
            // jumps to its head or tail instead of walking through the rows.
            if (key->key() == Qt::Key_Home)
                first();
            else
                last();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace ui

#include "moc_querygrid.cpp"
