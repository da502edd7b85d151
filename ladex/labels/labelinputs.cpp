/*
 * Fills LabelInputs from the data module's datasets. Every read goes through field or yes, which
 * give empty text or false when a dataset is closed or has no current record, so a run with no
 * shipper, system or bill record yields blanks and switches off instead of failing.
 */
#include "ladex/labels/labelinputs.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"

namespace ladex::labels {

namespace {

// Guards against a closed or empty dataset before asking for the field.
QString field(tables::Dataset& ds, const char* name) {
    if (!ds.isOpen() || ds.isEmpty()) return {};
    return ds.asString(QString::fromLatin1(name));
}
// The stored text is judged by common::isYes; a missing record counts as No.
bool yes(tables::Dataset& ds, QLatin1StringView name) {
    if (!ds.isOpen() || ds.isEmpty()) return false;
    return common::isYes(ds.asString(name));
}

}  // namespace

QString currentStock(TDM& dm) {
    return field(dm.dbctrl, common::field::kLabelStock.data());
}
bool skidCountsOn(TDM& dm) {
    return yes(dm.dbctrl, common::shipflag::kSkidCountsOnLabels);
}
bool pieceTextsOn(TDM& dm) {
    return yes(dm.dbctrl, common::shipflag::kPiecesOnLabels);
}

LabelInputs readLabelInputs(TDM& dm, const QStringList& toBlock) {
    LabelInputs in;
    in.stock = currentStock(dm);
    in.showPieces = pieceTextsOn(dm);
    in.showCarrier = yes(dm.dbctrl, common::shipflag::kCarrierOnLabels);
    in.skidCounts = skidCountsOn(dm);
    in.ourOrder = yes(dm.dbsys, common::sysflag::kOurOrderOnLabels);
    in.pro = yes(dm.dbsys, common::sysflag::kProOnLabels);
    in.proBarCode = yes(dm.dbsys, common::sysflag::kProBarCodeOnLabels);
    // This switch is read as a boolean rather than through yes, so it needs its own
    // open-and-not-empty guard.
    in.fromAddresses =
        dm.dbsys.isOpen() && !dm.dbsys.isEmpty() && dm.dbsys.asBool(common::sysflag::kFromAddressOnLabels);
    in.from = {field(dm.dbctrl, "CoName"), field(dm.dbctrl, "CoAdd1"), field(dm.dbctrl, "CoAdd2"),
               field(dm.dbctrl, "CoAdd3")};
    // The To lines are taken as the caller gives them, not from a dataset.
    in.to = toBlock;
    in.custOrderNo = field(dm.dbbolh, "HCustOrderNo");
    in.ourOrderNo = field(dm.dbbolh, "HOurOrderNo");
    in.proNo = field(dm.dbbolh, "HPRO");
    in.carrierName = field(dm.dbbolh, "HCarrierName");
    in.bolNo = field(dm.dbbolh, "HBOLNO");
    // The two captions come from the captions dataset; a missing record leaves both empty.
    in.custOrderCaption = field(dm.dblbls, "ypCustOrderLabel");
    in.ourOrderCaption = field(dm.dblbls, "ypOurOrderLabel");
    return in;
}

}  // namespace ladex::labels
