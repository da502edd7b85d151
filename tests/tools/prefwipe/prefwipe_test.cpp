// Clearing the screen settings: placements, printers, the legal-statement font and the three grid
// layouts go; the data-folder group with all its values and every other setting stay.
#include "tests/platform/system/testsupport.h"

#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tools/prefwipe/settingswipe.h"
#include "tools/prefwipe/tfmmain.h"

#include <QFile>
#include <QLabel>
#include <QMap>
#include <QPushButton>

namespace {

using testing_system::SettingsFolderTest;

// Every key of the store with its value.
QMap<QString, QString> snapshot() {
    sys::Settings s;
    QMap<QString, QString> all;
    for (const QString& key : s.raw().allKeys()) all.insert(key, s.raw().value(key).toString());
    return all;
}

class PrefwipeTest : public SettingsFolderTest {
protected:
    void SetUp() override {
        SettingsFolderTest::SetUp();
        sys::Settings s;
        const QMap<QString, QVariant> values{
            // Screen settings of ladex.
            {"System/(Main)_Left", 412},
            {"System/(Main)_Top", 233},
            {"System/(Main)_WindowState", 0},
            {"System/(Print)_Width", 640},
            {"System/ppbol_PrinterSetup.PrinterName", "Shipping Laser"},
            {"System/ppbol_PrinterSetup.BinName", "Tray 2"},
            {"System/ppShipLabel_PrinterSetup.PrinterName", "Label Printer"},
            {"System/ppMemo1_Font", "Liberation Sans,6"},
            {"Search Grid/Search Grid Layout/0/[ClassName]/Width", 80},
            {"Search Grid/Search Grid Layout/9/FieldName", "HBOLNO"},
            {"Search Grid/Search Grid Layout/10/FieldName", "HPRO"},
            {"Search Grid/Search Grid Layout/[ClassName]/Columns", 10},
            {"Search Detail/Search Detail Layout/49/FieldName", "DDesc"},
            {"Search Detail/Search Detail Layout/[ClassName]/Columns", 50},
            {"Shipper Grid/Shipper Grid Layout/4/FieldName", "Cshpno"},
            {"Shipper Grid/Shipper Grid Layout/[ClassName]/Columns", 5},
            // Kept: the data folder with the backup tool's remembered values, and settings that
            // stand in for built-in values.
            {"Databases/ladex", "/srv/bol/data"},
            {"Databases/lbllastfolderused", "/srv/backups/"},
            {"Databases/lbllastbackupfile", "bol-2026-12-01.zip"},
            {"Databases/InitialDir", "/srv/backups"},
            {"Security/DefaultAdminPassword", "secret-default"},
            {"Support/Recipient", "support@example.com"},
            {"uncpoint/Left", 100},
        };
        for (auto it = values.cbegin(); it != values.cend(); ++it) ASSERT_TRUE(s.setValue(it.key(), it.value()));
        before = snapshot();
    }

    QMap<QString, QString> kept() const {
        QMap<QString, QString> k;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QString group = it.key().section(QLatin1Char('/'), 0, 0);
            if (!prefwipe::screenSettingGroups().contains(group)) k.insert(it.key(), it.value());
        }
        return k;
    }

    QMap<QString, QString> before;
};

TEST_F(PrefwipeTest, WipeLeavesOnlyTheDataFolderAndTheOtherGroups) {
    sys::Settings s;
    ASSERT_TRUE(prefwipe::wipeScreenSettings(s));
    const auto after = snapshot();
    EXPECT_EQ(after, kept());
    EXPECT_EQ(after.size(), 7);
    EXPECT_EQ(after.value("Databases/ladex"), QStringLiteral("/srv/bol/data"));
    for (const QString& key : after.keys())
        EXPECT_FALSE(key.startsWith("System/") || key.startsWith("Search ") || key.startsWith("Shipper Grid"))
            << key.toStdString();

    // A second wipe finds nothing more to remove.
    ASSERT_TRUE(prefwipe::wipeScreenSettings(s));
    EXPECT_EQ(snapshot(), after);
}

// The data-folder value is never read and written back: one changed by another program while the
// form is open survives the wipe.
TEST_F(PrefwipeTest, DataFolderChangedMeanwhileSurvives) {
    sys::Settings s;
    ui::ScriptedMessageService messages;
    prefwipe::TfmMain form(s, messages);
    form.show();
    ASSERT_TRUE(sys::Settings().setValue("Databases/ladex", "/mnt/new/data"));
    form.Button1->click();
    EXPECT_EQ(sys::Settings().string("Databases/ladex"), QStringLiteral("/mnt/new/data"));
}

TEST_F(PrefwipeTest, ClearSettingsTellsAndCloses) {
    sys::Settings s;
    ui::ScriptedMessageService messages;
    prefwipe::TfmMain form(s, messages);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Varnel Bill of Lading - Clear Registry Settings"));
    // Where the store lies, in place of the registry path.
    EXPECT_EQ(form.lblpathfrom->text(), iniPath());
    EXPECT_TRUE(QFile::exists(form.lblpathfrom->text()));

    form.ClearSettings1->trigger();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Information);
    EXPECT_EQ(messages.shown()[0].text, QString::fromLatin1(prefwipe::kCleared));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(snapshot(), kept());
}

TEST_F(PrefwipeTest, ExitHelpAndAboutWriteNothing) {
    sys::Settings s;
    ui::ScriptedMessageService messages;
    prefwipe::TfmMain form(s, messages);
    form.show();
    form.Help2->trigger();
    form.About1->trigger();
    ASSERT_EQ(messages.texts(),
              QStringList({"Sorry, there is no Help file associated with this application.  Please \ncheck the Main "
                           "applications help file for assistance.",
                           "Varnel Bill of Lading Registry Clear \n  Version 1.00"}));
    form.btnExit->click();
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(snapshot(), before);
}

// A store that cannot be written is reported and the form stays.
TEST_F(PrefwipeTest, UnwritableStoreIsReported) {
    QTemporaryDir other;
    sys::Settings::useFolder(other.path());
    QDir().mkpath(other.filePath("Halvex/Varnel Bill of Lading.ini"));
    sys::Settings s;
    ui::ScriptedMessageService messages;
    prefwipe::TfmMain form(s, messages);
    form.show();
    form.Button1->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_TRUE(form.isVisible());
}

}  // namespace
