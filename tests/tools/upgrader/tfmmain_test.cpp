// The conversion form: its texts and folders, the focus after a refusal, and the finished state.
#include "platform/system/settings.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"
#include "tests/support/seededfolder.h"
#include "tests/support/version5folder.h"
#include "tools/upgrader/conversion.h"
#include "tools/upgrader/tfmmain.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Fixture for the conversion form. It builds a temporary tree holding a version 5 folder, a seeded
// current folder and a private settings folder. The settings entry Databases/ladex names the
// current folder.
class Form : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath("v5");
        QDir(dir.path()).mkpath("current");
        QDir(dir.path()).mkpath("settings");
        testsupport::createVersion5Tables(v5());
        {
            // The braces end the lifetimes of db and sys here, before any test builds a form on
            // the folder.
            tables::Database db(v5());
            tables::Dataset sys(db, "sys");
            sys.open();
            // The version 5 sys table gets one record whose qversion is 5.00.
            testsupport::appendRecord(sys, {{"qversion", "5.00"}});
        }
        {
            ladex::ProgramState state;
            ladex::TDM dm(state, messages);
            testsupport::seedFolder(dm, current());
        }
        // Settings are pointed at the temporary folder before the value is written, so pathTo
        // starts as current(), as the first test checks.
        sys::Settings::useFolder(dir.filePath("settings"));
        ASSERT_TRUE(sys::Settings().setValue("Databases/ladex", current()));
    }
    // An empty folder undoes useFolder, so later tests do not read these settings.
    void TearDown() override { sys::Settings::useFolder({}); }

    QString v5() const { return dir.filePath("v5"); }
    QString current() const { return dir.filePath("current"); }
    // The name must belong to a QLabel, because static_cast does not check the type of the control
    // that control() returns.
    QString label(upgrader::Tfmmain& form, const char* name) const {
        return static_cast<QLabel*>(form.control(QString::fromLatin1(name)))->text();
    }
    // hasFocus only reports true in the active window, so the focus checks depend on this wait,
    // and the test fails here if the window never becomes active.
    void showActive(upgrader::Tfmmain& form) {
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    QTemporaryDir dir;
    ui::ScriptedMessageService messages;
};

TEST_F(Form, showsItsTextsAndTheFolders) {
    ui::ScriptedFolderDialog folders(v5());
    sys::Settings settings;
    upgrader::Tfmmain form(settings, messages, folders);
    form.show();
    EXPECT_EQ(form.windowTitle(), "Conversion of Data Files from 5.xx - 10.xx");
    EXPECT_EQ(label(form, "lblIntro1"), "This program is used to convert the data files from ");
    EXPECT_EQ(label(form, "lblIntro2"), "Varnel BOL Version 5.xx to Version 10.xx");
    EXPECT_EQ(label(form, "lblFrom1"), "Select the folder where Version 5.xx files exist. ");
    EXPECT_EQ(label(form, "lblFrom2"), "They should be in: ");
    EXPECT_EQ(label(form, "lblFrom3"), "C:\\Program Files\\Varnel Bill of Lading 5\\data");
    EXPECT_EQ(label(form, "lblTo"), "Select the folder where Version 10.xx files exist.");
    EXPECT_EQ(label(form, "lblWarning1"), "WARNING: This should only be run once, and");
    EXPECT_EQ(label(form, "lblWarning2"), "should be run following the upgrade to v.10.xx");
    EXPECT_EQ(form.btnConvert->text(), "Convert");
    EXPECT_EQ(form.btnExit->text(), "Exit");
    EXPECT_EQ(form.pathTo->text(), current());
    EXPECT_EQ(form.pathFrom->text(), QString());  // no standard place for version 5 here
    EXPECT_EQ(form.ProgressBar1->value(), 0);

    // The scripted dialog answers v5(). startFolder records the folder the dialog was started
    // from, which is empty because pathFrom was empty.
    form.browseFrom->trigger();
    EXPECT_EQ(form.pathFrom->text(), v5());
    EXPECT_EQ(folders.startFolder, QString());
}

// Two refusals in turn. An empty source gives kNoFiles and puts the focus in pathFrom. A valid
// source with an empty target gives a second message and puts the focus in pathTo. Convert stays
// shown and the bar stays at 0.
TEST_F(Form, aRefusalPutsTheFocusInTheFailingField) {
    QTemporaryDir empty;
    ui::ScriptedFolderDialog folders{QString()};
    sys::Settings settings;
    upgrader::Tfmmain form(settings, messages, folders);
    showActive(form);

    form.btnConvert->click();
    EXPECT_EQ(messages.texts(), QStringList{upgrader::kNoFiles});
    EXPECT_TRUE(form.pathFrom->hasFocus());

    form.pathFrom->setText(v5());
    // This folder holds no tables, so the check on the target refuses it.
    form.pathTo->setText(empty.path());
    form.btnConvert->click();
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(form.pathTo->hasFocus());
    EXPECT_TRUE(form.btnConvert->isVisible());
    EXPECT_EQ(form.ProgressBar1->value(), 0);
}

// pathTo keeps current() from the settings, and only pathFrom is filled. A run with no messages
// must end with the status text, a full bar, Convert hidden and the focus on Exit, and Exit closes
// the form.
TEST_F(Form, aFinishedConversionLeavesOnlyExit) {
    ui::ScriptedFolderDialog folders{QString()};
    sys::Settings settings;
    upgrader::Tfmmain form(settings, messages, folders);
    showActive(form);
    form.pathFrom->setText(v5());
    form.btnConvert->click();
    // On failure this prints every message shown, joined by '|'.
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(static_cast<QLabel*>(form.control("lblStatus"))->text(), "All Files Converted");
    EXPECT_EQ(form.ProgressBar1->value(), 100);
    EXPECT_TRUE(form.btnConvert->isHidden());
    EXPECT_TRUE(form.btnExit->hasFocus());
    form.btnExit->click();
    EXPECT_FALSE(form.isVisible());
}

}  // namespace
