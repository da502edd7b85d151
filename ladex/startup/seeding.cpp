#include "ladex/startup/seeding.h"

#include "common/codes.h"
#include "common/switchdefaults.h"
#include "common/userfields.h"
#include "ladex/startup/contracttext.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/unitofwork.h"

#include <QVector>

namespace ladex {

namespace {

using tables::Dataset;

struct FieldValue {
    const char* field;
    QVariant value;
};

// "muser%1", 1, 10, 2 gives muser01 ... muser10.
QStringList numbered(const char* pattern, int first, int last, int digits = 0) {
    QStringList names;
    for (int n = first; n <= last; ++n) names << QString::fromLatin1(pattern).arg(n, digits, 10, QLatin1Char('0'));
    return names;
}

void setAll(Dataset& ds, const QStringList& fields, const QVariant& value) {
    for (const QString& f : fields) ds.setValue(f, value);
}

void setValues(Dataset& ds, std::initializer_list<FieldValue> values) {
    for (const FieldValue& v : values) ds.setValue(QString::fromLatin1(v.field), v.value);
}

// Every table the seeding writes, for the one transaction that holds them all.
const QStringList kSeededTables{"sys", "CARR", "CTRL", "DFT", "man", "FLPW", "lbls", "legl", "plac", "um", "clas"};

const char* const kCarriers[] = {
    "ACE MOTOR FREIGHT",      "BLUE RIDGE EXPRESS",   "CENTRAL STATES FREIGHT LINES", "COASTAL CARRIERS",
    "EAGLE TRANSPORT",        "GREAT LAKES TRUCKING", "MIDWEST MOTOR LINES",          "PICK UP",
    "PIONEER FREIGHT SYSTEM", "PRAIRIE EXPRESS",      "SUMMIT TRANSPORTATION",        "TRI-STATE HAULERS",
    "VALLEY FREIGHT",         "WESTERN STAR LINES",
};

const char* const kPlacards[][2] = {
    {"Flammable 3", ""},
    {"Inhalation Hazzard 6", "UN 1580"},
    {"Inhalation Hazzard 2", "UN 1581"},
    {"Inhalation Hazzard 2", "UN 1081"},
    {"Flammable 3", "UN 2047"},
    {"Inhalation Hazzard 6", "UN 2929"},
    {"Non-Flammable Gas", ""},
    {"Toxic 6", ""},
};

const char* const kUnits[] = {"CTN", "BOX", "SKID", "PLT", "BIN", "CASE", "DRM", "LOT", "PCS", "EA", "PAIL"};

const char* const kClasses[] = {"50",  "55",  "60",  "65",  "70",  "77.5", "85",  "92.5", "100",
                                "110", "125", "150", "175", "200", "250",  "300", "400",  "500"};

void writeSystemRecord(Dataset& sys) {
    // An empty table appends its first record on edit; a record left by an earlier start is reused.
    sys.first();
    sys.edit();
    sys.setValue(common::sysflag::kSystemWideNumbers, "N");
    sys.setValue(QStringLiteral("qsysbolno"), 1000);
    sys.setValue(common::sysflag::kSystemKeyedNumbers, "N");
    sys.setValue(common::sysflag::kPreprintedForms, "N");
    for (const common::SwitchDefault& s : common::switchDefaults()) sys.setValue(s.field, s.value);
    sys.post();
}

// One record per name, only its key field set (the dataset's new-record event adds the rest).
template <std::size_t N>
void writeList(Dataset& ds, const char* field, const char* const (&names)[N]) {
    for (const char* name : names) {
        ds.append();
        ds.setValue(QString::fromLatin1(field), QString::fromLatin1(name));
        ds.post();
    }
}

void writeShipper(Dataset& ctrl) {
    ctrl.append();
    setValues(ctrl, {{"Cshpno", "1"},
                     {"CoName", "CHANGE THIS INFORMATION IN THE SETUP"},
                     {"CoAdd1", "1234 ANY STREET"},
                     {"CoAdd2", "ANYWHERE, ST 12345"},
                     {"CoPhone", "555-555-1234"},
                     {"CDftShipper", "D"}});
    ctrl.post();
}

void writeDefaults(Dataset& dft) {
    dft.append();
    dft.setValue("vweightdesc", "LBS");
    dft.post();
}

void writeMandatoryFields(Dataset& man) {
    man.append();
    QStringList fields{"mpro", "mscac"};
    fields << numbered("muser%1", 1, 10, 2);
    fields << QStringList{"mcons", "mdel", "mfrtcharge", "mbolmsg", "mqty",   "mum",   "mqty2",
                          "mum2",  "mhm",  "mdesc",      "mweight", "mclass", "mnmfc", "msub"};
    fields << numbered("mother%1", 1, 15, 2);
    setAll(man, fields, false);
    man.post();
}

void writeAdministrator(Dataset& users, const QString& passwordHash) {
    users.append();
    setValues(users, {{"UNAME", "ADMIN"}, {"UPW", passwordHash}, {"ULVL", QString(common::level::kAdministrator)}});
    setAll(users, numbered("ubflag%1", 1, 5, 2), true);
    setAll(users, numbered("ubflag%1", 6, 10, 2), false);
    setAll(users, numbered("usflag%1", 1, 5, 2), "Y");
    setAll(users, numbered("usflag%1", 6, 10, 2), "N");
    users.post();
}

void writeCaptions(Dataset& lbls) {
    lbls.append();
    for (const auto& [field, text] : defaultCaptions())
        lbls.setValue(QString::fromLatin1(field), QString::fromLatin1(text));
    setAll(lbls, {"yLabel1", "yLabel2", "yLabel4", "yLabel5", "yLabel6"}, QString());
    // The switch of the line's list (user field 11) is left unset (NULL) in a new folder.
    for (const common::UserField& f : common::pickLists())
        if (f.switchField != common::pickflag::kUser11) lbls.setValue(f.switchField, false);
    lbls.post();
}

void writeLegalStatement(Dataset& legl) {
    legl.append();
    setAll(legl, {"lrecuse", "ltwouse", "lthreeuse"}, false);
    setAll(legl, numbered("lcheck%1", 1, 5), false);
    setAll(legl, numbered("lflag%1", 1, 5), "N");
    setAll(legl, {"lrecsize", "ltwosize", "lthreesize"}, 6);
    setAll(legl, {"lrecmemo", "ltwomem"}, defaultContractText());
    legl.post();
}

void writePlacards(Dataset& plac) {
    for (const auto& placard : kPlacards) {
        plac.append();
        plac.setValue("pPlacard", QString::fromLatin1(placard[0]));
        plac.setValue("pPlacardUM", QString::fromLatin1(placard[1]));
        plac.post();
    }
}

// Opens a table's dataset, writes its records and closes it again; if the work fails, its pending
// record is dropped and it is closed.
template <typename Write>
void fill(Dataset& ds, tables::UnitOfWork& work, Write write) {
    work.add(ds);
    work.onRollback([&ds] { ds.close(); });
    ds.open();
    write(ds);
    ds.close();
}

}  // namespace

void prcloadfiledefaults(TDM& dm, const QString& adminPasswordHash) {
    Dataset& sys = dm.dbsys;
    if (!sys.isOpen()) sys.open();

    // All or nothing: a seeding that stops part-way leaves the folder as it was, without a data
    // version, so the next start seeds it again.
    // On failure nothing half-written is posted on the way out: pending records are dropped,
    // what was opened here is closed, and the system record is read again as the file holds it.
    tables::UnitOfWork work(dm.AdsConnection1, kSeededTables, {&sys});
    work.onRollback([&sys] { sys.first(); });
    writeSystemRecord(sys);
    fill(dm.dbCarrier, work, [](Dataset& ds) { writeList(ds, "ACarrier", kCarriers); });
    fill(dm.dbctrl, work, writeShipper);
    fill(dm.dbDft, work, writeDefaults);
    fill(dm.dbman, work, writeMandatoryFields);
    fill(dm.dbflpw, work, [&](Dataset& ds) { writeAdministrator(ds, adminPasswordHash); });
    fill(dm.dblbls, work, writeCaptions);
    fill(dm.dblegl, work, writeLegalStatement);
    fill(dm.dbplac, work, writePlacards);
    fill(dm.dbUM, work, [](Dataset& ds) { writeList(ds, "UUM", kUnits); });
    fill(dm.dbClass, work, [](Dataset& ds) { writeList(ds, "LClass", kClasses); });

    // The data version marks the folder as seeded, so it is written last.
    sys.edit();
    sys.setValue("qversion", "10.10");
    sys.post();
    work.commit();
}

const QVector<QPair<const char*, const char*>>& defaultCaptions() {
    static const QVector<QPair<const char*, const char*>> captions{
        {"yCustOrderLabel", "Customer Order#:"},
        {"ypCustOrderLabel", "CUST. ORDER#:"},
        {"yOurOrderLabel", "Our Order#:"},
        {"ypOurOrderLabel", "OUR ORDER#:"},
        {"ySpecInst", "Special Instructions:"},
        {"ypSpecInst", "SPECIAL INSTRUCTIONS:"},
        {"yRoute", "Route:"},
        {"ypRoute", "ROUTE:"},
        {"yPerLabel", "Shipper Per:"},
        {"ypPerLabel", "PER:"},
        {"yCarrierLabel", "Carrier #:"},
        {"ypCarrierLabel", "Carrier #:"},
        {"yTrailerLabel", "Trailer#:"},
        {"ypTrailerLabel", "Trailer Number:"},
        {"ySealLabel", "Seal#:"},
        {"ypSealLabel", "Seal Number:"},
        {"yDept", "Dept:"},
        {"ypDept", "DEPT:"},
        {"yDOTHazLabel", "Registered Company:"},
        {"ypDOTHazLabel", "REGISTERED COMPANY:"},
        {"yLabel3", "Total Qty"},
        {"ypLabel3", "TOTAL QTY"},
    };
    return captions;
}

}  // namespace ladex
