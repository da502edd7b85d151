// The first-run seeding over a freshly created data folder: the records written, table by table,
// and a seeding that fails part-way, which must leave the folder as it was.
#include "common/passwords.h"
#include "common/switchdefaults.h"
#include "common/tablecreators.h"
#include "ladex/startup/contracttext.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One record: lower-case field name -> value.
using Record = QHash<QString, QVariant>;

// Keys are stored lower-case (see records), so the name is lower-cased here. A field that is
// missing from the record gives an invalid QVariant, which expectFields rejects.
QVariant field(const Record& r, const QString& name) {
    return r.value(name.toLower());
}

// Puts each number from first to last into %1, zero-padded to the given width. For example,
// numbered("ubflag%1", 1, 5, 2) gives ubflag01 to ubflag05. With digits left at 0 there is no
// padding, so numbered("lcheck%1", 1, 5) gives lcheck1 to lcheck5.
QStringList numbered(const char* pattern, int first, int last, int digits = 0) {
    QStringList names;
    for (int n = first; n <= last; ++n) names << QString::fromLatin1(pattern).arg(n, digits, 10, QLatin1Char('0'));
    return names;
}

// The tables that seeding fills. The failure test checks every one except sys, whose record comes
// before the seeding.
const QStringList kSeededTables{"sys", "CARR", "CTRL", "DFT", "man", "FLPW", "lbls", "legl", "plac", "um", "clas"};

class SeedingTest : public ::testing::Test {
protected:
    // Every test starts from a new temporary folder holding all the empty tables, with the data
    // module connected to it and its sys dataset already open. The failure test edits that dataset
    // directly, so it must be open before the test body runs.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        common::TableCreators().CreateAllTables(folder(), false);
        dm.connectTo(folder());
        dm.dbsys.open();
    }

    QString folder() const { return dir.path(); }

    // Every record of a table in the order of writing, read through a connection of its own.
    QVector<Record> records(const QString& table) const {
        // A separate Database reads what actually reached the folder, not what the data module
        // holds. Keys are lower-cased so that field() finds them whatever case the test uses.
        tables::Database db(folder());
        tables::Dataset ds(db, table);
        ds.open();
        QVector<Record> out;
        for (bool more = ds.first(); more; more = ds.next()) {
            Record r;
            for (const tables::FieldDef& f : ds.fields()) r.insert(f.name.toLower(), ds.value(f.name));
            out << r;
        }
        return out;
    }

    // A missing field turns into "", because an invalid QVariant converts to an empty string. A
    // comparison against an expected list therefore still reports the position of the gap.
    QStringList column(const QString& table, const QString& name) const {
        QStringList values;
        for (const Record& r : records(table)) values << field(r, name).toString();
        return values;
    }

    // Gives back an empty Record when the table has zero records or more than one. Later field
    // checks then fail as invalid values instead of picking one record out of several.
    Record only(const QString& table) const {
        const QVector<Record> all = records(table);
        return all.size() == 1 ? all.first() : Record{};
    }

    // The trace labels each failure as table.field. The ASSERT only leaves this helper, so the
    // remaining names in this call are skipped but the test goes on. A field that is null or
    // absent fails before any value comparison.
    void expectFields(const Record& r, const QStringList& names, const QVariant& expected, const char* table) const {
        for (const QString& n : names) {
            SCOPED_TRACE(QStringLiteral("%1.%2").arg(table, n).toStdString());
            const QVariant v = field(r, n);
            ASSERT_TRUE(v.isValid() && !v.isNull());
            EXPECT_EQ(v, expected);
        }
    }

    // The members are set up in the order they are declared. dm takes references to state and
    // messages, so those two must stay declared above it.
    QTemporaryDir dir;
    ladex::ProgramState state;
    // Collects every message the data module would show, so a test can require that the seeding
    // showed none.
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
};

