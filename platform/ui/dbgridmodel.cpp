/*
 * Presents a window of a dataset's records around its current record as a flat Qt table: one row
 * per record read, one column per GridColumn. sync rebuilds the window by peeking records before
 * and after the current one, adding a blank row for a record being inserted or for an empty table
 * that may take one, and replaceRows swaps the rows in and tells the views. Dataset signals arrive
 * through the DataLink and mostly only schedule a sync, so several within one event cost one read.
 * Moves (moveToRow, moveBy, first, last, appendRecord) run through the link and then sync at once.
 * The current row reads its values live from the dataset unless a move is pending.
 */
#include "dbgridmodel.h"

#include "datalink.h"
#include "fieldtext.h"
#include "readingscope.h"
#include "platform/report/displayformat.h"
#include "platform/tables/dataset.h"

#include <algorithm>

namespace ui {

using tables::Dataset;

namespace {
// Differs from every bookmark and from 0, which sync uses for no open dataset, so entering insert
// counts as a move for recordMoved.
constexpr qint64 kInserting = -1;  // lastBookmark_ while a new record is being inserted
}

DbGridModel::DbGridModel(QObject* parent) : QAbstractTableModel(parent), link_(new DataLink(this)) {
    // On opening or closing, columns are matched to fields again and the window is reread as after
    // a move.
    connect(link_, &DataLink::activeChanged, this, [this] {
        mapFields();
        onRecordChanged();
    });
    connect(link_, &DataLink::recordChanged, this, &DbGridModel::onRecordChanged);
    // A change of state (browse, edit, insert) may add or drop the blank row, so the window is
    // reread.
    connect(link_, &DataLink::stateChanged, this, &DbGridModel::scheduleSync);
    connect(link_, &DataLink::fieldChanged, this, &DbGridModel::onFieldChanged);
}

void DbGridModel::setDataset(Dataset* dataset, bool readNow) {
    // The read counter starts again with each dataset.
    rowsRead_ = 0;
    // Only this model's afterPost handler on the old dataset is dropped.
    if (Dataset* old = link_->dataset()) disconnect(old, &Dataset::afterPost, this, nullptr);
    // A posted new record takes the place of the blank row at once: a new record appended right
    // after it (Enter in the last column) then comes below it instead of replacing it in view.
    if (dataset)
        connect(dataset, &Dataset::afterPost, this, [this] {
            // syncing_ keeps a post made during a sync from rereading the window from inside that
            // sync.
            if (blankRow_ >= 0 && !syncing_) sync();
        });
    link_->setDataset(dataset);
    mapFields();
    // readNow reads at once; otherwise the read waits for the event loop and joins any other
    // pending sync.
    if (readNow)
        sync();
    else
        scheduleSync();
}

Dataset* DbGridModel::dataset() const {
    return link_->dataset();
}

void DbGridModel::setColumns(const QVector<GridColumn>& columns) {
    // A reset, since the number of columns and their meaning may change.
    beginResetModel();
    columns_ = columns;
    mapFields();
    endResetModel();
}

// For changes that keep the columns (titles, formats, fields): header and cells refresh in place
// without a reset.
void DbGridModel::columnsChanged() {
    mapFields();
    if (!columns_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
    if (!rows_.isEmpty() && !columns_.isEmpty())
        emit dataChanged(index(0, 0), index(int(rows_.size()) - 1, int(columns_.size()) - 1));
}

// Case-insensitive; the first matching column, or -1 when none matches.
int DbGridModel::columnOf(const QString& field) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

void DbGridModel::mapFields() {
    // -1 marks a column without a field of the open dataset; all stay -1 while the link is
    // inactive.
    fieldPos_.fill(-1, columns_.size());
    if (!link_->isActive()) return;
    const QVector<tables::FieldDef>& fields = dataset()->fields();
    // No break: if two fields match a column case-insensitively, the later one wins.
    for (int c = 0; c < columns_.size(); ++c)
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name.compare(columns_[c].field, Qt::CaseInsensitive) == 0) fieldPos_[c] = i;
}

tables::FieldDef DbGridModel::fieldDef(int column) const {
    // value(column, -1) tolerates a column out of range.
    const int pos = fieldPos_.value(column, -1);
    if (pos >= 0 && link_->isActive()) return dataset()->fields()[pos];
    // Without an open field the cell is described as a Char of zero width under the column's field
    // name.
    return tables::FieldDef{columns_.value(column).field, tables::FieldType::Char, 0, 0};
}

QString DbGridModel::title(int column) const {
    const GridColumn& c = columns_[column];
    if (!c.title.isEmpty()) return c.title;
    // The column's title, else the dataset's display label, else the field name itself.
    return dataset() ? dataset()->displayLabel(c.field) : c.field;
}

void DbGridModel::setReadOnly(bool readOnly) {
    if (readOnly_ == readOnly) return;
    readOnly_ = readOnly;
    scheduleSync();  // the blank row of an empty grid comes or goes
}

bool DbGridModel::canEdit() const {
    return !readOnly_ && link_->canModify();
}

void DbGridModel::setWindowSize(int rows) {
    // At least one row, so n - 1 in sync and the clamp of keep never go below zero.
    rows = std::max(1, rows);
    if (rows == windowSize_) return;
    windowSize_ = rows;
    scheduleSync();
}

// ---------------------------------------------------------------- reading the window

void DbGridModel::scheduleSync() {
    // Coalesces: several requests within one event lead to one sync.
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct sync() in between clears pending_, and this queued call then does nothing.
            if (pending_) sync();
        },
        Qt::QueuedConnection);
}

