// A grid over a dataset: columns with titles, widths in characters, visibility and per-column
// editors; an optional filter row above the columns (a value per column, without regard to
// letter case, "*" for any run of characters); footer cells under the columns whose texts the
// owner sets (totals); Enter moves to the next column and, after the last, to the next row (a new
// record after the last one). The shown columns fill the grid's width: the last one stretches. A
// read-only grid selects whole rows and edits nothing.
//
// The grid's current row is always the dataset's current record: choosing a row moves the
// dataset, and moving the dataset moves the row. The rows come from DbGridModel, which reads only
// the records in view; the scroll bar beside the rows moves the dataset (a record, a page, the
// first or the last record).
#pragma once

#include "gridcolumn.h"

#include <QHash>
#include <QWidget>

class QLabel;
class QLineEdit;
class QScrollBar;
class QShowEvent;
class QTableView;
class QKeyEvent;
class QWheelEvent;

namespace tables {
class Dataset;
}

namespace ui {

class DataLink;
class DbGridDelegate;
class DbGridModel;
class DbGridView;

class DbGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DbGrid(QWidget* parent = nullptr);
    ~DbGrid() override;

    void setDataset(tables::Dataset* dataset);
    tables::Dataset* dataset() const;
    DataLink* link() const;

    // ---- columns ----
    void setColumns(const QVector<GridColumn>& columns);
    void addColumn(const GridColumn& column);
    const QVector<GridColumn>& columns() const;
    // A column shows when it is visible and its field is visible in the dataset.
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnShown(const QString& field) const;
    void setColumnWidth(const QString& field, int characters);
    void setColumnTitle(const QString& field, const QString& title);
    // How a number column shows its values (".00": always two decimals); empty: as the field's
    // type shows them. The editor still shows the plain value.
    void setColumnDisplayFormat(const QString& field, const QString& format);
    // Whether a column's editor (and its look-up) turns what is typed upper case or keeps it as
    // typed.
    void setColumnUpperCase(const QString& field, bool upper);
    // Applies titles, widths and visibility again (after the dataset's display labels or field
    // visibility changed). Columns sized while the dataset is closed are sized again, by their
    // fields' widths, when it opens.
    void applyColumns();
    int pixelWidth(int characters) const;
    // The width the grid is designed for: its shown columns at their designed widths, beside the
    // row indicator and the scroll bar. A form holding the grid opens at least this wide.
    QSize sizeHint() const override;
    // The columns' widths, order and visibility as the user left them, for the form to keep in
    // the settings store, and their restoration: false, with the designed layout kept, when the
    // state does not fit these columns or would hide every one of them.
    QByteArray layoutState() const;
    bool restoreLayoutState(const QByteArray& state);
    // The column chooser of the titles' context menu: every column by its title, ticked while it
    // shows; the last column shown cannot be hidden. On by default.
    void setColumnChooser(bool on) { chooser_ = on; }
    // Sorting by a click on a column's title: the dataset takes the first index tag that leads
    // with the column's field (ascending, the order of the tag); a column without such a tag does
    // not sort. Off by default (the dataset's order belongs to its owner). The sort is part of
    // the layout state.
    void setSortable(bool on);
    // False when no tag of the dataset leads with the field.
    bool sortBy(const QString& field);
    QString sortField() const { return sortField_; }

    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    void setAllowInsert(bool allow);

    // ---- editing ----
    // Hands the text of the open cell editor to the dataset now (as leaving the cell would) and
    // closes the editor without emitting editorClosed; the dataset stays in edit or insert, for
    // the owner's following post. True when there was no editor or its text was stored; false,
    // with the reason shown and the editor left open, when the text is no value of its field.
    bool commitEdit();
    // Cuts the grid off from its owner for good, before the owner's parts are destroyed: an open
    // cell editor closes without storing its text, and no signal of the grid reaches anyone.
    void detach();
    // Ctrl+Delete with a question: the grid asks it through the message service (Yes / No) and
    // on Yes deletes the current record, then emits recordDeleted(); a record being inserted is
    // dropped without a question. An empty question (the default): Ctrl+Delete only emits
    // deleteRequested().
    void setDeleteQuestion(const QString& question);
    const QString& deleteQuestion() const { return deleteQuestion_; }
    // What Ctrl+Delete does when the grid has a question. True when the record went.
    bool deleteCurrentRecord();

    // ---- filter row ----
    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return filterVisible_; }
    QLineEdit* filterEditor(const QString& field) const;
    void setFilterText(const QString& field, const QString& text);
    void clearFilters();

    // ---- footer ----
    void setFooterVisible(bool visible);
    bool isFooterVisible() const { return footerVisible_; }
    void setFooterText(const QString& field, const QString& text);
    QString footerText(const QString& field) const;

    // ---- position ----
    QString currentField() const;
    void setCurrentField(const QString& field);
    // What Enter does in an editable grid: the next shown column, else the first column of the
    // next row (a new record after the last one).
    void nextColumn();

    DbGridModel* model() const { return model_; }
    QTableView* view() const;
    qint64 rowsRead() const;
    // Reads the rows in view now (otherwise done after the event that moved the dataset).
    void sync();

    // ---- used by the view and the editors ----
    bool handleKey(QKeyEvent* event);
    void handleWheel(QWheelEvent* event);
    void emitLookupMatched(const QString& field) { emit lookupMatched(field); }
    void emitLookupChosen(const QString& field) { emit lookupChosen(field); }

signals:
    void rowChanged();                                // the dataset stands on another record
    void columnExited(const QString& field);          // the current column was left
    void editorClosed(const QString& field);          // an in-place editor closed
    void lookupMatched(const QString& field);         // a look-up editor's value matched a record exactly
    void lookupChosen(const QString& field);          // a record was chosen from a look-up editor's list
    void deleteRequested();                           // Ctrl+Delete, when the grid has no delete question
    void recordDeleted();                             // the grid deleted the current record
    void functionKey(int key, const QString& field);  // F2 outside a look-up editor
    void activated();                                 // double click or Enter in a read-only grid
    void layoutChanged();                             // the user moved, sized, hid or showed a column

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onSynced();
    void onCurrentChanged(const QModelIndex& current, const QModelIndex& previous);
    void placeCurrent(int column);
    void rebuildStrips();
    void layoutStrips();
    void updateScrollBar();
    void updateWindowSize();
    void applyFilter(const QString& field, const QString& text);
    void showHeaderMenu(const QPoint& at);
    int firstShownColumn() const;
    // A column's width in pixels as its declaration (or its field and title) designs it.
    int designedWidth(int column) const;

    DbGridModel* model_;
    DbGridView* view_;
    DbGridDelegate* delegate_;
    QScrollBar* scrollBar_;
    QWidget* filterStrip_;
    QWidget* footerStrip_;
    QVector<QLineEdit*> filterEdits_;
    QVector<QLabel*> footerCells_;
    QHash<QString, QString> footerTexts_;  // lower-case field -> text
    bool filterVisible_ = false;
    bool footerVisible_ = false;
    bool placing_ = false;
    bool quietClose_ = false;  // an editor closes without editorClosed
    // Closes an open cell editor without storing its text and without editorClosed.
    void dropEditor();
    int pendingColumn_ = -1;
    QString deleteQuestion_;
    // The columns were last sized while the dataset was closed (without its fields' widths):
    // they are sized again when it opens.
    bool sizedWithoutFields_ = false;
    bool chooser_ = true;
    bool sortable_ = false;
    QString sortField_;
    bool restoring_ = false;
};

}  // namespace ui
