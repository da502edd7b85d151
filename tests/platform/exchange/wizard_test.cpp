// The import and export wizards: the mapping lists the table's field names, a preset saved
// in one wizard is offered by the next one on the same folder, a damaged one is refused.
#include "exchangefolder.h"
#include "platform/exchange/exportwizard.h"
#include "platform/exchange/importwizard.h"
#include "platform/ui/messageservice.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>

using namespace exchange;
using exchangetest::ExchangeTest;

namespace {

// Fixture that adds a scripted message service to ExchangeTest. importSetup points every wizard at
// the same preset folder and default preset name, so a wizard built later picks up what an earlier
// one saved.
class Wizards : public ExchangeTest {
protected:
    ImportWizardSetup importSetup() {
        ImportWizardSetup s;
        s.caption = "Import";
        s.dataset = &items;
        s.formats = {"text", "fixed", "excel"};
        s.presetFolder = dir.path();
        s.presetName = "SMImport.SMI";
        s.messages = &messages;
        return s;
    }
    // Collects the texts the wizards would show; tests read them back through texts() to check
    // that there were none, or exactly one.
    ui::ScriptedMessageService messages;
};

TEST_F(Wizards, TheMappingListsFieldNamesAndASavedPresetIsOfferedAgain) {
    writeFile("in.csv", "Label,Weight\r\nBOX,2.5\r\n");
    {
        ImportWizard wizard(importSetup());
        EXPECT_EQ(wizard.presetBox()->currentText(), "SMImport.SMI");
        wizard.fileEdit()->setText(path("in.csv"));
        wizard.titleRowBox()->setChecked(true);
        // Selecting ';' first makes the switch to ',' a real change whatever the box started on,
        // since setting the index that is already current changes nothing.
        wizard.delimiterBox()->setCurrentIndex(wizard.delimiterBox()->findData(int(';')));
        wizard.delimiterBox()->setCurrentIndex(wizard.delimiterBox()->findData(int(',')));
        // restart goes back to the first page, so next reaches the mapping page with the options
        // just set.
        wizard.restart();
        wizard.next();
        ASSERT_EQ(wizard.currentId(), ImportWizard::MappingPage);
        QTableWidget* m = wizard.mappingTable();
        QStringList fields;
        for (int r = 0; r < m->rowCount(); ++r) fields << m->item(r, 0)->text();
        // There is one row per table field, in table order, so row 0 is IName and row 4 is
        // IWeight, which are the rows the next two lines map.
        EXPECT_EQ(fields, QStringList({"IName", "IShipped", "IPro", "IHazmat", "IWeight", "ICount", "INote"}));
        static_cast<QComboBox*>(m->cellWidget(0, 1))->setCurrentText("Label");
        static_cast<QComboBox*>(m->cellWidget(4, 1))->setCurrentText("Weight");
        // Saved under the default name so that the second wizard loads it on construction; the
        // block ends so that this wizard is destroyed first.
        EXPECT_TRUE(wizard.savePreset("SMImport.SMI"));
    }
    ImportWizard second(importSetup());
    const Preset loaded = second.preset();
    EXPECT_EQ(loaded.format, "text");
    EXPECT_TRUE(loaded.options.titleRow);
    // Only the two mapped rows appear, each given as column then field.
    EXPECT_EQ(loaded.mapping, (Mapping{{"Label", "IName"}, {"Weight", "IWeight"}}));
    second.fileEdit()->setText(path("in.csv"));
    second.restart();
    second.next();
    // The second next moves from the mapping page to the preview.
    second.next();
    ASSERT_EQ(second.currentId(), ImportWizard::PreviewPage);
    // Row 0 is the BOX record rather than the title row, and column 1 holds its weight.
    EXPECT_EQ(second.previewTable()->item(0, 1)->text(), "2.5");
    second.next();
    ASSERT_TRUE(second.result());
    // Two lines give one record, because the title row is not imported.
    EXPECT_EQ(second.result()->rowsWritten, 1);
    EXPECT_TRUE(items.locate({"IName"}, {"BOX"}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("\n").toStdString();
}

TEST_F(Wizards, TheFirstRowOptionIsOfferedForEveryFormatWhoseFirstRowCanNameTheColumns) {
    ImportWizardSetup setup = importSetup();
    setup.formats = {"text", "fixed", "excel", "lotus", "quattro", "xml", "dbase", "paradox", "access"};
    ImportWizard wizard(setup);
    const QWidget* page = wizard.page(ImportWizard::FilePage);
    const struct {
        const char* format;
        bool offered;
    } cases[] = {{"text", true}, {"fixed", true},  {"excel", true},    {"lotus", true},  {"quattro", true},
                 {"xml", false}, {"dbase", false}, {"paradox", false}, {"access", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        wizard.formatBox()->setCurrentIndex(wizard.formatBox()->findData(QString::fromLatin1(c.format)));
        // isVisibleTo(page) asks whether the box would show with its page, so the check works
        // without showing the wizard.
        EXPECT_EQ(wizard.titleRowBox()->isVisibleTo(page), c.offered);
    }
}

TEST_F(Wizards, AWorkbooksTitleRowNamesTheColumnsAndIsNotImportedAsARecord) {
    // The workbook is made by ssconvert from text written by hand.
    writeFile("source.csv", "Label,Weight\nCRATE,7.5\nDRUM,12\n");
    // Needs ssconvert at /usr/bin; the ASSERTs stop the test if the conversion cannot run or
    // fails.
    QProcess convert;
    convert.start("/usr/bin/ssconvert", {path("source.csv"), path("book.xlsx")});
    ASSERT_TRUE(convert.waitForFinished(60000));
    ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();

    ImportWizard wizard(importSetup());
    wizard.formatBox()->setCurrentIndex(wizard.formatBox()->findData(QStringLiteral("excel")));
    wizard.fileEdit()->setText(path("book.xlsx"));
    ASSERT_TRUE(wizard.titleRowBox()->isVisibleTo(wizard.page(ImportWizard::FilePage)));
    wizard.titleRowBox()->setChecked(true);
    wizard.restart();
    wizard.next();
    ASSERT_EQ(wizard.currentId(), ImportWizard::MappingPage);
    QTableWidget* m = wizard.mappingTable();
    static_cast<QComboBox*>(m->cellWidget(0, 1))->setCurrentText("Label");
    static_cast<QComboBox*>(m->cellWidget(4, 1))->setCurrentText("Weight");
    wizard.next();
    ASSERT_EQ(wizard.currentId(), ImportWizard::PreviewPage);
    // The first preview row is the first record, CRATE, so the workbook's title row was read as
    // column names.
    EXPECT_EQ(wizard.previewTable()->item(0, 0)->text(), "CRATE");
    wizard.next();
    ASSERT_TRUE(wizard.result());
    EXPECT_FALSE(wizard.result()->problem);
    EXPECT_EQ(wizard.result()->rowsWritten, 2);
    // The header text "Label" was never stored as an item name.
    EXPECT_FALSE(items.locate({"IName"}, {"Label"}));
    ASSERT_TRUE(items.locate({"IName"}, {"DRUM"}));
    // locate leaves items on the DRUM record, whose weight "12" came in as a number.
    EXPECT_EQ(items.asDouble("IWeight"), 12.0);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("\n").toStdString();
}

TEST_F(Wizards, ADamagedPresetIsToldAndChangesNothing) {
    // The damaged file sits under the default preset name, which the wizard loads on construction.
    writeFile("SMImport.SMI", "{ broken");
    ImportWizard wizard(importSetup());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("damaged"));
    // The wizard keeps its default format, and the damaged file is left exactly as written.
    EXPECT_EQ(wizard.preset().format, "text");
    EXPECT_EQ(readFile("SMImport.SMI"), "{ broken");
}

TEST_F(Wizards, TheExportWizardOffersExportTxtInTheDocumentsFolderAndKeepsItsPreset) {
    addItem("A");
    // The fourth value is the folder in which the default export file is offered, as the next
    // check shows.
    ExportWizardSetup setup{"Export", &items, dir.path(), path("docs"), &messages};
    {
        ExportWizard wizard(setup);
        EXPECT_EQ(wizard.fileEdit()->text(), path("docs/Export.TXT"));
        wizard.titleRowBox()->setChecked(true);
        // Stored as Mine.SME by the export store's name cleaning.
        EXPECT_TRUE(wizard.savePreset("Mine"));
    }
    ExportWizard again(setup);
    // The new wizard selects no preset even though Mine.SME is present, so the preset has to be
    // loaded by name.
    EXPECT_EQ(again.presetBox()->currentText(), "");
    ASSERT_TRUE(again.loadPreset("Mine.SME"));
    EXPECT_TRUE(again.titleRowBox()->isChecked());
}

}  // namespace