void DbGridModel::onRecordChanged() {
    // pendingMove_ marks the current row's stored values as out of date: cellValue reads them
    // instead of the dataset, and onFieldChanged stays quiet until the sync.
    pendingMove_ = true;
    scheduleSync();
}

QVector<QVariantList> DbGridModel::peek(int count, bool forward) {
    // A count of zero or less reads nothing; rowsRead_ counts every record peeked.
    if (count <= 0) return {};
    QVector<QVariantList> rows;
    link_->run([&] { rows = dataset()->peek(count, forward); });
    rowsRead_ += rows.size();
    return rows;
}

QVariantList DbGridModel::currentValues() const {
    QVariantList values;
    // Values in the dataset's field order, the layout of rows_ that fieldPos_ indexes.
    link_->run([&] {
        for (const tables::FieldDef& f : dataset()->fields()) values << dataset()->value(f.name);
    });
    return values;
}

int DbGridModel::findRow(const QVariantList& values, int near) const {
    const int n = int(rows_.size());
    // Searches outward from near, skipping the blank row: with 5 rows and near 2 the order is 2,
    // 1, 3, 0, 4, so among equal records the nearest wins; the break at d 0 keeps near from being
    // tested twice.
    near = std::clamp(near, 0, std::max(0, n - 1));
    for (int d = 0; d < n; ++d) {
        for (const int r : {near - d, near + d}) {
            if (r >= 0 && r < n && r != blankRow_ && rows_[r] == values) return r;
            if (d == 0) break;
        }
    }
    return -1;
}

