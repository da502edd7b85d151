/*
 * Keys go to the grid first, unless a cell editor is open, and reach the table view only when the
 * grid declines them; wheel turns always go to the grid and never scroll the view.
 */
#include "dbgridview.h"

#include "dbgrid.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace ui {

DbGridView::DbGridView(DbGrid* grid) : QTableView(grid), grid_(grid) {}

void DbGridView::keyPressEvent(QKeyEvent* event) {
    if (state() != EditingState && grid_->handleKey(event)) return;
    QTableView::keyPressEvent(event);
}

void DbGridView::wheelEvent(QWheelEvent* event) {
    grid_->handleWheel(event);
}

}  // namespace ui

#include "moc_dbgridview.cpp"
