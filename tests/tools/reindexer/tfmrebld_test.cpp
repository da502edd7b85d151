// The rebuild form: the folder from the settings store, the error label, and the state of the
// buttons, menu and progress after a finished or a stopped run.
#include "reindexfolder.h"

#include "tests/platform/system/testsupport.h"

#include "platform/system/settings.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"
#include "tools/reindexer/tfmrebld.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace {

using namespace testing_reindexer;

// Fixture for the rebuild form. It builds and fills nothing beyond the base folder's tables, then
// gives the settings store a temporary folder of its own and records the data folder under the key
// the form reads. That way the form's path comes from a store no other test or user shares.
class RebuildForm : public ReindexFolderTest {
protected:
    void SetUp() override {
        ReindexFolderTest::SetUp();
        ASSERT_TRUE(settingsDir.isValid());
        // This has to run before the value is written below, or the folder entry would land in
        // whatever store was in use before.
        sys::Settings::useFolder(settingsDir.path());
        ASSERT_TRUE(sys::Settings().setValue("Databases/ladex", folder()));
    }
    // Hands the settings store an empty folder again, so no later test goes on reading this
    // fixture's store after its temporary directory is removed.
    void TearDown() override { sys::Settings::useFolder({}); }

    QTemporaryDir settingsDir;
    ui::ScriptedMessageService messages;
    // A dialog with an empty answer, for the tests that never browse; the browsing test builds its
    // own with a real path.
    ui::ScriptedFolderDialog folders{QString()};
};

TEST_F(RebuildForm, FinishedRunHidesTheButtonButKeepsTheMenuEntry) {
    fill(10);
    sys::Settings settings;
    reindexer::Tfmrebld form(settings, messages, folders);
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Varnel BOL Index File Re-Build"));
    EXPECT_EQ(form.pathFrom->text(), folder());
    EXPECT_TRUE(form.ProgressBar1->isHidden());
    EXPECT_TRUE(form.lblprogress->isHidden());
    EXPECT_TRUE(form.lblerror->isHidden());

    // The click returns only after the run has finished, which is why the checks right after it
    // can read the final progress and button state. An empty message list means no error was shown
    // along the way.
    form.Button1->click();
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join(" | ").toStdString();
    EXPECT_EQ(form.ProgressBar1->value(), 100);
    EXPECT_EQ(form.lblprogress->text(), QString::fromLatin1(reindexer::kCompleted));
    EXPECT_TRUE(form.Button1->isHidden());
    EXPECT_TRUE(form.btnClose->isEnabled());
    EXPECT_TRUE(form.Exit1->isEnabled());
    EXPECT_TRUE(form.ReBuildIndexes1->isVisible());
    EXPECT_TRUE(form.ReBuildIndexes1->isEnabled());
    // Each table in the rebuild plan must end with exactly the indexes its layout lists, in
    // creation order, compared as "unique|columns" strings.
    for (const auto& p : reindexer::rebuildPlan())
        EXPECT_EQ(RawFile(file(p.table)).indexes(), expectedIndexes(p.table)) << p.table.toStdString();

    // The menu entry runs it again.
    const FileIdentity first = identify(file("BOLH"));
    form.ReBuildIndexes1->trigger();
    // Together the two checks require the file to be rewritten in place: new contents, but the
    // same inode, so it is not a new file renamed over the old name.
    EXPECT_NE(identify(file("BOLH")).hash, first.hash) << "written anew";
    EXPECT_EQ(identify(file("BOLH")).inode, first.inode) << "in its own file";
    EXPECT_EQ(form.lblprogress->text(), QString::fromLatin1(reindexer::kCompleted));

    form.btnClose->click();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(RebuildForm, FolderWithoutBillsShowsTheErrorUntilTheFolderChanges) {
    QTemporaryDir empty;
    // Opening for writing creates the file with zero bytes, and the temporary QFile closes it at
    // the end of the statement. The folder therefore has a carriers file but no bill file.
    QFile(QDir(empty.path()).filePath("carr.adt")).open(QIODevice::WriteOnly);
    // When browsing is triggered, this dialog answers with the fixture's filled folder.
    ui::ScriptedFolderDialog chosen(folder());
    sys::Settings settings;
    reindexer::Tfmrebld form(settings, messages, chosen);
    form.show();
    // The typed path replaces the folder the form took from the settings store.
    form.pathFrom->setText(empty.path());
    form.Button1->click();
    EXPECT_FALSE(form.lblerror->isHidden());
    EXPECT_EQ(form.lblerror->text(), QString::fromLatin1(reindexer::kNoFiles));
    EXPECT_TRUE(form.ProgressBar1->isHidden());
    // A refused run must leave the folder exactly as it was: no new file, journal or directory,
    // and carr.adt still empty.
    EXPECT_EQ(QDir(empty.path()).entryList(QDir::Files | QDir::Hidden | QDir::AllDirs | QDir::NoDotAndDotDot),
              QStringList({"carr.adt"}));
    EXPECT_EQ(QFileInfo(QDir(empty.path()).filePath("carr.adt")).size(), 0);

    // Browsing to another folder hides the label.
    form.browse->trigger();
    EXPECT_EQ(chosen.calls, 1);
    EXPECT_EQ(form.pathFrom->text(), folder());
    EXPECT_TRUE(form.lblerror->isHidden());
}

// A duplicate carrier name is smuggled into the carriers file, so rebuilding that table's unique
// index fails partway through the run.
TEST_F(RebuildForm, StoppedRunTellsWhyAndEnablesExit) {
    fill(5);
    {
        RawFile carriers(file("CARR"));
        // Indexes SQLite makes for itself have a NULL sql column and never match the LIKE, so only
        // the layout's unique index is found here.
        const QString unique =
            carriers.scalar("SELECT name FROM sqlite_master WHERE type = 'index' AND sql LIKE 'CREATE UNIQUE%'");
        // The index is dropped first so the duplicate insert below is not rejected; the rebuild
        // then meets the duplicate when it creates the index again.
        ASSERT_TRUE(carriers.exec("DROP INDEX \"" + unique + "\""));
        // fill() already stored "CARRIER 1" as the second carrier, so this row duplicates it.
        ASSERT_TRUE(carriers.exec("INSERT INTO \"" + carriers.records() + "\"(ACarrier) VALUES('CARRIER 1')"));
    }
    sys::Settings settings;
    reindexer::Tfmrebld form(settings, messages, folders);
    form.show();
    form.Button1->click();
    // Exactly one message, an error, and it must name the field whose unique index failed.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_TRUE(messages.shown()[0].text.contains("ACARRIER"));
    // The bar stays at the point the run reached when it stopped instead of going to 100. Unlike
    // after a finished run, Button1 stays shown.
    EXPECT_EQ(form.ProgressBar1->value(), 35);
    EXPECT_EQ(form.lblprogress->text(), QString::fromLatin1(reindexer::kStopped));
    EXPECT_TRUE(form.btnClose->isEnabled());
    EXPECT_FALSE(form.Button1->isHidden());
}

TEST_F(RebuildForm, HelpAndAboutTexts) {
    sys::Settings settings;
    reindexer::Tfmrebld form(settings, messages, folders);
    // Each trigger goes through the message service, so texts() lists the two texts in the order
    // they were triggered; they are compared character for character.
    form.Help2->trigger();
    form.About1->trigger();
    EXPECT_EQ(messages.texts(),
              QStringList({"Sorry, ther is no Help file associated with this application.  Please \ncheck the Main "
                           "applications help file for assistance.",
                           "Varnel Bill of Lading Index Re-Build Program\nVersion 9.00"}));
}

}  // namespace
