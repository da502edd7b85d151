// The master files' import and export apart from the wizards' windows: the upper-casing pass
// after an import, table by table and caller by caller.
#include "tests/ladex/masterdata/masterfolder.h"
#include "common/codes.h"
#include "ladex/masterdata/masterexchange.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

using ladex::ImportCaller;
using ladex::TDM;

// Checks runUpperCaseAfterImport and the MasterExchangeDecl table directly, without wizards. Each
// case stores one record with lower-case text, sets the auto-capitalize flag, runs the pass for
// one caller and then returns to the record by bookmark to compare every field. Names and address
// lines become upper case, contacts and e-mails keep their case, and numbers come back unchanged.
// For deliver-to addresses the pass also reaches rows outside the consignee link. A probe process
// holding a record shows that records with nothing to change are not written. The last test pins
// each table's export flag, preset file and import formats.
class MasterExchange : public testsupport::MasterFolder {};

struct FieldCase {
    const char* field;
    QVariant stored;
    QVariant expected;
};

TEST_F(MasterExchange, ThePassUpperCasesTheLeadingTextFieldsOfItsTableOnly) {
    // A double with seventeen significant digits checks that numbers come back without rounding.
    const double weight = 12.345678901234567;
    struct Case {
        const char* name;
        const char* screen;
        ImportCaller caller;
        const char* autoCapitalize;
        std::vector<FieldCase> fields;
    };
    // Contacts, e-mails, DUM2 and the third parties' name keep their case. The description rows
    // show that from their own screen the auto-capitalize flag decides, while from the main window
    // DDesc is upper-cased with the flag at N.
    const Case cases[] = {
        {"consignees",
         "Tfmmntconsignment",
         ImportCaller::Screen,
         "N",
         {{"BConsigned", "acme", "ACME"},
          {"BConsAdd1", "1 main st", "1 MAIN ST"},
          {"BConsAdd3", QString::fromUtf8("münchen"), QString::fromUtf8("MÜNCHEN")},
          {"BConsContact", "john smith", "john smith"},
          {"Bemail", "a@b.com", "a@b.com"}}},
        {"carriers",
         "TfmMntShipper",
         ImportCaller::MainWindow,
         "N",
         {{"ACarrier", "roadway", "ROADWAY"},
          {"ADOTHazmatRegNo", "reg-1a", "REG-1A"},
          {"AEmail", "x@roadway.com", "x@roadway.com"},
          {"ALastPro", qint64(9223372036854775807LL), qint64(9223372036854775807LL)}}},
        {"descriptions from their screen with auto-capitalize",
         "TfmMntDesc",
         ImportCaller::Screen,
         "Y",
         {{"DDesc", "bolts", "BOLTS"},
          {"DSub", "ab", "AB"},
          {"Dweight", weight, weight},
          {"DCharge", 0.1, 0.1},
          {"DUM2", "ea", "ea"}}},
        {"descriptions from their screen without auto-capitalize",
         "TfmMntDesc",
         ImportCaller::Screen,
         "N",
         {{"DDesc", "bolts", "bolts"}, {"Dweight", weight, weight}}},
        {"descriptions from the main window without auto-capitalize",
         "TfmMntDesc",
         ImportCaller::MainWindow,
         "N",
         {{"DDesc", "bolts", "BOLTS"}, {"DHM", "x", "X"}, {"Dweight", weight, weight}}},
        {"third parties", "Tfm3rdP", ImportCaller::MainWindow, "Y", {{"j3name", "third co", "third co"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ladex::MasterExchangeDecl* decl = ladex::findMasterExchange(c.screen);
        ASSERT_TRUE(decl);
        dm.dbctrl.edit();
        dm.dbctrl.setValue(common::shipflag::kAutoCapitalize, QString::fromLatin1(c.autoCapitalize));
        dm.dbctrl.post();
        // The declaration names its dataset as a pointer to a TDM member, so each case writes to
        // its own table.
        tables::Dataset& ds = dm.*decl->dataset;
        ds.append();
        for (const FieldCase& f : c.fields) ds.setValue(f.field, f.stored);
        ds.post();
        // The bookmark is kept because the pass moves the cursor; afterwards the cursor is
        // expected at the beginning.
        const qint64 record = ds.bookmark();

        ladex::runUpperCaseAfterImport(dm, *decl, c.caller);

        EXPECT_TRUE(ds.bof() || ds.recordCount() == 0);
        ASSERT_TRUE(ds.gotoBookmark(record));
        for (const FieldCase& f : c.fields) EXPECT_EQ(ds.value(f.field), f.expected) << f.field;
    }
}

TEST_F(MasterExchange, DeliverToAddressesOfEveryConsigneeAreUpperCasedWithTheLinkInForce) {
    add(dm.dbConsigned, {{"BConsigned", "ACME"}});
    add(dm.dbConsigned, {{"BConsigned", "OTHER"}});
    ASSERT_TRUE(dm.dbConsigned.locate({"BConsigned"}, {"ACME"}));
    // Added through dbDelto while ACME is current, this address takes ACME as its consignee.
    add(dm.dbDelto, {{"mdelname", "dock 1"}, {"mContact", "ann"}});
    // An address imported with its consignee in lower case no longer matches the consignee the
    // link shows; the pass still reaches it.
    tables::Dataset all(dm.AdsConnection1, "delt");
    all.open();
    add(all, {{"mconsignedto", "other"}, {"mdelname", "dock 2"}});
    // Only ACME's address shows through the link; the lower-case 'other' row lies outside it.
    EXPECT_EQ(dm.dbDelto.recordCount(), 1);

    ladex::runUpperCaseAfterImport(dm, *ladex::findMasterExchange("TfmDeliverTo"), ImportCaller::Screen);

    all.refresh();
    QStringList seen;
    for (bool more = all.first(); more && !all.eof(); more = all.next())
        seen << all.asString("mconsignedto") + "/" + all.asString("mdelname") + "/" + all.asString("mContact");
    seen.sort();
    EXPECT_EQ(seen, QStringList({"ACME/DOCK 1/ann", "OTHER/DOCK 2/"}));
    // After the pass the second address matches OTHER, so moving the link to OTHER shows it.
    ASSERT_TRUE(dm.dbConsigned.locate({"BConsigned"}, {"OTHER"}));
    EXPECT_EQ(dm.dbDelto.recordCount(), 1);
    EXPECT_EQ(dm.dbDelto.asString("mdelname"), "DOCK 2");
}

TEST_F(MasterExchange, ThePassWritesOnlyTheRecordsWithALetterToChange) {
    add(dm.dbConsigned, {{"BConsigned", "ACME"}, {"BConsAdd1", "1 MAIN ST"}, {"BConsContact", "ann"}});
    const qint64 upper = dm.dbConsigned.bookmark();
    // beta has lower-case letters and must be written. ACME holds no letter the pass would change,
    // because its contact 'ann' lies outside the upper-cased fields.
    add(dm.dbConsigned, {{"BConsigned", "beta"}, {"BConsAdd1", "2 side st"}});
    // Another workstation holds the consignee already in upper case in edit: a pass that wrote it
    // would be refused there.
    QProcess holder;
    // The probe is given the folder, the table and ACME's bookmark, and it prints ready once it
    // holds that record in edit.
    holder.start(QStringLiteral(TABLES_PROBE), {"editrecord", dir.path(), "cons", QString::number(upper)});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(holder.waitForReadyRead(20000)) << holder.readAllStandardError().toStdString();
    ASSERT_EQ(holder.readLine().trimmed(), "ready");

    // Finishing without a throw, with BETA stored, shows that the held record was left alone.
    EXPECT_NO_THROW(
        ladex::runUpperCaseAfterImport(dm, *ladex::findMasterExchange("Tfmmntconsignment"), ImportCaller::Screen));

    tables::Dataset all(dm.AdsConnection1, "cons");
    all.open();
    QStringList seen;
    for (bool more = all.first(); more && !all.eof(); more = all.next())
        seen << all.asString("BConsigned") + "/" + all.asString("BConsAdd1") + "/" + all.asString("BConsContact");
    EXPECT_EQ(seen, QStringList({"ACME/1 MAIN ST/ann", "BETA/2 SIDE ST/"}));
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(20000));
}

TEST_F(MasterExchange, TheCallersOfEachTableAndThePresetPresets) {
    struct Case {
        const char* screen;
        bool exports;
        const char* preset;
        bool importsXml;
    };
    // Consignees and deliver-to addresses share SMImport.SMI; the other tables use Import.SMI.
    const Case cases[] = {{"Tfmmntconsignment", true, "SMImport.SMI", true},
                          {"TfmDeliverTo", true, "SMImport.SMI", true},
                          {"TfmMntShipper", true, "Import.SMI", true},
                          {"TfmMntDesc", true, "Import.SMI", true},
                          {"Tfm3rdP", false, "Import.SMI", false}};
    for (const Case& c : cases) {
        const ladex::MasterExchangeDecl* d = ladex::findMasterExchange(c.screen);
        ASSERT_TRUE(d) << c.screen;
        EXPECT_EQ(d->exports, c.exports) << c.screen;
        EXPECT_STREQ(d->presetName, c.preset) << c.screen;
        EXPECT_EQ(d->importFormats.contains("xml"), c.importsXml) << c.screen;
        EXPECT_TRUE(d->importFormats.contains("dbase")) << c.screen;
    }
    // TfmUM has a maintenance screen but no exchange declaration.
    EXPECT_FALSE(ladex::findMasterExchange("TfmUM"));
}

}  // namespace
