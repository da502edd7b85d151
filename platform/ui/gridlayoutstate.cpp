/*
 * Turns a grid layout into a byte array with QDataStream, led by a marker word, and reads it back
 * only when the marker and the stream status are both good. Applying it puts the kept header state
 * on a view, but only when the kept field list matches the view's and at least one column stays
 * shown; otherwise the view's own state is put back. fromBytes must read the values in exactly the
 * order toBytes writes them.
 */
#include "gridlayoutstate.h"

#include <QDataStream>
#include <QHeaderView>
#include <QIODevice>
#include <QTableView>

namespace ui {

namespace {
// The first word of a kept layout, so that a value of another kind is never read as one.
constexpr quint32 kMagic = 0x47524c31;  // "GRL1"
}  // namespace

QByteArray GridLayoutState::toBytes() const {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << kMagic << fields << header << sortField << qint32(sortOrder) << groupField;
    return bytes;
}

std::optional<GridLayoutState> GridLayoutState::fromBytes(const QByteArray& bytes) {
    QDataStream in(bytes);
    quint32 magic = 0;
    in >> magic;
    // A short array or one of another kind fails here, before any field is read.
    if (in.status() != QDataStream::Ok || magic != kMagic) return std::nullopt;
    GridLayoutState s;
    qint32 order = 0;
    in >> s.fields >> s.header >> s.sortField >> order >> s.groupField;
    if (in.status() != QDataStream::Ok) return std::nullopt;
    // Any stored order other than descending, an unknown number included, becomes ascending.
    s.sortOrder = order == qint32(Qt::DescendingOrder) ? Qt::DescendingOrder : Qt::AscendingOrder;
    return s;
}

bool GridLayoutState::applyTo(QTableView* view, const QStringList& viewFields) const {
    // Fields are compared position by position, ignoring case, so the same fields in another order
    // are refused too.
    if (fields.size() != viewFields.size()) return false;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(viewFields[i], Qt::CaseInsensitive) != 0) return false;
    return applyHeader(view, header);
}

bool GridLayoutState::applyHeader(QTableView* view, const QByteArray& header) {
    QHeaderView* titles = view->horizontalHeader();
    const int count = titles->count();
    // Kept first so that a refused or partial restore can be undone.
    const QByteArray designed = titles->saveState();
    // A restore that changes the column count counts as a failure.
    bool ok = titles->restoreState(header) && titles->count() == count;
    int shown = 0;
    // For example, a state that hides all five columns leaves shown at 0, and the designed state
    // comes back.
    for (int c = 0; ok && c < count; ++c) shown += view->isColumnHidden(c) ? 0 : 1;
    if (ok && shown > 0) return true;
    titles->restoreState(designed);
    return false;
}

}  // namespace ui
