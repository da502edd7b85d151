#include "ladex/search/billfinder.h"

#include "ladex/startup/tdm.h"

namespace ladex {

namespace {
const QString kShipperCondition = QStringLiteral("HShipperNo = ?");
}

void BillFinder::openLookup(const QString& shipperNo) {
    tables::Dataset& lookup = dm_.dbbolhLookup;
    lookup.clearFilter();
    lookup.setFilter(kShipperCondition, {shipperNo});
    if (!lookup.isOpen()) lookup.open();
    lookup.last();
}

void BillFinder::postPending() {
    dm_.dbbold.postPending();
    dm_.dbbolh.postPending();
}

bool BillFinder::bringIntoMain(const QVariant& number, const QString& shipperNo) {
    bool whole = false;
    const qint64 n = number.toString().trimmed().toLongLong(&whole);
    if (!whole || !dm_.dbbolh.isOpen()) return false;
    postPending();
    return dm_.dbbolh.findKey({n, shipperNo});
}

}  // namespace ladex
