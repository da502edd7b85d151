// How an imported order becomes a bill: the header fields its first row fills (in the order of
// the fill's steps), one line per row of the order, whole-number rounding with halves to the even
// neighbour, and the fields the upper-case pass turns into capitals. Plain functions over records,
// apart from any table or window.
#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace ladex {

// To the nearest whole number, an exact half to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2).
double roundHalfEven(double value);

struct OrderFillInputs {
    QVariantMap row;      // the order's first row of the import file
    QVariantMap shipper;  // the current shipper's record
    QDate today;
    // The consignee whose BConsID is exactly the ID, and the carrier whose ACarrier is exactly the
    // name; nullopt when the file has none.
    std::function<std::optional<QVariantMap>(const QString& id)> consignee;
    std::function<std::optional<QVariantMap>(const QString& name)> carrier;
};

// The header fields the order fill sets, with their final values (a later step overrides an earlier
// one). Applied to a new header after its defaults and its number.
QVariantMap orderFill(const OrderFillInputs& in);

// One bill line from one row of the order.
QVariantMap orderLine(const QVariantMap& row, qint64 bolNo, const QString& shipperNo);

// The bill's totals from its lines: the rounded quantities and weights.
struct OrderTotals {
    double pieces = 0;
    double weight = 0;
    void add(const QVariantMap& line);
};

// The fields of the import file, by number from 1, that the upper-case pass turns into capitals:
// 3-26 and 40-47, and 31-32 (item code and description) when `items` (the shipper capitalises items).
QList<int> upperCaseFieldNumbers(bool items);

}  // namespace ladex
