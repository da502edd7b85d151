// What numbers the bills made from orders. The bill-entry area gives it: the counters of the
// shippers and the system, and the "Enter BOL #" form for keyed numbers.
#pragma once

#include <QString>
#include <QStringList>

namespace ladex {

class OrderNumbers {
public:
    virtual ~OrderNumbers() = default;

    // How a bill loaded from one order is numbered: as the New command numbers (a counter, the
    // keyed-number form, or no bill when the switches hold other values).
    enum class Way { None, Counter, Keyed };
    virtual Way loaderWay() const = 0;
    // The tables a transaction that takes a number must hold (the counter's and the bills').
    virtual QStringList numberingTables() const = 0;
    // The next number for a bill of the shipper, from the counter of the current numbering,
    // taken inside the running transaction; never a number a bill of that shipper carries.
    virtual qint64 takeNextFor(const QString& shipperNo) = 0;
    // Shows the keyed-number form modally; it inserts the bill itself (the current shipper's,
    // with its own header). The number of that bill, 0 when it made none.
    virtual qint64 keyedBill() = 0;
};

}  // namespace ladex
