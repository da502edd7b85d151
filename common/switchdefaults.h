// The values the system record's switches `qflag1` ... `qflag45` start out with: one table that
// the first-run seeding, the upgrade of an old system table and the conversion of a version-5 data
// folder all write from.
#pragma once

#include <QString>
#include <QVariant>
#include <QVector>

namespace common {

struct SwitchDefault {
    QString field;   // "qflag1" ... "qflag45"
    QVariant value;  // "Y" or "N" for qflag1 ... qflag25 (Char 1), true or false for the logical rest
};

// Every switch in number order, qflag1 first.
const QVector<SwitchDefault>& switchDefaults();

// The value of the switch `qflag<number>`, 1 ... 45; throws std::out_of_range for another number.
const QVariant& switchDefault(int number);

}  // namespace common
