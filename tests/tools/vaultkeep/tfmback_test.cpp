// The form of vaultkeep: what each command line offers, the backup and restore commands with their
// messages, and what Exit remembers.
#include "tests/platform/system/testsupport.h"
#include "vaultfolder.h"

#include "common/datafolder.h"
#include "platform/ui/messageservice.h"
#include "tools/vaultkeep/tfmback.h"
#include "tools/vaultkeep/vaultarchive.h"

#include <QAction>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>

using testing_system::SettingsFolderTest;
using namespace testing_vaultkeep;
using vaultkeep::Mode;

namespace {

// A fixed day is passed to every form, so the default archive name, bolfiles followed by this
// day's year, month and day digits, is known in advance.
const QDate kToday(2026, 12, 14);

// Extends SettingsFolderTest with a data folder of 2 bills set in kDataFolder, and a target folder
// whose path ends in '/'.
class BackForm : public SettingsFolderTest {
protected:
    void SetUp() override {
        SettingsFolderTest::SetUp();
        folder = dir.filePath(QStringLiteral("data"));
        makeFolder(folder, 2);
        common::kDataFolder.set(folder);
        // The trailing slash lets file names be appended to target directly, as in target +
        // "bolfiles....zip".
        target = dir.filePath(QStringLiteral("saved")) + QLatin1Char('/');
        QDir().mkpath(target);
    }
    // The tests read the form's fields right after FormShow.
    std::unique_ptr<vaultkeep::TfmBack> open(Mode mode) {
        auto form = std::make_unique<vaultkeep::TfmBack>(messages, mode, kToday);
        form->FormShow();
        return form;
    }
    // The name must be a key in menuItems, because value() on a missing key gives a null pointer
    // here.
    bool offered(vaultkeep::TfmBack& f, const char* item) {
        return f.menuItems.value(QLatin1String(item))->isVisible();
    }

    ui::ScriptedMessageService messages;
    QString folder, target;
};

}  // namespace

