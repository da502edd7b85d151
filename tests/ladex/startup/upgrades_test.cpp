// The start-up upgrades on data folders of older releases: which fields each release range gains,
// the defaults written into them, the data version stamped, the messages shown and where the
// program ends; the system-table switch upgrade, the shipper-number conversion and the
// re-creation of optional tables.

#include "tests/support/qtprinters.h"
#include "common/passwords.h"
#include "common/switchdefaults.h"
#include "upgradefixtures.h"

#include "ladex/startup/contracttext.h"

#include <QRegularExpression>
#include <cstring>
#include <functional>
#include <iterator>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace upgradetest;

// Text of the message shown when the version check upgraded a folder and closes the program;
// VersionCheck compares a case's message with it to decide whether the run counts as a conversion.
const QString kConverted = QStringLiteral("Conversion Completed - This program will close, please re-run.  Thank you.");
// Text of the message shown when the shipper table still cannot be opened at the end of the
// conversion; only the "08.51" case expects it.
const QString kCtrlFinal = QStringLiteral("Error opening Ctrl File during conversion process final - ER8600");

// ---------------------------------------------------------------- normalisation of the version

TEST(NormalisedVersion, prefixesAZeroOnlyToVersionsBetween300And989) {
    // The cases sit on both edges of the range: "3.01" and "9.88" gain the zero while "3.00" and
    // "9.89" stay as they are, so both ends are excluded. Two-digit, already padded and empty
    // inputs pass through unchanged.
    const struct {
        const char* stored;
        const char* normalised;
    } cases[] = {
        {"7.85", "07.85"},  {"9.88", "09.88"},  {"3.01", "03.01"}, {"9.89", "9.89"},   {"3.00", "3.00"},
        {"10.00", "10.00"}, {"07.85", "07.85"}, {"", ""},          {"10.20", "10.20"}, {"2.50", "2.50"},
    };
    // The stored text is streamed after the assertion, so a failure names the input that went
    // wrong.
    for (const auto& c : cases)
        EXPECT_EQ(ladex::Upgrades::normalisedVersion(c.stored), QString::fromLatin1(c.normalised)) << c.stored;
}

// ---------------------------------------------------------------- the version check by release

// Carrier switches after the check; a null QVariant is a field that was added and left unwritten.
struct Carriers {
    // Expected value of each carrier switch after the start-up, in the order carrierFields lists
    // them. kUnwritten asks for a null column in both rows; any other value is compared as text,
    // so 1, 3 and 12345 match numeric columns.
    QVariant usePro, useMod7, stripDash, proPosition, useMod10, useMod11, lastPro;
};

// One release folder and everything the start-up must leave on it. The name becomes the test name
// through the generator at the end of INSTANTIATE_TEST_SUITE_P and is all that PrintTo prints.
struct VersionCase {
    const char* name;
    const char* stored;   // qversion as the release stored it
    const char* release;  // the release whose layouts the folder has
    // Passed straight to makeRelease as its third argument; only the "7.85" case sets it.
    bool shipperNumbersWidened;
    // The value StartUp::run() must return; as the FatalOpen cases show, true goes with the
    // program ending.
    bool ends;
    QString message;  // the one message shown, or empty
    const char* versionAfter;
    // Tables whose layout must still differ from the current one after the run; every other table
    // must match it exactly.
    QStringList stillOld;  // tables that keep an older layout
    Carriers carriers;
    // Expected value of the system switch qflag43 once the run is over.
    bool qflag43;
};

// A default-constructed and therefore null QVariant; using it as an expectation switches the
// carrier check from comparing text to requiring a null column.
const QVariant kUnwritten;
// Short names keep the rows of the case table on a single line each.
const QVariant T(true), F(false);

// GoogleTest calls this to print a parameter in failure output; printing only the name avoids
// dumping every field of the case.
void PrintTo(const VersionCase& c, std::ostream* os) {
    *os << c.name;
}

class VersionCheck : public ::testing::TestWithParam<VersionCase> {};

