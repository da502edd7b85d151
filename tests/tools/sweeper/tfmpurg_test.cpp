// sweeper's form: what it shows on opening, a command run from its button or menu with its
// progress, and a folder whose bill headers another program holds.
#include "purgefolder.h"
#include "tests/support/qtprinters.h"

#include "common/datafolder.h"
#include "platform/system/settings.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/messageservice.h"
#include "tools/sweeper/tfmpurg.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>

namespace {

using namespace testing_sweeper;
using sweeper::TfmPurg;

// Opens the purge form over a fixture folder, with its settings kept in a temporary folder of the
// test's own.
class PurgeForm : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(settingsDir.isValid());
        // The store must point at the temporary folder before the Settings object is made.
        sys::Settings::useFolder(settingsDir.path());
        settings = std::make_unique<sys::Settings>();
        folder.add(fixtureBills());
        // The form takes its data folder from this setting.
        common::kDataFolder.set(folder.folder());
    }
    // Points the store away before settingsDir is removed along with the fixture.
    void TearDown() override { sys::Settings::useFolder({}); }

    std::unique_ptr<TfmPurg> open() {
        auto form = std::make_unique<TfmPurg>(*settings, messages, launcher);
        // Today is fixed before show, so the form starts with To at kToday.
        form->rules().setToday([] { return kToday; });
        form->show();
        return form;
    }

    QTemporaryDir settingsDir;
    PurgeFolder folder;
    std::unique_ptr<sys::Settings> settings;  // made once the store points at the test's folder
    ui::ScriptedMessageService messages;
    RecordingLauncher launcher;
};

QString caption(TfmPurg& form, const char* name) {
    if (QWidget* w = form.control(QString::fromLatin1(name))) {
        if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
        if (auto* b = qobject_cast<QPushButton*>(w)) return b->text();
    }
    if (QAction* a = form.menuItem(QString::fromLatin1(name))) return a->text();
    return QStringLiteral("<none>");
}

TEST_F(PurgeForm, OpensWithTheFolderTheEarliestBillDateAndTodayAndTheFocusOnTo) {
    auto form = open();
    EXPECT_EQ(form->windowTitle(), "Varnel BOL System Records Purge");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    // From is the earliest fixture date, kDay1; To is today.
    EXPECT_EQ(form->eDateFrom->date(), kDay1);
    EXPECT_EQ(form->eDateTo->date(), kToday);
    EXPECT_EQ(form->focusWidget(), form->eDateTo);
    EXPECT_EQ(form->lbldatalocation->text(), QDir::toNativeSeparators(folder.folder()));
    EXPECT_FALSE(form->ProgressBar1->isVisible());
    EXPECT_FALSE(form->lblprogress->isVisible());
    EXPECT_EQ(form->ProgressBar1->maximum(), 100);

    // Captions are compared exactly, embedded line breaks and trailing spaces included.
    const std::vector<std::pair<const char*, const char*>> texts{
        {"lbl_eDateFrom", "From"},
        {"lbl_eDateTo", "To"},
        {"lblPermanent", "If you select Permanent, then these records\nwill be removed and cannot be restored."},
        {"lblTemporary", "Temporary selection removes the records, \nbut can later be restored into the database."},
        {"lblRestore", "If you select this option, all previously \nTemporarily Purged records will be restored."},
        {"lblprogress", "Percent of file Purged"},
        {"Button1", "Permanent"},
        {"btnTempPurge", "Temporary"},
        {"btnrestore", "Restore"},
        {"btnClose", "Cancel"},
        {"Close1", "&Close"},
        {"PermanentPurge1", "Permanent Purge"},
        {"TemporaryPurge1", "Temporary Purge"},
        {"PurgeNonDatedBOLsPermanent1", "Purge Non-Dated BOL's - Permanent"},
        {"Help2", "&Help"}};
    for (const auto& [name, text] : texts) EXPECT_EQ(caption(*form, name), QString::fromLatin1(text)) << name;
    QStringList titles;
    for (QGroupBox* g : form->findChildren<QGroupBox*>()) titles << g->title();
    EXPECT_EQ(titles,
              QStringList({"Select the Date Range to Purge BOL records",
                           "Purge Options - Select Permanent or Temporary", "Restore Temporarily Purged Records"}));
    // Separators are found under their item's name followed by "Sep".
    EXPECT_TRUE(form->menuItem("TemporaryPurge1Sep") && form->menuItem("TemporaryPurge1Sep")->isSeparator());
    EXPECT_TRUE(form->menuItem("PurgeNonDatedBOLsPermanent1Sep"));

    // Help only shows its message; the form stays open.
    form->menuItem("Help2")->trigger();
    EXPECT_EQ(messages.texts().value(0),
              "Sorry, there is no Help associated with this program.  See main system help text.  ");
    EXPECT_TRUE(form->isVisible());
}

