// The numbers of bills made from imported orders: the bill counters of BillNumbering and, for
// keyed numbers, the "Enter BOL #" form shown modally.
#pragma once

#include "ladex/orders/ordernumbers.h"

#include <functional>

namespace ladex {

class BillCommands;

class BillOrderNumbers : public OrderNumbers {
public:
    // `keyedForm` shows the "Enter BOL #" form modally and returns the number of the bill it
    // made, 0 for none.
    BillOrderNumbers(BillCommands& commands, std::function<qint64()> keyedForm);

    Way loaderWay() const override;
    QStringList numberingTables() const override;
    qint64 takeNextFor(const QString& shipperNo) override;
    qint64 keyedBill() override;

private:
    BillCommands& commands_;
    std::function<qint64()> keyedForm_;
};

}  // namespace ladex
