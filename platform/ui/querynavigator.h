// Record navigator of a QueryGrid, of the look of DbNavigator: first, prior, next, last and
// refresh. The grid is read-only, so there is nothing to insert, delete, edit, post or cancel. The
// moving buttons are enabled exactly by position: first and prior while a data row lies before the
// current one, next and last while one lies after it (group rows are passed over).
#pragma once

#include "dbnavigator.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace ui {

class QueryGrid;

class QueryNavigator : public QWidget {
    Q_OBJECT
public:
    using Button = DbNavigator::Button;

    explicit QueryNavigator(QWidget* parent = nullptr);

    void setGrid(QueryGrid* grid);
    QueryGrid* grid() const { return grid_; }
    // The buttons it has (First, Prior, Next, Last, Refresh); any other: nullptr.
    QToolButton* button(Button which) const;

    // What a button does. False when the grid did not move or could not read its rows.
    bool run(Button which);

signals:
    void clicked(ui::DbNavigator::Button button);

private:
    void updateButtons();

    QPointer<QueryGrid> grid_;
    QHash<int, QToolButton*> buttons_;
};

}  // namespace ui
