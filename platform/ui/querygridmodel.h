// The rows of a read-only grid over an SQL query: a base select (its tables joined, without WHERE
// or ORDER BY) to which the user's filters and sort are added as SQL with bound values. The result
// streams through tables::Query: only a window of rows around the ones shown is held, so a grid
// over millions of rows holds no more than one over ten, wherever it stands.
//
// The rows are counted when they are read anew, and a row is read by whichever of two cursors lies
// nearer to it: the query in the grid's order from the first row, or a second query over the same
// rows in the opposite order from the last. The last screen of a million rows is read as quickly as
// the first, and moving back from it steps only the rows passed.
//
// Grouped by a column, the rows are ordered by it first and each group begins with a group row
// that shows the value and the number of rows under it; only the groups are counted and kept, never
// the rows.
//
// A result that ends within the first rows read is counted by them. A longer one is counted (and
// its groups read) on another thread, and until the count arrives the model holds the rows it
// could read at once: the first ones, or after showTail() the last ones, read through the query in
// the opposite order. The count is applied when the program is next in its event loop, as rows
// inserted after the first rows or before the last ones, so that a grid stays on the rows it
// shows. Running the query anew cancels a count still running, and a count of an earlier run is
// never applied.
#pragma once

#include "gridcolumn.h"

#include "platform/tables/layout.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QStringList>
#include <QVector>
#include <memory>

namespace tables {
class AsideRead;
class Query;
}  // namespace tables

namespace ui {

class QueryGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit QueryGridModel(QObject* parent = nullptr);
    ~QueryGridModel() override;

    // The query the rows come from; its text is set on every reload from `baseSql`. `fields`
    // describe the columns' fields (types for the filters and the shown texts). `order` is the
    // ordering that makes the rows stable, after the user's sort.
    void setSource(tables::Query* query, const QString& baseSql, const QVector<tables::FieldDef>& fields,
                   const QStringList& order);
    tables::Query* query() const { return query_; }

    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const { return columns_; }
    GridColumn& column(int index) { return columns_[index]; }
    int columnOf(const QString& field) const;
    QString title(int column) const;
    void columnsChanged();
    // The column a group row writes its value and count in (the first one shown).
    void setLeadColumn(int column);

    // ---- what the rows are (each takes effect on the next reload) ----
    // Without regard to case, "*" for any run of characters; "%" and "_" are themselves.
    void setFilter(const QString& field, const QString& pattern);
    QString filter(const QString& field) const;
    void clearFilters();
    // A condition the rows always meet, whatever the user filters: the field equals the value (a
    // bound value). A field the rows do not declare is refused. Without a value: none.
    bool setCondition(const QString& field, const QVariant& value);
    void clearCondition();
    // Empty field: the stable ordering alone.
    void setSort(const QString& field, Qt::SortOrder order);
    const QString& sortField() const { return sortField_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }
    void setGroup(const QString& field);
    const QString& groupField() const { return groupField_; }

    // Runs the query anew with the filters, sort and grouping: the first rows read, and the rows
    // counted and the groups read (at once, or on another thread when the result is longer).
    void reload();
    // The same, placed on the last rows (as after showTail()): before the count only the last
    // `rows` rows are read, through the query in the opposite order; the first rows are not read
    // until they are wanted.
    void reloadAtTail(int rows);
    // Whether the rows are counted (and their groups read).
    bool isCounted() const { return counted_; }
    // Before the count: the model holds the last rows instead of the first (or the first again).
    // Without effect once counted.
    void showTail();
    void showHead();
    bool showsTail() const { return !counted_ && tail_; }
    // Before the count, holding the last rows: at least `rows` more read above them (fewer at the
    // start of the result); returns the number of grid rows added at the top.
    int extendTail(int rows);
    // Waits for the count on its thread and applies it at once.
    void waitForCount();
    // The statement that reads the groups with their numbers of rows (empty without grouping).
    QString groupSql() const;
    void close();
    bool isOpen() const;
    // The SQL text the query runs (for the filters, sort and grouping now set), and the one that
    // counts its rows.
    QString sql() const;
    QString countSql() const;
    // The same rows in the opposite order, each key of the ordering turned round.
    QString reverseSql() const;

