/*
 * Builds the data module, whose datasets and queries all work through one connection,
 * AdsConnection1. The constructor gives each dataset its field layout and index tag, links detail
 * datasets to their masters, sets grid captions, binds the batch query's statuses and routes
 * new-record and change events to handlers that fill defaults or refresh the bill-status and
 * options views. connectTo and disconnect close every query and dataset before the connection
 * changes. The handlers do nothing, or only part of their work, when a dataset they read is closed
 * or their view is unset.
 */
#include "ladex/startup/tdm.h"

#include "common/codes.h"
#include "common/labelstocks.h"
#include "common/switchrules.h"
#include "common/tablelayouts.h"
#include "common/userfields.h"
#include "platform/ui/messageservice.h"

namespace ladex {

namespace {

// Copies a table's layout, dropping the fields named in leaveOut in any letter case; wrkbold gets
// the BOLD layout without DTQty this way.
QVector<tables::FieldDef> fieldsOf(const QString& table, const QStringList& leaveOut = {}) {
    QVector<tables::FieldDef> fields;
    for (const tables::FieldDef& f : common::tableLayout(table).fields)
        if (!leaveOut.contains(f.name, Qt::CaseInsensitive)) fields << f;
    return fields;
}

// One row per dataset: the dataset, the layout its fields come from, and its index tag.
struct Setup {
    tables::Dataset* dataset;
    const char* table;
    const char* tag;  // empty: natural order, or set when opened
};

}  // namespace

// The three sum queries take a bill number and a shipper number; the two quantity sums skip lines
// whose unit equals :xplt but keep lines with an empty or NULL unit, which needs the explicit IS
// NULL test because a NULL unit makes the <> comparison unknown in SQL.
TDM::TDM(ProgramState& state, ui::MessageService& messages, QObject* parent)
    : QObject(parent),
      dbctrl(AdsConnection1, "ctrl"),
      dbsys(AdsConnection1, "sys"),
      dbbolh(AdsConnection1, "BOLH"),
      dbbold(AdsConnection1, "BOLD"),
      wrkbold(AdsConnection1, "BOLD"),
      dbbolhLookup(AdsConnection1, "BOLH"),
      dbbolhbycons(AdsConnection1, "BOLH"),
      dbbolhbydate(AdsConnection1, "BOLH"),
      dbboldbydate(AdsConnection1, "BOLD"),
      dbboldlots(AdsConnection1, "BOLD"),
      dbbolhlots(AdsConnection1, "BOLH"),
      dbConsigned(AdsConnection1, "cons"),
      dbConsbyID(AdsConnection1, "cons"),
      dbDelto(AdsConnection1, "delt"),
      dbdelto1(AdsConnection1, "delt"),
      dbCarrier(AdsConnection1, "carr"),
      dbThirdParty(AdsConnection1, "thir"),
      dbDesc(AdsConnection1, "desc"),
      dbClass(AdsConnection1, "clas"),
      dbUM(AdsConnection1, "um"),
      dbSI(AdsConnection1, "SICD"),
      dbplac(AdsConnection1, "plac"),
      dblbls(AdsConnection1, "lbls"),
      dbDft(AdsConnection1, "dft"),
      dbman(AdsConnection1, "MAN"),
      dblegl(AdsConnection1, "legl"),
      dbaccounts(AdsConnection1, "eacc"),
      dbflpw(AdsConnection1, "flpw"),
      dbimpbol(AdsConnection1, "impbol"),
      dbrpts(AdsConnection1, "RPTS"),
      dbproc(AdsConnection1, "proc"),
      dbuser01(AdsConnection1, "USER01"),
      dbuser02(AdsConnection1, "USER02"),
      dbuser03(AdsConnection1, "USER03"),
      dbuser04(AdsConnection1, "USER04"),
      dbuser05(AdsConnection1, "USER05"),
      dbuser06(AdsConnection1, "USER06"),
      dbuser07(AdsConnection1, "USER07"),
      dbuser08(AdsConnection1, "USER08"),
      dbuser09(AdsConnection1, "USER09"),
      dbuser11(AdsConnection1, "USER11"),
      SumQuery(AdsConnection1,
               "select sum(\"Dqty\") from bold\nwhere bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo\n"
               "and (bold.\"DUM\"<>:xplt or bold.\"DUM\"='' or bold.\"DUM\" IS NULL)"),
      SumQuery2(AdsConnection1,
                "select sum(\"Dqty2\") from bold\nwhere bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo\n"
                "and (bold.\"DUM2\"<>:xplt or bold.\"DUM2\"='' or bold.\"DUM2\" IS NULL)"),
      QrySumWeight(
          AdsConnection1,
          "select sum(\"Dweight\") from bold\nwhere bold.\"DBolNo\"=:DBolNo and bold.\"DShipperNo\"=:DShipperNo"),
      dbbolquery(
          AdsConnection1,
          "SELECT * FROM bolh\nwhere bolh.\"HDate\">=:pDateFrom and bolh.\"HDate\"<=:pDateto\nORDER BY HShipperPer"),
      qrybolbatch(
          AdsConnection1,
          "SELECT * FROM bolh\nWHERE HFlag01 IN(:pNew,:pBatched) and bolh.\"HShipperNo\"=:HShipperNo\nORDER BY HBolno"),
      qryimpbol(AdsConnection1, "SELECT DISTINCT \"Sono\" FROM IMPBOL"),
      qryCtrl(AdsConnection1, "SELECT * FROM ctrl\nORDER BY CdftShipper"),
      dbbolhlotsqry(
          AdsConnection1,
          "SELECT b.dbolno, b.dqty, b.ddesc, b.dprodid, b2.hbolno, b2.HShipperNo, b2.hconsignedto, b2.hconsid, "
          "b2.hConsAddress1, b2.hConsAddress2, b2.hConsAddress3, b2.hdate\nFROM bolh b2, bold b\n"
          "WHERE b2.HBOLNO=b.DBOLNO and b2.HDate>=:pDateFrom and b2.HDate<=:pDateto and "
          "b2.Hconsignedto=:pConsignedto and b.DDesc=:pProdID"),
      qrybold(AdsConnection1, "SELECT * FROM bold\nwhere bold.\"DShipperNo\"=:pShipperNo\nORDER BY DBolNo"),
      dbqrybols(AdsConnection1,
                "SELECT * FROM bold\nINNER JOIN bolh on bold.DBolno=bolh.HBolNo and bold.DShipperNo=bolh.HShipperNo"),
      state_(state),
      messages_(messages) {
    // This order becomes the order of datasets_, and disconnect closes in reverse; each detail
    // linked below (dbbold, dbboldbydate, dbbolhlots, dbDelto) comes after its master, so it is
    // closed first.
    const Setup setups[] = {
        {&dbctrl, "CTRL", "SDFT"},
        {&dbsys, "sys", ""},
        {&dbbolh, "BOLH", "HBOLNO"},
        {&dbbold, "BOLD", "DBOLNO"},
        {&wrkbold, "BOLD", ""},
        {&dbbolhLookup, "BOLH", "HBOLNO"},
        {&dbbolhbycons, "BOLH", "CONSANDDATE"},
        {&dbbolhbydate, "BOLH", "HDATE"},
        {&dbboldbydate, "BOLD", "DBOLNO"},
        {&dbboldlots, "BOLD", "DBOLNO"},
        {&dbbolhlots, "BOLH", "HBOLNO"},
        {&dbConsigned, "cons", "BCONSID"},
        {&dbConsbyID, "cons", "BCONSID"},
        {&dbDelto, "delt", "MDELNAME"},
        {&dbdelto1, "delt", "MDELNAME"},
        {&dbCarrier, "CARR", "ACARRIER"},
        {&dbThirdParty, "thir", "J3ID"},
        {&dbDesc, "desc", "DDESC"},
        {&dbClass, "clas", ""},
        {&dbUM, "um", "UUM"},
        {&dbSI, "sicd", "SICODE"},
        {&dbplac, "plac", "PPLACARD"},
        {&dblbls, "lbls", ""},
        {&dbDft, "DFT", ""},
        {&dbman, "man", ""},
        {&dblegl, "legl", ""},
        {&dbaccounts, "EACC", ""},
        {&dbflpw, "FLPW", ""},
        {&dbimpbol, "IMPBOL", ""},
        {&dbrpts, "RPTS", ""},
        {&dbproc, "proc", ""},
        {&dbuser01, "USER01", ""},
        {&dbuser02, "USER02", ""},
        {&dbuser03, "USER03", ""},
        {&dbuser04, "USER04", ""},
        {&dbuser05, "USER05", ""},
        {&dbuser06, "USER06", ""},
        {&dbuser07, "USER07", ""},
        {&dbuser08, "USER08", ""},
        {&dbuser09, "USER09", ""},
        {&dbuser11, "USER11", ""},
    };
    for (const Setup& s : setups) {
        datasets_ << s.dataset;
        // Scheduling settings are opened only; both of its layouts open.
        if (s.dataset != &dbproc)
            s.dataset->setFields(fieldsOf(s.table, s.dataset == &wrkbold ? QStringList{"DTQty"} : QStringList{}));
        // Only the first character is tested, so an empty tag leaves the dataset in its natural
        // order.
        if (*s.tag) s.dataset->setIndexName(s.tag);
    }

    // A detail shows only records whose key fields match its master's current record, here on both
    // bill number and shipper number; dbbolhlots runs the other way, its header following the
    // current line of dbboldlots.
    dbbold.setMasterSource(&dbbolh, {"HBOLNO", "HShipperNo"});
    dbboldbydate.setMasterSource(&dbbolhbydate, {"HBOLNO", "HShipperNo"});
    dbbolhlots.setMasterSource(&dbboldlots, {"DBolNo"});
    dbDelto.setMasterSource(&dbConsigned, {"BConsigned"});

    // Captions of the grid columns.
    const QStringList ctrlShown{"CoName", "CoAdd1", "Cshpno"};
    // Runs after setFields, since fields() lists the layout set above: the shippers grid shows
    // only name, address and number, and every other field is hidden.
    for (const tables::FieldDef& f : dbctrl.fields()) dbctrl.setFieldVisible(f.name, ctrlShown.contains(f.name));
    dbctrl.setDisplayLabel("CoName", "Shipper Name");
    dbctrl.setDisplayLabel("CoAdd1", "Address");
    dbctrl.setDisplayLabel("Cshpno", "Ship#");
    dbflpw.setDisplayLabel("uname", "Name");
    dbflpw.setDisplayLabel("ulvl", "Level");
    // Only dbbold gets these labels; DTQty can be labelled there because only wrkbold leaves that
    // field out.
    const QList<QPair<const char*, const char*>> lineLabels{{"DQty", "Qty"},
                                                            {"DUM", "UM"},
                                                            {"DQty2", "Qty"},
                                                            {"DUM2", "UM"},
                                                            {"DHM", "HM"},
                                                            {"DProdID", "Product ID"},
                                                            {"DDesc", "Description of Articles"},
                                                            {"DWeight", "Weight"},
                                                            {"DTQty", "Total Quantity"},
                                                            {"DClass", "Class"},
                                                            {"DMCFC", "NMFC"},
                                                            {"DNMFCSub", "Sub"},
                                                            {"DCharge", "Charges"}};
    for (const auto& l : lineLabels) dbbold.setDisplayLabel(l.first, l.second);
    const QList<QPair<const char*, const char*>> consLabels{
        {"BConsigned", "Consignee/Customer"}, {"BConsID", "Consignee ID:"},
        {"BDftCarrier", "Default Carrier"},   {"BSpecInst", "Default Special Instructions"},
        {"BRoute", "Default Route"},          {"BDftPrepaid", "Default Prepaid"}};
    for (const auto& l : consLabels) {
        dbConsigned.setDisplayLabel(l.first, l.second);
        dbConsbyID.setDisplayLabel(l.first, l.second);
    }
    dbDelto.setDisplayLabel("mdelname", "Deliver To Name");
    dbDesc.setDisplayLabel("DProdId", "Product ID");
    dbDesc.setDisplayLabel("DDesc", "Description");
    dbplac.setDisplayLabel("pPlacard", "Placard Description");
    dbplac.setDisplayLabel("pPlacardUM", "UN Code");
    dbSI.setDisplayLabel("SICode", "Code");
    dbSI.setDisplayLabel("SIDesc", "Description");
    dbThirdParty.setDisplayLabel("j3id", "ID");
    dbThirdParty.setDisplayLabel("j3name", "Name");
    for (const common::UserField& f : common::pickLists())
        userDataset(f.number)->setDisplayLabel(QString(f.listField), f.number == 11 ? "Total Quantity" : "Data");

    // The statuses the batch query lists are bound, never part of its text.
    qrybolbatch.setParam(QStringLiteral("pNew"), QString(common::status::kNew));
    qrybolbatch.setParam(QStringLiteral("pBatched"), QString(common::status::kBatched));

    connect(&dbbolh, &tables::Dataset::newRecord, this, &TDM::dbbolNewRecord);
    connect(&dbbolh, &tables::Dataset::dataChange, this, &TDM::dsbolhDataChange);
    // New shippers records get their defaults from Carrier, and new carriers from
    // dbCarrierNewRecord; each handler receives the dataset whose record is new.
    connect(&dbctrl, &tables::Dataset::newRecord, this, &TDM::Carrier);
    connect(&dbCarrier, &tables::Dataset::newRecord, this, &TDM::dbCarrierNewRecord);
    connect(&dbrpts, &tables::Dataset::newRecord, this, &TDM::dbrptsNewRecord);
    // Only a change of the PRO-on-labels switch, matched in any letter case, runs its rule.
    connect(&dbsys, &tables::Dataset::fieldChange, this, [this](const QString& field) {
        if (field.compare(common::sysflag::kProOnLabels, Qt::CaseInsensitive) == 0) dbsysqflag6Change();
    });
    connect(&dbsys, &tables::Dataset::dataChange, this, &TDM::dsSysDataChange);
    // Changes in both sys and man refresh the options view, which itself reads only sys.
    connect(&dbman, &tables::Dataset::dataChange, this, &TDM::dsSysDataChange);
}

// Closes queries, datasets and the connection before the members are destroyed.
TDM::~TDM() {
    disconnect();
}

void TDM::connectTo(const QString& folder) {
    disconnect();
    // If connect throws, DataFolder keeps its previous value with everything already closed;
    // otherwise it takes the folder the connection reports, not the argument as passed.
    AdsConnection1.connect(folder);
    state_.DataFolder = AdsConnection1.folder();
}

// Queries close first, then datasets, then the connection; connectTo starts with this call even
// when nothing is open.
void TDM::disconnect() {
    for (tables::Query* q : {&SumQuery, &SumQuery2, &QrySumWeight, &dbbolquery, &qrybolbatch, &qryimpbol, &qryCtrl,
                             &dbbolhlotsqry, &qrybold, &dbqrybols})
        q->close();
    // Details before their masters, so no master move reaches a closing detail.
    for (auto it = datasets_.crbegin(); it != datasets_.crend(); ++it) (*it)->close();
    AdsConnection1.disconnect();
}

// Maps a list number to a pointer to the member dataset; 10 and any number outside 1 to 11 give
// nullptr.
tables::Dataset TDM::*TDM::userList(int n) {
    switch (n) {
        case 1:
            return &TDM::dbuser01;
        case 2:
            return &TDM::dbuser02;
        case 3:
            return &TDM::dbuser03;
        case 4:
            return &TDM::dbuser04;
        case 5:
            return &TDM::dbuser05;
        case 6:
            return &TDM::dbuser06;
        case 7:
            return &TDM::dbuser07;
        case 8:
            return &TDM::dbuser08;
        case 9:
            return &TDM::dbuser09;
        case 11:
            return &TDM::dbuser11;
        default:
            return nullptr;
    }
}

// Applies the member pointer to this object, so the result is this module's own dataset, or
// nullptr where userList has none.
tables::Dataset* TDM::userDataset(int n) {
    tables::Dataset TDM::*list = userList(n);
    return list ? &(this->*list) : nullptr;
}

void TDM::dbbolNewRecord(tables::Dataset* ds) {
    // A closed shippers table leaves the new header without any of these defaults, its status
    // included; otherwise the values come from the shipper's current record.
    if (!dbctrl.isOpen()) return;
    ds->setValue("Hprepaid", dbctrl.value("CDftPrepaid"));
    ds->setValue("HPlacardsSupplied", "N");
    // The hazmat registration number and the Section 7 signature name are copied only when the
    // shipper's switch holds the yes value; otherwise those fields keep whatever the new record
    // started with.
    if (dbctrl.asString(common::shipflag::kShowDotReg) == common::kYes)
        ds->setValue("HHazmatRegNo", dbctrl.value("CDOTHazmatRegNo"));
    ds->setValue("HDeclaredValue", dbctrl.asDouble("Cdclvalue"));
    ds->setValue("HDeclaredValuePer", dbctrl.value("CdclPer"));
    ds->setValue(common::field::kBillStatus, QString(common::status::kNew));
    ds->setValue("HCODPP", "N");
    ds->setValue("HCODCollect", "N");
    if (dbctrl.asString(common::shipflag::kSection7Signature) == common::kYes)
        ds->setValue("HAgentPer", dbctrl.value("CdftSec7SigName"));
}

void TDM::dsbolhDataChange(const QString&) {
    // Nothing is updated without a view, for a view-only user, or while the headers are closed.
    if (!statusView_ || state_.UserLevel == common::level::kViewOnly || !dbbolh.isOpen()) return;
    BillStatusView& v = *statusView_;
    // Batch is enabled first, and a branch may turn it off: a printed bill disables batch and
    // locks the status unless the printed-lock-off switch is set; a closed sys table counts as
    // that switch being off.
    v.setBatchEnabled(true);
    v.setCodMarkVisible(!dbbolh.asString("HCODName").isEmpty());
    const QString status = dbbolh.asString(common::field::kBillStatus);
    if (common::isStatus(status, common::BillStatus::Printed)) {
        v.setPrintedStatus("Printed", true);
        v.setBatchEnabled(false);
        const bool printedLockOff = dbsys.isOpen() && dbsys.asBool(common::sysflag::kPrintedLockOff);
        if (printedLockOff)
            v.bolstatusok();
        else
            v.bolstatusdisable();
    } else {
        v.setPrintedStatus(QString(), false);
        v.bolstatusok();
    }
    // Checked after the printed branch so it overrides whatever that branch set: a batched bill
    // shows "Batched", with batch off and the status locked; during an import a batched bill keeps
    // the earlier result.
    if (common::isStatus(status, common::BillStatus::Batched) && !state_.ImportInProgress) {
        v.setPrintedStatus("Batched", true);
        v.setBatchEnabled(false);
        v.bolstatusdisable();
    }
    // Placard checks show only when HPlacardsReg1 holds text.
    v.setPlacardChecksShown(!dbbolh.asString("HPlacardsReg1").isEmpty());
}

void TDM::Carrier(tables::Dataset* ds) {
    // Defaults of a new shippers record: numbering starts at 1000, with three copies and six copy
    // names.
    ds->setValue("CNxtBolNo", 1000);
    ds->setValue("CNoCopies", 3);
    const char* copies[] = {"Original - Not Negotiable", "Shipper Copy", "File Copy", "Memorandum", "Copy 2", "Copy 3"};
    for (int i = 0; i < 6; ++i) ds->setValue(QStringLiteral("Copy%1Name").arg(i + 1), copies[i]);
    ds->setValue("CDftPrepaid", "PREPAID");
    ds->setValue(common::field::kLabelStock, QString(common::labelstock::kLaser5168));
    ds->setValue("CLabelPrinterType", "L");
    // All ten numbered flags are set to "N" first; the named flags below are written afterwards,
    // so where one shares a field with the numbered ten, its value wins.
    for (int i = 1; i <= 10; ++i) ds->setValue(common::shipflag::numbered(i), "N");
    namespace cf = common::shipflag;
    for (QLatin1StringView f : {cf::kShowHazard, cf::kShowScac, cf::kShowPro, cf::kShowCarrierNo, cf::kShowTrailer,
                                cf::kShowSeal, cf::kShowCod, cf::kShowPlacards, cf::kShowUm, cf::kShowNmfc})
        ds->setValue(f, "Y");
    ds->setValue(cf::kShowDotReg, "N");
    ds->setValue(cf::kShowPdf, "N");
    ds->setValue(cf::kPrintedBillNo, "1");
    for (QLatin1StringView f :
         {cf::kAutoCapitalize, cf::kContacts, cf::kLineSeparator, cf::kDetailChargesHidden, cf::kShowFlag5})
        ds->setValue(f, "Y");
    ds->setValue(cf::kKeyedNumbers, "N");
    ds->setValue("CdclPer", "LBS");
    ds->setValue(cf::kCarrierOnLabels, "N");
    ds->setValue(cf::kPiecesOnLabels, "Y");
    // The proposed number is the record count plus one: with 4 records the new shipper becomes
    // "5". Past kLargestShipperNumber, Cshpno is left unset and the user is warned to enter a
    // code.
    const qint64 proposed = ds->recordCount() + 1;
    if (proposed <= kLargestShipperNumber) {
        ds->setValue("Cshpno", QString::number(proposed));
    } else {
        messages_.show(ui::MessageType::Warning,
                       QStringLiteral("The Shipper record number is greater than 99999.  You must \n"
                                      "manually enter a shipper number/code for this record. \n"
                                      "Use Letters or a combination of Letters/Numbers in the Shipper \n"
                                      "number field."),
                       ui::Button::Ok);
    }
}

void TDM::dbCarrierNewRecord(tables::Dataset* ds) {
    ds->setValue("AUsePro", false);
    ds->setValue("AUseMod7", false);
    ds->setValue("AUseMod11", false);
    ds->setValue("ATrackStripDash", true);
    ds->setValue("ATrackProPosition", 1);
}

void TDM::dbrptsNewRecord(tables::Dataset* ds) {
    // rptopt01 to rptopt05 start false and rptopt06 to rptopt10 true, as i > 5 decides.
    for (int i = 1; i <= 10; ++i) ds->setValue(QStringLiteral("rptopt%1").arg(i, 2, 10, QLatin1Char('0')), i > 5);
}

void TDM::dbsysqflag6Change() {
    common::switches::DatasetValues system(dbsys);
    // The rule reports whether it changed a value, and sys is posted only then.
    if (common::switches::applyProOnLabelsRule(system)) dbsys.post();
}

void TDM::dsSysDataChange() {
    // With no options view nothing happens, and a closed sys table leaves the view as it was;
    // product-ID search is enabled only while the product-IDs switch is off.
    if (!optionsView_) return;
    if (dbsys.isOpen()) {
        optionsView_->setProdIdSearchEnabled(!dbsys.asBool(common::sysflag::kProductIds));
        optionsView_->setUserLevelResetVisible(dbsys.asBool(common::sysflag::kPasswordSecurity));
    }
}

// A snapshot of the current record as field name to value; blob fields are left out, and a closed
// dataset gives an empty map.
QVariantMap recordOf(const tables::Dataset& ds) {
    QVariantMap record;
    if (!ds.isOpen()) return record;
    for (const tables::FieldDef& f : ds.fields()) {
        if (f.type == tables::FieldType::Blob) continue;
        record.insert(f.name, ds.value(f.name));
    }
    return record;
}

}  // namespace ladex

#include "moc_tdm.cpp"