TEST_F(PurgeForm, TheTemporaryButtonShowsItsProgressArchivesTheRangeAndStartsLadex) {
    auto form = open();
    // With one bill per batch the bar moves once for each bill.
    form->rules().purge().setBatchSize(1);
    // kDay2 to kDay3 covers four bills, which move to the archive and leave four in BOLH.
    form->eDateFrom->chooseDate(kDay2);
    form->eDateTo->chooseDate(kDay3);
    QList<int> values;
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { values << v; });
    form->btnTempPurge->click();

    EXPECT_EQ(messages.texts(),
              QStringList({"Are you sure you want to Temporarily Purge these records?",
                           "All selected BOL records have been purged ", "Return to Varnel Bill of Lading program?"}));
    EXPECT_EQ(form->lblprogress->text(), "Total Percent of file Temporarily Purged!");
    // From nought, a quarter for each of the four bills, taken one at a time.
    EXPECT_EQ(values, QList<int>({0, 25, 50, 75, 100}));
    EXPECT_EQ(folder.count("PRGH"), 4);
    EXPECT_EQ(folder.count("BOLH"), 4);
    EXPECT_EQ(launcher.started, QStringList{"ladex"});
    // The form hides once a command has run.
    EXPECT_FALSE(form->isVisible());
}

TEST_F(PurgeForm, TheNonDatedPurgeOfTheMenuHidesItsBarBeforeTheFormCloses) {
    auto form = open();
    // Answers in order: Yes to the question, Ok to the result, No to the return question.
    messages.answer(ui::Button::Yes);
    messages.answer(ui::Button::Ok);
    messages.answer(ui::Button::No);  // not back to ladex
    form->menuItem("PurgeNonDatedBOLsPermanent1")->trigger();
    EXPECT_EQ(messages.texts().value(1), "All selected BOL records have been purged");
    EXPECT_FALSE(form->ProgressBar1->isVisibleTo(form.get()));
    // The two undated bills are removed and the six dated ones stay.
    EXPECT_EQ(folder.count("BOLH"), 6);
    EXPECT_TRUE(launcher.started.isEmpty());
    EXPECT_FALSE(form->isVisible());
}

TEST_F(PurgeForm, BillHeadersHeldByAnotherProgramDisableTheCommandsAndCancelStillCloses) {
    const QString before = folder.checksum();
    QProcess holder;
    holder.start(QStringLiteral(PURGE_PROBE), {"hold", folder.folder(), "BOLH", "shared"});
    ASSERT_TRUE(holder.waitForStarted(10000));
    while (holder.state() == QProcess::Running && !holder.canReadLine()) holder.waitForReadyRead(60000);
    ASSERT_EQ(QString::fromUtf8(holder.readLine()).trimmed(), "ready");

    // The launcher fails with this error, so Cancel must report it.
    launcher.refusal = QStringLiteral("/opt/bol/ladex does not exist");
    auto form = open();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("Table BOLH is in use by")) << messages.texts()[0].toStdString();
    for (QPushButton* b : {form->Button1, form->btnTempPurge, form->btnrestore}) EXPECT_FALSE(b->isEnabled());
    for (const char* item : {"PermanentPurge1", "TemporaryPurge1", "PurgeNonDatedBOLsPermanent1"})
        EXPECT_FALSE(form->menuItem(item)->isEnabled()) << item;
    form->Button1->click();  // a disabled button does nothing
    EXPECT_EQ(messages.texts().size(), 1);

    EXPECT_TRUE(form->btnClose->isEnabled());
    // Cancel stays enabled, asks the return question and reports the failed start of ladex.
    form->btnClose->click();
    EXPECT_EQ(messages.texts().mid(1), QStringList({"Return to Varnel Bill of Lading program?",
                                                    "ladex could not be started: /opt/bol/ladex does not exist"}));
    EXPECT_EQ(launcher.started, QStringList{"ladex"});
    EXPECT_FALSE(form->isVisible());
    holder.kill();
    holder.waitForFinished();
    // Nothing changed the tables while they were held.
    EXPECT_EQ(folder.checksum(), before);
}

}  // namespace