void DbGridModel::sync() {
    // Both flags are cleared first, so a queued sync still waiting finds nothing to do.
    pending_ = false;
    pendingMove_ = false;
    syncing_ = true;
    Dataset* ds = dataset();
    if (!link_->isActive()) {
        // No open dataset: no rows, both ends reached.
        replaceRows({}, -1, -1, true, true);
    } else if (ds->state() == Dataset::State::Insert) {
        // A record being inserted is no record of the table yet: the window stays as it was
        // with an extra row after the one that was current.
        if (blankRow_ >= 0) {
            // Already inserting: the same rows are set again so that cells and the indicator
            // refresh.
            replaceRows(rows_, blankRow_, blankRow_, atTop_, atBottom_);
        } else {
            QVector<QVariantList> rows = rows_;
            // The blank row goes below the old current row: with currentRow_ 3 it becomes row 4,
            // and the window holds one row more than before; with no current row it goes first.
            const int at = std::clamp(currentRow_ + 1, 0, int(rows.size()));
            rows.insert(at, QVariantList());
            replaceRows(rows, at, at, atTop_, atBottom_);
        }
    } else if (ds->bookmark() == 0) {
        // With bookmark 0 no record is read: an editable grid that allows inserts shows one blank
        // row to type into, any other grid none.
        if (canEdit() && allowInsert_)
            replaceRows({QVariantList()}, 0, 0, true, true);
        else
            replaceRows({}, -1, -1, true, true);
    } else {
        // The window's reads share one lock of the file.
        ReadingScope reading(ds);
        const QVariantList current = currentValues();
        // Outside browse the record's values may differ from its stored row, so its old position
        // is kept without a search.
        int keep = currentRow_;
        if (ds->state() == Dataset::State::Browse) {
            const int found = findRow(current, currentRow_);
            if (found >= 0) keep = found;
        }
        const int n = windowSize_;
        // The current record keeps its place on screen where it can: a record found at row 4 stays
        // at row 4 of the new window.
        keep = std::clamp(keep, 0, n - 1);
        // One record more than needed each way tells whether the window reaches either end.
        QVector<QVariantList> before = peek(keep + 1, false);
        // With windowSize_ 10 and keep 3, four records are asked backwards: four back means more
        // lie above, so three are kept and top is false; two back means the start was reached.
        bool top = before.size() <= keep;
        if (!top) before.resize(keep);
        // The rest of the window goes below: with two before, seven are wanted after and eight
        // asked.
        const int wantAfter = n - 1 - int(before.size());
        QVector<QVariantList> after = peek(wantAfter + 1, true);
        const bool bottom = after.size() <= wantAfter;
        if (!bottom) after.resize(wantAfter);
        // With three before and only two after, seven are wanted before, so eight are peeked
        // backwards again.
        if (bottom && !top) {
            // Near the end: fill the rows above the current one instead.
            const int wantBefore = n - 1 - int(after.size());
            if (wantBefore > before.size()) {
                before = peek(wantBefore + 1, false);
                top = before.size() <= wantBefore;
                if (!top) before.resize(wantBefore);
            }
        }
        QVector<QVariantList> rows;
        rows.reserve(before.size() + 1 + after.size());
        // Records peeked backwards are reversed so that they stand above the current record in
        // table order.
        for (auto it = before.crbegin(); it != before.crend(); ++it) rows << *it;
        rows << current;
        rows += after;
        // The current record sits at row before.size(); there is no blank row outside insert.
        replaceRows(rows, int(before.size()), -1, top, bottom);
    }
    syncing_ = false;
    // 0 with no open dataset, kInserting while inserting, else the bookmark; ds is not touched
    // while the link is inactive.
    const qint64 mark = !link_->isActive() ? 0 : ds->state() == Dataset::State::Insert ? kInserting : ds->bookmark();
    // synced follows every read; recordMoved follows only when the mark differs from the last one.
    emit synced();
    if (mark != lastBookmark_) {
        lastBookmark_ = mark;
        emit recordMoved();
    }
}

void DbGridModel::replaceRows(const QVector<QVariantList>& rows, int current, int blank, bool top, bool bottom) {
    const int oldCount = int(rows_.size());
    const int newCount = int(rows.size());
    // Only the difference in count at the end is announced as inserted or removed; all rows are
    // then marked changed, since any of them may now hold another record.
    if (newCount > oldCount) {
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        // The new rows are set between begin and end, so the views see the new count when the
        // insertion ends.
        rows_ = rows;
        blankRow_ = blank;
        currentRow_ = current;
        endInsertRows();
    } else if (newCount < oldCount) {
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        rows_ = rows;
        blankRow_ = blank;
        currentRow_ = current;
        endRemoveRows();
    } else {
        rows_ = rows;
        blankRow_ = blank;
        currentRow_ = current;
    }
    // top and bottom are kept for the insert branch of sync, which passes them on unchanged.
    atTop_ = top;
    atBottom_ = bottom;
    if (newCount > 0) {
        if (!columns_.isEmpty()) emit dataChanged(index(0, 0), index(newCount - 1, int(columns_.size()) - 1));
        // The vertical header carries the current-row indicator, so it refreshes as well.
        emit headerDataChanged(Qt::Vertical, 0, newCount - 1);
    }
}

