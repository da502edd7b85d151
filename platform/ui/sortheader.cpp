/*
 * Lets QHeaderView fill in the style option, then replaces the arrow for the one section that
 * shows the sort indicator. Ascending order gets SortUp and descending order gets SortDown. Every
 * other section keeps the base option.
 */
#include "sortheader.h"

#include <QStyleOptionHeader>

namespace ui {

SortHeader::SortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    // As a table view's own titles are.
    setSectionsClickable(true);
}

void SortHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (!isSortIndicatorShown() || sortIndicatorSection() != logicalIndex) return;
    option->sortIndicator =
        sortIndicatorOrder() == Qt::AscendingOrder ? QStyleOptionHeader::SortUp : QStyleOptionHeader::SortDown;
}

}  // namespace ui

#include "moc_sortheader.cpp"
