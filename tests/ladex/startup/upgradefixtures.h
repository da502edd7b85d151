// Data folders as older releases left them, for the tests of the start-up upgrades: a whole folder
// made by the table creators, then the tables of an older release replaced by their layouts of that
// release, then a small working set of records. Also a start-up run over such a folder with a
// scripted message service.
#pragma once

#include "common/tablecreators.h"
#include "common/tablelayouts.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "ladex/startup/upgrades.h"
#include "platform/tables/database.h"
#include "platform/tables/dataset.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QVariantHash>

#include <gtest/gtest.h>

namespace upgradetest {

using tables::FieldDef;
using tables::FieldType;
using tables::TableLayout;

// Data versions compare as text, byte by byte.
inline bool older(const QString& release, const char* than) {
    return QString::compare(release, QLatin1String(than), Qt::CaseSensitive) < 0;
}
inline bool atMost(const QString& release, const char* version) {
    return QString::compare(release, QLatin1String(version), Qt::CaseSensitive) <= 0;
}

inline QStringList numberedFields(const char* pattern, int first, int last, int digits) {
    QStringList names;
    for (int n = first; n <= last; ++n) names << QString::fromLatin1(pattern).arg(n, digits, 10, QLatin1Char('0'));
    return names;
}

// How an older release wrote one table: the fields it did not have yet and the fields it held with
// another type or width.
struct OldLayout {
    QString table;
    QStringList missing;
    QVector<FieldDef> different;
};

// The current layout of a table changed into an older one. Tags over a missing field go too.
inline TableLayout olderLayout(const OldLayout& old) {
    TableLayout layout = common::tableLayout(old.table);
    QVector<FieldDef> fields;
    for (FieldDef f : layout.fields) {
        if (old.missing.contains(f.name, Qt::CaseInsensitive)) continue;
        for (const FieldDef& d : old.different)
            if (d.name.compare(f.name, Qt::CaseInsensitive) == 0) f = d;
        fields << f;
    }
    layout.fields = fields;
    QVector<tables::IndexTag> tags;
    for (const tables::IndexTag& t : layout.tags) {
        bool complete = true;
        for (const QString& f : t.fields) complete = complete && layout.fieldIndex(f) >= 0;
        if (complete) tags << t;
    }
    layout.tags = tags;
    return layout;
}

// The tables that a release (its data version, with the leading zero) wrote in an older layout.
// `shipperNumbersWidened`: the shipper numbers of a release before "08.00" were already converted.
inline QVector<OldLayout> layoutsOfRelease(const QString& r, bool shipperNumbersWidened = false) {
    QVector<OldLayout> old;
    auto charField = [](const char* name, int width) { return FieldDef{name, FieldType::Char, width, 0}; };
    const bool narrowShippers = older(r, "08.00") && !shipperNumbersWidened;

    // Carriers: PRO ranges, then check digits and tracking, then the last check-digit switches.
    const QStringList trackingOn{"ATrackA1",        "ATrackA2",          "ATrackA3",  "ATrackA4",  "ATrackA5",
                                 "ATrackStripDash", "ATrackProPosition", "AUseMod10", "AUseMod11", "AUseModYRC"};
    if (older(r, "06.20"))
        old << OldLayout{
            "CARR",
            QStringList{"ALastPro", "AProRangeLow", "AProRangeHigh", "AUsePro", "AUseMod7", "ALastMod7"} + trackingOn,
            {}};
    else if (older(r, "07.85"))
        old << OldLayout{"CARR",
                         QStringList{"AUseMod7", "ALastMod7"} + trackingOn,
                         {charField("ALastPro", 20), charField("AProRangeLow", 20), charField("AProRangeHigh", 20)}};
    else if (r == "07.85")
        old << OldLayout{"CARR", trackingOn, {}};
    else if (older(r, "09.50"))
        old << OldLayout{"CARR", {"AUseMod10", "AUseMod11", "AUseModYRC"}, {}};

    QVector<FieldDef> lineShipper, headerShipper;
    if (narrowShippers) {
        lineShipper << charField("DShipperNo", 5);
        headerShipper << charField("HShipperNo", 5);
    }
    if (older(r, "07.87") || narrowShippers)
        old << OldLayout{"BOLD", older(r, "07.87") ? QStringList{"DTQty"} : QStringList{}, lineShipper};
    if (older(r, "09.00") || narrowShippers)
        old << OldLayout{"BOLH", older(r, "09.00") ? QStringList{"H3rdID"} : QStringList{}, headerShipper};
    if (older(r, "09.50")) old << OldLayout{"cons", {"BDft3rdPartyID", "BDftDelName"}, {}};
    // Every release kept the mail password in 20 characters.
    const QVector<FieldDef> narrowMailPassword{charField("EPass", 20)};
    if (older(r, "07.00"))
        old << OldLayout{"EACC",
                         {"Eport", "EAuthUserName", "EAuthPass", "EUseAuth", "EConnectType", "EMSubject", "EMMsg1",
                          "EMMsg2", "EMShowCustOrder", "EMShowWebTracking"},
                         narrowMailPassword};
    else if (atMost(r, "07.85"))
        old << OldLayout{
            "EACC", {"EMSubject", "EMMsg1", "EMMsg2", "EMShowCustOrder", "EMShowWebTracking"}, narrowMailPassword};
    else
        old << OldLayout{"EACC", {}, narrowMailPassword};
    if (older(r, "09.50")) old << OldLayout{"delt", {"mDft3rdPartyID"}, {}};
    const QStringList captions = numberedFields("ypLabel%1", 1, 6, 1);
    if (older(r, "09.30"))
        old << OldLayout{"lbls", numberedFields("yusedb%1", 1, 9, 2) + QStringList{"yusedb11"} + captions, {}};
    else if (older(r, "09.56"))
        old << OldLayout{"lbls", QStringList{"yusedb11"} + captions, {}};
    if (older(r, "09.50")) old << OldLayout{"legl", {"lthreememo", "lthreeuse", "lthreesize"}, {}};
    QVector<FieldDef> importShipper;
    if (narrowShippers && !older(r, "06.20")) importShipper << charField("ShipperNo", 5);
    if (older(r, "09.50") || !importShipper.isEmpty())
        old << OldLayout{"IMPBOL", older(r, "09.50") ? QStringList{"OtherD", "Misc1", "Misc2", "Misc3"} : QStringList{},
                         importShipper};

    // Shippers: default fields came in three steps; the emergency contact, the DOT registration and
    // the default message were narrower at first.
    const QStringList shipperDefaults{"CdftCarrier",    "CdftRoute",       "CdftSpecInstCd", "CdftSpecInst",
                                      "CdftBOLMessage", "CdftSec7SigName", "CdftItemCD"};
    QVector<FieldDef> ctrlDifferent;
    if (narrowShippers) ctrlDifferent << charField("Cshpno", 5);
    QStringList ctrlMissing;
    if (atMost(r, "07.78")) {
        ctrlMissing = shipperDefaults;
        ctrlDifferent << charField("CEmergencyContact", 30) << charField("CDftMessage", 80);
        if (older(r, "07.70")) ctrlDifferent << charField("CDOTHazmatRegNo", 20);
    } else if (atMost(r, "08.50")) {
        ctrlMissing = QStringList{"CdftSec7SigName", "CdftItemCD"};
    } else if (older(r, "09.00")) {
        ctrlMissing = QStringList{"CdftItemCD"};
    }
    if (!ctrlMissing.isEmpty() || !ctrlDifferent.isEmpty()) old << OldLayout{"CTRL", ctrlMissing, ctrlDifferent};

    QVector<FieldDef> userShipper;
    if (narrowShippers) userShipper << charField("UDFTSHIPPER", 5);
    if (older(r, "07.00") || narrowShippers)
        old << OldLayout{"FLPW", older(r, "07.00") ? QStringList{"USHIPPERPER"} : QStringList{}, userShipper};
    if (narrowShippers) old << OldLayout{"DFT", {}, {charField("vdftshipper", 5)}};
    return old;
}

// Tables that a release did not have at all.
inline QStringList tablesMissingInRelease(const QString& r) {
    QStringList missing;
    if (older(r, "09.00")) missing << common::pickListTables();
    if (older(r, "07.00")) missing << QStringList{"rbTable", "rbField", "rbFolder", "rbItem", "rbJoin"};
    return missing;
}

// A data folder in a temporary directory.
class DataFolder {
public:
    DataFolder() {
        EXPECT_TRUE(dir_.isValid());
        common::TableCreators().CreateAllTables(path(), true);
    }

    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return QDir(path()).filePath(name); }

