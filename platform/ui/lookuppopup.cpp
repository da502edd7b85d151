/*
 * A frameless popup list under a look-up combo: a read-only DbGrid on the look-up dataset, sized
 * to its columns and placed below the anchor, or above it when there is no room below. Keys typed
 * into the grid are passed on to the combo's edit field. Activating a record emits chosen(); any
 * other hiding emits dismissed(), and hiding always detaches the dataset.
 */
#include "lookuppopup.h"

#include "dbgrid.h"
#include "dbgridmodel.h"
#include "lookupdialog.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTableView>
#include <QVBoxLayout>

namespace ui {

// Qt::Popup makes the frame a top-level popup window owned by the combo.
LookupPopup::LookupPopup(QWidget* owner) : QFrame(owner, Qt::Popup), grid_(new DbGrid(this)) {
    setFrameShape(QFrame::Box);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(grid_);
    grid_->setReadOnly(true);
    grid_->view()->installEventFilter(this);
    connect(grid_, &DbGrid::activated, this, [this] {
        // choosing_ is raised around hide() so that hideEvent does not also emit dismissed.
        choosing_ = true;
        hide();
        choosing_ = false;
        emit chosen();
    });
}

void LookupPopup::open(const LookupSetup& setup, QWidget* typingTarget) {
    typingTarget_ = typingTarget;
    const QVector<GridColumn> columns = LookupDialog::listColumns(setup);
    grid_->setColumns(columns);
    grid_->setDataset(setup.dataset);
    // The width is the row header plus 24 px plus every column's width, but never narrower than
    // the combo.
    int width = grid_->view()->verticalHeader()->width() + 24;
    for (int c = 0; c < columns.size(); ++c) width += grid_->view()->columnWidth(c);
    QWidget* anchor = parentWidget();
    width = std::max(width, anchor->width());
    const int rowHeight = grid_->view()->verticalHeader()->defaultSectionSize();
    // Nine rows tall, plus the column titles and 8 px.
    resize(width, rowHeight * 9 + grid_->view()->horizontalHeader()->sizeHint().height() + 8);
    QPoint at = anchor->mapToGlobal(QPoint(0, anchor->height()));
    if (const QScreen* screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        // For example, a 300 px list under a box whose bottom is 100 px above the screen's bottom
        // opens above the box instead.
        if (at.y() + height() > room.bottom()) at.setY(anchor->mapToGlobal(QPoint(0, 0)).y() - height());
        // The std::max keeps the upper bound at or above the lower one when the list is wider than
        // the screen.
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width)));
    }
    move(at);
    show();
    // PopupFocusReason is the reason LookupCombo::focusOutEvent ignores, so the combo does not
    // treat this as leaving.
    grid_->view()->setFocus(Qt::PopupFocusReason);
}

bool LookupPopup::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid_->view() && event->type() == QEvent::KeyPress && typingTarget_) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Printable text, Backspace, Left and Right go to the edit field; Up, Down, Enter and Ctrl
        // or Alt combinations stay with the grid.
        const bool typing = (!key->text().isEmpty() && key->text().at(0).isPrint()) ||
                            key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Left ||
                            key->key() == Qt::Key_Right;
        if (typing && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            QApplication::sendEvent(typingTarget_, key);
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void LookupPopup::hideEvent(QHideEvent* event) {
    QFrame::hideEvent(event);
    // Detaching the dataset keeps a hidden list from following the look-up.
    grid_->setDataset(nullptr);  // a hidden list follows the look-up no longer
    if (!choosing_) emit dismissed();
}

}  // namespace ui

#include "moc_lookuppopup.cpp"
