// The layout of a grid as the settings store keeps it: the grid's fields (so that a layout of
// other columns is never taken), the column titles' state (order, widths, hidden columns), and the
// sort and grouping of a grid that has them.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class QTableView;

namespace ui {

struct GridLayoutState {
    QStringList fields;
    QByteArray header;
    QString sortField;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QString groupField;

    QByteArray toBytes() const;
    // Nothing when the bytes are no layout of this kind.
    static std::optional<GridLayoutState> fromBytes(const QByteArray& bytes);
    // Puts the titles' state on a view of these fields; false, with the view as it was, when the
    // state is of other fields or would hide every column.
    bool applyTo(QTableView* view, const QStringList& viewFields) const;
    // A header state alone (as older layouts were kept) on a view, under the same rule.
    static bool applyHeader(QTableView* view, const QByteArray& header);
};

}  // namespace ui