TEST_P(VersionCheck, upgradesTheFolderOfARelease) {
    const VersionCase& c = GetParam();
    DataFolder folder;
    // The folder gets the table layouts of c.release with c.stored written as its data version, so
    // a stored version and a layout can be combined independently.
    folder.makeRelease(c.release, c.stored, c.shipperNumbersWidened);
    StartUp startUp(folder.path());

    EXPECT_EQ(startUp.run(), c.ends);

    // At most one message may be shown; an empty expected message means the list of texts must be
    // empty.
    EXPECT_EQ(startUp.messages.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    // Every case ends with "10.10" stamped except "08.51", where the failed final open of the
    // shipper table stops the run before the stamp is written.
    EXPECT_EQ(folder.value("sys", "qversion").toString(), QString::fromLatin1(c.versionAfter));
    EXPECT_EQ(folder.value("sys", "qflag43").toBool(), c.qflag43);
    // A conversion closes the data module and sets alertHidden; any other outcome must leave the
    // data module connected.
    const bool converted = c.message == kConverted;
    EXPECT_EQ(startUp.alertHidden, converted);
    EXPECT_EQ(startUp.dm.connected(), !converted);

    for (const TableLayout& layout : common::allTableLayouts()) {
        // RPTS exists only when the report tables were created, so a missing RPTS is skipped
        // rather than failed.
        if (layout.name == "RPTS" && !folder.exists("RPTS")) continue;  // made only with the report tables
        ASSERT_TRUE(folder.exists(layout.name)) << layout.name.toStdString();
        // An empty list of differences means the table has exactly the current layout.
        const QStringList differences = folder.differencesFromCurrent(layout.name);
        if (c.stillOld.contains(layout.name))
            EXPECT_FALSE(differences.isEmpty()) << layout.name.toStdString();
        else
            EXPECT_EQ(differences, QStringList{}) << layout.name.toStdString();
        // Added fields come in the order of the current layout.
        if (!c.stillOld.contains(layout.name)) {
            // The names are lowercased on both sides, so only the order counts, not the case a
            // release used when it spelled a field.
            QStringList want;
            for (const FieldDef& f : layout.fields) want << f.name.toLower();
            EXPECT_EQ(folder.fieldNames(layout.name).join(',').toLower(), want.join(',')) << layout.name.toStdString();
        }
    }

    // Pairs each CARR column with the expectation stored in the case, so a single loop checks
    // every carrier switch.
    const struct {
        const char* field;
        QVariant expected;
    } carrierFields[] = {{"AUsePro", c.carriers.usePro},
                         {"AUseMod7", c.carriers.useMod7},
                         {"ATrackStripDash", c.carriers.stripDash},
                         {"ATrackProPosition", c.carriers.proPosition},
                         {"AUseMod10", c.carriers.useMod10},
                         {"AUseMod11", c.carriers.useMod11},
                         {"ALastPro", c.carriers.lastPro}};
    for (const auto& f : carrierFields) {
        const QVariantList values = folder.column("CARR", f.field);
        // Every release folder holds two carriers; asserting the count first stops the per-row
        // loop from passing on an empty column.
        ASSERT_EQ(values.size(), 2);
        for (const QVariant& v : values) {
            if (f.expected.isNull())
                EXPECT_TRUE(v.isNull()) << f.field << " holds " << v.toString().toStdString();
            else
                EXPECT_EQ(v.toString(), f.expected.toString()) << f.field;
        }
    }
}

// Releases and what each leaves behind. Below "09.56" the caption upgrade always ends the program.
INSTANTIATE_TEST_SUITE_P(
    Releases, VersionCheck,
    ::testing::Values(
        // Every carrier field is added; all five defaults are written.
        VersionCase{"v0610",
                    "06.10",
                    "06.10",
                    false,
                    true,
                    kConverted,
                    "10.10",
                    {},
                    {F, F, T, 1, kUnwritten, F, kUnwritten},
                    false},
        // PRO fields changed to numbers (their values kept); AUsePro turned off below "07.70".
        VersionCase{
            "v0750", "07.50", "07.50", false, true, kConverted, "10.10", {}, {F, F, T, 1, kUnwritten, F, 12345}, false},
        VersionCase{
            "v0770", "07.70", "07.70", false, true, kConverted, "10.10", {}, {T, F, T, 1, kUnwritten, F, 12345}, false},
        // Exactly "07.85": tracking fields added; AUseMod7 already there and left alone.
        VersionCase{
            "v0785", "07.85", "07.85", false, true, kConverted, "10.10", {}, {T, T, T, 1, kUnwritten, F, 12345}, false},
        VersionCase{
            "v785", "7.85", "07.85", true, true, kConverted, "10.10", {}, {T, T, T, 1, kUnwritten, F, 12345}, false},
        // No shipper range covers "08.51": a shipper table without CdftItemCd fails the final open.
        VersionCase{"v0851",
                    "08.51",
                    "08.51",
                    false,
                    true,
                    kCtrlFinal,
                    "08.51",
                    {"CTRL"},
                    {T, T, F, 3, kUnwritten, F, 12345},
                    true},
        VersionCase{
            "v0860", "08.60", "08.60", false, true, kConverted, "10.10", {}, {T, T, F, 3, kUnwritten, F, 12345}, false},
        VersionCase{
            "v0930", "09.30", "09.30", false, true, kConverted, "10.10", {}, {T, T, F, 3, kUnwritten, F, 12345}, true},
        // Current layouts: nothing upgraded, no restart, only the stamp.
        VersionCase{"v0956", "09.56", "09.56", false, false, {}, "10.10", {}, {T, T, F, 3, T, T, 12345}, true},
        VersionCase{"v1020", "10.20", "10.20", false, false, {}, "10.10", {}, {T, T, F, 3, T, T, 12345}, true}),
    [](const ::testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- single steps of the version check

// Every step of the version check, in its order, with what it leaves behind on the folder of a
// release old enough for each step to have work: the effect shows after its step and, where no
// earlier step has it too, not before.
TEST(VersionCheckSteps, eachStepDoesItsOwnWorkInItsPlace) {
    // "06.10" is old enough that every step in the version check has work to do, so each row below
    // can detect its step's effect.
    DataFolder folder;
    folder.makeRelease("06.10", "06.10");
    StartUp startUp(folder.path());
    // Prepares the start-up up to the version check but does not run it; the steps are then driven
    // one at a time through runVersionStep.
    startUp.beforeVersionCheck();
    ladex::TDM& dm = startUp.dm;
    ladex::Upgrades& up = startUp.upgrades;
    // Clears the users dataset's index, so the "users" row cannot find UNAME already set before
    // its own step runs.
    dm.dbflpw.setIndexName({});
    // The comparison ignores case, so a field is found however this test spells it (for example
    // CdftItemCD against CdftItemCd).
    auto has = [&](const char* table, const char* field) {
        return folder.fieldNames(table).contains(QString::fromLatin1(field), Qt::CaseInsensitive);
    };
    struct Row {
        const char* step;
        // Rows marked false are skipped by the "not done before" check, because an earlier step
        // already leaves the same mark; the order-import step, for example, already opens dbimpbol
        // on SONO.
        bool onlyAfter;  // false: an earlier step has the same effect
        std::function<bool()> done;
    };
    // One row per step, in the order versionSteps() returns them; each done() checks one mark the
    // step leaves on the folder or the data module.
    const Row rows[] = {
        {"data version", true, [&] { return up.version() == "06.10"; }},
        {"pick-list tables before 09.30", true, [&] { return folder.exists("USER01") && up.restartNeeded(); }},
        {"users", true, [&] { return dm.dbflpw.isOpen() && dm.dbflpw.indexName() == "UNAME"; }},
        {"mandatory fields and scheduling", true, [&] { return dm.dbman.isOpen() && dm.dbproc.isOpen(); }},
        {"pick lists", true, [&] { return dm.userDataset(1)->isOpen() && dm.userDataset(11)->isOpen(); }},
        {"order import", true, [&] { return has("IMPBOL", "OtherD") && dm.dbimpbol.isOpen(); }},
        {"carriers", true, [&] { return has("CARR", "ATrackA1") && has("CARR", "AUseModYRC"); }},
        {"bill headers", true, [&] { return has("BOLH", "H3rdID") && dm.dbbolh.isOpen(); }},
        {"bill header views", true, [&] { return dm.dbbolhbydate.isOpen() && dm.dbbolhbycons.isOpen(); }},
        {"bill lines", true, [&] { return has("BOLD", "DTQty"); }},
        {"bill line views and look-up", true,
         [&] { return dm.dbboldbydate.isOpen() && dm.dbbolhLookup.isOpen() && dm.wrkbold.isOpen(); }},
        {"consignees", true, [&] { return has("cons", "BDft3rdPartyID") && dm.dbConsbyID.isOpen(); }},
        {"e-mail account", true, [&] { return folder.field("EACC", "EPass").width == 200 && dm.dbaccounts.isOpen(); }},
        {"master files", true, [&] { return dm.dbDft.isOpen() && dm.dbplac.isOpen() && dm.dbThirdParty.isOpen(); }},
        {"deliver-to addresses", true, [&] { return has("delt", "mDft3rdPartyID") && dm.dbUM.isOpen(); }},
        {"captions", true, [&] { return has("lbls", "yusedb11") && has("lbls", "ypLabel6"); }},
        {"legal statement", true, [&] { return has("legl", "lthreememo") && dm.dblegl.isOpen(); }},
        {"order import by order number", false,
         [&] { return dm.dbimpbol.isOpen() && dm.dbimpbol.indexName() == "SONO"; }},
        {"shippers and their captions", true,
         [&] {
             // Because "06.10" is below "07.70", the shipper step must also rewrite the DOT
             // caption to "Registered Company:", as
             // onlyTheFirstShipperInSdftOrderLosesTheDotRegistration shows.
             return has("CTRL", "CdftItemCD") &&
                    folder.value("lbls", "yDOTHazLabel").toString() == "Registered Company:";
         }},
        {"secure mail off before 08.76", true, [&] { return !folder.value("sys", "qflag43").toBool(); }},
        {"current data version", true, [&] { return folder.value("sys", "qversion").toString() == "10.10"; }},
        {"new start after a conversion", true,
         [&] { return startUp.messages.texts() == QStringList{kConverted} && !dm.connected(); }},
    };
    const std::vector<ladex::Upgrades::VersionStep>& steps = ladex::Upgrades::versionSteps();
    // Checking the count first makes an added or removed step fail here, instead of shifting every
    // later row against the wrong step.
    ASSERT_EQ(steps.size(), std::size(rows)) << "a row for every step";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.step);
        // The names must match position by position, which pins the order in which the steps run.
        ASSERT_STREQ(steps[i].name, row.step) << "the steps run in this order";
        if (row.onlyAfter) {
            // Checked before the step runs, so a mark that some earlier step already left is
            // caught.
            EXPECT_FALSE(row.done()) << "done before its step";
        }
        // The last step restarts after a conversion by throwing ProgramEnd; every other step
        // returns normally.
        const bool last = i + 1 == steps.size();
        if (last) {
            EXPECT_THROW(up.runVersionStep(steps[i]), ladex::ProgramEnd);
        } else {
            up.runVersionStep(steps[i]);
        }
        EXPECT_TRUE(row.done()) << "not done by its step";
        // No message may appear before the last step; only the final restart shows the conversion
        // text.
        if (!last) {
            EXPECT_TRUE(startUp.messages.texts().isEmpty());
        }
    }
}

TEST(VersionCheckSteps, onlyTheFirstShipperInSdftOrderLosesTheDotRegistration) {
    DataFolder folder;
    folder.makeRelease("07.50", "07.50");
    StartUp startUp(folder.path());
    ASSERT_TRUE(startUp.run());

    // The third argument reads the rows in SDFT order. The first shipper in that order, "SECOND
    // SHIPPER", gets "N" and the other keeps "Y".
    EXPECT_EQ(folder.column("CTRL", "CShowDOTReg", "SDFT"), (QVariantList{"N", "Y"}));
    EXPECT_EQ(folder.column("CTRL", "CoName", "SDFT"), (QVariantList{"SECOND SHIPPER", "FIRST SHIPPER"}));
    // Below "07.70" both DOT captions change to the registered-company wording; from "07.70" on
    // they stay "DOT Reg:".
    EXPECT_EQ(folder.value("lbls", "yDOTHazLabel").toString(), "Registered Company:");
    EXPECT_EQ(folder.value("lbls", "ypDOTHazLabel").toString(), "REGISTERED COMPANY:");
    // The widened shipper fields keep their texts; the new default fields start empty.
    EXPECT_EQ(folder.column("CTRL", "CEmergencyContact"), (QVariantList{"CHEMTREC", ""}));
    // The widened registration field is 25 wide after the upgrade.
    EXPECT_EQ(folder.field("CTRL", "CDOTHazmatRegNo").width, 25);
    // The new default item code starts empty in both shipper rows.
    EXPECT_EQ(folder.column("CTRL", "CdftItemCD"), (QVariantList{"", ""}));
}

TEST(VersionCheckSteps, shippersFrom0770OnKeepTheirDotRegistration) {
    DataFolder folder;
    folder.makeRelease("07.70", "07.70");
    StartUp startUp(folder.path());
    ASSERT_TRUE(startUp.run());
    EXPECT_EQ(folder.column("CTRL", "CShowDOTReg"), (QVariantList{"Y", "Y"}));
    EXPECT_EQ(folder.value("lbls", "yDOTHazLabel").toString(), "DOT Reg:");
}

// Layouts of "09.56" stamped "09.30": the caption table opens with every field, yet the "09.30"
// step still writes its caption values and the run ends as a conversion.
TEST(VersionCheckSteps, captionsOf0930AreCompletedEvenWhenTheirTableOpens) {
    DataFolder folder;
    folder.makeRelease("09.56", "09.30");  // the caption table has every field already
    StartUp startUp(folder.path());

    EXPECT_TRUE(startUp.run());
    EXPECT_EQ(startUp.messages.texts(), QStringList{kConverted});
    EXPECT_EQ(folder.value("lbls", "ypLabel3").toString(), "Ref3");
    EXPECT_EQ(folder.value("lbls", "yusedb11"), QVariant(false));
    // yusedb01 keeps the true value the release had, which shows that this step writes only
    // yusedb11.
    EXPECT_EQ(folder.value("lbls", "yusedb01"), QVariant(true));  // only yusedb11 is written here
    EXPECT_EQ(folder.value("sys", "qversion").toString(), "10.10");
}

TEST(VersionCheckSteps, dataBefore0930GetsItsPickListsAndCaptionSwitchesOff) {
    DataFolder folder;
    folder.makeRelease("08.60", "08.60");
    StartUp startUp(folder.path());
    ASSERT_TRUE(startUp.run());

    // The order expected at the end of the caption table: the yusedb switches for pick lists 1 to
    // 9 and 11, then the ypLabel captions 1 to 6.
    QStringList expected =
        numberedFields("yusedb%1", 1, 9, 2) + QStringList{"yusedb11"} + numberedFields("ypLabel%1", 1, 6, 1);
    const QStringList names = folder.fieldNames("lbls");
    // Compares only the tail of the field list, so these fields must come last and in exactly this
    // order.
    EXPECT_EQ(names.mid(names.size() - expected.size()), expected);
    for (const QString& f : numberedFields("yusedb%1", 1, 9, 2) + QStringList{"yusedb11"})
        EXPECT_EQ(folder.value("lbls", f), QVariant(false)) << f.toStdString();
    // The creators build the pick lists, with their unique tags.
    for (const QString& table : common::pickListTables()) {
        const TableLayout l = folder.layout(table);
        ASSERT_EQ(l.tags.size(), 1) << table.toStdString();
        EXPECT_TRUE(l.tags[0].unique) << table.toStdString();
    }
}

TEST(VersionCheckSteps, oldLegalStatementIsReplacedByTheDefaultContract) {
    DataFolder folder;
    folder.makeRelease("09.00", "09.00");
    // As an old release named its files.
    ASSERT_TRUE(QFile::rename(folder.file("legl.adt"), folder.file("LEGL.ADT")));
    // A memo file with arbitrary content beside the table, so the test can check that it
    // disappears together with the table.
    QFile memo(folder.file("LEGL.ADM"));
    ASSERT_TRUE(memo.open(QIODevice::WriteOnly));
    memo.write("memo blocks");
    memo.close();
    StartUp startUp(folder.path());
    ASSERT_TRUE(startUp.run());

    const QStringList files = QDir(folder.path()).entryList(QDir::Files);
    EXPECT_FALSE(files.contains("LEGL.ADT"));
    EXPECT_FALSE(files.contains("LEGL.ADM"));
    EXPECT_TRUE(files.contains("legl.adt"));
    // The old texts leave the table; the file that held them is kept beside it.
    EXPECT_EQ(files.filter(QRegularExpression("^legl\\..*\\.adt\\.bak$")).size(), 1) << files.join(' ').toStdString();

    // The new table holds a single record with the default contract in the first two memo fields.
    EXPECT_EQ(folder.column("legl", "lrecmemo").size(), 1);
    EXPECT_EQ(folder.value("legl", "lrecmemo").toString(), ladex::defaultContractText());
    EXPECT_EQ(folder.value("legl", "ltwomem").toString(), ladex::defaultContractText());
    EXPECT_TRUE(folder.value("legl", "lthreememo").toString().isEmpty());
    // All three sizes are 6, every use switch and lcheck switch is false, and every lflag is "N".
    for (const char* f : {"lrecsize", "ltwosize", "lthreesize"}) EXPECT_EQ(folder.value("legl", f).toInt(), 6) << f;
    for (const QString& f : QStringList{"lrecuse", "ltwouse", "lthreeuse"} + numberedFields("lcheck%1", 1, 5, 1))
        EXPECT_EQ(folder.value("legl", f), QVariant(false)) << f.toStdString();
    for (const QString& f : numberedFields("lflag%1", 1, 5, 1)) EXPECT_EQ(folder.value("legl", f).toString(), "N");
}

TEST(VersionCheckSteps, legalStatementThatFailsToOpenOnlyInforms) {
    DataFolder folder;
    folder.makeRelease("10.10", "09.95");
    folder.damage("legl");
    StartUp startUp(folder.path());

    // A damaged legal table does not end the program: run() returns false, one message is shown,
    // the other datasets still open and the version is stamped.
    EXPECT_FALSE(startUp.run());
    EXPECT_EQ(startUp.messages.texts(), QStringList{"Error opening Legal File"});
    EXPECT_FALSE(startUp.dm.dblegl.isOpen());
    EXPECT_TRUE(startUp.dm.dbimpbol.isOpen());
    EXPECT_EQ(folder.value("sys", "qversion").toString(), "10.10");
}

// A table that the data module cannot open at the current version ends the program with its message.
struct FatalCase {
    const char* table;
    const char* message;
};
void PrintTo(const FatalCase& c, std::ostream* os) {
    *os << c.table;
}

class FatalOpen : public ::testing::TestWithParam<FatalCase> {};

// Each table listed is damaged in a current folder stamped "09.95". The start-up must show exactly
// that table's message as one Information box with only an Ok button, end the program and leave
// the version unstamped.
TEST_P(FatalOpen, showsItsMessageAndEndsTheProgram) {
    DataFolder folder;
    folder.makeRelease("10.10", "09.95");
    folder.damage(GetParam().table);
    StartUp startUp(folder.path());

    EXPECT_TRUE(startUp.run());
    EXPECT_EQ(startUp.messages.texts(), QStringList{GetParam().message});
    ASSERT_EQ(startUp.messages.shown().size(), 1u);
    EXPECT_EQ(startUp.messages.shown()[0].type, ui::MessageType::Information);
    EXPECT_EQ(startUp.messages.shown()[0].buttons, ui::Buttons(ui::Button::Ok));
    EXPECT_EQ(folder.value("sys", "qversion").toString(), "09.95");  // never stamped
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FatalOpen,
    ::testing::Values(FatalCase{"BOLD", "BOL Detail file issue - Closing program"},
                      FatalCase{"cons", "Error opening CONSIGNEDTO File"}, FatalCase{"DFT", "Error opening DFT File"},
                      FatalCase{"clas", "Error opening CLASS File"}, FatalCase{"desc", "Error opening DESC File"},
                      FatalCase{"sicd", "Error opening SI File"}, FatalCase{"thir", "Error opening THIRDPARTY File"},
                      FatalCase{"plac", "Error opening PLAC File"}, FatalCase{"CARR", "Error opening Carrier File"},
                      FatalCase{"delt", "Error opening DELTO File"}, FatalCase{"um", "Error opening UM File"},
                      FatalCase{"lbls", "Error opening LBLS File"}),
    [](const ::testing::TestParamInfo<FatalCase>& info) { return std::string(info.param.table); });

// A table that exists but cannot be read is neither taken for an older layout nor replaced: the
// start-up ends with the table's message and the reason, and the file stays as it is.
TEST(VersionCheckSteps, aTableThatCannotBeReadEndsTheStartUpAndIsLeftAlone) {
    const struct {
        const char* table;
        const char* message;
    } cases[] = {
        {"BOLH", "Error opening BOLH File"},     {"man", "Error opening MAN File"},
        {"proc", "Error opening PROC File"},     {"IMPBOL", "Error opening BOL IMPORT FILE"},
        {"USER03", "Error opening USER03 File"}, {"FLPW", "Error opening User Password File - Contact Support"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        DataFolder folder;
        folder.makeRelease("10.10", "09.95");
        folder.damage(c.table);
        // Table files are lower-case names with ".adt", whatever the case of the table's name.
        const QString file = folder.file(QString::fromLatin1(c.table).toLower() + ".adt");
        StartUp startUp(folder.path());
        EXPECT_TRUE(startUp.run());
        ASSERT_EQ(startUp.messages.texts().size(), 1);
        const QString text = startUp.messages.texts()[0];
        // The table's message, a blank line, then the reason; the next check requires that some
        // reason text actually follows.
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.message) + "\n\n")) << text.toStdString();
        EXPECT_GT(text.size(), int(strlen(c.message)) + 2) << "the reason follows the message";
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The damaged file must still hold exactly the 4096 identical bytes, so any rewrite or
        // repair during the start-up would show.
        EXPECT_EQ(f.readAll(), QByteArray(4096, '\x5a')) << "the file is left as it was";
        EXPECT_TRUE(QDir(folder.path()).entryList({"*.bak"}, QDir::Files).isEmpty()) << "nothing moved to a backup";
        EXPECT_EQ(folder.value("sys", "qversion").toString(), "09.95");
    }
}

