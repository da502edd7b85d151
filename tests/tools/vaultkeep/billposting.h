// Bills posted through the table layer as the bill entry posts them: a header and its lines in one
// unit of work. Used by the tests and benchmarks of the backup.
#pragma once

#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/unitofwork.h"

namespace testing_vaultkeep {

// Posts a bill with `lines` lines in one unit of work.
inline void postBill(tables::Database& db, int number, int lines = 3, const QString& shipper = QStringLiteral("1")) {
    tables::Dataset h(db, QStringLiteral("BOLH"));
    tables::Dataset d(db, QStringLiteral("BOLD"));
    h.open();
    d.open();
    tables::UnitOfWork work(db, {QStringLiteral("BOLH"), QStringLiteral("BOLD")}, {&h, &d});
    h.append();
    h.setValue(QStringLiteral("HBOLNO"), number);
    h.setValue(QStringLiteral("HShipperNo"), shipper);
    h.setValue(QStringLiteral("HConsignedto"), QStringLiteral("CONSIGNEE %1").arg(number));
    h.post();
    for (int l = 0; l < lines; ++l) {
        d.append();
        d.setValue(QStringLiteral("DBolNo"), number);
        d.setValue(QStringLiteral("DShipperNo"), shipper);
        d.setValue(QStringLiteral("DDesc"), QStringLiteral("LINE %1").arg(l));
        d.post();
    }
    work.commit();
}

}  // namespace testing_vaultkeep