    // The folder as a release left it, with the working set of records and the stored version.
    void makeRelease(const QString& release, const QString& storedVersion, bool shipperNumbersWidened = false) {
        for (const OldLayout& old : layoutsOfRelease(release, shipperNumbersWidened)) reshape(old);
        for (const QString& table : tablesMissingInRelease(release)) remove(table);
        seed(storedVersion);
    }

    // Replaces a table by its older layout, empty.
    void reshape(const OldLayout& old) {
        remove(old.table);
        tables::createTable(path(), olderLayout(old));
    }
    void remove(const QString& table) { ASSERT_TRUE(tables::deleteTableFiles(path(), table)); }
    // Bytes that no table engine reads.
    void damage(const QString& table) {
        remove(table);
        QFile f(file(table.toLower() + ".adt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\x5a'));
    }

    // Appends a record; values of fields that the table does not have are left out.
    void add(const QString& table, const QVariantHash& values) {
        tables::Database db(path());
        tables::Dataset ds(db, table);
        ds.open();
        ds.append();
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (ds.hasField(it.key())) ds.setValue(it.key(), it.value());
        ds.post();
    }

    void addIfPresent(const QString& table, const QVariantHash& values) {
        if (exists(table)) add(table, values);
    }

    // The working set of an older folder, in the tables it has.
    void seed(const QString& storedVersion) {
        addIfPresent("sys", {{"qversion", storedVersion}, {"qflag37", true}, {"qflag43", true}, {"qflag44", true}});
        // The second shipper comes first in SDFT order (CDftShipper "N" before "Y").
        addIfPresent("CTRL", {{"Cshpno", "1"},
                              {"CoName", "FIRST SHIPPER"},
                              {"CDftShipper", "Y"},
                              {"CShowDOTReg", "Y"},
                              {"CEmergencyContact", "CHEMTREC"},
                              {"CDftMessage", "Thank you"}});
        addIfPresent("CTRL",
                     {{"Cshpno", "2"}, {"CoName", "SECOND SHIPPER"}, {"CDftShipper", "N"}, {"CShowDOTReg", "Y"}});
        QVariantHash captions{{"yLabel3", "Ref3"}, {"ypLabel3", ""}, {"yDOTHazLabel", "DOT Reg:"}};
        for (const QString& f : numberedFields("yusedb%1", 1, 9, 2) + QStringList{"yusedb11"}) captions.insert(f, true);
        addIfPresent("lbls", captions);
        for (const char* name : {"ACME FREIGHT", "BLUE LINE"})
            addIfPresent("CARR", {{"ACarrier", name},
                                  {"ALastPro", "12345"},
                                  {"AUsePro", true},
                                  {"AUseMod7", true},
                                  {"ATrackStripDash", false},
                                  {"ATrackProPosition", 3},
                                  {"AUseMod10", true},
                                  {"AUseMod11", true}});
        addIfPresent("legl", {{"lrecmemo", "OUR OWN CONTRACT"}, {"lrecsize", 8}, {"lrecuse", true}});
        addIfPresent("DFT", {{"vweightdesc", "LBS"}, {"vdftshipper", "1"}});
        addIfPresent("EACC", {{"Eaccount", "main"}});
        addIfPresent("FLPW", {{"UNAME", "CLERK"}, {"ULVL", "U"}, {"UDFTSHIPPER", "1"}});
        addIfPresent("BOLH",
                     {{"HBOLNO", 1000}, {"HShipperNo", "1"}, {"HDate", QDate(2020, 1, 2)}, {"HConsignedto", "ACME"}});
        addIfPresent("BOLD", {{"DBolNo", 1000}, {"DShipperNo", "1"}, {"DQty", 2.0}, {"DDesc", "WIDGETS"}});
        addIfPresent("cons", {{"BConsigned", "ACME"}, {"BConsID", "AC1"}});
        addIfPresent("delt", {{"mconsignedto", "ACME"}, {"mdelname", "ACME DOCK 2"}});
        addIfPresent("man", {{"mpro", false}});
        addIfPresent("proc", {{"abactive", false}, {"arbeforeorafter", "A"}});
        addIfPresent("IMPBOL", {{"Sono", "SO1"}, {"ItemCd", "A"}, {"ShipperNo", "1"}});
    }

    TableLayout layout(const QString& table) const {
        tables::Database db(path());
        return db.layout(table);
    }
    FieldDef field(const QString& table, const QString& name) const {
        const TableLayout l = layout(table);
        const int i = l.fieldIndex(name);
        return i < 0 ? FieldDef{} : l.fields[i];
    }
    QStringList fieldNames(const QString& table) const {
        QStringList names;
        for (const FieldDef& f : layout(table).fields) names << f.name;
        return names;
    }
    // One field over every record, in the order of a tag (natural order when empty).
    QVariantList column(const QString& table, const QString& name, const QString& tag = {}) const {
        tables::Database db(path());
        tables::Dataset ds(db, table);
        ds.setIndexName(tag);
        ds.open();
        QVariantList values;
        for (bool more = ds.first(); more; more = ds.next()) values << ds.value(name);
        return values;
    }
    QVariant value(const QString& table, const QString& name) const {
        const QVariantList values = column(table, name);
        return values.isEmpty() ? QVariant() : values.first();
    }
    bool exists(const QString& table) const { return tables::tableExists(path(), table); }

    // The fields of the current layout that a table lacks or holds otherwise, as text; empty when the
    // table opens for every dataset of the program.
    QStringList differencesFromCurrent(const QString& table) const {
        const TableLayout file = layout(table);
        QStringList differences;
        for (const FieldDef& want : common::tableLayout(table).fields) {
            const int i = file.fieldIndex(want.name);
            if (i < 0) {
                differences << want.name + " missing";
                continue;
            }
            const FieldDef& got = file.fields[i];
            if (got.type != want.type || (want.type == FieldType::Char && got.width != want.width) ||
                (want.type == FieldType::Numeric && got.decimals != want.decimals))
                differences << want.name + " is " + tables::describeField(got);
        }
        return differences;
    }

private:
    QTemporaryDir dir_;
};

inline constexpr const char* kAdminHash = "$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHQ$aGFzaGhhc2g";

// The start-up steps up to the version check, as the program runs them: the system table (with its
// switch upgrade), the shipper-number conversion of data before "08.00" (the version compared as
// stored), the users table, then the version check.
class StartUp {
public:
    explicit StartUp(const QString& folder)
        : dm(state, messages),
          creators([this](const QString& caption, const QString& text) {
              messages.show(ui::MessageType::Error, text, ui::Button::Ok, caption);
          }),
          upgrades(
              dm, state, messages, creators, [this] { alertHidden = true; },
              [] { return QString::fromLatin1(kAdminHash); }) {
        dm.connectTo(folder);
        state.DataFolderSetting = folder;
    }

    // Runs the steps; returns whether the program ends. A table-layer error passes out.
    bool run() {
        try {
            dm.dbflpw.setIndexName("UNAME");
            beforeVersionCheck();
            upgrades.versioncheck();
            return false;
        } catch (const ladex::ProgramEnd&) {
            return true;
        }
    }
    // The steps before the version check.
    void beforeVersionCheck() {
        using ladex::Upgrades;
        if (upgrades.open(dm.dbsys, "Error opening SYS File", Upgrades::MendOldLayout) != Upgrades::Opening::Opened)
            upgrades.systemSwitchUpgrade();
        const QString stored = dm.dbsys.asString("qversion");
        if (!stored.isEmpty() && stored < QStringLiteral("08.00")) upgrades.shipperNumberConversion();
        if (upgrades.open(dm.dbflpw, Upgrades::kUsersTableMessage, Upgrades::MendOldLayout | Upgrades::MendMissing) !=
            Upgrades::Opening::Opened)
            upgrades.crtflpwfile();
    }

    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm;
    common::TableCreators creators;
    bool alertHidden = false;
    ladex::Upgrades upgrades;
};

}  // namespace upgradetest
