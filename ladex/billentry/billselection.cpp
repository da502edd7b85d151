#include "ladex/billentry/billselection.h"

#include "ladex/billentry/billcommands.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/ui/messageservice.h"

#include <QDir>
#include <QFileInfo>

namespace ladex {

using tables::Dataset;

namespace {

struct NamedDataset {
    const char* name;
    Dataset TDM::*member;
};
// The datasets that descriptions of controls and the display configuration name.
const NamedDataset kDatasets[] = {
    {"dbctrl", &TDM::dbctrl},
    {"dbsys", &TDM::dbsys},
    {"dbbolh", &TDM::dbbolh},
    {"dbbold", &TDM::dbbold},
    {"dbConsigned", &TDM::dbConsigned},
    {"dbConsbyID", &TDM::dbConsbyID},
    {"dbDelto", &TDM::dbDelto},
    {"dbCarrier", &TDM::dbCarrier},
    {"dbDesc", &TDM::dbDesc},
    {"dbClass", &TDM::dbClass},
    {"dbUM", &TDM::dbUM},
    {"dbSI", &TDM::dbSI},
    {"dblbls", &TDM::dblbls},
    {"dbuser01", &TDM::dbuser01},
    {"dbuser02", &TDM::dbuser02},
    {"dbuser03", &TDM::dbuser03},
    {"dbuser04", &TDM::dbuser04},
    {"dbuser05", &TDM::dbuser05},
    {"dbuser06", &TDM::dbuser06},
    {"dbuser07", &TDM::dbuser07},
    {"dbuser08", &TDM::dbuser08},
    {"dbuser09", &TDM::dbuser09},
    {"dbuser11", &TDM::dbuser11},
};

}  // namespace

BillSelection::BillSelection(TDM& dm, ProgramState& state, ui::MessageService& messages, BillCommands& commands)
    : dm_(dm), state_(state), messages_(messages), commands_(commands) {}

Dataset* BillSelection::dataset(TDM& dm, const QString& name) {
    for (const NamedDataset& d : kDatasets)
        if (name == QLatin1String(d.name)) return &(dm.*d.member);
    return nullptr;
}

QStringList BillSelection::datasetNames() {
    QStringList names;
    for (const NamedDataset& d : kDatasets) names << QString::fromLatin1(d.name);
    return names;
}

QStringList BillSelection::chooseDatasets(const QHash<QString, DatasetChoice>& choices) {
    QStringList unknown;
    for (auto it = choices.cbegin(); it != choices.cend(); ++it) {
        Dataset* ds = dataset(dm_, it.key());
        if (!ds) {
            unknown << it.key();
            continue;
        }
        const DatasetChoice& choice = it.value();
        if (choice.indexName && ds->indexName() != *choice.indexName) ds->setIndexName(*choice.indexName);
        if (choice.masterLinked) {
            // Only the deliver-to addresses follow a master: the consignee shown.
            if (*choice.masterLinked)
                ds->setMasterSource(&dm_.dbConsigned, {QStringLiteral("BConsigned")});
            else
                ds->setMasterSource(nullptr, {});
        }
    }
    return unknown;
}

bool BillSelection::makeShipperCurrent(const QString& shipperNo) {
    dm_.dbbolh.postPending();
    return dm_.dbctrl.locate({QStringLiteral("Cshpno")}, {shipperNo});
}

BillSelection::Selection BillSelection::selectBills(const QString& shipperNo) {
    Dataset& bolh = dm_.dbbolh;
    state_.CurrentShipperNo = shipperNo;
    if (!bolh.isOpen()) return Selection::LastBill;
    // The shipper number is a bound value of the filter, never part of its text.
    bolh.postPending();
    bolh.setFilter(DisplayModel::kShipperFilterCondition, {shipperNo});
    bolh.last();
    if (!bolh.isNull(QStringLiteral("HBOLNO"))) return Selection::LastBill;

    state_.SkipDateFocus = true;
    messages_.show(ui::MessageType::Information, DisplayModel::kNoBillsMessage, ui::Button::Ok);
    // New leaves the focus alone and clears SkipDateFocus, whatever becomes of the bill.
    commands_.procNEWBOLrec();
    return Selection::FirstBillCreated;
}

bool BillSelection::billExists(qint64 number, const QString& shipperNo) const {
    tables::Query q(
        dm_.AdsConnection1,
        QStringLiteral("SELECT count(*) FROM bolh WHERE \"HBOLNO\" = :bolno AND \"HShipperNo\" = :shipper"));
    q.setParam("bolno", number);
    q.setParam("shipper", shipperNo);
    q.open();
    const bool exists = q.first() && q.value(0).toLongLong() > 0;
    q.close();
    return exists;
}

bool BillSelection::leaveDeletedBill() {
    Dataset& bolh = dm_.dbbolh;
    // A bill being inserted is not in the table yet; a dataset without a record has none to leave.
    if (!bolh.isOpen() || bolh.state() == Dataset::State::Insert || bolh.bookmark() == 0) return false;
    if (bolh.isNull(QStringLiteral("HBOLNO"))) return false;
    if (billExists(bolh.asInt(QStringLiteral("HBOLNO")), bolh.asString(QStringLiteral("HShipperNo")))) return false;
    // What was typed on the deleted bill has nowhere to go.
    dm_.dbbold.cancelPending();
    bolh.cancelPending();
    // The nearest bill of the shipper; past the last one, the last.
    bolh.refresh();
    if (bolh.eof() || bolh.isNull(QStringLiteral("HBOLNO"))) bolh.last();
    if (dm_.dbbold.isOpen()) dm_.dbbold.refresh();
    return true;
}

bool BillSelection::customReportsAvailable(const QString& folder) {
    return !folder.isEmpty() && QFileInfo::exists(QDir(folder).filePath(QLatin1String(kCustomReportProgram)));
}

}  // namespace ladex