// A table file the program cannot use for what it holds ends the start-up with the table's message
// and the plain reason, and the file stays as it is: the file of another table, and tables written
// by a newer version of the program (a higher format number, a field this version does not know).
TEST(VersionCheckSteps, aTableTheProgramCannotUseEndsTheStartUpSayingWhy) {
    const struct {
        const char* name;
        const char* table;
        const char* message;
        const char* reason;
        // A null sql means the table's file is replaced by a copy of the consignee table instead
        // of being changed in place.
        const char* sql;  // what was done to the file; none: it holds the consignees instead
    } cases[] = {
        {"bills file holding the consignees", "BOLH", "Error opening BOLH File",
         "is not a BOLH table: the file holds the table cons", nullptr},
        {"bills of a newer version", "BOLH", "Error opening BOLH File", "was written by a newer version of the program",
         "UPDATE adt_table SET format = 2"},
        {"users of a newer version", "FLPW", "Error opening User Password File - Contact Support",
         "was written by a newer version of the program", "UPDATE adt_table SET format = 3"},
        {"mandatory fields with a field unknown here", "man", "Error opening MAN File",
         "does not know (mRating): it was written by a newer version of the program",
         "ALTER TABLE man ADD COLUMN mRating INTEGER"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        folder.makeRelease("10.10", "09.95");
        const QString file = folder.file(QString::fromLatin1(c.table).toLower() + ".adt");
        // The table files open with sqlite3, and adt_table holds the format number, so the change
        // is made straight on the file with no program code involved.
        if (c.sql) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        } else {
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QFile::copy(folder.file("cons.adt"), file));
        }
        // The bytes are read after the change, so the comparison at the end proves the start-up
        // itself wrote nothing.
        QFile before(file);
        ASSERT_TRUE(before.open(QIODevice::ReadOnly));
        const QByteArray bytes = before.readAll();
        StartUp startUp(folder.path());
        EXPECT_TRUE(startUp.run());
        ASSERT_EQ(startUp.messages.texts().size(), 1);
        const QString text = startUp.messages.texts()[0];
        // The prefix is compared without regard to case, because the reason quotes the table as
        // "Table BOLH (" while its file name is lower-case.
        EXPECT_TRUE(
            text.startsWith(QString::fromLatin1(c.message) + "\n\nTable " + c.table + " (", Qt::CaseInsensitive))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.reason)) << text.toStdString();
        QFile after(file);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), bytes) << "the file is left as it was";
        EXPECT_TRUE(QDir(folder.path()).entryList({"*.bak"}, QDir::Files).isEmpty()) << "nothing moved to a backup";
        EXPECT_EQ(folder.value("sys", "qversion").toString(), "09.95");
    }
}

