// A read-only grid over an SQL query (QueryGridModel): whole rows selected, a filter row above the
// columns (a value per column, without regard to letter case, "*" for any run of characters), a
// click on a column's title sorts by it (again: the other way), and the titles' context menu
// groups by a column and chooses the columns shown. Double click or Enter on a row emits
// activated().
//
// The layout the user leaves (column order, widths, visibility, sort and grouping) is one value
// for the settings store; a stored value that does not fit the columns is refused and the designed
// layout stays, and no value hides every column.
#pragma once

#include "gridcolumn.h"

#include "platform/tables/layout.h"

#include <QWidget>

class QLineEdit;
class QTableView;

namespace tables {
class Query;
}

namespace ui {

class MessageService;
class QueryGridModel;

class QueryGrid : public QWidget {
    Q_OBJECT
public:
    explicit QueryGrid(QWidget* parent = nullptr);
    ~QueryGrid() override;

    // See QueryGridModel::setSource.
    void setSource(tables::Query* query, const QString& baseSql, const QVector<tables::FieldDef>& fields,
                   const QStringList& order);
    void setMessageService(MessageService* messages) { messages_ = messages; }

    // ---- columns ----
    void setColumns(const QVector<GridColumn>& columns);
    const QVector<GridColumn>& columns() const;
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnShown(const QString& field) const;
    void setColumnTitle(const QString& field, const QString& title);
    QString columnTitle(const QString& field) const;
    int pixelWidth(int characters) const;

    // ---- rows ----
    // Runs the query anew (filters, sort and grouping as set) and stands on the first row. False,
    // with the error shown, when the query failed.
    bool refresh();
    // The same, standing on the last row: only the rows the grid shows at the end are read before
    // the count, never the first ones.
    bool refreshOnLast();
    void close();
    bool first();
    bool last();
    bool moveBy(int rows);
    // The current data row (-1 when none) and a field's value in it.
    int currentRow() const;
    QVariant currentValue(const QString& field) const;

    // ---- filter row, sort, grouping ----
    QLineEdit* filterEditor(const QString& field) const;
    void setFilterText(const QString& field, const QString& text);
    void clearFilters();
    void sortBy(const QString& field, Qt::SortOrder order);
    void groupBy(const QString& field);  // empty: no grouping
    QString sortField() const;
    Qt::SortOrder sortOrder() const;
    QString groupField() const;

    // ---- layout ----
    QByteArray layoutState() const;
    bool restoreLayoutState(const QByteArray& state);

    QueryGridModel* model() const { return model_; }
    QTableView* view() const { return view_; }

signals:
    void activated();          // double click or Enter on a data row
    void currentRowChanged();  // another row became current, or the rows were read anew
    void layoutChanged();      // the user moved, sized, hid or showed a column, or sorted or grouped

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyColumns();
    void rebuildFilters();
    void layoutFilters();
    void onFilterEdited(const QString& field, const QString& text);
    void showHeaderMenu(const QPoint& at);
    void onHeaderClicked(int section);
    void updateLead();
    void spanGroupRows();
    void showSortIndicator();
    bool run(const std::function<void()>& work);
    void placeOn(int row);
    // Before the count: the rows `rows` away from the current one read, when the rows held end sooner.
    void reachFor(int rows);
    int designedWidth(int column) const;
    // The rows the view shows at once (at least a few, before it has its size).
    int screenRows() const;

    QueryGridModel* model_;
    QTableView* view_;
    QWidget* filterStrip_;
    QVector<QLineEdit*> filterEdits_;
    MessageService* messages_ = nullptr;
    bool restoring_ = false;
    int topBeforeInsert_ = -1;
};

}  // namespace ui