void DbGridModel::onFieldChanged(const QString&) {
    // Only the current row can change while a field is set; skipped while a move is pending, since
    // that row no longer matches the dataset.
    if (pendingMove_ || currentRow_ < 0 || columns_.isEmpty()) return;
    emit dataChanged(index(currentRow_, 0), index(currentRow_, int(columns_.size()) - 1));
}

// ---------------------------------------------------------------- moving

bool DbGridModel::moveToRow(int row) {
    if (!link_->isActive()) return false;
    // The blank row stands for no stored record and cannot be moved to.
    if (row < 0 || row >= rows_.size() || row == blankRow_) return false;
    // Already there with nothing pending: no move, success.
    if (row == currentRow_ && !pendingMove_) return true;
    Dataset* ds = dataset();
    // The rows shown may no longer stand where they stood (a pending move, a record whose key
    // changes when it is posted): find the chosen one again by its values.
    const QVariantList target = rows_[row];
    bool refind = pendingMove_;
    if (link_->isEditing()) {
        refind = true;
        // Leaving an edited record posts it if it changed and otherwise cancels it; if that fails
        // the window is reread and false returned, with the dataset still on that record.
        const bool finished = link_->run([ds] {
            if (ds->modified())
                ds->post();
            else
                ds->cancel();
        });
        if (!finished) {
            sync();
            return false;
        }
    }
    // Rereading may shift rows, so the chosen record is found again by its values near its old
    // row; if it is gone, false.
    if (refind) {
        sync();
        row = findRow(target, row);
        if (row < 0) return false;
    }
    // Rows are adjacent records, so the distance in rows is the distance to move: from row 4 to
    // row 7 is moveBy(3).
    const int delta = row - currentRow_;
    const bool ok = delta == 0 || link_->run([ds, delta] { ds->moveBy(delta); });
    sync();
    return ok;
}

bool DbGridModel::moveBy(int distance, bool appendAtEnd) {
    if (!link_->isActive() || distance == 0) return false;
    // A pending read is done first, so state and currentRow_ are up to date.
    if (pending_) sync();
    Dataset* ds = dataset();
    // Moving forward past the last record appends only in an editable grid that allows inserts.
    const bool mayAppend = appendAtEnd && distance > 0 && canEdit() && allowInsert_;
    // An untouched new record already waits: no second one is appended, and true is returned.
    if (mayAppend && ds->state() == Dataset::State::Insert && !ds->modified()) return true;
    int moved = 0;
    bool ok = link_->run([&] { moved = ds->moveBy(distance); });
    // moved 0 means no record lay ahead, so a new one is appended.
    if (ok && moved == 0 && mayAppend) ok = link_->run([ds] { ds->append(); });
    sync();
    return ok;
}

bool DbGridModel::first() {
    if (!link_->isActive()) return false;
    const bool ok = link_->run([this] { dataset()->first(); });
    sync();
    return ok;
}

bool DbGridModel::last() {
    if (!link_->isActive()) return false;
    const bool ok = link_->run([this] { dataset()->last(); });
    sync();
    return ok;
}

bool DbGridModel::appendRecord() {
    // Refused without touching the dataset when the grid cannot edit or inserts are off.
    if (!canEdit() || !allowInsert_) return false;
    const bool ok = link_->run([this] { dataset()->append(); });
    sync();
    return ok;
}

// ---------------------------------------------------------------- the model

int DbGridModel::rowCount(const QModelIndex& parent) const {
    // A flat table: no rows under any parent index.
    return parent.isValid() ? 0 : int(rows_.size());
}

int DbGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant DbGridModel::cellValue(int row, int column) const {
    const int pos = fieldPos_.value(column, -1);
    if (pos < 0 || row < 0 || row >= rows_.size()) return {};
    // The current record is read live, so an edit shows before it is posted; other rows, and the
    // current one while a move is pending, come from the stored values by field position.
    if (row == currentRow_ && !pendingMove_ && link_->isActive()) {
        QVariant v;
        link_->run([&] { v = dataset()->value(columns_[column].field); });
        return v;
    }
    return rows_[row].value(pos);
}

QVariant DbGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= columns_.size()) return {};
    const GridColumn& c = columns_[index.column()];
    const tables::FieldDef def = fieldDef(index.column());
    switch (role) {
        case Qt::DisplayRole: {
            // A check column shows only its check state, no text.
            if (c.editor == GridColumn::Editor::Check) return {};
            // A display format applies to number fields only; other types show their plain text.
            const QVariant value = cellValue(index.row(), index.column());
            if (!c.displayFormat.isEmpty() && FieldText::isNumeric(def.type))
                return report::DisplayFormat::apply(value, c.displayFormat);
            return FieldText::toText(def, value);
        }
        case Qt::EditRole:
            // The edit text never uses the display format: the editor shows the plain value.
            return FieldText::toText(def, cellValue(index.row(), index.column()));
        case Qt::CheckStateRole:
            if (c.editor != GridColumn::Editor::Check) return {};
            // The column's checkedValue decides, as FieldText::isChecked compares it with the
            // cell's value.
            return FieldText::isChecked(def, cellValue(index.row(), index.column()), c.checkedValue) ? Qt::Checked
                                                                                                     : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            return int(FieldText::isNumeric(def.type) ? Qt::AlignRight | Qt::AlignVCenter
                                                      : Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

bool DbGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || index.column() >= columns_.size() || !canEdit()) return false;
    const GridColumn& c = columns_[index.column()];
    // A read-only column or one without a field of the dataset stores nothing.
    if (c.readOnly || fieldPos_.value(index.column(), -1) < 0) return false;
    const tables::FieldDef def = fieldDef(index.column());
    // A check state is stored as the column's checked or unchecked text, converted like a typed
    // value.
    std::optional<QVariant> v;
    if (role == Qt::CheckStateRole && c.editor == GridColumn::Editor::Check)
        v = FieldText::fromText(def, value.toInt() == Qt::Checked ? c.checkedValue : c.uncheckedValue);
    else if (role == Qt::EditRole)
        v = FieldText::fromText(def, value.toString());
    // A text that is no value of the field stores nothing.
    if (!v) return false;
    // Another row is moved to first, which posts any edit on the old one; if the move fails,
    // nothing is stored.
    if (index.row() != currentRow_ && !moveToRow(index.row())) return false;
    const QString field = c.field;
    Dataset* ds = dataset();
    return link_->run([&] {
        // A browsing record enters edit first; a record already in edit or insert takes the value
        // directly.
        if (ds->state() == Dataset::State::Browse) ds->edit();
        ds->setValue(field, *v);
    });
}

Qt::ItemFlags DbGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn& c = columns_[index.column()];
    // AutoInc fields, read-only columns, columns without a field and grids that cannot edit are
    // selectable only.
    if (!canEdit() || c.readOnly || fieldPos_.value(index.column(), -1) < 0 ||
        fieldDef(index.column()).type == tables::FieldType::AutoInc)
        return f;
    // A check column toggles through its check state instead of opening an editor.
    return f | (c.editor == GridColumn::Editor::Check ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QVariant DbGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section >= 0 && section < columns_.size() ? title(section) : QVariant();
    if (section != currentRow_ || !link_->isActive()) return QString();
    switch (dataset()->state()) {
        case Dataset::State::Insert:
            return QStringLiteral("*");
        case Dataset::State::Edit:
            return QStringLiteral("I");
        default:
            return QStringLiteral("\u25B8");
    }
}

}  // namespace ui

#include "moc_dbgridmodel.cpp"