// The same for a file this user may not read, when the user is not one whom permissions do not bind.
TEST(VersionCheckSteps, aTableWithoutReadPermissionIsNotTakenForAMissingOne) {
    DataFolder folder;
    folder.makeRelease("10.10", "09.95");
    const QString file = folder.file("man.adt");
    // Mode 0 removes all permissions; a user whom permissions do not bind can still read the file,
    // which the access check below detects.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0), 0);
    // If the file is still readable, the permissions are restored before skipping, so the folder
    // can be cleaned up.
    if (::access(QFile::encodeName(file).constData(), R_OK) == 0) {
        ::chmod(QFile::encodeName(file).constData(), 0644);
        GTEST_SKIP() << "this user reads files whatever their permissions";
    }
    StartUp startUp(folder.path());
    EXPECT_TRUE(startUp.run());
    ::chmod(QFile::encodeName(file).constData(), 0644);
    ASSERT_EQ(startUp.messages.texts().size(), 1);
    EXPECT_TRUE(startUp.messages.texts()[0].startsWith("Error opening MAN File\n\n"));
    // The reason must name the denied permission rather than treat the file as missing, which is
    // also why no backup may appear.
    EXPECT_TRUE(startUp.messages.texts()[0].endsWith("cannot be opened: permission denied"))
        << startUp.messages.texts()[0].toStdString();
    EXPECT_TRUE(QDir(folder.path()).entryList({"*.bak"}, QDir::Files).isEmpty());
}

