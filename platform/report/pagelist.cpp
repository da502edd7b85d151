/*
 * Keeps each page's size and orientation, plus a flat list of items that carry their own page
 * numbers. Lookups scan every item in list order, and append() and truncate() let a layout join
 * lists or take back what it placed.
 */
#include "pagelist.h"

namespace report {

void PageList::addPage(const QSizeF& sizePoints, Orientation orientation) {
    pages_.push_back({sizePoints, orientation});
}

QSizeF PageList::pageSize(int page) const {
    // A page out of range gets the first page's size, or an empty size when there are no pages, so
    // page 0 reads as page 1.
    if (page < 1 || page > pages_.size()) return pages_.isEmpty() ? QSizeF() : pages_.front().size;
    return pages_[page - 1].size;
}

Orientation PageList::orientation(int page) const {
    if (page < 1 || page > pages_.size()) return pages_.isEmpty() ? Orientation::Portrait : pages_.front().orientation;
    return pages_[page - 1].orientation;
}

QVector<const PageItem*> PageList::find(const QString& name) const {
    QVector<const PageItem*> out;
    // The pointers address this list's own items, so they hold only until items are added or
    // removed.
    for (const PageItem& item : items_)
        if (item.name == name) out.push_back(&item);
    return out;
}

QVector<const PageItem*> PageList::onPage(int page) const {
    QVector<const PageItem*> out;
    for (const PageItem& item : items_)
        if (item.page == page) out.push_back(&item);
    return out;
}

const PageItem* PageList::first(const QString& name, int page) const {
    for (const PageItem& item : items_)
        if (item.name == name && (page == 0 || item.page == page)) return &item;
    return nullptr;
}

QStringList PageList::texts(int page) const {
    QStringList out;
    for (const PageItem& item : items_)
        if ((page == 0 || item.page == page) && (item.kind == ItemKind::Text || item.kind == ItemKind::Memo))
            out << item.text;
    return out;
}

void PageList::append(const PageList& other) {
    // Example: with 3 pages here, the other list's page 1 becomes page 4; each item is copied,
    // then renumbered.
    const int offset = pageCount();
    pages_ += other.pages_;
    items_.reserve(items_.size() + other.items_.size());
    for (PageItem item : other.items_) {
        item.page += offset;
        items_.push_back(std::move(item));
    }
    // The first non-empty document name is kept.
    if (documentName.isEmpty()) documentName = other.documentName;
}

void PageList::truncate(int items, int pages) {
    // Only shrinks: counts at or above the current sizes leave the list as it is.
    if (items < items_.size()) items_.resize(items);
    if (pages < pages_.size()) pages_.resize(pages);
}

void PageList::clear() {
    pages_.clear();
    items_.clear();
}

}  // namespace report
