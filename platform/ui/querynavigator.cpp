/*
 * Builds a row of tool buttons from DbNavigator::makeButton and uses them to move a QueryGrid. A
 * click first runs the move through run() and then emits clicked(). updateButtons() sets which
 * buttons are enabled. It runs at the end of the constructor, after each setGrid() and each run(),
 * and whenever the grid reports currentRowChanged. It asks the grid's model whether a data row
 * lies before or after the current row. The grid is held by a QPointer, so a grid that has been
 * destroyed counts as no grid.
 */
#include "querynavigator.h"

#include "querygrid.h"
#include "querygridmodel.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace ui {

namespace {
// The buttons are laid out left to right in this order. A Button not listed here has no entry in
// buttons_, so button() returns nullptr for it.
const DbNavigator::Button kShown[] = {DbNavigator::Button::First, DbNavigator::Button::Prior, DbNavigator::Button::Next,
                                      DbNavigator::Button::Last, DbNavigator::Button::Refresh};
}

QueryNavigator::QueryNavigator(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The navigator's size hint is its widest size, so it stays no wider than its buttons. Its
    // height is fixed.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    for (const Button which : kShown) {
        QToolButton* b = DbNavigator::makeButton(which, this);
        // `which` is captured by value, so each button runs its own action. The grid has already
        // moved when clicked() is emitted, so a listener sees the new row.
        connect(b, &QToolButton::clicked, this, [this, which] {
            run(which);
            emit clicked(which);
        });
        layout->addWidget(b);
        buttons_.insert(int(which), b);
    }
    updateButtons();
}

void QueryNavigator::setGrid(QueryGrid* grid) {
    // Removes every connection from the old grid to this navigator, so the old grid's row changes
    // no longer update these buttons.
    if (grid_) grid_->disconnect(this);
    grid_ = grid;
    if (grid_) connect(grid_, &QueryGrid::currentRowChanged, this, &QueryNavigator::updateButtons);
    updateButtons();
}

QToolButton* QueryNavigator::button(Button which) const {
    return buttons_.value(int(which));
}

bool QueryNavigator::run(Button which) {
    if (!grid_) return false;
    bool ok = false;
    switch (which) {
        case Button::First:
            ok = grid_->first();
            break;
        case Button::Prior:
            ok = grid_->moveBy(-1);
            break;
        case Button::Next:
            ok = grid_->moveBy(1);
            break;
        case Button::Last:
            ok = grid_->last();
            break;
        case Button::Refresh:
            ok = grid_->refresh();
            break;
        default:
            break;
    }
    // The buttons are updated whether or not the action succeeded, so their states match the
    // grid's row after the call.
    updateButtons();
    return ok;
}

void QueryNavigator::updateButtons() {
    const int row = grid_ ? grid_->currentRow() : -1;
    const QueryGridModel* model = grid_ ? grid_->model() : nullptr;
    // With no grid, or no current row (-1), all four moving buttons are disabled. The model is
    // only read when row >= 0, and that needs a grid. First and Prior share one test: whether any
    // data row lies at or before row - 1.
    const bool before = row >= 0 && model->dataRowAtOrBefore(row - 1) >= 0;
    const bool after = row >= 0 && model->dataRowAtOrAfter(row + 1) >= 0;
    button(Button::First)->setEnabled(before);
    button(Button::Prior)->setEnabled(before);
    button(Button::Next)->setEnabled(after);
    button(Button::Last)->setEnabled(after);
    // Refresh needs only a grid, not a current row.
    button(Button::Refresh)->setEnabled(grid_ != nullptr);
}

}  // namespace ui

#include "moc_querynavigator.cpp"