// Each field list is one change in one transaction: a list that the engine refuses part way
// leaves the table as it was, and fields that an earlier, interrupted run added are not added
// again, so the upgrade completes.
TEST(VersionCheckSteps, aFieldListIsMadeWholeOrNotAtAllAndCompletesWhenRepeated) {
    // Refused part way: the second field exists with another type.
    {
        DataFolder folder;
        folder.makeRelease("09.56", "09.60");
        // The second list of reshape names fields to drop and the third fields to give another
        // type: BDft3rdPartyID goes, and BDftDelName becomes an integer, so adding it again is
        // refused part way through the list.
        folder.reshape({"cons", {"BDft3rdPartyID"}, {{"BDftDelName", FieldType::Integer, 0, 0}}});
        StartUp startUp(folder.path());
        EXPECT_THROW(startUp.run(), tables::TableError);
        // Checked by name: the lookup returns an empty name for an absent field, which proves that
        // the first field added was rolled back with the rest.
        EXPECT_EQ(folder.field("cons", "BDft3rdPartyID").name, QString()) << "the first field of the list is not kept";
        EXPECT_EQ(folder.field("cons", "BDftDelName").type, FieldType::Integer);
    }
    // Interrupted: the first field of a list and half of the system switches are there already.
    {
        DataFolder folder;
        // Drops qflag20 to qflag45 from the system table before the release is built, as if an
        // earlier run had stopped half way through the switches.
        folder.reshape({"sys", numberedFields("qflag%1", 20, 45, 1), {}});
        folder.makeRelease("09.56", "09.60");
        folder.reshape({"cons", {"BDftDelName"}, {}});
        // A consignee row that must survive the completed list unchanged.
        folder.add("cons", {{"BConsigned", "ACME"}});
        StartUp startUp(folder.path());
        // On failure the shown messages are joined into the output to explain why run() ended the
        // program.
        EXPECT_FALSE(startUp.run()) << startUp.messages.texts().join(" | ").toStdString();
        EXPECT_EQ(folder.fieldNames("cons").size(), common::tableLayout("cons").fields.size());
        // The field the interrupted run left out is added with its current Char type.
        EXPECT_EQ(folder.field("cons", "BDftDelName").type, FieldType::Char);
        EXPECT_EQ(folder.column("cons", "BConsigned"), (QVariantList{"ACME"}));
        EXPECT_EQ(folder.fieldNames("sys").size(), common::tableLayout("sys").fields.size());
        EXPECT_EQ(folder.value("sys", "qflag45"), QVariant(true));
        EXPECT_EQ(folder.value("sys", "qversion").toString(), "10.10");
    }
}

// Passwords left in clear by an older users table are hashed before anyone logs in, also when the
// table already has its current layout (an upgrade cut short after widening it).
TEST(Recreation, clearPasswordsOfAnOlderUsersTableAreHashed) {
    for (const bool olderLayout : {true, false}) {
        SCOPED_TRACE(olderLayout);
        DataFolder folder;
        folder.makeRelease("09.56", "09.60");
        if (olderLayout)
            folder.reshape({"FLPW", {"USHIPPERPER"}, {{"UPW", FieldType::Char, 10, 0}}});
        else
            folder.reshape({"FLPW", {}, {}});
        folder.add("FLPW", {{"UNAME", "CLERK"}, {"UPW", "SECRET"}, {"ULVL", "U"}});
        StartUp startUp(folder.path());
        EXPECT_FALSE(startUp.run());
        const QString upw = folder.value("FLPW", "UPW").toString();
        EXPECT_TRUE(common::verifyPassword(upw, "SECRET")) << upw.toStdString();
        // The open users dataset must already see the hash, so nobody logs in against the clear
        // value.
        EXPECT_EQ(startUp.dm.dbflpw.asString("UPW"), upw) << "the open users dataset sees the hash";
    }
}