// Per case, modeOf maps the arguments to a mode: "b", "r" and no arguments all give Both, and "AB"
// gives Unattended. The mode decides which buttons and menu items show and the label text. The
// separator shows only when both commands do. The field holds the remembered folder plus the dated
// name, except RestoreOnly, which uses the remembered last file.
TEST_F(BackForm, TheCommandLineDecidesWhatTheFormOffers) {
    struct Case {
        QStringList args;
        Mode mode;
        bool backup, restore;
        const char* fileLabel;
        const char* archive;  // after the remembered folder
    };
    const Case cases[] = {
        {{"B"},
         Mode::BackupOnly,
         true,
         false,
         "Name and Location of Backup .zip file to create.",
         "bolfiles20261214.zip"},
        {{"R"}, Mode::RestoreOnly, false, true, "Name and Location of Restore .zip file to be used.", "last.zip"},
        {{"AB"},
         Mode::Unattended,
         true,
         true,
         "Name and Location of Backup/Restore .zip file.",
         "bolfiles20261214.zip"},
        {{"b"}, Mode::Both, true, true, "Name and Location of Backup/Restore .zip file.", "bolfiles20261214.zip"},
        {{"r"}, Mode::Both, true, true, "Name and Location of Backup/Restore .zip file.", "bolfiles20261214.zip"},
        {{}, Mode::Both, true, true, "Name and Location of Backup/Restore .zip file.", "bolfiles20261214.zip"},
    };
    // These are set before the loop, so every case starts from the same remembered folder and
    // file.
    vaultkeep::kLastFolderUsed.set(target);
    vaultkeep::kLastBackupFile.set(QStringLiteral("last.zip"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        ASSERT_EQ(vaultkeep::modeOf(c.args), c.mode);
        auto f = open(c.mode);
        // isVisibleTo judges visibility relative to the form, whether or not the form itself is on
        // screen.
        EXPECT_EQ(f->Button1->isVisibleTo(f.get()), c.backup);
        EXPECT_EQ(offered(*f, "BackupArchivefiles1"), c.backup);
        EXPECT_EQ(f->btnRestore->isVisibleTo(f.get()), c.restore);
        EXPECT_EQ(offered(*f, "RestoreSavedfiles1"), c.restore);
        EXPECT_EQ(offered(*f, "RestoreSavedfiles1Sep"), c.backup && c.restore);
        EXPECT_EQ(f->lblfileandpath->text(), QString::fromLatin1(c.fileLabel));
        EXPECT_EQ(f->efilelocation->text(), target + QLatin1String(c.archive));
        EXPECT_EQ(f->lblpathfrom->text(), folder);
    }
    // "AB" backs up without a window only when a folder is remembered.
    EXPECT_TRUE(vaultkeep::runsUnattended(Mode::Unattended, target));
    EXPECT_FALSE(vaultkeep::runsUnattended(Mode::Unattended, QString()));
    EXPECT_FALSE(vaultkeep::runsUnattended(Mode::BackupOnly, target));
}

// A backup with a remembered folder writes the dated archive there without any message. Exit then
// stores the last folder, the archive name and the dialog folder, but not the data folder, which
// was changed meanwhile.
TEST_F(BackForm, ABackupCompletesAndExitRemembersOnlyItsOwnSettings) {
    vaultkeep::kLastFolderUsed.set(target);
    auto f = open(Mode::BackupOnly);
    f->Button1Click();
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().join(' ').toStdString();
    EXPECT_EQ(f->lblProgress->text(), QStringLiteral("Backup Completed - Click Exit"));
    EXPECT_EQ(f->ProgressBar1->value(), 100);
    EXPECT_TRUE(f->btnClose->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("bolfiles20261214.zip")));
    // With no browse, the dialog folder is the documents location.
    EXPECT_EQ(f->dialogFolder(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    // Another program moves the data folder meanwhile: Exit does not put the old one back.
    common::kDataFolder.set(QStringLiteral("/elsewhere"));
    f->btnCloseClick();
    EXPECT_EQ(common::kDataFolder.get(), QStringLiteral("/elsewhere"));
    EXPECT_EQ(vaultkeep::kLastFolderUsed.get(), target);
    EXPECT_EQ(vaultkeep::kLastBackupFile.get(), QStringLiteral("bolfiles20261214.zip"));
    EXPECT_EQ(vaultkeep::kDialogFolder.get(), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

// A restore from a missing file gives the message and never completes, and the progress bar stays
// hidden. Exit then stores neither the folder nor the file.
TEST_F(BackForm, ExitWithoutAFinishedRunRemembersNothing) {
    auto f = open(Mode::RestoreOnly);
    f->efilelocation->setText(target + QStringLiteral("missing.zip"));
    // The scripted Yes answers any question the restore asks.
    messages.answer(ui::Button::Yes);
    f->btnRestoreClick();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Selected backup file does not exist.  Try again."));
    EXPECT_FALSE(f->completed());
    EXPECT_FALSE(f->ProgressBar1->isVisibleTo(f.get()));
    EXPECT_TRUE(f->btnClose->isEnabled());
    f->btnCloseClick();
    EXPECT_FALSE(vaultkeep::kLastFolderUsed.isStored());
    EXPECT_FALSE(vaultkeep::kLastBackupFile.isStored());
}

// The archive is made first, then bill 7000 changes the folder. Answering No shows only the
// question and leaves the folder changed. Answering Yes brings back the archived records. Exit
// stores the archive's name without its folder.
TEST_F(BackForm, ARestoreAsksFirstAndReportsWhatItDid) {
    const QString archive = target + QStringLiteral("bolfiles20261201.zip");
    vaultkeep::backupFolder(folder, archive);
    const auto backedUp = contentsOf(folder);
    {
        tables::Database db(folder);
        postBill(db, 7000);
    }
    auto f = open(Mode::Both);
    f->efilelocation->setText(archive);
    messages.answer(ui::Button::No);
    f->btnRestoreClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Are you Sure you want to restore the database files?")});
    // The extra bill still present shows that No stopped the restore.
    EXPECT_NE(contentsOf(folder), backedUp);

    messages.answer(ui::Button::Yes);
    f->btnRestoreClick();
    EXPECT_EQ(messages.texts().size(), 2);
    EXPECT_EQ(f->lblProgress->text(), QStringLiteral("Restore Completed - Click Exit"));
    EXPECT_EQ(contentsOf(folder), backedUp);
    f->btnCloseClick();
    EXPECT_EQ(vaultkeep::kLastBackupFile.get(), QStringLiteral("bolfiles20261201.zip"));
}

// The file is not a zip. After the question, the second message must start with "Exception: ",
// both buttons must be usable again, and the run must not count as completed.
TEST_F(BackForm, ARefusedRestoreShowsTheExceptionAndGivesTheButtonsBack) {
    const QString archive = target + QStringLiteral("bad.zip");
    QFile bad(archive);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("this is no zip archive");
    bad.close();
    auto f = open(Mode::Both);
    f->efilelocation->setText(archive);
    messages.answer(ui::Button::Yes);
    f->btnRestoreClick();
    ASSERT_EQ(messages.texts().size(), 2);
    EXPECT_TRUE(messages.texts().last().startsWith(QStringLiteral("Exception: ")))
        << messages.texts().last().toStdString();
    EXPECT_TRUE(f->btnClose->isEnabled());
    EXPECT_TRUE(f->Button1->isEnabled());
    EXPECT_FALSE(f->completed());
}

TEST_F(BackForm, TheSaveDialogChoosesTheArchiveAndItsFolder) {
    auto f = open(Mode::Both);
    QString title, start;
    // This replaces the save dialog. It records the title and start folder it is given and answers
    // chosen.zip in target.
    f->askArchiveName = [&](const QString& t, const QString& s) {
        title = t;
        start = s;
        return target + QStringLiteral("chosen.zip");
    };
    f->browse->trigger();
    // The focus leaving the field for a button keeps the name.
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    // A FocusOut sent with MouseFocusReason stands for a click on a button taking the focus.
    QCoreApplication::sendEvent(f->efilelocation, &out);
    EXPECT_EQ(title, QStringLiteral("Select Backup Archive file Location"));
    EXPECT_EQ(f->efilelocation->text(), target + QStringLiteral("chosen.zip"));
    // dialogFolder comes back without a trailing slash, so one is added to compare with target.
    EXPECT_EQ(f->dialogFolder() + QLatin1Char('/'), target);
    EXPECT_EQ(f->efilelocation->toolTip(),
              QStringLiteral("Click on the folder icon to the right to select the folder location to be used."));
}

// Help and About each show one message, in that order.
TEST_F(BackForm, HelpAndAboutShowTheirTexts) {
    auto f = open(Mode::Both);
    f->Help2Click();
    f->About1Click();
    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("Sorry, there is no Help file associated with this application.  Please \n"
                                          "check the Main applications help file for assistance."),
                           QStringLiteral("Varnel Bill of Lading Database Backup - Version 10.10")}));
}
