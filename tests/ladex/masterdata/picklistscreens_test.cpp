// The ten pick-list screens as a table: the caption from the captions record (emptied, renamed,
// read again at each opening, also on the grid column and the edit's label), lower case stored
// upper, a duplicate refused with the value kept for correction, a list without its unique tag
// keeping both, delete from the screen's own list only, the placement per tag, and the
// Maintenance item opening its list on the first record.
#include "tests/ladex/masterdata/masterfolder.h"
#include "common/tablelayouts.h"
#include "ladex/masterdata/picklistscreens.h"
#include "platform/system/settings.h"
#include "platform/tables/table.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using ladex::MasterScreen;
using ladex::PickListScreenDecl;
using ladex::PickListScreens;
using State = tables::Dataset::State;

// Runs once per pick-list number given by the instantiation below; each test gets the declaration
// for that number, a fresh folder from MasterFolder, and at most one open screen at a time.
class PickListScreensTest : public testsupport::MasterFolder, public ::testing::WithParamInterface<int> {
protected:
    // The context points at the fixture's own dm, state and messages, so every screen opened by a
    // test shares them with the checks. If a number has no declaration, the ASSERT ends the test
    // here, before any test body uses a null decl.
    void SetUp() override {
        MasterFolder::SetUp();
        context.dm = &dm;
        context.state = &state;
        context.messages = &messages;
        decl = PickListScreens::find(GetParam());
        ASSERT_NE(decl, nullptr);
    }
    // The screen is released first, while dm and the folder from MasterFolder still exist for its
    // bound controls to let go of.
    void TearDown() override {
        screen.reset();
        MasterFolder::TearDown();
    }

    // The declaration holds a member pointer into TDM; applying it to dm gives the dataset this
    // screen edits.
    tables::Dataset& list() { return dm.*decl->screen.dataset; }
    // The first grid column's field is the single value the list keeps: stored() reads it, and the
    // tests seed it with add().
    QString field() const { return QString::fromLatin1(decl->screen.columns.first().field); }
    QString table() { return list().tableName(); }
    // The first declared control is the entry edit that type() and the checks address by name.
    QString edit() const { return QString::fromLatin1(decl->screen.fields.first().name); }