TEST(VersionCheckSteps, restructureThatTheEngineRefusesReachesTheCaller) {
    // An old consignee table that another workstation has open cannot be had exclusively.
    {
        DataFolder folder;
        folder.makeRelease("09.56", "09.60");
        folder.reshape({"cons", {"BDft3rdPartyID", "BDftDelName"}, {}});
        folder.add("cons", {{"BConsigned", "ACME"}});
        // A second Database on the same folder holding cons open in shared mode stands for another
        // workstation, so the restructure cannot get the table exclusively.
        tables::Database otherWorkstation(folder.path());
        tables::Table held(otherWorkstation, "cons");
        held.open(tables::ShareMode::Shared);
        StartUp startUp(folder.path());
        try {
            startUp.run();
            // Reached only if run() returns, meaning the Locked error never left the start-up.
            ADD_FAILURE() << "the refused restructure was swallowed";
        } catch (const tables::TableError& e) {
            EXPECT_EQ(e.kind(), tables::TableError::Kind::Locked);
        }
        // Closed before checking, so the folder is inspected once the other holder is gone.
        held.close();
        // The two fields stay missing and the row stays: the refused restructure changed nothing.
        EXPECT_EQ(folder.fieldNames("cons").size(), common::tableLayout("cons").fields.size() - 2);
        EXPECT_EQ(folder.column("cons", "BConsigned"), (QVariantList{"ACME"}));
    }
}

// The bill headers as a release before the shipper's index wrote them: the tags of their time.
void withoutShippersIndex(DataFolder& folder, const QStringList& missingFields) {
    // Rebuilds BOLH from an older layout without the SHIPPERBOL tag. Bill 1001 appears under
    // shippers "1" and "2", so the index must order by shipper before bill number.
    TableLayout old = olderLayout({"BOLH", missingFields, {}});
    old.tags.removeIf([](const tables::IndexTag& t) { return t.name == "SHIPPERBOL"; });
    folder.remove("BOLH");
    tables::createTable(folder.path(), old);
    for (int bill : {1001, 1002})
        folder.add("BOLH", {{"HBOLNO", bill}, {"HShipperNo", "1"}, {"HDate", QDate(2020, 1, 2)}});
    folder.add("BOLH", {{"HBOLNO", 1001}, {"HShipperNo", "2"}, {"HDate", QDate(2020, 1, 3)}});
}

QStringList tagNames(const TableLayout& layout) {
    QStringList names;
    for (const tables::IndexTag& t : layout.tags) names << t.name;
    return names;
}

// Each case builds a folder whose bill headers lack the SHIPPERBOL index, runs the start-up (with
// another workstation holding the table in one case), then checks the index, its tags and the row
// order it gives.
TEST(VersionCheckSteps, billHeadersWithoutTheShippersIndexGetItAtTheNextStartUnlessAnotherProgramHoldsThem) {
    const struct {
        const char* name;
        const char* release;
        QStringList missingFields;
        bool heldElsewhere;
    } cases[] = {{"current fields", "10.10", {}, false},
                 {"fields of 08.80", "08.80", {"H3rdID"}, false},
                 {"held by another workstation", "10.10", {}, true}};
    QStringList currentTags;
    // The tag names of the current BOLH layout; after the index is added the folder must have
    // exactly these.
    for (const tables::IndexTag& t : common::tableLayout("BOLH").tags) currentTags << t.name;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFolder folder;
        folder.makeRelease(c.release, c.release);
        withoutShippersIndex(folder, c.missingFields);
        // Precondition: the rebuilt table really lacks the index before the start-up runs.
        ASSERT_FALSE(tagNames(folder.layout("BOLH")).contains("SHIPPERBOL"));
        {
            tables::Database otherWorkstation(folder.path());
            tables::Table held(otherWorkstation, "BOLH");
            // The Table is always constructed but opened only for the held case; it closes when
            // the block ends, before the second start.
            if (c.heldElsewhere) held.open(tables::ShareMode::Shared);
            StartUp startUp(folder.path());
            // The result is not checked: the "08.80" fields cause a conversion, while the others
            // start normally.
            startUp.run();
            EXPECT_TRUE(startUp.messages.texts().isEmpty() || startUp.messages.texts() == QStringList{kConverted})
                << startUp.messages.texts().join("\n").toStdString();
            // Only a table nobody else holds gets the index at this start; a held one is left
            // without it and without any message.
            EXPECT_EQ(tagNames(folder.layout("BOLH")).contains("SHIPPERBOL"), !c.heldElsewhere);
        }
        if (c.heldElsewhere) {
            // Once nobody holds the table, the next start adds the index.
            StartUp again(folder.path());
            // With the table free again, a normal second start adds the index and does not end the
            // program.
            EXPECT_FALSE(again.run());
        }
        EXPECT_EQ(tagNames(folder.layout("BOLH")), currentTags);
        EXPECT_TRUE(folder.differencesFromCurrent("BOLH").isEmpty());
        // Read through SHIPPERBOL: shipper "1" with bills 1001 and 1002, then shipper "2" with
        // 1001.
        EXPECT_EQ(folder.column("BOLH", "HShipperNo", "SHIPPERBOL"), (QVariantList{"1", "1", "2"}));
        EXPECT_EQ(folder.column("BOLH", "HBOLNO", "SHIPPERBOL"), (QVariantList{1001, 1002, 1001}));
    }
}

// A folder at "09.56" starts with no conversion: every dataset the data module has is open except
// the shipper table's dbctrl.
TEST(VersionCheckSteps, currentFolderOpensEveryDatasetButTheShippers) {
    DataFolder folder;
    folder.makeRelease("09.56", "09.56");
    StartUp startUp(folder.path());
    ASSERT_FALSE(startUp.run());
    ladex::TDM& dm = startUp.dm;

    for (tables::Dataset* ds :
         {&dm.dbsys,        &dm.dbflpw,       &dm.dbman,      &dm.dbproc,       &dm.dbimpbol,     &dm.dbbolh,
          &dm.dbbolhbydate, &dm.dbbolhbycons, &dm.dbbold,     &dm.dbboldbydate, &dm.dbbolhLookup, &dm.wrkbold,
          &dm.dbConsigned,  &dm.dbConsbyID,   &dm.dbaccounts, &dm.dbDft,        &dm.dbClass,      &dm.dbDesc,
          &dm.dbSI,         &dm.dbThirdParty, &dm.dbplac,     &dm.dbCarrier,    &dm.dbDelto,      &dm.dbdelto1,
          &dm.dbUM,         &dm.dblbls,       &dm.dblegl})
        EXPECT_TRUE(ds->isOpen()) << ds->tableName().toStdString();
    // Pick lists 1 to 9 and 11, each on an index named after it with two digits, so list 5 uses
    // "USER05".
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11}) {
        EXPECT_TRUE(dm.userDataset(n)->isOpen()) << n;
        EXPECT_EQ(dm.userDataset(n)->indexName(), QStringLiteral("USER%1").arg(n, 2, 10, QLatin1Char('0')));
    }
    EXPECT_FALSE(dm.dbctrl.isOpen());
    EXPECT_EQ(dm.dbflpw.indexName(), "UNAME");
    EXPECT_EQ(dm.dbimpbol.indexName(), "SONO");
    EXPECT_TRUE(startUp.messages.texts().isEmpty());
    // version() reports the version read from the folder, not the "10.10" written at the end.
    EXPECT_EQ(startUp.upgrades.version(), "09.56");
}

