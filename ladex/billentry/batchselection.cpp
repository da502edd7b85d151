#include "ladex/billentry/batchselection.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/query.h"
#include "platform/tables/unitofwork.h"

namespace ladex {

using tables::Dataset;

namespace {

// The rows the batch selection lists; the values are bound, never part of the text.
const QString kListCondition = QStringLiteral("HFlag01 IN (?, ?) AND HShipperNo = ?");

// One bill's status, written only while it is still a status the list offers.
const QString kMarkOne = QStringLiteral(
    "UPDATE bolh SET \"HFlag01\" = :to WHERE \"HBOLNO\" = :bolno AND \"HShipperNo\" = :shipper "
    "AND \"HFlag01\" IN (:new, :batched)");
// Every listed bill of the shipper not yet of the status.
const QString kMarkAll = QStringLiteral(
    "UPDATE bolh SET \"HFlag01\" = :to WHERE \"HShipperNo\" = :shipper AND \"HFlag01\" IN (:new, :batched) "
    "AND \"HFlag01\" <> :to");

void bindStatuses(tables::Query& q, QLatin1StringView to) {
    q.setParam(QStringLiteral("to"), QString(to));
    q.setParam(QStringLiteral("new"), QString(common::status::kNew));
    q.setParam(QStringLiteral("batched"), QString(common::status::kBatched));
}

}  // namespace

BatchSelection::BatchSelection(TDM& dm)
    : dm_(dm), list_(std::make_unique<Dataset>(dm.AdsConnection1, dm.dbbolh.tableName())) {
    list_->setIndexName(QStringLiteral("HBOLNO"));
}

BatchSelection::~BatchSelection() = default;

void BatchSelection::open(const QString& shipperNo) {
    list_->close();
    shipperNo_ = shipperNo;
    list_->setFilter(kListCondition, {QString(common::status::kNew), QString(common::status::kBatched), shipperNo});
    list_->open();
    list_->first();
}

bool BatchSelection::marked() const {
    return list_->isOpen() && list_->bookmark() != 0 &&
           common::isStatus(list_->asString(common::field::kBillStatus), common::BillStatus::Batched);
}

bool BatchSelection::setMarked(bool marked) {
    if (!list_->isOpen() || list_->bookmark() == 0) return false;
    list_->cancelPending();
    tables::Query q(dm_.AdsConnection1, kMarkOne);
    bindStatuses(q, marked ? common::status::kBatched : common::status::kNew);
    q.setParam(QStringLiteral("bolno"), list_->asInt(QStringLiteral("HBOLNO")));
    q.setParam(QStringLiteral("shipper"), list_->asString(QStringLiteral("HShipperNo")));
    const bool written = q.execSql() > 0;
    // The row as the table holds it now: the new mark, or what another workstation made of it.
    list_->refresh();
    return written;
}

qint64 BatchSelection::markAll(QLatin1StringView status) {
    if (!list_->isOpen()) return 0;
    list_->cancelPending();
    tables::Query q(dm_.AdsConnection1, kMarkAll);
    bindStatuses(q, status);
    q.setParam(QStringLiteral("shipper"), shipperNo_);
    qint64 changed = 0;
    {
        tables::UnitOfWork work(dm_.AdsConnection1, {dm_.dbbolh.tableName()}, {list_.get()});
        changed = q.execSql();
        work.commit();
    }
    list_->first();
    return changed;
}

qint64 BatchSelection::selectAll() {
    return markAll(common::status::kBatched);
}

qint64 BatchSelection::clearSelections() {
    return markAll(common::status::kNew);
}

void BatchSelection::close() {
    list_->postPending();
    list_->close();
    Dataset& h = dm_.dbbolh;
    if (h.isOpen()) {
        h.postPending();
        h.last();
    }
}

}  // namespace ladex