    // ---- rows ----
    // The number of data rows: the count, or before it the rows held.
    qint64 dataRowCount() const;
    bool isGroupRow(int row) const;
    // The value of a field in a row of the result (a group row: its group's value), or null.
    QVariant value(int row, const QString& field) const;
    // The data row nearest at or after `row` (-1 when none).
    int dataRowAtOrAfter(int row) const;
    int dataRowAtOrBefore(int row) const;
    // The grid rows that are group rows, in order (empty without grouping).
    QVector<int> groupRows() const;
    int leadColumn() const { return lead_; }
    // The field a column shows (its type and width), as given to setSource.
    tables::FieldDef fieldOf(const QString& field) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Before the count, holding the first rows: more of them read.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

signals:
    // The count arrived and was applied: rows were added and group rows show their numbers.
    void countApplied();

private:
    // A grid row before the count: a data row (its place in the query's order, or in the opposite
    // order when the model holds the last rows) or a group row with its value.
    struct Entry {
        qint64 row = -1;
        bool group = false;
        QVariant value;
    };
    struct Pending;
    void cancelCount();
    void startCount();
    // The rows counted and the groups read (the count's statements' rows), taken as the model's.
    void takeCount(qint64 rows, const QVector<QVector<QVariant>>& groups);
    void applyPending();
    // Groups of a result read whole within the query's window.
    QVector<QVector<QVariant>> groupsOfHeld(qint64 rows) const;
    QVector<Entry> readHead(qint64 rows) const;
    QVector<Entry> readTail(qint64 rows) const;
    // The query in the opposite order, opened at the first call with `firstRows` read (0: as many
    // as the query reads at once).
    tables::Query* reverse(qint64 firstRows = 0) const;
    void open(bool atTail, qint64 rows);
    struct Group {
        QVariant value;
        qint64 count = 0;
        qint64 firstRow = 0;  // the group row's place among the grid's rows
    };
    QString where() const;
    // Binds the condition's value and the filters' patterns of where().
    void bind(tables::Query& query) const;
    QString orderBy(bool reversed = false) const;
    // The cursor standing on result row `row` (the query or the one in the opposite order), or
    // nullptr when the result has no such row.
    tables::Query* cursorOn(qint64 row) const;
    // The cursor standing on a grid row's data, or nullptr (a group row, no such row).
    tables::Query* cursorAt(int row) const;
    // The column of the result that holds a field, -1 when none.
    int resultColumn(const QString& field) const;
    // The group a grid row lies in (index into groups_), -1 without grouping.
    int groupOf(qint64 row) const;
    // The result row of a grid row, -1 for a group row.
    qint64 resultRow(qint64 row) const;

    tables::Query* query_ = nullptr;
    QString baseSql_;
    QVector<tables::FieldDef> fields_;
    QStringList order_;
    QVector<GridColumn> columns_;
    QVector<tables::FieldDef> columnFields_;          // the field of each column, found once
    QVector<int> columnResult_;                       // the result column of each column, -1 when none
    QHash<QString, int> resultColumns_;               // the result's columns by name as the result spells them
    mutable std::unique_ptr<tables::Query> reverse_;  // opened when a row nearer the end is read
    mutable bool reverseFailed_ = false;              // it could not be opened: the query reads alone
    QVector<QPair<QString, QString>> filters_;        // field, pattern
    QString conditionField_;
    QVariant conditionValue_;
    QString sortField_;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    QString groupField_;
    QVector<Group> groups_;
    qint64 dataRows_ = 0;
    qint64 rows_ = 0;
    int lead_ = 0;
    bool counted_ = true;
    bool tail_ = false;
    QVector<Entry> segment_;  // the grid rows before the count
    qint64 headRead_ = 0;     // data rows held from the first, or from the last
    qint64 tailRead_ = 0;
    bool headEnded_ = false;  // the first rows read reached the end of the result
    std::unique_ptr<tables::AsideRead> counting_;
    std::shared_ptr<Pending> pending_;
    quint64 generation_ = 0;
};

}  // namespace ui