TEST_F(SeedingTest, FillsANewFolderWithOneWorkingSetOfRecords) {
    // The hash is computed once so that the stored UPW can be compared with it exactly.
    const QString hash = common::hashPassword(common::kDefaultAdminPassword);
    ladex::prcloadfiledefaults(dm, hash);

    const QList<QPair<QString, qint64>> counts{{"sys", 1},  {"CTRL", 1}, {"DFT", 1},  {"man", 1},
                                               {"FLPW", 1}, {"lbls", 1}, {"legl", 1}, {"CARR", 14},
                                               {"plac", 8}, {"um", 11},  {"clas", 18}};
    // The count is read from the folder itself. The streamed table name tells which table's count
    // was wrong.
    for (const auto& c : counts) EXPECT_EQ(tables::countRecords(folder(), c.first), c.second) << c.first.toStdString();

    // sys stays open on the seeded record; every other table is closed again.
    ASSERT_TRUE(dm.dbsys.isOpen());
    // Reading through dm.dbsys checks that the module's own cursor sits on the seeded record, not
    // only that the record exists on disk.
    EXPECT_EQ(dm.dbsys.asString("qversion"), "10.10");
    for (tables::Dataset* ds : {&dm.dbCarrier, &dm.dbctrl, &dm.dbDft, &dm.dbman, &dm.dbflpw, &dm.dblbls, &dm.dblegl,
                                &dm.dbplac, &dm.dbUM, &dm.dbClass})
        EXPECT_FALSE(ds->isOpen()) << ds->tableName().toStdString();
    // A seeding that succeeds must not ask or tell the user anything.
    EXPECT_TRUE(messages.shown().empty());

    // The system record: version, numbering and every switch.
    const Record sys = only("sys");
    for (const auto& [name, value] : QList<QPair<QString, QVariant>>{
             {"qversion", "10.10"}, {"qusysbolno", "N"}, {"qsysbolno", 1000}, {"qmodbolno", "N"}, {"qprtondot", "N"}})
        expectFields(sys, {name}, value, "sys");
    // The expected switch values come from the same shared default list, so this check keeps the
    // sys record in step with that list.
    for (const common::SwitchDefault& s : common::switchDefaults()) expectFields(sys, {s.field}, s.value, "sys");

    // Carriers in the order written, each with the carrier defaults.
    const QVector<Record> carriers = records("CARR");
    // This is an ASSERT because the loop and names[7] below rely on exactly 14 carriers.
    ASSERT_EQ(carriers.size(), 14);
    QStringList names;
    for (const Record& c : carriers) {
        const QString name = field(c, "ACarrier").toString();
        EXPECT_FALSE(name.isEmpty());
        EXPECT_EQ(name, name.toUpper());
        names << name;
        expectFields(c, {"AUsePro", "AUseMod7", "AUseMod11"}, false, "CARR");
        expectFields(c, {"ATrackStripDash"}, true, "CARR");
        expectFields(c, {"ATrackProPosition"}, 1, "CARR");
        // Comparing as strings accepts a null address as well as an empty one, since both give "".
        EXPECT_EQ(field(c, "AAddress1").toString(), "");
    }
    // Index 7 is the eighth carrier written. This pins down the order of writing as well as the
    // content.
    EXPECT_EQ(names[7], "PICK UP");
    // If the 14 names collapse to 14 distinct entries in a set, no carrier name is repeated.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 14);

    // The placeholder shipper: its own fields on top of the new-shipper defaults.
    const Record ctrl = only("CTRL");
    for (const auto& [name, value] : QList<QPair<QString, QVariant>>{{"Cshpno", "1"},
                                                                     {"CoName", "CHANGE THIS INFORMATION IN THE SETUP"},
                                                                     {"CoAdd1", "1234 ANY STREET"},
                                                                     {"CoAdd2", "ANYWHERE, ST 12345"},
                                                                     {"CoPhone", "555-555-1234"},
                                                                     {"CDftShipper", "D"},
                                                                     {"CNxtBolNo", 1000},
                                                                     {"CNoCopies", 3},
                                                                     {"Copy1Name", "Original - Not Negotiable"},
                                                                     {"Copy2Name", "Shipper Copy"},
                                                                     {"Copy3Name", "File Copy"},
                                                                     {"Copy4Name", "Memorandum"},
                                                                     {"Copy5Name", "Copy 2"},
                                                                     {"Copy6Name", "Copy 3"},
                                                                     {"CDftPrepaid", "PREPAID"},
                                                                     {"CShowDOTReg", "N"},
                                                                     {"CShowPro", "Y"},
                                                                     {"CdclPer", "LBS"}})
        expectFields(ctrl, {name}, value, "CTRL");

    expectFields(only("DFT"), {"vweightdesc"}, "LBS", "DFT");

    // Every mandatory-field switch written, and False.
    const Record man = only("man");
    // records() puts in every field of the table layout, so 41 is the width of the table. Because
    // expectFields rejects nulls, the next line shows that every field was written, and written as
    // False.
    ASSERT_EQ(man.size(), 41);
    expectFields(man, man.keys(), false, "man");

    // The administrator: the password only as its hash.
    const Record admin = only("FLPW");
    expectFields(admin, {"UNAME"}, "ADMIN", "FLPW");
    expectFields(admin, {"ULVL"}, "A", "FLPW");
    expectFields(admin, {"UDFTSHIPPER"}, "", "FLPW");
    const QString upw = field(admin, "UPW").toString();
    EXPECT_EQ(upw, hash);
    // The plain default password must not appear anywhere inside the stored value.
    EXPECT_FALSE(upw.contains(common::kDefaultAdminPassword));
    EXPECT_TRUE(common::verifyPassword(upw, common::kDefaultAdminPassword));
    // Padding to two digits makes ubflag01 to ubflag05 true and ubflag06 to ubflag10 false.
    expectFields(admin, numbered("ubflag%1", 1, 5, 2), true, "FLPW");
    expectFields(admin, numbered("ubflag%1", 6, 10, 2), false, "FLPW");
    expectFields(admin, numbered("usflag%1", 1, 5, 2), "Y", "FLPW");
    expectFields(admin, numbered("usflag%1", 6, 10, 2), "N", "FLPW");

    // Captions; the pick-list switches 1 to 9 off, that of user field 11 never written.
    const Record lbls = only("lbls");
    for (const auto& [name, value] : QList<QPair<QString, QString>>{{"yCustOrderLabel", "Customer Order#:"},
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
                                                                    {"yLabel1", ""},
                                                                    {"yLabel2", ""},
                                                                    {"yLabel4", ""},
                                                                    {"yLabel5", ""},
                                                                    {"yLabel6", ""}})
        expectFields(lbls, {name}, value, "lbls");
    // Only switches 01 to 09 are checked here. Switch 10 is not checked.
    expectFields(lbls, numbered("yusedb%1", 1, 9, 2), false, "lbls");
    // Passes when the field lookup gives an invalid QVariant, meaning the record holds no value
    // under that name at all.
    EXPECT_FALSE(field(lbls, "yusedb11").isValid());

    // The legal statement, the same text printed and kept for the reset.
    const Record legl = only("legl");
    const QString memo = field(legl, "lrecmemo").toString();
    // The exact length catches any change in the text that the start, end and contains checks
    // would miss.
    EXPECT_EQ(memo.size(), 1429);
    EXPECT_TRUE(
        memo.startsWith("the property described below, in apparent good order, except as noted (contents and "
                        "condition of contents of packages unknown), marked, consigned, and destined as indicated "
                        "below"));
    EXPECT_TRUE(memo.endsWith("accepted for himself and his assigns."));
    EXPECT_TRUE(memo.contains("to its usual place of delivery as said destination"));
    EXPECT_TRUE(memo.contains("classification or tarriff"));
    // The stored statement must equal the text the program keeps for a reset.
    EXPECT_EQ(memo, ladex::defaultContractText());
    // The second memo must hold the same 1429 characters as lrecmemo.
    expectFields(legl, {"ltwomem"}, memo, "legl");
    expectFields(legl, {"lrecuse", "ltwouse", "lthreeuse"}, false, "legl");
    expectFields(legl, numbered("lcheck%1", 1, 5), false, "legl");
    expectFields(legl, numbered("lflag%1", 1, 5), "N", "legl");
    // All three size fields start at 6.
    expectFields(legl, {"lrecsize", "ltwosize", "lthreesize"}, 6, "legl");

    // The short lists, in the order written.
    EXPECT_EQ(column("plac", "pPlacard"),
              QStringList({"Flammable 3", "Inhalation Hazzard 6", "Inhalation Hazzard 2", "Inhalation Hazzard 2",
                           "Flammable 3", "Inhalation Hazzard 6", "Non-Flammable Gas", "Toxic 6"}));
    // This list runs parallel to pPlacard by position. For example, the second placard, Inhalation
    // Hazzard 6, goes with UN 1580. The empty entries belong to placards that have no number.
    EXPECT_EQ(column("plac", "pPlacardUM"),
              QStringList({"", "UN 1580", "UN 1581", "UN 1081", "UN 2047", "UN 2929", "", ""}));
    EXPECT_EQ(column("um", "UUM"),
              QStringList({"CTN", "BOX", "SKID", "PLT", "BIN", "CASE", "DRM", "LOT", "PCS", "EA", "PAIL"}));
    EXPECT_EQ(column("clas", "LClass"), QStringList({"50", "55", "60", "65", "70", "77.5", "85", "92.5", "100", "110",
                                                     "125", "150", "175", "200", "250", "300", "400", "500"}));
}