TEST(VersionCheckSteps, passwordSecurityIsWrittenOffWhenNeverWrittenAndKeptWhenOn) {
    // A null qflag37 must come out false; true must stay true.
    for (const QVariant& before : {QVariant(), QVariant(true)}) {
        DataFolder folder;
        folder.makeRelease("09.56", "09.56");
        {
            // Written through its own Database, which closes at the end of the block, before
            // StartUp opens the folder.
            tables::Database db(folder.path());
            tables::Dataset sys(db, "sys");
            sys.open();
            sys.edit();
            sys.setValue("qflag37", before);
            sys.post();
        }
        StartUp startUp(folder.path());
        ASSERT_FALSE(startUp.run());
        EXPECT_EQ(folder.value("sys", "qflag37"), QVariant(before.isNull() ? false : true));
    }
}

// ---------------------------------------------------------------- re-creation of optional tables

TEST(Recreation, missingPickListIsRebuiltWithATagThatIsNotUnique) {
    DataFolder folder;
    folder.makeRelease("09.56", "09.60");
    folder.remove("USER05");
    StartUp startUp(folder.path());

    EXPECT_FALSE(startUp.run());
    EXPECT_TRUE(startUp.messages.texts().isEmpty());
    const TableLayout rebuilt = folder.layout("USER05");
    ASSERT_EQ(rebuilt.tags.size(), 1);
    EXPECT_EQ(rebuilt.tags[0].name, "USER05");
    EXPECT_FALSE(rebuilt.tags[0].unique);
    EXPECT_TRUE(folder.layout("USER04").tags[0].unique);
    EXPECT_TRUE(startUp.dm.dbuser05.isOpen());
    EXPECT_EQ(startUp.dm.dbuser05.indexName(), "USER05");
}

TEST(Recreation, existingPickListOfAnOlderLayoutIsLeftAlone) {
    DataFolder folder;
    folder.makeRelease("09.56", "09.60");
    // A user03 field 20 wide stands for an older layout; the table is neither opened nor reshaped,
    // and its row stays.
    folder.reshape({"USER03", {}, {{"user03", FieldType::Char, 20, 0}}});
    folder.add("USER03", {{"user03", "KEEP ME"}});
    StartUp startUp(folder.path());

    EXPECT_FALSE(startUp.run());
    EXPECT_TRUE(startUp.messages.texts().isEmpty());
    EXPECT_FALSE(startUp.dm.dbuser03.isOpen());
    EXPECT_EQ(folder.field("USER03", "user03").width, 20);
    EXPECT_EQ(folder.column("USER03", "user03"), (QVariantList{"KEEP ME"}));
}

TEST(Recreation, missingOptionalTablesAreRebuiltWithTheirDefaults) {
    DataFolder folder;
    // From "09.89" on; below it an order-import table that cannot be opened is taken for an old one.
    folder.makeRelease("10.10", "09.95");
    for (const char* t : {"man", "proc", "IMPBOL"}) folder.remove(t);
    StartUp startUp(folder.path());

    EXPECT_FALSE(startUp.run());
    EXPECT_TRUE(startUp.messages.texts().isEmpty());
    // The rebuilt mandatory-field table holds exactly one record, with every field false.
    ASSERT_EQ(folder.column("man", "mpro").size(), 1);
    for (const FieldDef& f : common::tableLayout("man").fields) EXPECT_EQ(folder.value("man", f.name), QVariant(false));
    EXPECT_EQ(folder.fieldNames("proc").size(), 97);
    // The rebuilt scheduling record has "A" in arbeforeorafter and leaves oidperformed null.
    EXPECT_EQ(folder.value("proc", "arbeforeorafter").toString(), "A");
    EXPECT_EQ(folder.value("proc", "oidperformed"), QVariant());
    const TableLayout impbol = folder.layout("IMPBOL");
    ASSERT_EQ(impbol.tags.size(), 1);
    EXPECT_EQ(impbol.tags[0].name, "SONO");
    EXPECT_TRUE(startUp.dm.dbman.isOpen());
    EXPECT_TRUE(startUp.dm.dbproc.isOpen());
    EXPECT_TRUE(startUp.dm.dbimpbol.isOpen());
    EXPECT_EQ(startUp.dm.dbimpbol.indexName(), "SONO");
}

TEST(Recreation, missingUsersTableGetsTheAdministratorAndLoginIsOff) {
    DataFolder folder;
    folder.makeRelease("09.56", "09.60");
    folder.remove("FLPW");
    StartUp startUp(folder.path());

    EXPECT_FALSE(startUp.run());
    EXPECT_EQ(folder.column("FLPW", "UNAME"), (QVariantList{"ADMIN"}));
    EXPECT_EQ(folder.value("FLPW", "ULVL").toString(), "A");
    // The rebuilt users table holds only ADMIN, with level "A" and the fixtures' administrator
    // hash.
    EXPECT_EQ(folder.value("FLPW", "UPW").toString(), QString::fromLatin1(kAdminHash));
    EXPECT_EQ(folder.value("sys", "qflag37"), QVariant(false));
    EXPECT_TRUE(startUp.dm.dbflpw.isOpen());
    EXPECT_EQ(startUp.dm.dbflpw.indexName(), "UNAME");
    // The open system dataset also shows qflag37 false, not only the file.
    EXPECT_FALSE(startUp.dm.dbsys.asBool("qflag37"));
}

// The upgraded users table stays the same file, with the owner and rights the shared folder gave it.
TEST(Recreation, olderUsersTableIsUpgradedWithItsUsers) {
    DataFolder folder;
    folder.makeRelease("09.56", "09.60");
    folder.reshape({"FLPW", {"USHIPPERPER"}, {}});
    folder.add("FLPW", {{"UNAME", "CLERK"}, {"ULVL", "U"}});
    const QByteArray file = QFile::encodeName(folder.file("flpw.adt"));
    // A mode other than the one a new file would get, so a recreated file would show in st_mode.
    ASSERT_EQ(::chmod(file.constData(), 0664), 0);
    // Only root may chown. There the file gets another owner, so a replacement file owned by the
    // current user would show in st_uid.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.constData(), 65534, 65534), 0);
    }
    struct stat before;
    ASSERT_EQ(::stat(file.constData(), &before), 0);
    StartUp startUp(folder.path());

    EXPECT_FALSE(startUp.run());
    struct stat after;
    ASSERT_EQ(::stat(file.constData(), &after), 0);
    // The same inode proves that the table was upgraded in the same file rather than replaced by a
    // new one.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_mode, before.st_mode);
    // USHIPPERPER is added back as the last field, and the existing user stays.
    EXPECT_EQ(folder.fieldNames("FLPW").last(), "USHIPPERPER");
    EXPECT_EQ(folder.column("FLPW", "UNAME"), (QVariantList{"CLERK"}));
    EXPECT_EQ(folder.value("sys", "qflag37"), QVariant(false));
}

