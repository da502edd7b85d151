// What the detail search shows: its columns (every line field and header field of a bill line,
// with its title and whether it shows at first), the View menu that switches columns on and off,
// and the rules that tie the two together, without a window.
//
// `setgridfields` takes the renameable captions from the captions record and shows each column
// that has a View item exactly when its item is ticked; the lot-number switch of the shipper turns
// the NMFC column into "Lots" and takes the "Sub" column away. `grdSearchLayoutChanged` ticks each
// item from its column, when the user hid or showed columns in the grid itself.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace ladex {

struct SearchColumn {
    QString field;
    QString title;  // as designed
    bool shown;     // at first
    // The captions record's field that renames the column (empty: none).
    QString captionField;
};

struct SearchViewItem {
    QString name;        // the item's object name: ShipperNumber1 ...
    QString caption;     // as designed
    bool ticked;         // at first
    QStringList fields;  // the columns it switches, together; the first one tells its state
    // The captions record's field that renames the item with its column (empty: none).
    QString captionField;
};

// What setgridfields decides: per column its title and whether it shows, per item its caption,
// its tick and whether it shows in the menu.
struct SearchGridFields {
    QHash<QString, QString> titles;  // field -> title
    QHash<QString, bool> shown;      // field -> shown (the columns with an item)
    QHash<QString, QString> captions;
    QHash<QString, bool> ticks;
    QHash<QString, bool> itemsShown;
};

class SearchDetailRules {
public:
    SearchDetailRules();

    // Every column, in the grid's order.
    static const QVector<SearchColumn>& columns();
    // The 23 items of the View menu, in order.
    static const QVector<SearchViewItem>& viewItems();
    static const SearchViewItem* findItem(const QString& name);

    bool ticked(const QString& item) const { return ticks_.value(item); }
    // A View item chosen: its tick turns over (the caller runs setgridfields after it).
    void toggle(const QString& item);

    // `caption` reads a field of the captions record; `lotNumbers` is the shipper's switch.
    SearchGridFields setgridfields(const std::function<QString(const QString&)>& caption, const QString& lotNumbers);
    // The grid's columns as the user left them: each item ticked exactly when its (first) column
    // shows.
    void grdSearchLayoutChanged(const std::function<bool(const QString&)>& columnShown);

private:
    QHash<QString, bool> ticks_;
    QHash<QString, bool> hiddenItems_;
    QString nmfcTitle_;
    bool lots_ = false;
};

}  // namespace ladex
