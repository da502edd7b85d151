// The rules of the batch selection screen, apart from any widget: the list of the current
// shipper's bills that are new ("A") or marked for batch printing ("B"), in bill-number order,
// and the marks written into the bills. A mark changes a bill only while it is still "A" or "B" in
// the table, checked in the write itself, so a bill that another workstation printed or moved
// meanwhile is never marked again; its row is read again instead. Select All and Clear write all
// listed bills in one statement.
#pragma once

#include "platform/tables/dataset.h"

#include <QString>
#include <memory>

namespace ladex {

class TDM;

class BatchSelection {
public:
    explicit BatchSelection(TDM& dm);
    ~BatchSelection();

    // The listed bills (every field of BOLH); open between open() and close().
    tables::Dataset& list() { return *list_; }
    // Lists the bills of the shipper, standing on the first.
    void open(const QString& shipperNo);
    const QString& shipperNo() const { return shipperNo_; }

    // Whether the current row is marked ("B").
    bool marked() const;
    // Ticks ("B") or clears ("A") the current row's bill at once. Returns whether the bill was
    // written; false when it is no longer "A" or "B" (the list is read again) or there is no row.
    bool setMarked(bool marked);
    bool toggle() { return setMarked(!marked()); }

    // Every listed bill still "A" or "B" becomes "B" (Select All) or "A" (Clear), in one
    // transaction; the list then stands on its first row. Returns the number of bills changed.
    qint64 selectAll();
    qint64 clearSelections();

    // Close: a pending row edit is posted, the list closed, and the main window's bills stand on
    // the last one (which refreshes its status display).
    void close();

private:
    qint64 markAll(QLatin1StringView status);

    TDM& dm_;
    std::unique_ptr<tables::Dataset> list_;
    QString shipperNo_;
};

}  // namespace ladex
