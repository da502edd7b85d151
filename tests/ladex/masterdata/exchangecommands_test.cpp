// The import and export commands of the master files with their wizards: the pass after every
// import, a cancelled one too, the deliver-to addresses with the consignee link in force, and the
// main window's export of every address.
#include "tests/ladex/masterdata/masterfolder.h"
#include "ladex/masterdata/exchangecommands.h"
#include "tests/support/qtprinters.h"
#include "platform/exchange/exportwizard.h"
#include "platform/exchange/importwizard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using ladex::ImportCaller;

// Drives ExchangeCommands over a seeded master folder with each wizard's exec replaced by a lambda
// that fills in the wizard, steps through it and returns a dialog code, so no window opens.
// Imports read a CSV written into the temporary folder. Afterwards the tests look records up by
// key to check the upper-casing pass, the fields that keep their case and the consignee link of
// deliver-to addresses. Errors the commands report are collected in errors, which four of the six
// tests expect to be empty.
class ExchangeCommandsTest : public testsupport::MasterFolder {
protected:
    void SetUp() override {
        MasterFolder::SetUp();
        state.DataFolder = dir.path();
    }
    ladex::ExchangeCommands commands(std::function<int(QWizard&)> exec) {
        // The factory captures this and yields pointers to the fixture's data module, state and
        // message service, so a commands object must not outlive the fixture.
        ladex::ExchangeCommands c{[this] {
                                      return ladex::MasterContext{&dm, &state, &messages, {}};
                                  },
                                  nullptr, [this](const QString& t) { errors << t; }};
        // The lambda receives the built wizard and drives it, and its return value is taken as the
        // dialog result, which is how every test here avoids a real modal loop.
        c.execWizard = std::move(exec);
        return c;
    }
    // Always writes in.csv in the test folder and writes the bytes as given, with no text
    // encoding, so a test can put a single 8-bit byte into a name.
    QString writeCsv(const QByteArray& bytes) {
        const QString path = dir.filePath("in.csv");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Answers the import wizard: the file as delimited text with a title row, the mapping by
    // name, the preview, the run.
    std::function<int(QWizard&)> importFile(const QString& path, QStringList* preview = nullptr) {
        return [path, preview](QWizard& w) {
            auto& wizard = static_cast<exchange::ImportWizard&>(w);
            wizard.formatBox()->setCurrentIndex(wizard.formatBox()->findData("text"));
            wizard.fileEdit()->setText(path);
            wizard.titleRowBox()->setChecked(true);
            // restart() puts the wizard back on its start page, so the next() calls below step
            // from a known page with the format, file and title row already set.
            wizard.restart();
            wizard.next();  // mapping
            EXPECT_EQ(wizard.currentId(), exchange::ImportWizard::MappingPage);
            wizard.next();  // preview
            // Only row 0 is read: with the title row checked, that is the first data row, e.g.
            // 'acme freight' in the consignee test.
            if (preview)
                for (int c = 0; c < wizard.previewTable()->columnCount(); ++c)
                    *preview << wizard.previewTable()->item(0, c)->text();
            wizard.next();  // run and result
            EXPECT_EQ(wizard.currentId(), exchange::ImportWizard::ResultPage);
            EXPECT_TRUE(wizard.result().has_value());

            return int(QDialog::Accepted);
        };
    }
    QStringList errors;
};

// The wizard is rejected, yet the pass still runs: 'zeta lines' is found as 'ZETA LINES', while
// its e-mail keeps its mixed case.
TEST_F(ExchangeCommandsTest, ACancelledImportStillUpperCasesTheTable) {
    add(dm.dbCarrier, {{"ACarrier", "zeta lines"}, {"AEmail", "Ops@Zeta.com"}});
    add(dm.dbCarrier, {{"ACarrier", "ALPHA"}});
    commands([](QWizard& w) {
        w.reject();
        return int(QDialog::Rejected);
    }).runImport("TfmMntShipper", ImportCaller::Screen);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_TRUE(dm.dbCarrier.locate({"ACarrier"}, {"ZETA LINES"}));
    EXPECT_EQ(dm.dbCarrier.asString("AEmail"), "Ops@Zeta.com");
    dm.dbCarrier.first();
    EXPECT_TRUE(dm.dbCarrier.bof());
}

TEST_F(ExchangeCommandsTest, LowerCaseConsigneesAreStoredInUpperCaseAndTheirContactsKept) {
    // The quoted address keeps its comma inside one field; the second name holds one 8-bit byte
    // that the test expects back in BÖHM GMBH, and that row's e-mail is empty.
    const QString path = writeCsv(
        "BConsigned,BConsAdd1,BConsContact,Bemail\r\n"
        "acme freight,\"1 main st, suite 2\",john smith,John@Acme.com\r\n"
        "b\xF6hm gmbh,hafenstr. 3,anna,\r\n");
    QStringList preview;
    commands(importFile(path, &preview)).runImport("Tfmmntconsignment", ImportCaller::Screen);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    EXPECT_EQ(preview, QStringList({"acme freight", "1 main st, suite 2", "john smith", "John@Acme.com"}));
    ASSERT_TRUE(dm.dbConsigned.locate({"BConsigned"}, {"ACME FREIGHT"}));
    EXPECT_EQ(dm.dbConsigned.asString("BConsAdd1"), "1 MAIN ST, SUITE 2");
    EXPECT_EQ(dm.dbConsigned.asString("BConsContact"), "john smith");
    EXPECT_EQ(dm.dbConsigned.asString("Bemail"), "John@Acme.com");
    EXPECT_TRUE(dm.dbConsigned.locate({"BConsigned"}, {QString::fromUtf8("BÖHM GMBH")}));
}

TEST_F(ExchangeCommandsTest, AStoppedImportKeepsTheRowsBeforeTheProblemAndSaysWhere) {
    add(dm.dbCarrier, {{"ACarrier", "ROADWAY"}});
    // 'ROADWAY' is already stored, so the second data row fails: 'first' is kept and 'third' is
    // never imported.
    const QString path = writeCsv("ACarrier,ASCAC\r\nfirst,ab\r\nROADWAY,cd\r\nthird,ef\r\n");
    commands(importFile(path)).runImport("TfmMntShipper", ImportCaller::MainWindow);
    // From the main window the stop is reported as exactly one shown message, and that message
    // names the row.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains("Row 2")) << messages.shown()[0].text.toStdString();
    EXPECT_TRUE(dm.dbCarrier.locate({"ACarrier"}, {"FIRST"}));
    EXPECT_EQ(dm.dbCarrier.asString("ASCAC"), "AB");
    EXPECT_FALSE(dm.dbCarrier.locate({"ACarrier"}, {"THIRD"}));
}

TEST_F(ExchangeCommandsTest, DeliverTosKeepTheirFilesConsigneeOrTakeTheLinkedOne) {
    add(dm.dbConsigned, {{"BConsigned", "ACME"}});
    add(dm.dbConsigned, {{"BConsigned", "OTHER"}});
    // Making ACME current sets the consignee link, which new deliver-to rows without a consignee
    // take.
    ASSERT_TRUE(dm.dbConsigned.locate({"BConsigned"}, {"ACME"}));
    const QString path = writeCsv("mconsignedto,mdelname,mContact\r\nother,dock 2,ann\r\n,dock 1,bob\r\n");
    commands(importFile(path)).runImport("TfmDeliverTo", ImportCaller::Screen);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    // A second dataset on delt lies outside the link, so it sees every address rather than only
    // ACME's.
    tables::Dataset all(dm.AdsConnection1, "delt");
    all.open();
    QStringList seen;
    for (bool more = all.first(); more && !all.eof(); more = all.next())
        seen << all.asString("mconsignedto") + "/" + all.asString("mdelname") + "/" + all.asString("mContact");
    seen.sort();
    EXPECT_EQ(seen, QStringList({"ACME/DOCK 1/bob", "OTHER/DOCK 2/ann"}));
}

TEST_F(ExchangeCommandsTest, TheMainWindowsDeliverToExportWritesEveryAddress) {
    add(dm.dbConsigned, {{"BConsigned", "ACME"}});
    add(dm.dbConsigned, {{"BConsigned", "OTHER"}});
    tables::Dataset all(dm.AdsConnection1, "delt");
    all.open();
    add(all, {{"mconsignedto", "ACME"}, {"mdelname", "DOCK 1"}});
    add(all, {{"mconsignedto", "OTHER"}, {"mdelname", "DOCK 2"}});
    ASSERT_TRUE(dm.dbConsigned.locate({"BConsigned"}, {"ACME"}));
    // The link restricts dbDelto to ACME's single address; the export with every set must reach
    // past it.
    EXPECT_EQ(dm.dbDelto.recordCount(), 1);
    const QString out = dir.filePath("out.txt");
    for (bool every : {false, true}) {
        commands([out](QWizard& w) {
            auto& wizard = static_cast<exchange::ExportWizard&>(w);
            wizard.restart();
            EXPECT_TRUE(wizard.fileEdit()->text().endsWith("Export.TXT"));
            wizard.next();
            wizard.fileEdit()->setText(out);
            wizard.next();
            EXPECT_TRUE(wizard.validateCurrentPage());
            return int(QDialog::Accepted);
        }).runExport("TfmDeliverTo", every);
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_TRUE(text.contains("DOCK 1")) << every;
        // DOCK 2 appears exactly when every is true, so the linked export stays within ACME.
        EXPECT_EQ(text.contains("DOCK 2"), every);
    }
}

TEST_F(ExchangeCommandsTest, TheMainWindowsEntriesHoldTheirScreenUnseenAndUpperCaseDescriptionsAlways) {
    // CShowFlag1 is set to N; even so, the descriptions import from the main window upper-cases
    // DDesc, as the pass does for that caller.
    dm.dbctrl.edit();
    dm.dbctrl.setValue("CShowFlag1", "N");
    dm.dbctrl.post();
    add(dm.dbDesc, {{"DDesc", "bolts"}, {"Dweight", 2.125}});
    int wizards = 0;
    // wizards counts exec calls; since the lambda rejects, the pass after a cancelled import is
    // the handler's only effect on the table.
    const ladex::ExchangeCommands c = commands([&wizards](QWizard& w) {
        ++wizards;
        EXPECT_FALSE(w.isVisible());
        return int(QDialog::Rejected);
    });
    QStringList names;
    for (const ui::MenuItem& item : c.importItems()) names << item.name;
    EXPECT_EQ(names, QStringList({"ImportCarriers1", "ImportConsignees1", "ImportShipTos1", "ImportDescriptions1"}));
    names.clear();
    for (const ui::MenuItem& item : c.exportItems()) names << item.name;
    EXPECT_EQ(names, QStringList({"ExportCarriers1", "ExportConsignees1", "ExportShipTos1", "ExportDescriptions1"}));
    // Index 3 is the descriptions import, by the order checked above.
    c.importItems()[3].handler();
    EXPECT_EQ(wizards, 1);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("\n").toStdString();
    ASSERT_TRUE(dm.dbDesc.locate({"DDesc"}, {"BOLTS"}));
    EXPECT_EQ(dm.dbDesc.asDouble("Dweight"), 2.125);
}

}  // namespace