TEST(Recreation, usersTableThatStillFailsEndsTheProgram) {
    DataFolder folder;
    folder.makeRelease("09.56", "09.60");
    // UNAME narrowed to 20 is a change the upgrade does not repair, so the users table still
    // fails: the program ends and the version stays "09.60".
    folder.reshape({"FLPW", {}, {{"UNAME", FieldType::Char, 20, 0}}});
    StartUp startUp(folder.path());

    EXPECT_TRUE(startUp.run());
    EXPECT_EQ(startUp.messages.texts(), QStringList{"Error opening User Password File - Contact Support"});
    EXPECT_EQ(folder.value("sys", "qversion").toString(), "09.60");
}

// ---------------------------------------------------------------- system-table switch upgrade

TEST(SystemSwitchUpgrade, addsTheFortySwitchesWithTheirDefaults) {
    DataFolder folder;
    // qflag6 to qflag45, forty switches, are dropped before the release is built, so the upgrade
    // must add them all.
    QStringList switches = numberedFields("qflag%1", 6, 45, 1);
    folder.reshape({"sys", switches, {}});
    folder.makeRelease("09.56", "09.60");
    StartUp startUp(folder.path());

    EXPECT_FALSE(startUp.run());
    const TableLayout sys = folder.layout("sys");
    ASSERT_EQ(sys.fields.size(), common::tableLayout("sys").fields.size());
    for (int n = 6; n <= 45; ++n) {
        // The forty switches must be the last fields in order: n = 6 reads index size − 40 and n =
        // 45 reads size − 1.
        const FieldDef& f = sys.fields[sys.fields.size() - 40 + (n - 6)];
        EXPECT_EQ(f.name, QStringLiteral("qflag%1").arg(n));
        // qflag6 to qflag25 are Char and qflag26 to qflag45 Logical.
        EXPECT_EQ(f.type, n <= 25 ? FieldType::Char : FieldType::Logical) << n;
    }
    // The added switches take the values a new folder starts with (qflag41 among them False).
    for (int n = 6; n <= 45; ++n)
        EXPECT_EQ(folder.value("sys", QStringLiteral("qflag%1").arg(n)), common::switchDefault(n)) << n;
    EXPECT_TRUE(startUp.dm.dbsys.isOpen());
    EXPECT_EQ(folder.value("sys", "qversion").toString(), "10.10");
}

// ---------------------------------------------------------------- shipper-number conversion

struct ConversionCase {
    const char* stored;
    bool usersTable;
    bool reportTables;
    bool importWidened;
};
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.stored;
}

class ShipperNumberConversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(ShipperNumberConversion, widensShipperNumbersAndKeepsThem) {
    const ConversionCase& c = GetParam();
    DataFolder folder;
    const struct {
        const char* table;
        const char* field;
    } shipperFields[] = {{"CTRL", "Cshpno"},      {"BOLD", "DShipperNo"}, {"BOLH", "HShipperNo"},
                         {"FLPW", "UDFTSHIPPER"}, {"DFT", "vdftshipper"}, {"IMPBOL", "ShipperNo"}};
    // Every shipper-number field is narrowed to 5 characters; after the conversion it must be 10.
    for (const auto& s : shipperFields) folder.reshape({s.table, {}, {{s.field, FieldType::Char, 5, 0}}});
    if (!c.usersTable) folder.remove("FLPW");
    // Dropping rbTable stands for a folder without the report tables, which the conversion then
    // creates in full.
    if (!c.reportTables) folder.remove("rbTable");
    // Writes the case's version into the folder before the rows are added.
    folder.seed(c.stored);
    folder.add("CTRL", {{"Cshpno", "12345"}, {"CDftShipper", "N"}});
    folder.add("BOLD", {{"DBolNo", 1001}, {"DShipperNo", "12345"}});
    folder.add("BOLH", {{"HBOLNO", 1001}, {"HShipperNo", "12345"}, {"HDate", QDate(2020, 1, 3)}});
    if (c.usersTable) folder.add("FLPW", {{"UNAME", "PACKER"}, {"UDFTSHIPPER", "12345"}});
    folder.add("IMPBOL", {{"Sono", "SO2"}, {"ShipperNo", "12345"}});

    StartUp startUp(folder.path());
    // Only the system dataset is opened, and the conversion is called on its own, without run().
    startUp.dm.dbsys.open();
    startUp.upgrades.shipperNumberConversion();

    for (const auto& s : shipperFields) {
        if (QString(s.table) == "FLPW" && !c.usersTable) {
            EXPECT_FALSE(folder.exists("FLPW"));
            continue;
        }
        // IMPBOL widens only from "06.20" on; at "06.19" it stays 5.
        const bool widened = QString(s.table) != "IMPBOL" || c.importWidened;
        EXPECT_EQ(folder.field(s.table, s.field).width, widened ? 10 : 5) << s.table;
        // Each value survives the widening; DFT is checked for "1" instead of "12345".
        EXPECT_TRUE(folder.column(s.table, s.field).contains(QVariant(s.table == QString("DFT") ? "1" : "12345")))
            << s.table;
    }
    // Without report tables, all six are created, RPTS included, and dbrpts opens; with them, the
    // rb tables stay and RPTS is not made.
    for (const char* t : {"RPTS", "rbField", "rbFolder", "rbItem", "rbJoin", "rbTable"})
        EXPECT_EQ(folder.exists(t), !c.reportTables || QString(t) != "RPTS") << t;
    EXPECT_EQ(startUp.dm.dbrpts.isOpen(), !c.reportTables);
    EXPECT_TRUE(startUp.messages.texts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Versions, ShipperNumberConversion,
                         ::testing::Values(ConversionCase{"06.19", true, false, false},
                                           ConversionCase{"06.20", false, true, true},
                                           ConversionCase{"07.99", true, true, true}),
                         [](const ::testing::TestParamInfo<ConversionCase>& info) {
                             // The dots are removed from the version, so "06.19" becomes the test
                             // name "v0619".
                             return "v" + QString(info.param.stored).remove('.').toStdString();
                         });

}  // namespace

// The mail password field of an older account table is widened for the sealed form; the value it
// held stays, to be sealed at the next save of the e-mail settings.
TEST(VersionCheckSteps, mailPasswordFieldIsWidenedAndKeepsItsValue) {
    // Releases below, at and above the current layouts: the field must end 200 wide in every case.
    for (const char* release : {"07.50", "09.56", "10.20"}) {
        SCOPED_TRACE(release);
        DataFolder folder;
        folder.makeRelease(release, release);
        // A second account row whose values are read at index 1 after the upgrade.
        folder.add("EACC", {{"Eaccount", "second"}, {"EPass", "oldsecret20chars!!!!"}, {"Esmtp", "mail.example"}});
        StartUp startUp(folder.path());
        // The result is ignored: "07.50" ends with a conversion, the other releases start
        // normally.
        startUp.run();
        EXPECT_EQ(folder.differencesFromCurrent("EACC"), QStringList{});
        EXPECT_EQ(folder.field("EACC", "EPass").width, 200);
        // The password's old text is kept unchanged rather than sealed during the upgrade.
        EXPECT_EQ(folder.column("EACC", "EPass").value(1).toString(), QStringLiteral("oldsecret20chars!!!!"));
        EXPECT_EQ(folder.column("EACC", "Esmtp").value(1).toString(), QStringLiteral("mail.example"));
    }
}
