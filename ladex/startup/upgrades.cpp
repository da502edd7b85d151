#include "ladex/startup/upgrades.h"

#include "common/codes.h"
#include "common/switchdefaults.h"
#include "common/tablecreators.h"
#include "common/tablelayouts.h"
#include "common/tablerecreators.h"
#include "common/userfields.h"
#include "ladex/startup/contracttext.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <stdexcept>

namespace ladex {

namespace {

// Data versions are five-character texts compared byte by byte ("07.85" < "09.30" < "10.10").
bool below(const QString& v, const char* other) {
    return QString::compare(v, QLatin1String(other), Qt::CaseSensitive) < 0;
}
bool above(const QString& v, const char* other) {
    return QString::compare(v, QLatin1String(other), Qt::CaseSensitive) > 0;
}
bool atLeast(const QString& v, const char* other) {
    return !below(v, other);
}
bool atMost(const QString& v, const char* other) {
    return !above(v, other);
}
bool equals(const QString& v, const char* other) {
    return QString::compare(v, QLatin1String(other), Qt::CaseSensitive) == 0;
}

const QStringList& carrierProChanges() {
    static const QStringList changes{"ALastPro,ALastPro,numeric,20,0", "AProRangeLow,AProRangeLow,numeric,20,0",
                                     "AProRangeHigh,AProRangeHigh,numeric,20,0"};
    return changes;
}

const QStringList& carrierTrackingParts() {
    static const QStringList parts{"ATrackA1,char,100", "ATrackA2,char,100", "ATrackA3,char,100", "ATrackA4,char,100",
                                   "ATrackA5,char,100"};
    return parts;
}

const QStringList& carrierCheckDigitSwitches() {
    static const QStringList switches{"AUseMod10,logical,1", "AUseMod11,logical,1", "AUseModYRC,logical,1"};
    return switches;
}

// The seven shipper defaults that older shipper tables lack, in the order they are added.
const QStringList& shipperDefaultFields() {
    static const QStringList fields{"CdftCarrier,char,40",   "CdftRoute,char,100",      "CdftSpecInstCd,char,10",
                                    "CdftSpecInst,char,100", "CdftBOLMessage,char,100", "CdftSec7SigName,char,30",
                                    "CdftItemCd,char,20"};
    return fields;
}

// The pick-list captions that older caption tables lack after their yusedb switches.
const QStringList& pickListCaptions() {
    static const QStringList fields{"ypLabel1,char,10", "ypLabel2,char,10", "ypLabel3,char,10",
                                    "ypLabel4,char,15", "ypLabel5,char,15", "ypLabel6,char,15"};
    return fields;
}

QString pickListTable(int n) {
    const common::UserField* f = common::findUserField(n);
    return f ? QString(f->table) : QString();
}

}  // namespace

Upgrades::Upgrades(TDM& dm, ProgramState& state, ui::MessageService& messages, common::TableCreators& creators,
                   std::function<void()> hideAlert, std::function<QString()> adminPasswordHash)
    : dm_(dm),
      state_(state),
      messages_(messages),
      creators_(creators),
      hideAlert_(std::move(hideAlert)),
      adminPasswordHash_(std::move(adminPasswordHash)) {}

QString Upgrades::normalisedVersion(const QString& stored) {
    // Old releases wrote "7.85" for "07.85"; "9.89", "10.00", "3.00" and empty stay as they are.
    if (below(stored, "9.89") && above(stored, "3.00")) return QLatin1Char('0') + stored;
    return stored;
}

// ---------------------------------------------------------------- helpers

namespace {

// Closes every dataset of the data module on a table, so that the table can be had exclusively or
// replaced.
void releaseTable(TDM& dm, const QString& table) {
    for (tables::Dataset* ds : dm.datasets())
        if (ds->tableName().compare(table, Qt::CaseInsensitive) == 0) ds->close();
}

// What an attempt to open a dataset found. Only a file that is not there is Missing: a file that
// exists but cannot be read (no permission, a network share that failed for a moment) is a
// failure like any other, whatever the engine called it.
enum class Attempt { Opened, Missing, OldLayout, Failed };

Attempt attemptOpen(TDM& dm, tables::Dataset& ds, QString* reason = nullptr) {
    try {
        ds.open();
        return Attempt::Opened;
    } catch (const tables::TableError& e) {
        if (reason) *reason = e.message();
        if (e.kind() == tables::TableError::Kind::LayoutMismatch) return Attempt::OldLayout;
        if (e.kind() == tables::TableError::Kind::NotFound && !dm.AdsConnection1.tableExists(ds.tableName()))
            return Attempt::Missing;
        return Attempt::Failed;
    }
}

// Opens a dataset; false when it cannot be opened, for whatever reason. Used only where a failure
// is reported by a later open.
bool opens(TDM& dm, tables::Dataset& ds) {
    return attemptOpen(dm, ds) == Attempt::Opened;
}

// The field that a field-list text adds ("name,type,width[,decimals]") or changes to
// ("old,new,type,width[,decimals]") is in the layout already, with that type (and, for Char and
// Numeric, that width and those decimals). Such a change was made by an earlier run that did not
// finish its upgrade and is not made again.
bool alreadyMade(const tables::TableLayout& layout, const QString& change) {
    const QStringList p = change.split(QLatin1Char(','));
    tables::FieldType type;
    QString name;
    int width = 0;
    int decimals = 0;
    if (p.size() >= 4 && tables::parseFieldType(p[2].trimmed(), &type)) {
        name = p[1].trimmed();
        width = p[3].trimmed().toInt();
        decimals = p.value(4).trimmed().toInt();
    } else if (p.size() >= 2 && tables::parseFieldType(p[1].trimmed(), &type)) {
        name = p[0].trimmed();
        width = p.value(2).trimmed().toInt();
        decimals = p.value(3).trimmed().toInt();
    } else {
        return false;  // the engine reports a text it cannot read
    }
    const int i = layout.fieldIndex(name);
    if (i < 0) return false;
    const tables::FieldDef& field = layout.fields[i];
    if (field.type != type) return false;
    if (type == tables::FieldType::Char) return field.width == width;
    if (type == tables::FieldType::Numeric) return field.width == width && field.decimals == decimals;
    return true;
}

// One field list is one layout change of the engine, made in one transaction with the table held
// exclusively and every dataset on it closed: a crash leaves the table as it was before the list
// or after it, never between. The fields of the list that the table already has with their type
// are left out, so an upgrade that was cut short or runs again completes. A change that the engine
// refuses is not caught here: it ends the start-up with the error.
void restructureTable(TDM& dm, const QString& table, const QStringList& changes) {
    releaseTable(dm, table);
    {
        tables::Table t(dm.AdsConnection1, table);
        t.open(tables::ShareMode::Exclusive);
        QStringList pending;
        for (const QString& change : changes)
            if (!alreadyMade(t.layout(), change)) pending << change;
        if (!pending.isEmpty()) t.restructure(pending);
        t.close();
    }
}

// Adds the index tags of the current layout that a table made by an earlier release lacks. A tag
// only speeds reading, so a table that another program holds, or a folder that can only be read
// here, is left as it is and gets its tags at a later start.
void addMissingTags(TDM& dm, const QString& table) {
    const tables::TableLayout& current = common::tableLayout(table);
    QVector<tables::IndexTag> missing;
    const tables::TableLayout file = dm.AdsConnection1.layout(table);
    for (const tables::IndexTag& want : current.tags) {
        bool present = false;
        for (const tables::IndexTag& t : file.tags)
            present = present || t.name.compare(want.name, Qt::CaseInsensitive) == 0;
        if (!present) missing << want;
    }
    if (missing.isEmpty()) return;
    releaseTable(dm, table);
    try {
        tables::Table t(dm.AdsConnection1, table);
        t.open(tables::ShareMode::Exclusive);
        for (const tables::IndexTag& tag : missing) t.addIndex(tag);
        t.close();
    } catch (const tables::TableError& e) {
        using Kind = tables::TableError::Kind;
        if (e.kind() != Kind::Locked && e.kind() != Kind::Busy && e.kind() != Kind::ReadOnly) throw;
    }
}

[[noreturn]] void endProgram(ui::MessageService& messages, const QString& text) {
    messages.show(ui::MessageType::Information, text, ui::Button::Ok);
    throw ProgramEnd();
}

// Opens a dataset shared; when it cannot be opened the message is shown and the program ends.
void openOrEnd(TDM& dm, ui::MessageService& messages, tables::Dataset& ds, const char* message) {
    ds.setExclusive(false);
    if (!opens(dm, ds)) endProgram(messages, QString::fromLatin1(message));
}

// The re-creators leave the system table open.
void ensureSystemOpen(TDM& dm) {
    if (!dm.dbsys.isOpen()) {
        dm.dbsys.setExclusive(false);
        dm.dbsys.open();
    }
}

}  // namespace

Upgrades::Opening Upgrades::open(tables::Dataset& ds, const QString& message, int mend) {
    QString reason;
    switch (attemptOpen(dm_, ds, &reason)) {
        case Attempt::Opened:
            return Opening::Opened;
        case Attempt::Missing:
            if (mend & MendMissing) return Opening::Missing;
            break;
        case Attempt::OldLayout:
            if (mend & MendOldLayout) return Opening::OldLayout;
            break;
        case Attempt::Failed:
            break;
    }
    if (hideAlert_) hideAlert_();
    endProgram(messages_, message + QStringLiteral("\n\n") + reason);
}

// ---------------------------------------------------------------- system-table switch upgrade

void Upgrades::systemSwitchUpgrade() {
    QStringList switches;
    for (int n = 6; n <= 45; ++n)
        switches << common::sysflag::numbered(n) + (n <= 25 ? QStringLiteral(",char,1") : QStringLiteral(",logical,1"));
    restructureTable(dm_, QStringLiteral("sys"), switches);

    tables::Dataset& sys = dm_.dbsys;
    sys.setExclusive(false);
    sys.open();
    sys.edit();
    for (int n = 6; n <= 45; ++n) sys.setValue(common::sysflag::numbered(n), common::switchDefault(n));
    sys.post();
}

// ---------------------------------------------------------------- shipper-number conversion

void Upgrades::shipperNumberConversion() {
    if (!dm_.dbsys.isOpen()) dm_.dbsys.open();
    const QString stored = dm_.dbsys.asString(QStringLiteral("qversion"));
    tables::Database& db = dm_.AdsConnection1;

    // Each table is held exclusively only for its own change.
    restructureTable(dm_, QStringLiteral("CTRL"), {QStringLiteral("Cshpno,Cshpno,char,10")});
    restructureTable(dm_, QStringLiteral("BOLD"), {QStringLiteral("DShipperNo,DShipperNo,char,10")});
    restructureTable(dm_, QStringLiteral("BOLH"), {QStringLiteral("HShipperNo,HShipperNo,char,10")});
    if (db.tableExists(QStringLiteral("flpw")))
        restructureTable(dm_, QStringLiteral("FLPW"), {QStringLiteral("udftshipper,udftshipper,char,10")});
    restructureTable(dm_, QStringLiteral("DFT"), {QStringLiteral("vdftshipper,vdftshipper,char,10")});
    if (atLeast(stored, "06.20"))
        restructureTable(dm_, QStringLiteral("IMPBOL"), {QStringLiteral("ShipperNo,ShipperNo,char,10")});
    if (!db.tableExists(QStringLiteral("rbTable"))) crtfrptsfile();
}

// ---------------------------------------------------------------- version check

const std::vector<Upgrades::VersionStep>& Upgrades::versionSteps() {
    static const std::vector<VersionStep> steps{
        {"data version", &Upgrades::readDataVersion},
        {"pick-list tables before 09.30", &Upgrades::rebuildOldPickListTables},
        {"users", &Upgrades::openUsers},
        {"mandatory fields and scheduling", &Upgrades::openMandatoryFieldsAndScheduling},
        {"pick lists", &Upgrades::openPickLists},
        {"order import", &Upgrades::upgradeOrderImport},
        {"carriers", &Upgrades::upgradeCarriers},
        {"bill headers", &Upgrades::upgradeBillHeaders},
        {"bill header views", &Upgrades::openBillHeaderViews},
        {"bill lines", &Upgrades::upgradeBillLines},
        {"bill line views and look-up", &Upgrades::openBillLineViews},
        {"consignees", &Upgrades::upgradeConsignees},
        {"e-mail account", &Upgrades::upgradeEmailAccount},
        {"master files", &Upgrades::openMasterFiles},
        {"deliver-to addresses", &Upgrades::upgradeDeliverTo},
        {"captions", &Upgrades::upgradeCaptions},
        {"legal statement", &Upgrades::upgradeLegalStatement},
        {"order import by order number", &Upgrades::openOrderImport},
        {"shippers and their captions", &Upgrades::upgradeShippers},
        {"secure mail off before 08.76", &Upgrades::turnSecureMailOff},
        {"current data version", &Upgrades::stampCurrentVersion},
        {"new start after a conversion", &Upgrades::endForNewStart},
    };
    return steps;
}

void Upgrades::versioncheck() {
    restart_ = false;
    for (const VersionStep& step : versionSteps()) runVersionStep(step);
}

void Upgrades::runVersionStep(const VersionStep& step) {
    (this->*step.run)();
}

// A table of an older layout is upgraded; a missing optional table is created. Any other failure
// to open ends the program with the table's message and the reason, and no file is moved or
// rebuilt.
bool Upgrades::hasOldLayout(tables::Dataset& ds, const char* message) {
    return open(ds, QString::fromLatin1(message), MendOldLayout) == Opening::OldLayout;
}

bool Upgrades::needsRebuild(tables::Dataset& ds, const char* message) {
    const QString text =
        message ? QString::fromLatin1(message) : QStringLiteral("Error opening %1 File").arg(ds.tableName().toUpper());
    return open(ds, text, MendMissing | MendOldLayout) != Opening::Opened;
}

void Upgrades::openOrEnd(tables::Dataset& ds, const char* message) {
    ladex::openOrEnd(dm_, messages_, ds, message);
}

void Upgrades::openAllOrEnd(std::initializer_list<std::pair<tables::Dataset*, const char*>> datasets) {
    for (const auto& [ds, message] : datasets) openOrEnd(*ds, message);
}

// The data version, with the leading zero that old releases left out.
void Upgrades::readDataVersion() {
    TDM& dm = dm_;
    if (!dm.dbsys.isOpen()) dm.dbsys.open();
    const QString stored = dm.dbsys.asString(QStringLiteral("qversion"));
    version_ = normalisedVersion(stored);
    if (version_ != stored) {
        dm.dbsys.edit();
        dm.dbsys.setValue(QStringLiteral("qversion"), version_);
        dm.dbsys.post();
    }
}

// Pick-list tables of data older than 09.30 are made anew.
void Upgrades::rebuildOldPickListTables() {
    if (below(version_, "09.30") && needsRebuild(dm_.dbuser01, "Error opening USER01 File")) {
        creators_.CreateUserTables(state_.DataFolderSetting, state_.OverwriteTables);
        restart_ = true;
    }
}

void Upgrades::openUsers() {
    TDM& dm = dm_;
    if (needsRebuild(dm.dbflpw, kUsersTableMessage)) crtflpwfile();
    if (dm.dbflpw.isOpen()) {
        // An upgrade of the users table cut short after its password field was widened left
        // passwords in clear, which no login accepts.
        if (common::hashClearPasswords(dm.AdsConnection1) > 0) dm.dbflpw.refresh();
        dm.dbflpw.setIndexName(QStringLiteral("UNAME"));
    }
}

void Upgrades::openMandatoryFieldsAndScheduling() {
    if (needsRebuild(dm_.dbman, "Error opening MAN File")) crtfmanfile();
    if (needsRebuild(dm_.dbproc, "Error opening PROC File")) crtfprocfile();
}

void Upgrades::openPickLists() {
    for (const common::UserField& f : common::pickLists()) {
        const int n = f.number;
        tables::Dataset& ds = *dm_.userDataset(n);
        if (needsRebuild(ds, nullptr)) crtfuserfile(n);
        if (ds.isOpen()) ds.setIndexName(pickListTable(n));
    }
}

void Upgrades::upgradeOrderImport() {
    TDM& dm = dm_;
    if (below(version_, "09.89") && open(dm.dbimpbol, QStringLiteral("Error opening BOL IMPORT FILE"),
                                         MendMissing | MendOldLayout) == Opening::OldLayout)
        restructureTable(dm, QStringLiteral("IMPBOL"),
                         {QStringLiteral("OtherD,char,15"), QStringLiteral("Misc1,double,8,0"),
                          QStringLiteral("Misc2,integer,1"), QStringLiteral("Misc3,char,10")});
    if (needsRebuild(dm.dbimpbol, "Error opening BOL IMPORT FILE")) {
        crtImpBOLfile();
        opens(dm, dm.dbimpbol);  // a failure here is reported when the import dataset is opened later
    }
    if (dm.dbimpbol.isOpen()) dm.dbimpbol.setIndexName(QStringLiteral("SONO"));
}

// Each range of older data lacks its own set of carrier fields. Data from 09.50 on has every
// carrier field and nothing to write.
void Upgrades::upgradeCarriers() {
    TDM& dm = dm_;
    const QString& v = version_;
    if (!below(v, "09.50")) return;
    QStringList changes;
    if (below(v, "06.20")) {
        changes << "ALastPro,numeric,20,0"
                << "AProRangeLow,numeric,20,0"
                << "AProRangeHigh,numeric,20,0"
                << "AUsePro,logical,1"
                << "AUseMod7,logical,1"
                << "ALastMod7,char,20" << carrierTrackingParts() << "ATrackStripDash,logical,1"
                << "ATrackProPosition,integer,1" << carrierCheckDigitSwitches();
    } else if (below(v, "07.85")) {
        changes << carrierProChanges() << "AUseMod7,logical,1"
                << "ALastMod7,char,20" << carrierTrackingParts() << "ATrackStripDash,logical,1"
                << "ATrackProPosition,integer,1" << carrierCheckDigitSwitches();
    } else if (equals(v, "07.85")) {
        changes << carrierProChanges() << carrierTrackingParts() << "ATrackStripDash,logical,1"
                << "ATrackProPosition,integer,1" << carrierCheckDigitSwitches();
    } else if (atLeast(v, "07.86")) {
        changes << carrierProChanges() << carrierCheckDigitSwitches();
    }
    // A version between "07.85" and "07.86" belongs to no range and gets no carrier upgrade.
    if (changes.isEmpty()) return;
    if (hasOldLayout(dm.dbCarrier, "Error opening Carrier File")) restructureTable(dm, QStringLiteral("CARR"), changes);
    dm.dbCarrier.setExclusive(false);
    dm.dbCarrier.open();
    updcarrierfile();
    dm.dbCarrier.close();
}

void Upgrades::upgradeBillHeaders() {
    TDM& dm = dm_;
    if (hasOldLayout(dm.dbbolh, "Error opening BOLH File"))
        restructureTable(dm, QStringLiteral("BOLH"), {QStringLiteral("H3rdID,Char,10")});
    addMissingTags(dm, QStringLiteral("BOLH"));
    dm.dbbolh.setExclusive(false);
    dm.dbbolh.open();
}

// The bill headers by date and by consignee.
void Upgrades::openBillHeaderViews() {
    openAllOrEnd(
        {{&dm_.dbbolhbydate, "Error opening BOLHBYDATE File"}, {&dm_.dbbolhbycons, "Error opening BOLHBYCONS File"}});
}

void Upgrades::upgradeBillLines() {
    TDM& dm = dm_;
    if (below(version_, "07.87")) {
        if (hasOldLayout(dm.dbbold, "BOL Detail file issue - Closing program"))
            restructureTable(dm, QStringLiteral("BOLD"), {QStringLiteral("DTQty,char,15")});
    } else if (!dm.dbbold.isOpen()) {
        openOrEnd(dm.dbbold, "BOL Detail file issue - Closing program");
    }
}

// The bill lines by date, the bill look-up and the work copy of the lines.
void Upgrades::openBillLineViews() {
    openAllOrEnd({{&dm_.dbboldbydate, "Error opening BOLDBYDATE File"},
                  {&dm_.dbbolhLookup, "Error opening BOLHLOOKUP File"},
                  {&dm_.wrkbold, "Error opening WRKBOLD File"}});
}

void Upgrades::upgradeConsignees() {
    TDM& dm = dm_;
    if (below(version_, "09.89") && hasOldLayout(dm.dbConsigned, "Error opening CONSIGNEDTO File"))
        restructureTable(dm, QStringLiteral("cons"),
                         {QStringLiteral("BDft3rdPartyID,char,5"), QStringLiteral("BDftDelName,char,40")});
    openOrEnd(dm.dbConsigned, "Error opening CONSIGNEDTO File");
    openOrEnd(dm.dbConsbyID, "Error opening CONSBYID File");
}

void Upgrades::upgradeEmailAccount() {
    TDM& dm = dm_;
    const QString& v = version_;
    const QStringList messageFields{"EMSubject,char,100", "EMMsg1,memo,9", "EMMsg2,memo,9", "EMShowCustOrder,logical,1",
                                    "EMShowWebTracking,logical,1"};
    // The password field of every older release holds 20 characters: too few for the sealed form
    // the program stores.
    const QString widePassword = QStringLiteral("EPass,EPass,char,200");
    if (below(v, "07.00")) {
        if (hasOldLayout(dm.dbaccounts, "Error opening EACC File")) {
            QStringList changes{"Eport,integer,1", "EAuthUserName,char,100", "EAuthPass,char,50", "EUseAuth,logical,1",
                                "EConnectType,char,10"};
            restructureTable(dm, QStringLiteral("EACC"), changes + messageFields + QStringList{widePassword});
        }
    } else if (atMost(v, "07.85")) {
        if (hasOldLayout(dm.dbaccounts, "Error opening EACC File"))
            restructureTable(dm, QStringLiteral("EACC"), messageFields + QStringList{widePassword});
    }
    if (!dm.dbaccounts.isOpen() && hasOldLayout(dm.dbaccounts, "Error opening EACC File"))
        restructureTable(dm, QStringLiteral("EACC"), {widePassword});
    if (!dm.dbaccounts.isOpen()) {
        dm.dbaccounts.setExclusive(false);
        dm.dbaccounts.open();
    }
}

// Defaults, classes, descriptions, special instructions, third parties, placards and carriers.
void Upgrades::openMasterFiles() {
    openAllOrEnd({{&dm_.dbDft, "Error opening DFT File"},
                  {&dm_.dbClass, "Error opening CLASS File"},
                  {&dm_.dbDesc, "Error opening DESC File"},
                  {&dm_.dbSI, "Error opening SI File"},
                  {&dm_.dbThirdParty, "Error opening THIRDPARTY File"},
                  {&dm_.dbplac, "Error opening PLAC File"},
                  {&dm_.dbCarrier, "Error opening Carrier File"}});
}

void Upgrades::upgradeDeliverTo() {
    TDM& dm = dm_;
    if (below(version_, "09.89") && hasOldLayout(dm.dbDelto, "Error opening DELTO File"))
        restructureTable(dm, QStringLiteral("delt"), {QStringLiteral("mDft3rdPartyID,char,5")});
    openOrEnd(dm.dbDelto, "Error opening DELTO File");
    openOrEnd(dm.dbdelto1, "Error opening DELTO1 File");
    openOrEnd(dm.dbUM, "Error opening UM File");
}

void Upgrades::upgradeCaptions() {
    TDM& dm = dm_;
    tables::Dataset& lbls = dm.dblbls;
    if (below(version_, "09.30")) {
        if (hasOldLayout(lbls, "Error opening LBLS File")) {
            QStringList changes;
            for (const common::UserField& f : common::pickLists()) changes << QString(f.switchField) + ",logical,1";
            changes << pickListCaptions();
            restructureTable(dm, QStringLiteral("lbls"), changes);
        }
        lbls.close();
        openOrEnd(lbls, "Error opening LBLS File");
        updlblsfile();
        lbls.close();
        restart_ = true;
    } else if (below(version_, "09.56")) {
        if (hasOldLayout(lbls, "Error opening LBLS File")) {
            QStringList changes{QString(common::pickflag::kUser11) + ",logical,1"};
            restructureTable(dm, QStringLiteral("lbls"), changes << pickListCaptions());
        }
        lbls.close();
        openOrEnd(lbls, "Error opening LBLS File");
        lbls.edit();
        lbls.setValue(common::pickflag::kUser11, false);
        lbls.setValue(QStringLiteral("ypLabel3"), lbls.value(QStringLiteral("yLabel3")));
        lbls.post();
        lbls.close();
        restart_ = true;
    }
    if (!restart_) openOrEnd(lbls, "Error opening LBLS File");
}

// An old legal statement is replaced by a new one holding the default contract. A legal statement
// that cannot be opened for another reason is left as it is: its open only informs.
void Upgrades::upgradeLegalStatement() {
    TDM& dm = dm_;
    const Attempt legal = below(version_, "09.89") ? attemptOpen(dm, dm.dblegl) : Attempt::Opened;
    if (legal == Attempt::Missing || legal == Attempt::OldLayout) {
        releaseTable(dm, QStringLiteral("legl"));
        // A table that still holds records is kept beside the new one as a backup.
        common::detail::clearTableFiles(state_.DataFolderSetting, QStringLiteral("legl"));
        creators_.CreateTablelegl(state_.DataFolderSetting, state_.OverwriteTables);
        dm.dblegl.setExclusive(false);
        dm.dblegl.open();
        updleglfile();
        dm.dblegl.close();
    }
    if (!opens(dm, dm.dblegl))
        messages_.show(ui::MessageType::Information, QStringLiteral("Error opening Legal File"), ui::Button::Ok);
}

// The order import, in order-number order, for use.
void Upgrades::openOrderImport() {
    dm_.dbimpbol.setIndexName(QStringLiteral("SONO"));
    openOrEnd(dm_.dbimpbol, "Error opening BOL IMPORT FILE");
}

void Upgrades::upgradeShippers() {
    TDM& dm = dm_;
    const QString& v = version_;
    tables::Dataset& lbls = dm.dblbls;
    tables::Dataset& ctrl = dm.dbctrl;
    if (below(v, "07.70")) {
        openOrEnd(lbls, "Error opening LBLS File");
        lbls.edit();
        lbls.setValue(QStringLiteral("yDOTHazLabel"), QStringLiteral("Registered Company:"));
        lbls.setValue(QStringLiteral("ypDOTHazLabel"), QStringLiteral("REGISTERED COMPANY:"));
        lbls.post();
        if (hasOldLayout(ctrl, "Error opening Ctrl File during conversion process")) {
            QStringList changes{"CEmergencyContact,CEmergencyContact,char,35",
                                "CDOTHazmatRegNo,CDOTHazmatRegNo,char,25", "CDftMessage,CDftMessage,char,100"};
            restructureTable(dm, QStringLiteral("CTRL"), changes + shipperDefaultFields());
            restart_ = true;
        }
        openOrEnd(ctrl, "Error opening Ctrl File during conversion process");
        // Only the first shipper in SDFT order loses the DOT registration on its bills.
        ctrl.first();
        ctrl.edit();
        ctrl.setValue(common::shipflag::kShowDotReg, QString(common::kNo));
        ctrl.post();
        ctrl.close();
    } else if (atMost(v, "07.78")) {
        if (hasOldLayout(ctrl, "Error opening Ctrl File during conversion process")) {
            QStringList changes{"CEmergencyContact,CEmergencyContact,char,35", "CDftMessage,CDftMessage,char,100"};
            restructureTable(dm, QStringLiteral("CTRL"), changes + shipperDefaultFields());
            restart_ = true;
        }
    } else if (atMost(v, "08.50")) {
        if (hasOldLayout(ctrl, "Error opening Ctrl File during conversion process")) {
            restructureTable(dm, QStringLiteral("CTRL"),
                             {QStringLiteral("CdftSec7SigName,char,30"), QStringLiteral("CdftItemCd,char,20")});
            restart_ = true;
        }
    } else if (above(v, "08.51") && atMost(v, "09.89")) {
        if (hasOldLayout(ctrl, "Error opening Ctrl File during conversion process")) {
            restructureTable(dm, QStringLiteral("CTRL"), {QStringLiteral("CdftItemCd,char,20")});
            restart_ = true;
        }
    }
    // The main window's initialisation opens the shippers for use; here they only have to open.
    ctrl.close();
    openOrEnd(ctrl, "Error opening Ctrl File during conversion process final - ER8600");
    ctrl.close();
}

void Upgrades::turnSecureMailOff() {
    if (!below(version_, "08.76")) return;
    tables::Dataset& sys = dm_.dbsys;
    sys.edit();
    sys.setValue(common::sysflag::kSslMail, false);
    sys.post();
}

// The data is current now.
void Upgrades::stampCurrentVersion() {
    tables::Dataset& sys = dm_.dbsys;
    if (equals(sys.asString(QStringLiteral("qversion")), kCurrentVersion)) return;
    sys.edit();
    sys.setValue(QStringLiteral("qversion"), QString::fromLatin1(kCurrentVersion));
    if (sys.isNull(common::sysflag::kPasswordSecurity) || !sys.asBool(common::sysflag::kPasswordSecurity))
        sys.setValue(common::sysflag::kPasswordSecurity, false);
    sys.post();
}

// Converted layouts are used only by a new start.
void Upgrades::endForNewStart() {
    if (!restart_) return;
    if (hideAlert_) hideAlert_();
    messages_.show(ui::MessageType::Information,
                   QStringLiteral("Conversion Completed - This program will close, please re-run.  Thank you."),
                   ui::Button::Ok);
    dm_.disconnect();
    throw ProgramEnd();
}

// ---------------------------------------------------------------- writers of defaults

void Upgrades::updcarrierfile() {
    tables::Dataset& carr = dm_.dbCarrier;
    const QString& v = version_;
    if (!carr.first()) return;
    do {
        carr.edit();
        if (below(v, "07.70")) carr.setValue(QStringLiteral("AUsePro"), false);
        if (below(v, "07.85")) carr.setValue(QStringLiteral("AUseMod7"), false);
        if (below(v, "07.86")) {
            carr.setValue(QStringLiteral("ATrackStripDash"), true);
            carr.setValue(QStringLiteral("ATrackProPosition"), 1);
        }
        if (below(v, "09.50")) carr.setValue(QStringLiteral("AUseMod11"), false);
        carr.post();
    } while (carr.next());
}

void Upgrades::updlblsfile() {
    if (!below(version_, "09.30")) return;
    tables::Dataset& lbls = dm_.dblbls;
    lbls.edit();
    for (const common::UserField& f : common::pickLists()) lbls.setValue(f.switchField, false);
    lbls.post();
}

void Upgrades::updleglfile() {
    tables::Dataset& legl = dm_.dblegl;
    if (!legl.isOpen()) {
        legl.setExclusive(false);
        legl.open();
    }
    legl.append();
    for (const char* f : {"lrecuse", "ltwouse", "lthreeuse"}) legl.setValue(QString::fromLatin1(f), false);
    for (int n = 1; n <= 5; ++n) {
        legl.setValue(QStringLiteral("lcheck%1").arg(n), false);
        legl.setValue(QStringLiteral("lflag%1").arg(n), QString(common::kNo));
    }
    legl.setValue(QStringLiteral("lrecmemo"), defaultContractText());
    legl.setValue(QStringLiteral("ltwomem"), defaultContractText());
    for (const char* f : {"lrecsize", "ltwosize", "lthreesize"}) legl.setValue(QString::fromLatin1(f), 6);
    legl.post();
}

// ---------------------------------------------------------------- re-creators

void Upgrades::crtflpwfile() {
    state_.DataFolder = dm_.connectionPath();
    tables::Dataset& flpw = dm_.dbflpw;
    releaseTable(dm_, QStringLiteral("FLPW"));
    common::recreateUsersTable(dm_.AdsConnection1, adminPasswordHash_());

    flpw.setExclusive(false);
    flpw.setIndexName(QStringLiteral("UNAME"));
    if (!opens(dm_, flpw)) endProgram(messages_, QStringLiteral("Error opening User Password File - Contact Support"));

    // After a rebuilt or upgraded users table the program runs without a login until an
    // administrator turns password security on again: the re-creation has written qflag37 False.
    ensureSystemOpen(dm_);
    dm_.dbsys.refresh();
}

void Upgrades::crtImpBOLfile() {
    releaseTable(dm_, QStringLiteral("IMPBOL"));
    common::recreateImportTable(dm_.AdsConnection1);
    // Left closed: the version check opens it right after.
    dm_.dbimpbol.setExclusive(false);
    dm_.dbimpbol.setIndexName(QStringLiteral("SONO"));
    ensureSystemOpen(dm_);
}

void Upgrades::crtfuserfile(int n) {
    tables::Dataset* ds = dm_.userDataset(n);
    if (!ds) throw std::invalid_argument("no pick list " + std::to_string(n));
    state_.DataFolder = dm_.connectionPath();
    const QString table = pickListTable(n);
    // A pick list that exists is never touched, whatever its layout.
    if (dm_.AdsConnection1.tableExists(table)) return;
    releaseTable(dm_, table);
    common::recreatePickListTable(dm_.AdsConnection1, table);
    ds->setExclusive(false);
    ds->setIndexName(table);
    ds->open();
    ensureSystemOpen(dm_);
}

void Upgrades::crtfmanfile() {
    releaseTable(dm_, QStringLiteral("MAN"));
    common::recreateMandatoryTable(dm_.AdsConnection1);
    dm_.dbman.setExclusive(false);
    dm_.dbman.open();
    ensureSystemOpen(dm_);
}

void Upgrades::crtfprocfile() {
    releaseTable(dm_, QStringLiteral("PROC"));
    common::recreateProcTable(dm_.AdsConnection1);
    dm_.dbproc.setExclusive(false);
    dm_.dbproc.open();
    ensureSystemOpen(dm_);
}

void Upgrades::crtfrptsfile() {
    state_.DataFolder = dm_.connectionPath();
    const bool listMissing = !dm_.AdsConnection1.tableExists(QStringLiteral("RPTS"));
    if (listMissing) releaseTable(dm_, QStringLiteral("RPTS"));
    common::recreateReportTables(dm_.AdsConnection1);
    if (listMissing) {
        dm_.dbrpts.setExclusive(false);
        dm_.dbrpts.open();
    }
    ensureSystemOpen(dm_);
}

}  // namespace ladex
