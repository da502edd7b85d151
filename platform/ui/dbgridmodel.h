// The rows a data grid shows: a window of as many records as the grid has room for, read through
// the dataset's cursor around its current record (the current record and peek() before and after
// it). The whole table is never read, so a grid over a million records opens as fast as one over
// ten. The current record is always one row of the window: when the dataset moves outside the
// window, the window is read anew around it, keeping the current row where it was on the screen
// when it can. The window is read again after the event that moved the dataset, once, however
// many moves came before (sync() does it at once).
//
// The current row shows the record's live values (an edit in progress, a value set by the
// program); a record being inserted appears as an extra row after the row that was current. An
// editable grid over an empty dataset shows one blank row: typing into it inserts a record.
#pragma once

#include "gridcolumn.h"

#include "platform/tables/layout.h"

#include <QAbstractTableModel>

namespace tables {
class Dataset;
}

namespace ui {

class DataLink;

class DbGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DbGridModel(QObject* parent = nullptr);

    // Reads the window of rows at once, or (readNow false: a grid not yet shown, whose window's
    // size its layout has yet to decide) after the events being handled.
    void setDataset(tables::Dataset* dataset, bool readNow = true);
    tables::Dataset* dataset() const;
    DataLink* link() const { return link_; }

    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const { return columns_; }
    GridColumn& column(int index) { return columns_[index]; }
    const GridColumn& column(int index) const { return columns_[index]; }
    int columnOf(const QString& field) const;  // -1 when no column shows the field
    tables::FieldDef fieldDef(int column) const;
    QString title(int column) const;
    void columnsChanged();  // titles or settings of the columns were changed in place

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return readOnly_; }
    void setAllowInsert(bool allow) { allowInsert_ = allow; }
    bool allowInsert() const { return allowInsert_; }
    bool canEdit() const;

    // ---- the window ----
    void setWindowSize(int rows);
    int windowSize() const { return windowSize_; }
    int currentRow() const { return currentRow_; }
    bool atTop() const { return atTop_; }        // the window starts with the first record
    bool atBottom() const { return atBottom_; }  // the window ends with the last record
    bool isBlankRow(int row) const { return row >= 0 && row == blankRow_; }
    bool syncPending() const { return pending_; }
    bool isSyncing() const { return syncing_; }
    // Records read from the table for the window since the dataset was set.
    qint64 rowsRead() const { return rowsRead_; }
    void sync();

    // ---- moving the dataset (errors are shown through the link; false when refused) ----
    bool moveToRow(int row);
    // Moves by records; with appendAtEnd, moving on from the last record of an editable grid
    // appends a new record (not while a new record is still untouched).
    bool moveBy(int distance, bool appendAtEnd = false);
    bool first();
    bool last();
    bool appendRecord();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // The window was read anew (or the current row moved inside it).
    void synced();
    // The dataset stands on another record than at the last sync (or began or ended an insert).
    void recordMoved();

private:
    void scheduleSync();
    void onRecordChanged();
    void mapFields();
    void onFieldChanged(const QString& field);
    QVariant cellValue(int row, int column) const;
    QVariantList currentValues() const;
    int findRow(const QVariantList& values, int near) const;
    QVector<QVariantList> peek(int count, bool forward);
    void replaceRows(const QVector<QVariantList>& rows, int current, int blank, bool top, bool bottom);

    DataLink* link_;
    QVector<GridColumn> columns_;
    QVector<int> fieldPos_;  // per column: the field's place in the dataset's fields, -1 when absent
    QVector<QVariantList> rows_;
    int currentRow_ = -1;
    int blankRow_ = -1;  // the row of a record being inserted, or the blank row of an empty grid
    int windowSize_ = 10;
    bool atTop_ = true;
    bool atBottom_ = true;
    bool pending_ = false;
    bool pendingMove_ = false;  // the dataset moved since the last sync: the current row is stale
    bool syncing_ = false;
    bool readOnly_ = false;
    bool allowInsert_ = true;
    qint64 rowsRead_ = 0;
    qint64 lastBookmark_ = 0;
};

}  // namespace ui
