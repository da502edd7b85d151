/*
 * Adapts the bill numbering held by BillCommands to the OrderNumbers interface used when bills are
 * made from imported orders, with keyed numbers coming from a form callback.
 */
#include "ladex/billentry/ordernumbering.h"

#include "ladex/billentry/billcommands.h"

namespace ladex {

BillOrderNumbers::BillOrderNumbers(BillCommands& commands, std::function<qint64()> keyedForm)
    : commands_(commands), keyedForm_(std::move(keyedForm)) {}

// Both counter schemes map to Counter and both keyed schemes to Keyed; None leaves the switch and
// falls through to Way::None.
OrderNumbers::Way BillOrderNumbers::loaderWay() const {
    switch (commands_.numbering().numbering()) {
        case BolNumbering::Shipper:
        case BolNumbering::System:
            return Way::Counter;
        case BolNumbering::KeyedShipper:
        case BolNumbering::KeyedSystem:
            return Way::Keyed;
        case BolNumbering::None:
            break;
    }
    return Way::None;
}

QStringList BillOrderNumbers::numberingTables() const {
    return commands_.numbering().numberingTables();
}

qint64 BillOrderNumbers::takeNextFor(const QString& shipperNo) {
    return commands_.numbering().takeNextFor(shipperNo);
}

// With no callback set, keyedBill returns 0, the same as a form that made no bill.
qint64 BillOrderNumbers::keyedBill() {
    return keyedForm_ ? keyedForm_() : 0;
}

}  // namespace ladex