    // Assigning a new screen destroys any earlier one. Activating the window matters because key
    // clicks go to the focused control of the active window. EXPECT is used because gtest's ASSERT
    // cannot be used in a function that returns a value.
    MasterScreen* open() {
        screen = PickListScreens::create(QString::fromLatin1(decl->screen.className), context, nullptr);
        screen->show();
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen.get();
    }
    // The caption is posted to the captions record so that the next open() reads it; an already
    // open screen is not expected to change.
    void setCaption(const QString& caption) {
        dm.dblbls.edit();
        dm.dblbls.setValue(QLatin1String(decl->captionField), caption);
        dm.dblbls.post();
    }
    // Key clicks go through the control's own input handling, so upper-casing and the field
    // binding act as they would for a user.
    void type(const QString& text) {
        QWidget* w = screen->control(edit());
        ASSERT_NE(w, nullptr);
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    // A separate cursor on the same connection sees only posted records, not the screen's unposted
    // buffer. The values come back in the probe's first-to-last order.
    QStringList stored() {
        QStringList values;
        tables::Dataset probe(dm.AdsConnection1, table());
        probe.open();
        for (bool more = probe.first(); more; more = probe.next()) values << probe.asString(field());
        return values;
    }

    const PickListScreenDecl* decl = nullptr;
    ladex::MasterContext context;
    std::unique_ptr<MasterScreen> screen;
};

// An empty caption leaves both spaces around it, "Maintain  File"; with "Zone" it reads "Maintain
// Zone File". The reset between the two opens forces the caption to be read again.
TEST_P(PickListScreensTest, CaptionIsReadAtEachOpening) {
    setCaption("");
    MasterScreen* w = open();
    EXPECT_EQ(w->windowTitle(), "Maintain  File");
    screen.reset();

    setCaption("Zone");
    w = open();
    EXPECT_EQ(w->windowTitle(), "Maintain Zone File");
    EXPECT_EQ(w->grid()->columns().first().title, "Maintain Zone File");
    ASSERT_NE(w->label(edit()), nullptr);
    EXPECT_EQ(w->label(edit())->text(), "Maintain Zone File");
    EXPECT_TRUE(w->grid()->isFilterRowVisible());
    EXPECT_EQ(w->menuItem("NewRecord1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
}

// Nothing posts explicitly: leaving through File, Exit must store the new record, and "dock 7b"
// comes back as "DOCK 7B".
TEST_P(PickListScreensTest, LowerCaseIsStoredUpperAndCloseLeavesThroughFile) {
    MasterScreen* w = open();
    w->menuItem("NewRecord1")->trigger();
    type("dock 7b");
    w->menuItem("Exit1")->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(stored(), QStringList{"DOCK 7B"});
}

// Typed "dup" becomes "DUP" and so collides with the seeded value. The refusal keeps the dataset
// in Insert, so the later correction posts the same new record.
TEST_P(PickListScreensTest, DuplicateIsRefusedAndStaysForCorrection) {
    add(list(), {{decl->screen.columns.first().field, "DUP"}});
    MasterScreen* w = open();
    w->menuItem("NewRecord1")->trigger();
    type("dup");
    w->closeButton()->click();
    // Refused with a message that names the value; the screen stays open with the text.
    EXPECT_TRUE(w->isVisible());
    ASSERT_FALSE(messages.shown().empty());
    EXPECT_EQ(messages.shown().back().text, PickListScreens::duplicateMessage("DUP"));
    EXPECT_EQ(list().state(), State::Insert);
    EXPECT_EQ(static_cast<QLineEdit*>(w->control(edit()))->text(), "DUP");
    EXPECT_EQ(stored(), QStringList{"DUP"});
    // Corrected, it is stored.
    auto* e = static_cast<QLineEdit*>(w->control(edit()));
    // Select-all makes the typed "dup2" replace "DUP" rather than append to it, so "DUP2" is
    // stored.
    e->selectAll();
    QTest::keyClicks(e, "dup2");
    w->closeButton()->click();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(stored(), (QStringList{"DUP", "DUP2"}));
}

// Every list gets the same value, so a delete that reached the wrong table would lower that
// table's count below 1. The Cancel answer must leave the record; Yes removes it.
TEST_P(PickListScreensTest, DeleteRemovesFromItsOwnListOnly) {
    for (const PickListScreenDecl& d : PickListScreens::all())
        add(dm.*d.screen.dataset, {{d.screen.columns.first().field, "SAME"}});
    MasterScreen* w = open();
    ASSERT_TRUE(list().first());
    messages.answer(ui::Button::Cancel);
    w->menuItem("DeleteRecord1")->trigger();
    EXPECT_EQ(stored(), QStringList{"SAME"});
    messages.answer(ui::Button::Yes);
    w->menuItem("DeleteRecord1")->trigger();
    EXPECT_EQ(messages.shown().back().text, "Are you sure you want to delete this record?");
    EXPECT_EQ(messages.shown().back().type, ui::MessageType::Warning);
    EXPECT_EQ(messages.shown().back().buttons, ui::Button::Yes | ui::Button::Cancel);
    EXPECT_TRUE(stored().isEmpty());
    for (const PickListScreenDecl& d : PickListScreens::all())
        if (d.number != decl->number) {
            EXPECT_EQ(tables::countRecords(dir.path(), (dm.*d.screen.dataset).tableName()), 1) << d.number;
        }
}

// Each list uses its own left edge, so one list's saved position cannot satisfy another's check.
// For number 5 the tag is "User05" and the key is "System/(User05)_Left".
TEST_P(PickListScreensTest, PlacementIsKeptUnderItsOwnTag) {
    MasterScreen* w = open();
    w->setGeometry(QRect(130 + GetParam(), 110, 500, 400));
    w->close();
    const QString tag = QStringLiteral("User%1").arg(GetParam(), 2, 10, QLatin1Char('0'));
    EXPECT_EQ(sys::Settings().value(QStringLiteral("System/(%1)_Left").arg(tag)).toInt(), 130 + GetParam());
    screen.reset();
    w = open();
    EXPECT_EQ(w->geometry().left(), 130 + GetParam());
}

// The cursor is left on the last record before opening. maintain() runs modally, so the zero-delay
// timer fires inside its event loop: it reads the current record and closes the dialog. The
// expected CHARLIE is the first one added, not the alphabetically first.
TEST_P(PickListScreensTest, MaintenanceItemOpensTheListOnItsFirstRecord) {
    for (const char* v : {"CHARLIE", "ALPHA", "BRAVO"}) add(list(), {{decl->screen.columns.first().field, v}});
    ASSERT_TRUE(list().last());
    QString seen;
    QString title;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        title = modal ? modal->windowTitle() : QString();
        seen = list().asString(field());
        if (modal) modal->close();
    });
    PickListScreens::maintain(GetParam(), context, nullptr);
    EXPECT_EQ(seen, "CHARLIE");  // the first record of the list
    EXPECT_TRUE(title.startsWith("Maintain ")) << title.toStdString();
}

// Ten lists: 1 to 9 and 11. Test names become "User1" … "User11".
INSTANTIATE_TEST_SUITE_P(TenLists, PickListScreensTest, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 11),
                         [](const auto& info) { return "User" + std::to_string(info.param); });

// A list re-created without its unique tag keeps a second equal value.
TEST(PickListScreensPlain, ListWithoutUniqueTagKeepsBoth) {
    // Builds its own folder and settings location, so it needs none of the fixture's state.
    QTemporaryDir dir;
    sys::Settings::useFolder(dir.filePath("settings"));
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    testsupport::seedFolder(dm, dir.path());
    tables::TableLayout plain = common::tableLayout("USER05");
    // Clearing the unique flag on every tag of USER05 lets two equal values both be accepted.
    for (tables::IndexTag& t : plain.tags) t.unique = false;
    // dm holds no open table while USER05's files are deleted and re-created from the plain
    // layout; it reconnects afterwards.
    dm.disconnect();
    ASSERT_TRUE(tables::deleteTableFiles(dir.path(), "USER05"));
    tables::createTable(dir.path(), plain);
    dm.connectTo(dir.path());
    testsupport::openBillEntryDatasets(dm);

    ladex::MasterContext context{&dm, &state, &messages, {}};
    auto screen = PickListScreens::create("Tfmmntuser05", context, nullptr);
    screen->show();
    // Each pass inserts "twice" and posts through the navigator. Two records and no message mean
    // neither post was refused.
    for (int i = 0; i < 2; ++i) {
        screen->newRecord();
        auto* e = static_cast<QLineEdit*>(screen->control("euser05"));
        e->setFocus();
        QTest::keyClicks(e, "twice");
        screen->navigator()->run(ui::DbNavigator::Button::Post);
    }
    EXPECT_EQ(tables::countRecords(dir.path(), "USER05"), 2);
    EXPECT_TRUE(messages.shown().empty());
    // The screen goes before the connection. Passing an empty folder to useFolder resets the
    // settings location for later tests.
    screen.reset();
    dm.disconnect();
    sys::Settings::useFolder({});
}

}  // namespace
