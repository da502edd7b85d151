/*
 * Lays out columns of widgets from left to right: a column whose widgets are all hidden is
 * skipped, and a widget can be given a left edge in pixels. addColumn records each widget with its
 * column and its line within the column, and setLeft sets or clears a widget's edge. Both
 * setGeometry and sizeHint run arrange. arrange works out line heights shared by all columns,
 * starts each column at its leftmost set edge or after the previous shown column, and returns the
 * extent. The minimum size is the same packed extent as the size hint.
 */
#include "ladex/billentry/packedrowlayout.h"

#include <QWidget>
#include <QWidgetItem>
#include <algorithm>

namespace ladex {

PackedRowLayout::PackedRowLayout(QWidget* parent) : QLayout(parent) {
    // Sets no margins, so the row's edges are the widgets' own; the 6 pixels of spacing separate
    // packed columns.
    setContentsMargins(0, 0, 0, 0);
    setSpacing(6);
}

// The layout owns its QWidgetItems. takeAt(0) empties the list from the front, and deleting a
// QWidgetItem leaves its widget alone.
PackedRowLayout::~PackedRowLayout() {
    while (QLayoutItem* item = takeAt(0)) delete item;
}

void PackedRowLayout::addColumn(const QList<QWidget*>& widgets) {
    int line = 0;
    for (QWidget* w : widgets) {
        addChildWidget(w);
        // Each widget gets the current column index and the next line in that column, starting at
        // 0, and has no left edge until setLeft gives it one.
        items_.append({new QWidgetItem(w), columns_, line++, std::nullopt});
    }
    ++columns_;
    invalidate();
}

void PackedRowLayout::setLeft(QWidget* widget, std::optional<int> left) {
    for (Item& i : items_) {
        if (i.item->widget() != widget) continue;
        // An unchanged edge returns without invalidating the layout. A widget that is not in the
        // layout is ignored.
        if (i.left == left) return;
        i.left = left;
        invalidate();
        return;
    }
}

bool PackedRowLayout::hasWidget(const QWidget* widget) const {
    return std::any_of(items_.cbegin(), items_.cend(), [widget](const Item& i) { return i.item->widget() == widget; });
}

void PackedRowLayout::addItem(QLayoutItem* item) {
    items_.append({item, columns_++, 0, std::nullopt});
    invalidate();
}

QLayoutItem* PackedRowLayout::itemAt(int index) const {
    return index >= 0 && index < items_.size() ? items_[index].item : nullptr;
}

QLayoutItem* PackedRowLayout::takeAt(int index) {
    if (index < 0 || index >= items_.size()) return nullptr;
    QLayoutItem* item = items_.takeAt(index).item;
    invalidate();
    return item;
}

QSize PackedRowLayout::sizeHint() const {
    // Measures from the origin with apply false, so the extent comes back and no widget moves.
    return arrange(QRect(0, 0, 0, 0), false);
}

QSize PackedRowLayout::minimumSize() const {
    return sizeHint();
}

void PackedRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

QSize PackedRowLayout::arrange(const QRect& rect, bool apply) const {
    // The line heights are shared by all columns, so captions line up across the row.
    QList<int> lineHeights;
    for (const Item& i : items_) {
        if (i.item->isEmpty()) continue;
        // Line heights grow on demand and hidden items are skipped, so a line holding only hidden
        // widgets stays 0 high.
        if (lineHeights.size() <= i.line) lineHeights.resize(i.line + 1, 0);
        lineHeights[i.line] = std::max(lineHeights[i.line], i.item->sizeHint().height());
    }
    auto lineTop = [&](int line) {
        int y = 0;
        for (int l = 0; l < line && l < lineHeights.size(); ++l) y += lineHeights[l] + (lineHeights[l] ? 2 : 0);
        return y;
    };

    // The left edge a column starts at when the display configuration places it: its leftmost
    // placed widget.
    auto placedLeft = [this](int column) -> std::optional<int> {
        std::optional<int> left;
        for (const Item& i : items_)
            if (i.column == column && !i.item->isEmpty() && i.left) left = std::min(*i.left, left.value_or(*i.left));
        return left;
    };

    int x = 0;  // where the next unplaced column starts
    int right = 0;
    int bottom = 0;
    for (int column = 0; column < columns_; ++column) {
        const std::optional<int> start = placedLeft(column);
        // A placed column ends where the next placed one begins.
        std::optional<int> nextStart;
        // Only the next shown column counts. If it has no set edge, nextStart stays empty and no
        // width is clipped.
        for (int n = column + 1; n < columns_ && !nextStart; ++n) {
            bool shown = false;
            for (const Item& i : items_) shown = shown || (i.column == n && !i.item->isEmpty());
            if (!shown) continue;
            nextStart = placedLeft(n);
            break;
        }
        // An unplaced column starts at the running x, while a placed one starts at its set edge
        // whatever x holds.
        int columnLeft = start.value_or(x);
        int columnRight = columnLeft;
        bool any = false;
        for (const Item& i : items_) {
            if (i.column != column || i.item->isEmpty()) continue;
            any = true;
            const int left = i.left.value_or(columnLeft);
            int width = i.item->sizeHint().width();
            // A placed widget is clipped so it ends where the next placed column begins. For
            // example, a hint of 120 at left 100, with the next column at 180, gets width 80.
            if (i.left && nextStart && *nextStart > left) width = std::min(width, *nextStart - left);
            const int top = lineTop(i.line);
            const int height = lineHeights.value(i.line);
            // Every item on a line gets that line's full height, so captions and edits line up
            // across columns.
            if (apply) i.item->setGeometry(QRect(rect.x() + left, rect.y() + top, width, height));
            columnRight = std::max(columnRight, left + width);
            bottom = std::max(bottom, top + height);
        }
        // A column with every widget hidden neither moves x nor widens the row.
        if (!any) continue;
        right = std::max(right, columnRight);
        // The next unplaced column packs after this column's right edge plus the spacing, even
        // when this column was placed.
        x = columnRight + spacing();
    }
    return QSize(right, bottom);
}

}  // namespace ladex
