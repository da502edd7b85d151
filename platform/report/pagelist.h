// The laid-out report: its pages and the positioned items on them. Every output (PDF, printer,
// preview, workbook) works from a page list, and tests read it by name, text, position and page.
#pragma once

#include "pageitem.h"
#include "pagesetup.h"

#include <QSizeF>
#include <QString>
#include <QVector>

namespace report {

class PageList {
public:
    PageList() = default;

    // Page size in points and orientation (of every page of this list; appended lists keep
    // their own sizes).
    void addPage(const QSizeF& sizePoints, Orientation orientation);
    int pageCount() const { return int(pages_.size()); }
    QSizeF pageSize(int page = 1) const;
    Orientation orientation(int page = 1) const;

    QString documentName;

    void addItem(const PageItem& item) { items_.push_back(item); }
    const QVector<PageItem>& items() const { return items_; }
    QVector<PageItem>& items() { return items_; }

    // Items by element name (in page order), on one page, or the first of a name on a page
    // (page 0: any page); nullptr when there is none.
    QVector<const PageItem*> find(const QString& name) const;
    QVector<const PageItem*> onPage(int page) const;
    const PageItem* first(const QString& name, int page = 0) const;
    // The texts of the Text and Memo items of a page (every page for 0), in placing order.
    QStringList texts(int page = 0) const;

    // Puts the pages of another list after these (its items move to the new page numbers).
    void append(const PageList& other);
    void clear();
    // Keeps the first `items` items and `pages` pages (the layout takes back a group it lays
    // out again).
    void truncate(int items, int pages);

private:
    struct Page {
        QSizeF size;
        Orientation orientation = Orientation::Portrait;
    };
    QVector<Page> pages_;
    QVector<PageItem> items_;
};

}  // namespace report