TEST_F(SeedingTest, AFailurePartWayLeavesTheFolderAsItWasAndTheNextRunSeedsIt) {
    // A system record without a data version, left by an earlier start.
    dm.dbsys.edit();
    // Leaves a sys record whose qsysbolno is 555 and whose qversion is empty. The failed run must
    // not touch this record, and the later run must overwrite it.
    dm.dbsys.setValue("qsysbolno", 555);
    dm.dbsys.post();

    // The last table written has a layout the data module cannot open.
    ASSERT_TRUE(tables::deleteTableFiles(folder(), "clas"));
    tables::createTable(folder(), {"clas", {{"LClass", tables::FieldType::Integer}}, {}});

    try {
        // If no exception comes out, FAIL records the failure. Any exception other than TableError
        // is not caught here and fails the test.
        ladex::prcloadfiledefaults(dm, common::hashPassword(common::kDefaultAdminPassword));
        FAIL() << "the seeding went through a table it cannot open";
    } catch (const tables::TableError& e) {
        EXPECT_EQ(e.kind(), tables::TableError::Kind::LayoutMismatch);
    }

    for (const QString& t : kSeededTables) {
        if (t == "sys") continue;
        // A count of zero in every other table means the records written before clas failed were
        // all undone.
        EXPECT_EQ(tables::countRecords(folder(), t), 0) << t.toStdString();
    }
    const Record sys = only("sys");
    EXPECT_EQ(field(sys, "qversion").toString(), "");
    EXPECT_EQ(field(sys, "qsysbolno").toInt(), 555);
    // An empty qflag1 shows that no switch defaults reached the sys record either.
    EXPECT_TRUE(field(sys, "qflag1").toString().isEmpty());
    ASSERT_TRUE(dm.dbsys.isOpen());
    // The module's cursor is back in Browse with the old values, so the pending edit was cancelled
    // and not posted.
    EXPECT_EQ(dm.dbsys.state(), tables::Dataset::State::Browse);
    EXPECT_EQ(dm.dbsys.asString("qversion"), "");
    EXPECT_EQ(dm.dbsys.asInt("qsysbolno"), 555);
    // The failed run must not leave a transaction open on the connection, or the next seeding
    // would run inside it.
    EXPECT_EQ(dm.AdsConnection1.activeTransaction(), nullptr);

    // Repaired, the folder is seeded as new, on the system record it already holds.
    common::TableCreators().CreateTableclas(folder(), true);
    ladex::prcloadfiledefaults(dm, common::hashPassword(common::kDefaultAdminPassword));
    // Still one sys record: the second run fills the existing record instead of adding another.
    EXPECT_EQ(tables::countRecords(folder(), "sys"), 1);
    EXPECT_EQ(tables::countRecords(folder(), "CARR"), 14);
    EXPECT_EQ(tables::countRecords(folder(), "clas"), 18);
    EXPECT_EQ(field(only("sys"), "qversion").toString(), "10.10");
    // qsysbolno goes from the leftover 555 to the seeded 1000, which shows the old value is
    // overwritten and not kept.
    EXPECT_EQ(field(only("sys"), "qsysbolno").toInt(), 1000);
    EXPECT_EQ(dm.dbsys.asString("qversion"), "10.10");
}

}  // namespace
