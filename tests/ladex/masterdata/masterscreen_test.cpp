// The maintenance screens as a user works them over a seeded folder: the common behaviours as a
// table over several screens (New and Insert focus, Delete from menu and navigator, closing posts
// or writes nothing, a failing post keeps the screen open, Enter never posts, the grid's filter,
// placement), then what single screens add: the consignee's instruction code and deliver-to
// addresses, the carriers' check-digit test, PRO numbers, web field and Remove All, the
// description screen's switches and the placards' unique pairs.
#include "tests/ladex/masterdata/masterfolder.h"
#include "common/codes.h"
#include "ladex/masterdata/masterscreen.h"
#include "platform/system/settings.h"
#include "platform/tables/table.h"
#include "platform/ui/menu.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using ladex::MasterScreen;
using Nav = ui::DbNavigator::Button;
using State = tables::Dataset::State;

// Fixture for every screen test: it wires the base fixture's dm, state and message service into
// one MasterContext and keeps a single open screen in `screen`. open() destroys whatever screen
// was held before, so a raw `MasterScreen*` taken from an earlier open() must not be used after
// the next one.
class MasterScreenTest : public testsupport::MasterFolder {
protected:
    // The context only keeps addresses of the fixture's own members, so they stay valid for as
    // long as any screen built from it exists.
    void SetUp() override {
        MasterFolder::SetUp();
        context.dm = &dm;
        context.state = &state;
        context.messages = &messages;
        // Records the address instead of opening it, and reports success so the screen carries on
        // as if a browser had opened; TheWebFieldOpensOnlyWebAddresses reads `opened`.
        context.openUrl = [this](const QUrl& url) {
            opened << url.toString();
            return true;
        };
        // The program's tracking-link setup, which the carriers screen offers.
        context.emailTrackingLink = [this] { opened << QStringLiteral("tracking link setup"); };
    }
    // The screen is destroyed first, while the dm, state and messages its context points at still
    // exist.
    void TearDown() override {
        screen.reset();
        MasterFolder::TearDown();
    }

    // Assigning to `screen` destroys the previous screen before the new one is shown. The wait for
    // exposure lets focus changes and QTest key clicks reach a real window. EXPECT rather than
    // ASSERT keeps the function able to return the pointer.
    MasterScreen* open(const char* className) {
        screen = MasterScreen::create(QString::fromLatin1(className), context, nullptr);
        screen->show();
        screen->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        return screen.get();
    }
    // Looks a child up by name and casts it; a missing control, or one of another type, gives null
    // and a failure naming it.
    template <class T = QWidget>
    T* control(const char* name) {
        auto* w = qobject_cast<T*>(screen->control(QString::fromLatin1(name)));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The dataset the open screen edits; only valid while `screen` holds a screen.
    tables::Dataset& dataset() { return screen->rules().dataset(); }
    // Counts the records in the table file in the test folder rather than in the screen's dataset,
    // so it shows only what was really posted.
    qint64 storedCount(const char* table) { return tables::countRecords(dir.path(), table); }
    // Edit, set, post on a shared dataset; the tests call it on the system and control tables
    // before open(), so the screen is built under the new switch value.
    void setSwitch(tables::Dataset& ds, QLatin1StringView field, const QVariant& value) {
        ds.edit();
        ds.setValue(field, value);
        ds.post();
    }
    // Focus first, then key clicks, so the text goes through the widget's own input handling
    // (length limits, validators, case) as a user's would; ASSERT_NE just returns from this void
    // helper on a missing control.
    void type(const char* control, const QString& text) {
        QWidget* w = screen->control(QString::fromLatin1(control));
        ASSERT_NE(w, nullptr) << control;
        w->setFocus();
        QTest::keyClicks(w, text);
    }
    // Runs `step` on the next modal dialog, once it is up.
    void onNextModal(std::function<void(QWidget*)> step) {
        // The zero-delay timer fires only once the event loop runs again, which happens inside the
        // modal dialog's own loop after the triggering call blocks. `step` receives null when no
        // modal is up, and closing the dialog afterwards lets the triggering call return.
        QTimer::singleShot(0, [step] {
            QWidget* modal = QApplication::activeModalWidget();
            step(modal);
            if (modal) modal->close();
        });
    }

    ladex::MasterContext context;
    // Addresses passed to openUrl, and the tracking-link marker, in the order the screen asked for
    // them.
    QStringList opened;
    // The one screen open at a time; tests reset it between cases so each case starts from a
    // freshly built screen.
    std::unique_ptr<MasterScreen> screen;
};

// A screen of the common table: the field typed into for a new record and a value for it.
struct Screen {
    const char* className;
    const char* table;
    const char* firstField;  // the first edit in tab order and what it is typed with
    // A control away from the new-record field: tests put focus there first so any move to the new
    // field is the screen's doing, and press Enter in it.
    const char* lastField;
};
// The four screens the common-behaviour tests loop over; the delete test skips the placard screen,
// for which it seeds no record.
const Screen kScreens[] = {
    {"Tfmmntconsignment", "cons", "eName", "eemail"},
    {"TfmMntShipper", "CARR", "eName", "chkUseMod11"},
    {"Tfm3rdP", "thir", "e3ID", "e3Add3"},
    {"TfmPlacards", "plac", "eplacard", "eUMCode"},
};

// For each screen, the menu's New Record and the navigator's Insert both leave the dataset in
// Insert. The menu item also moves focus to the field the screen's description names. Each insert
// is cancelled so nothing is posted into the next step.
TEST_F(MasterScreenTest, NewRecordAndInsertFocusTheNewField) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.className);
        MasterScreen* w = open(s.className);
        const QString newField = QString::fromLatin1(w->description().newField);
        control(s.lastField)->setFocus();
        w->menuItem("NewRecord1")->trigger();
        EXPECT_EQ(dataset().state(), State::Insert);
        EXPECT_EQ(QApplication::focusWidget(), w->control(newField));
        EXPECT_EQ(w->menuItem("NewRecord1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        dataset().cancel();

        control(s.lastField)->setFocus();
        w->navigator()->button(Nav::Insert)->click();
        EXPECT_EQ(dataset().state(), State::Insert);
        // The placard screen leaves the focus where it is.
        const bool placards = QLatin1String(s.className) == QLatin1String("TfmPlacards");
        // Placards keep focus on lastField after Insert; every other screen moves it to newField.
        EXPECT_EQ(QApplication::focusWidget(), placards ? control(s.lastField) : w->control(newField));
        dataset().cancel();
        // Closes this screen now, so the next case's open() starts without it.
        screen.reset();
    }
}

// Two consignees are seeded so one remains after the Yes delete; carriers and third parties get
// one record each, which the Yes delete removes.
TEST_F(MasterScreenTest, DeleteAsksFromTheMenuAndFromTheNavigator) {
    add(dm.dbConsigned, {{"BConsigned", "ACME"}});
    add(dm.dbConsigned, {{"BConsigned", "BETA"}});
    add(dm.dbCarrier, {{"ACarrier", "ROADWAY ONE"}});
    add(dm.dbThirdParty, {{"j3id", "T1"}, {"j3name", "THIRD"}});
    for (const Screen& s : kScreens) {
        if (QLatin1String(s.className) == QLatin1String("TfmPlacards")) continue;
        SCOPED_TRACE(s.className);
        MasterScreen* w = open(s.className);
        // Stands on the first record so the deletes below have a current record.
        dataset().first();
        struct Way {
            bool menu;
            ui::Button answer;
            int removed;
        };
        for (const Way& way :
             {Way{true, ui::Button::Cancel, 0}, Way{false, ui::Button::Cancel, 0}, Way{true, ui::Button::Yes, 1}}) {
            const qint64 before = storedCount(s.table);
            const std::size_t asked = messages.shown().size();
            // Sets the reply the message service gives to the question asked next.
            messages.answer(way.answer);
            if (way.menu)
                w->menuItem("DeleteRecord1")->trigger();
            else
                w->navigator()->button(Nav::Delete)->click();
            ASSERT_EQ(messages.shown().size(), asked + 1);
            EXPECT_EQ(messages.shown().back().text, QStringLiteral("Are you sure you want to delete this record?"));
            EXPECT_EQ(messages.shown().back().type, ui::MessageType::Warning);
            EXPECT_EQ(messages.shown().back().buttons, ui::Button::Yes | ui::Button::Cancel);
            EXPECT_EQ(storedCount(s.table), before - way.removed);
        }
        // Ctrl+Delete in the grid asks once, as the menu does.
        const std::size_t asked = messages.shown().size();
        messages.answer(ui::Button::Cancel);
        w->grid()->view()->setFocus();
        // For carriers and third parties the table is already empty here, and the question is
        // still asked exactly once.
        QTest::keyClick(w->grid()->view(), Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(messages.shown().size(), asked + 1);
        // Seeds a record through the screen's own dataset, keyed by the first described field, so
        // the navigator's Delete has something to remove whatever the Yes case above left.
        add(dataset(), {{w->description().fields[0].field, "AGAIN"}});
        const qint64 before = storedCount(s.table);
        messages.answer(ui::Button::Yes);
        w->navigator()->button(Nav::Delete)->click();
        EXPECT_EQ(storedCount(s.table), before - 1);
        screen.reset();
    }
}

// Closing an unchanged screen stores nothing; closing with a half-typed new record posts it,
// adding exactly 1 to the count and leaving the dataset in Browse.
TEST_F(MasterScreenTest, ClosingPostsAHalfTypedRecordAndWritesNothingWithoutAChange) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.className);
        MasterScreen* w = open(s.className);
        const qint64 before = storedCount(s.table);
        w->close();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(storedCount(s.table), before);

        // The screen `w` pointed at was destroyed by this open(), so the steps below go through
        // `screen`.
        open(s.className);
        screen->menuItem("NewRecord1")->trigger();
        type(s.firstField, QStringLiteral("half"));
        screen->closeButton()->click();
        EXPECT_FALSE(screen->isVisible());
        EXPECT_EQ(storedCount(s.table), before + 1);
        EXPECT_EQ(dataset().state(), State::Browse);
        screen.reset();
    }
}

// Each case types a record that clashes with a seeded one, so the post on Exit fails: the carrier
// by its name, the placard by its description and UN code together.
TEST_F(MasterScreenTest, AFailingPostOnCloseKeepsTheScreenOpenInEdit) {
    add(dm.dbCarrier, {{"ACarrier", "ROADWAY ONE"}});
    add(dm.dbplac, {{"pPlacard", "Flammable"}, {"pPlacardUM", "1203"}});
    // Taken after seeding, so the final check counts only the placard this test adds.
    const qint64 placards = storedCount("plac");
    struct Case {
        const char* className;
        QStringList fields;
        QStringList values;
    };
    const Case cases[] = {{"TfmMntShipper", {"eName"}, {"ROADWAY ONE"}},
                          {"TfmPlacards", {"eplacard", "eUMCode"}, {"Flammable", "1203"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        MasterScreen* w = open(c.className);
        w->menuItem("NewRecord1")->trigger();
        // The temporary QByteArray lives until the end of the statement, long enough for type(),
        // which converts the name at once.
        for (int i = 0; i < c.fields.size(); ++i) type(c.fields[i].toLatin1().constData(), c.values[i]);
        const std::size_t shown = messages.shown().size();
        w->menuItem("Exit1")->trigger();
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(dataset().state(), State::Insert);
        ASSERT_EQ(messages.shown().size(), shown + 1);
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
        // What was typed is still there to correct.
        EXPECT_EQ(control<QLineEdit>(c.fields[0].toLatin1().constData())->text(), c.values[0]);
        // Appending "9" makes the record unique: the carrier becomes "ROADWAY ONE9" and the
        // placard's UN code "12039". The close that follows can then post it.
        type(c.fields.last().toLatin1().constData(), QStringLiteral("9"));
        w->close();
        EXPECT_FALSE(w->isVisible());
        screen.reset();
    }
    // The same description with another UN code is a placard of its own.
    EXPECT_EQ(storedCount("plac"), placards + 1);
}

// A duplicate key is reported with the screen's field captions and the typed value. A new record
// is offered "abandon the new record" and an edited stored one "undo the changes". The typed
// "roadway one" still clashes with "ROADWAY ONE", and the message shows it upper-case.
TEST_F(MasterScreenTest, ARepeatedKeyIsToldInTheScreensWordsAndEscAbandonsTheRecord) {
    add(dm.dbCarrier, {{"ACarrier", "ROADWAY ONE"}});
    add(dm.dbCarrier, {{"ACarrier", "SECOND LINE"}});
    add(dm.dbplac, {{"pPlacard", "Flammable"}, {"pPlacardUM", "1203"}});
    struct Case {
        const char* className;
        const char* table;
        const char* existing;  // a stored record changed into a repeat; nullptr: a new record
        QStringList fields;
        QStringList values;
        QString message;
    };
    const Case cases[] = {
        {"TfmMntShipper",
         "CARR",
         nullptr,
         {"eName"},
         {"roadway one"},
         "Name \"ROADWAY ONE\" already exists.  Enter another, or press Esc to abandon the new record."},
        {"TfmMntShipper",
         "CARR",
         "SECOND LINE",
         {"eName"},
         {"ROADWAY ONE"},
         "Name \"ROADWAY ONE\" already exists.  Enter another, or press Esc to undo the changes."},
        {"TfmPlacards",
         "plac",
         nullptr,
         {"eplacard", "eUMCode"},
         {"Flammable", "1203"},
         "Placard Description \"Flammable\" with UN Code \"1203\" already exists.  Enter another, or press Esc "
         "to abandon the new record."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        MasterScreen* w = open(c.className);
        const qint64 before = storedCount(c.table);
        if (c.existing) {
            // Case `existing`: stands on the stored record and empties its key field, so the
            // typing below turns it into a repeat of the other carrier.
            ASSERT_TRUE(dataset().locate({w->description().fields[0].field}, {c.existing}));
            control<QLineEdit>(c.fields[0].toLatin1().constData())->clear();
        } else {
            w->menuItem("NewRecord1")->trigger();
        }
        for (int i = 0; i < c.fields.size(); ++i) type(c.fields[i].toLatin1().constData(), c.values[i]);
        // Closing, and the navigator's Post, are refused in the screen's words; the screen stays.
        const std::size_t shown = messages.shown().size();
        w->menuItem("Exit1")->trigger();
        w->navigator()->button(Nav::Post)->click();
        // Both attempts, Exit and Post, raise one message each with the same text.
        ASSERT_EQ(messages.shown().size(), shown + 2);
        for (std::size_t m = shown; m < shown + 2; ++m) {
            EXPECT_EQ(messages.shown()[m].text, c.message);
            EXPECT_EQ(messages.shown()[m].type, ui::MessageType::Error);
        }
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(dataset().state(), c.existing ? State::Edit : State::Insert);
        // Esc in the field abandons the new record, or the change, and the screen stays open.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(dataset().state(), State::Browse);
        EXPECT_EQ(storedCount(c.table), before);
        // For an edited record, the stored key comes back both in the field and in the dataset.
        if (c.existing) {
            EXPECT_EQ(control<QLineEdit>(c.fields[0].toLatin1().constData())->text(), QString::fromLatin1(c.existing));
            EXPECT_EQ(dataset().asString(w->description().fields[0].field), QString::fromLatin1(c.existing));
        }
        // Nothing is left to post: Close closes, with no message.
        w->menuItem("Exit1")->trigger();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(messages.shown().size(), shown + 2);
        EXPECT_EQ(storedCount(c.table), before);
        screen.reset();
    }
    // A separate dataset reads the table file, so this proves "SECOND LINE" is still stored, not
    // just shown by the screen.
    tables::Dataset check(dm.AdsConnection1, "carr");
    check.open();
    EXPECT_TRUE(check.locate({"ACarrier"}, {"SECOND LINE"}));
}

// Enter in the last field leaves the record unposted in Insert. Focus goes to the Close button or
// into the navigator, never back to the first field, and the screen stays open.
TEST_F(MasterScreenTest, EnterInTheLastFieldMovesOnAndNeverPosts) {
    for (const Screen& s : kScreens) {
        SCOPED_TRACE(s.className);
        MasterScreen* w = open(s.className);
        const qint64 before = storedCount(s.table);
        w->menuItem("NewRecord1")->trigger();
        type(s.firstField, QStringLiteral("ENTERED"));
        QWidget* last = control(s.lastField);
        last->setFocus();
        QTest::keyClick(last, Qt::Key_Return);
        EXPECT_EQ(dataset().state(), State::Insert);
        EXPECT_EQ(storedCount(s.table), before);
        EXPECT_TRUE(w->isVisible());
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_TRUE(focus == w->closeButton() || w->navigator()->isAncestorOf(focus))
            << focus->objectName().toStdString();
        dataset().cancel();
        screen.reset();
    }
}

// Worked cases. "smithfield" matches only SMITHFIELD, whatever the case, and "*smith*" matches
// JOHN SMITH CO and SMITHFIELD, 2 rows. "1%" matches nothing, although "100% COTTON" begins with
// 1, so % is a plain character. Likewise "5%*" misses "50% FREIGHT", while "*10%" finds "BOLTS
// 10%".
TEST_F(MasterScreenTest, TheFilterRowIgnoresCaseTakesStarAndKeepsPercentLiteral) {
    add(dm.dbConsigned, {{"BConsigned", "JOHN SMITH CO"}, {"BConsID", "C1"}});
    add(dm.dbConsigned, {{"BConsigned", "SMITHFIELD"}, {"BConsID", "C2"}});
    add(dm.dbConsigned, {{"BConsigned", "100% COTTON"}, {"BConsID", "C3"}});
    add(dm.dbCarrier, {{"ACarrier", "SMITH TRUCKING"}});
    add(dm.dbCarrier, {{"ACarrier", "50% FREIGHT"}});
    add(dm.dbDesc, {{"DDesc", "SMITH WIDGETS"}});
    add(dm.dbDesc, {{"DDesc", "BOLTS 10%"}});
    struct Case {
        const char* className;
        const char* field;
        const char* filter;
        qint64 rows;
    };
    const Case cases[] = {
        {"Tfmmntconsignment", "BConsigned", "smithfield", 1},
        {"Tfmmntconsignment", "BConsigned", "*smith*", 2},
        {"Tfmmntconsignment", "BConsigned", "100%*", 1},
        {"Tfmmntconsignment", "BConsigned", "1%", 0},
        {"TfmMntShipper", "ACarrier", "smith*", 1},
        {"TfmMntShipper", "ACarrier", "5%*", 0},
        {"TfmMntDesc", "DDesc", "*10%", 1},
        {"TfmMntDesc", "DDesc", "*smith*", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " " + c.filter);
        MasterScreen* w = open(c.className);
        ASSERT_TRUE(w->grid()->isFilterRowVisible());
        QLineEdit* f = w->grid()->filterEditor(QString::fromLatin1(c.field));
        ASSERT_NE(f, nullptr);
        QTest::keyClicks(f, QString::fromLatin1(c.filter));
        EXPECT_EQ(dataset().recordCount(), c.rows);
        // Clear Filter on the screens that have it; closing clears it in every case.
        if (QAction* clear = w->menuItem("ClearFilter1")) {
            EXPECT_EQ(clear->shortcut(), QKeySequence(Qt::Key_Escape));
            // Esc in the filter row clears it and leaves the screen open.
            QTest::keyClick(f, Qt::Key_Escape);
            EXPECT_TRUE(f->text().isEmpty());
            EXPECT_TRUE(w->isVisible());
            // At least 2, because every table these cases filter has two or more seeded records.
            EXPECT_GE(dataset().recordCount(), 2);
            QTest::keyClicks(f, QString::fromLatin1(c.filter));
        }
        w->close();
        // Closing the screen takes any filter off the dataset, in every case.
        EXPECT_GE(dataset().recordCount(), 2);
        screen.reset();
    }
    // The units screen has no filter row; the fixture's TearDown closes the screen opened here.
    EXPECT_FALSE(open("TfmUM")->grid()->isFilterRowVisible());
}

// Geometry set before close is stored under System/(<tag>)_Left and related keys and applied on
// the next open. A maximized window reopens maximized.
TEST_F(MasterScreenTest, PlacementAndWindowStateComeBack) {
    for (const char* className : {"TfmClass", "TfmMntDesc"}) {
        SCOPED_TRACE(className);
        MasterScreen* w = open(className);
        w->setGeometry(QRect(140, 120, 700, 520));
        w->close();
        const QString tag = QString::fromLatin1(w->description().tag);
        EXPECT_EQ(sys::Settings().value(QStringLiteral("System/(%1)_Left").arg(tag)).toInt(), 140);
        screen.reset();
        // `w` pointed at the destroyed screen; it is taken again from the new open().
        w = open(className);
        EXPECT_EQ(w->geometry(), QRect(140, 120, 700, 520));
        w->showMaximized();
        w->close();
        screen.reset();
        w = open(className);
        EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
        screen.reset();
    }
}

// Checks every declared screen against its declaration: caption, the shared Close and Ctrl+Delete
// items, Help hidden and About shown, each declared menu item's visibility, and the navigator.
TEST_F(MasterScreenTest, MenusOfEveryScreen) {
    for (const ladex::MasterScreenDecl& d : ladex::masterScreens()) {
        SCOPED_TRACE(d.className);
        MasterScreen* w = open(d.className);
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(d.caption));
        EXPECT_EQ(w->menuItem("Exit1")->text(), QStringLiteral("&Close"));
        EXPECT_EQ(w->menuItem("DeleteRecord1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        // Help has nothing to show; About shows the program's about box.
        EXPECT_FALSE(w->menuItem("Help2")->isVisible());
        EXPECT_TRUE(w->menuItem("About1")->isVisible());
        int abouts = 0;
        // The about hook is cleared right after the trigger so a counter bound to this loop's
        // local is not left installed.
        ui::setProgramAbout([&abouts] { ++abouts; });
        w->menuItem("About1")->trigger();
        ui::setProgramAbout({});
        EXPECT_EQ(abouts, 1);
        for (const ladex::MasterMenuItem& m : d.menus)
            if (QLatin1String(m.name) != QLatin1String("MaintainDeliverToFile1")) {  // by its switch
                EXPECT_EQ(w->menuItem(m.name)->isVisible(), m.visible) << m.name;
            }
        QList<Nav> shown;
        // Buttons are collected in this fixed order, so each declaration must list its visible
        // buttons in the same order for the lists to compare equal.
        for (Nav b : {Nav::First, Nav::Back10, Nav::Prior, Nav::Next, Nav::Forward10, Nav::Last, Nav::Insert,
                      Nav::Delete, Nav::Edit, Nav::Post, Nav::Cancel, Nav::Refresh})
            if (w->navigator()->isButtonVisible(b)) shown << b;
        EXPECT_EQ(shown, QList<Nav>(d.navigator.begin(), d.navigator.end()));
        screen.reset();
    }
}

// ---------------------------------------------------------------- consignees and deliver-tos

TEST_F(MasterScreenTest, ConsigneeInstructionCodeBecomesItsDescriptionWhenLeft) {
    // Typing the code "frag" for the stored "FRAG" and leaving the box stores the instruction's
    // description in BSpecInst and posts it. The state back in Browse shows the post happened.
    add(dm.dbSI, {{"SICode", "FRAG"}, {"SIDesc", "FRAGILE - HANDLE WITH CARE"}});
    add(dm.dbConsigned, {{"BConsigned", "ACME"}});
    MasterScreen* w = open("Tfmmntconsignment");
    ASSERT_TRUE(dataset().locate({"BConsigned"}, {"ACME"}));
    auto* si = control<ui::LookupCombo>("especinst");
    si->setFocus();
    si->lineEdit()->selectAll();
    QTest::keyClicks(si->lineEdit(), QStringLiteral("frag"));
    control("eroute")->setFocus();
    EXPECT_EQ(dataset().state(), State::Browse);
    // A separate dataset on the table file confirms the description reached storage, not just the
    // screen's buffer.
    tables::Dataset check(dm.AdsConnection1, "cons");
    check.open();
    ASSERT_TRUE(check.locate({"BConsigned"}, {"ACME"}));
    EXPECT_EQ(check.asString("BSpecInst"), QStringLiteral("FRAGILE - HANDLE WITH CARE"));
    EXPECT_EQ(si->currentText(), QStringLiteral("FRAGILE - HANDLE WITH CARE"));
    // The consignee ID takes what its field holds: 20, not 30.
    EXPECT_EQ(control<QLineEdit>("eConsID")->maxLength(), 20);
    EXPECT_EQ(si->lookup().userButtonCaption, QStringLiteral("Add/Modify"));
    EXPECT_TRUE(control<ui::LookupCombo>("edftShipperName")->lookup().autoDropDown);
    // "Add/Modify" of the list opens the special-instruction screen over the consignee screen.
    QString opened;
    QWidget* owner = nullptr;
    onNextModal([&](QWidget* modal) {
        opened = modal ? modal->property("className").toString() : QString();
        owner = modal ? modal->parentWidget() : nullptr;
    });
    // Calls the look-up's user-button handler directly; the modal it opens is inspected and closed
    // by the step queued above.
    si->lookup().userButton();
    EXPECT_EQ(opened, QStringLiteral("TfmSIcodes"));
    EXPECT_EQ(owner, w);
}

// The consignee screen opens on the consignee its dataset stands on, every field showing it,
// before any of its boxes is used: the look-up boxes have built no list of Qt's, the terms box no
// completer. They follow the record as it moves.
TEST_F(MasterScreenTest, TheConsigneeScreenOpensShowingItsCurrentConsigneeBeforeItsBoxesBuildTheirLists) {
    // BETA is added with every shown field set and ACME with only two. BETA, not the first record,
    // is made current before the screen opens.
    add(dm.dbSI, {{"SICode", "FRAG"}, {"SIDesc", "FRAGILE"}});
    add(dm.dbCarrier, {{"ACarrier", "ACME FREIGHT"}});
    add(dm.dbConsigned, {{"BConsID", "C2"},
                         {"BConsigned", "BETA"},
                         {"BSpecInst", "FRAGILE"},
                         {"BDftCarrier", "ACME FREIGHT"},
                         {"BDftPrepaid", "COLLECT"}});
    add(dm.dbConsigned, {{"BConsID", "C1"}, {"BConsigned", "ACME"}, {"BDftPrepaid", "PREPAID"}});
    ASSERT_TRUE(dm.dbConsigned.locate({"BConsigned"}, {"BETA"}));
    MasterScreen* w = open("Tfmmntconsignment");
    struct Shown {
        const char* control;
        const char* beta;
        const char* acme;
    };
    const std::vector<Shown> shown = {
        {"eName", "BETA", "ACME"},
        {"eConsID", "C2", "C1"},
        {"especinst", "FRAGILE", ""},
        {"edftShipperName", "ACME FREIGHT", ""},
        {"edftPrepaid", "COLLECT", "PREPAID"},
    };
    // Combo boxes are read by currentText(); every other control in `shown` is treated as a
    // QLineEdit.
    auto text = [this](const char* name) {
        QWidget* c = control(name);
        if (auto* box = qobject_cast<QComboBox*>(c)) return box->currentText();
        return static_cast<QLineEdit*>(c)->text();
    };
    // The first grid column holds the consignee ID, so this names the row the grid marks current.
    auto currentRowId = [w] {
        QTableView* grid = w->grid()->view();
        return grid->model()->index(grid->currentIndex().row(), 0).data().toString().trimmed();
    };
    for (const Shown& s : shown) EXPECT_EQ(text(s.control), s.beta) << s.control;
    EXPECT_EQ(currentRowId(), "C2");
    for (const char* name : {"especinst", "edftShipperName"})
        EXPECT_TRUE(control(name)->findChildren<QAbstractItemView*>().isEmpty()) << name;
    EXPECT_EQ(control<QComboBox>("edftPrepaid")->completer(), nullptr);

    // ACME comes before BETA in the dataset's order, so Prior moves from C2 to C1. processEvents
    // lets queued updates reach the boxes before they are read.
    w->navigator()->findChild<QToolButton*>(QStringLiteral("Prior"))->click();
    QCoreApplication::processEvents();
    for (const Shown& s : shown) EXPECT_EQ(text(s.control), s.acme) << s.control;
    EXPECT_EQ(currentRowId(), "C1");
}

// With the deliver-to switch off the menu item is hidden. With it on, the Deliver To screen opens
// modal over the current consignee, showing ACME's one address of the two seeded.
TEST_F(MasterScreenTest, DeliverToFileOnlyWithItsSwitchAndForTheCurrentConsignee) {
    add(dm.dbConsigned, {{"BConsigned", "ACME"}});
    add(dm.dbConsigned, {{"BConsigned", "BETA"}});
    add(dm.dbDelto, {{"mconsignedto", "ACME"}, {"mdelname", "ACME DOCK 1"}});
    add(dm.dbDelto, {{"mconsignedto", "BETA"}, {"mdelname", "BETA YARD"}});

    setSwitch(dm.dbsys, common::sysflag::kDeliverToIfDifferent, false);
    EXPECT_FALSE(open("Tfmmntconsignment")->menuItem("MaintainDeliverToFile1")->isVisible());
    screen.reset();

    setSwitch(dm.dbsys, common::sysflag::kDeliverToIfDifferent, true);
    MasterScreen* w = open("Tfmmntconsignment");
    ASSERT_TRUE(dataset().locate({"BConsigned"}, {"ACME"}));
    QAction* item = w->menuItem("MaintainDeliverToFile1");
    ASSERT_TRUE(item->isVisible());
    QString shownConsignee, caption;
    qint64 addresses = -1;
    QString newOwner;
    // Inside the dialog, the consignee field is disabled. Insert and Post both leave focus in
    // eName, and the new address is stamped with ACME as its consignee.
    onNextModal([&](QWidget* modal) {
        auto* d = qobject_cast<MasterScreen*>(modal);
        if (!d) return;
        caption = d->windowTitle();
        shownConsignee = qobject_cast<QLineEdit*>(d->control("edconsignedto"))->text();
        EXPECT_FALSE(d->control("edconsignedto")->isEnabled());
        addresses = dm.dbDelto.recordCount();
        d->navigator()->button(Nav::Insert)->click();
        EXPECT_EQ(d->focusWidget(), d->control("eName"));
        QTest::keyClicks(d->control("eName"), QStringLiteral("acme dock 2"));
        d->navigator()->button(Nav::Post)->click();
        EXPECT_EQ(d->focusWidget(), d->control("eName"));
        newOwner = dm.dbDelto.asString("mconsignedto");
    });
    item->trigger();
    EXPECT_EQ(caption, QStringLiteral("Maintain the Deliver To file."));
    EXPECT_EQ(shownConsignee, QStringLiteral("ACME"));
    EXPECT_EQ(addresses, 1);
    EXPECT_EQ(newOwner, QStringLiteral("ACME"));
    // ACME's two addresses: ACME DOCK 1 and the ACME DOCK 2 added in the dialog.
    EXPECT_EQ(dm.dbDelto.recordCount(), 2);
    screen.reset();

    // With the unlinked switch also on, the Deliver To screen opened on its own hides the
    // consignee field and its caption.
    setSwitch(dm.dbsys, common::sysflag::kDeliverToUnlinked, true);
    MasterScreen* d = open("TfmDeliverTo");
    EXPECT_FALSE(d->control("edconsignedto")->isVisible());
    EXPECT_FALSE(d->label("edconsignedto")->isVisible());
}

// ---------------------------------------------------------------- carriers

TEST_F(MasterScreenTest, BothCheckDigitBoxesRefuseTheCloseButton) {
    // The seeded carrier already has both Mod7 and YRC set, so the stored case fails the check
    // without any typing.
    add(dm.dbCarrier, {{"ACarrier", "CHECKED FREIGHT"}, {"AUseMod7", true}, {"AUseModYRC", true}});
    // A stored carrier, and one being added: the test is of the record on screen in any state.
    for (const bool adding : {false, true}) {
        SCOPED_TRACE(adding ? "new carrier" : "stored carrier");
        MasterScreen* w = open("TfmMntShipper");
        const qint64 before = storedCount("CARR");
        if (adding) {
            w->menuItem("NewRecord1")->trigger();
            type("eName", QStringLiteral("BOTH SCHEMES"));
            // Ticking Mod7 and Mod11 on the new carrier creates the same clash from the boxes.
            control<QAbstractButton>("chkUseMod7")->click();
            control<QAbstractButton>("chkUseMod11")->click();
        } else {
            ASSERT_TRUE(dataset().locate({"ACarrier"}, {"CHECKED FREIGHT"}));
        }
        const std::size_t shown = messages.shown().size();
        w->closeButton()->click();
        EXPECT_TRUE(w->isVisible());
        ASSERT_EQ(messages.shown().size(), shown + 1);
        EXPECT_EQ(messages.shown().back().text,
                  QStringLiteral("Cannot have both Mod check fields checked.  Please fix."));
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
        EXPECT_EQ(messages.shown().back().buttons, ui::Button::Ok);
        // Nothing is stored with both schemes.
        EXPECT_EQ(storedCount("CARR"), before);
        // The refusal leaves a new record in Insert; the stored one stays in Browse, since nothing
        // was typed into it.
        EXPECT_EQ(dataset().state(), adding ? State::Insert : State::Browse);
        // chkUseMod11 is the box over AUseModYRC: unticking it clears that field, which the close
        // below stores with AUseMod7 still set.
        control<QAbstractButton>("chkUseMod11")->click();
        w->closeButton()->click();
        EXPECT_FALSE(w->isVisible());
        EXPECT_EQ(messages.shown().size(), shown + 1);
        EXPECT_EQ(storedCount("CARR"), before + (adding ? 1 : 0));
        EXPECT_TRUE(dm.dbCarrier.asBool("AUseMod7"));
        EXPECT_FALSE(dm.dbCarrier.asBool("AUseModYRC"));
        screen.reset();
    }
    // File > Close closes without the test.
    ASSERT_TRUE(dm.dbCarrier.locate({"ACarrier"}, {"CHECKED FREIGHT"}));
    setSwitch(dm.dbCarrier, QLatin1StringView("AUseModYRC"), true);
    const std::size_t shown = messages.shown().size();
    MasterScreen* w = open("TfmMntShipper");
    w->menuItem("Exit1")->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(messages.shown().size(), shown);
}

// 1234567890123456789 has 19 digits and fits below the largest qint64, 9223372036854775807, so
// every digit is stored. "12AB" keeps only "12".
TEST_F(MasterScreenTest, ProNumbersKeepEveryDigitAndRefuseTheRest) {
    add(dm.dbCarrier, {{"ACarrier", "PRO FREIGHT"}});
    MasterScreen* w = open("TfmMntShipper");
    ASSERT_TRUE(dataset().locate({"ACarrier"}, {"PRO FREIGHT"}));
    type("elastpro", QStringLiteral("1234567890123456789"));
    type("eRangeHigh", QStringLiteral("12AB"));  // letters are not taken
    EXPECT_EQ(control<QLineEdit>("eRangeHigh")->text(), QStringLiteral("12"));
    w->navigator()->button(Nav::Post)->click();
    tables::Dataset check(dm.AdsConnection1, "carr");
    check.open();
    ASSERT_TRUE(check.locate({"ACarrier"}, {"PRO FREIGHT"}));
    EXPECT_EQ(check.value("ALastPro").toLongLong(), 1234567890123456789LL);
    EXPECT_EQ(check.value("AProRangeHigh").toLongLong(), 12);

    // Cleared first so the typed digits replace the field's text rather than add to it.
    control<QLineEdit>("eRangeLow")->clear();
    // 9999999999999999999 is past the largest qint64. Closing is refused with a message quoting
    // it, and the record stays in Edit until a value that fits is typed.
    type("eRangeLow", QStringLiteral("9999999999999999999"));
    const std::size_t shown = messages.shown().size();
    w->close();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(dataset().state(), State::Edit);
    ASSERT_EQ(messages.shown().size(), shown + 1);
    EXPECT_TRUE(messages.shown().back().text.contains(QStringLiteral("9999999999999999999")));
    control<QLineEdit>("eRangeLow")->clear();
    type("eRangeLow", QStringLiteral("1000"));
    w->close();
    EXPECT_FALSE(w->isVisible());
    // Re-reads the record so the check sees the value stored by the close.
    check.refresh();
    EXPECT_EQ(check.value("AProRangeLow").toLongLong(), 1000);
}

// A file: address is refused with one message and nothing opened. The count of 1 assumes this test
// has raised no message before.
TEST_F(MasterScreenTest, TheWebFieldOpensOnlyWebAddresses) {
    add(dm.dbCarrier, {{"ACarrier", "WEB FREIGHT"}});
    MasterScreen* w = open("TfmMntShipper");
    ASSERT_TRUE(dataset().locate({"ACarrier"}, {"WEB FREIGHT"}));
    type("eWeb", QStringLiteral("file:///etc/passwd"));
    w->openWebAddress();
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(messages.shown().size(), 1u);
    control<QLineEdit>("eWeb")->clear();
    type("eWeb", QStringLiteral("www.WebFreight.example/track"));
    EXPECT_EQ(control<QLineEdit>("eWeb")->text(), QStringLiteral("www.WebFreight.example/track"));  // case kept
    w->openWebAddress();
    EXPECT_EQ(opened, QStringList{QStringLiteral("http://www.webfreight.example/track")});
}

// After Yes, the table file is empty but the screen's dataset stays open with no rows, and the
// Import/Export menu and its Import item stay on offer.
TEST_F(MasterScreenTest, RemoveAllFromTheMenuEmptiesTheGrid) {
    add(dm.dbCarrier, {{"ACarrier", "GONE FREIGHT"}});
    MasterScreen* w = open("TfmMntShipper");
    messages.answer(ui::Button::Yes);
    w->menuItem("RemoveAllRecordsinCarrierFile1")->trigger();
    EXPECT_EQ(storedCount("CARR"), 0);
    EXPECT_TRUE(dataset().isOpen());
    EXPECT_EQ(dataset().recordCount(), 0);
    EXPECT_TRUE(w->menu("Import/Export Data")->menuAction()->isVisible());
    EXPECT_TRUE(w->menuItem("Import1")->isVisible());
}

// ---------------------------------------------------------------- descriptions

TEST_F(MasterScreenTest, TheDescriptionScreenFollowsTheSwitches) {
    // Three switch settings, each checked by field lengths, which controls show, and what a typed
    // description is stored as. Case 1: two units off, hazmat on, capitalize on, NMFC on gives
    // lengths 75 and 20, no second unit, and "Bolts" stored as "BOLTS". Case 3: capitalize off
    // keeps "Mixed Case", and NMFC off hands its place to the hazmat box.
    struct Case {
        const char* twoUnits;
        const char* hazmat;
        bool productIds;
        const char* capitalize;
        const char* nmfc;
        int desc, prodId;
        bool um2, hm, nmfcShown;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {
        {"N", "Y", false, "Y", "Y", 75, 20, false, true, true, "Bolts", "BOLTS"},
        {"Y", "N", true, "Y", "Y", 60, 15, true, false, true, "Nuts", "NUTS"},
        {"Y", "Y", true, "N", "N", 60, 20, true, true, false, "Mixed Case", "Mixed Case"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        setSwitch(dm.dbsys, common::sysflag::kTwoUnitsAndQuantities, c.twoUnits);
        setSwitch(dm.dbsys, common::sysflag::kHazmatCheckMark, c.hazmat);
        setSwitch(dm.dbsys, common::sysflag::kProductIds, c.productIds);
        setSwitch(dm.dbctrl, common::shipflag::kAutoCapitalize, c.capitalize);
        setSwitch(dm.dbctrl, common::shipflag::kShowNmfc, c.nmfc);
        MasterScreen* w = open("TfmMntDesc");
        EXPECT_EQ(control<QLineEdit>("eDesc")->maxLength(), c.desc);
        EXPECT_EQ(control<QLineEdit>("eDesc2")->maxLength(), c.desc);
        EXPECT_EQ(control<QLineEdit>("eProdID")->maxLength(), c.prodId);
        EXPECT_EQ(control("eUM2")->isVisible(), c.um2);
        EXPECT_EQ(w->label("eUM2")->isVisible(), c.um2);
        EXPECT_EQ(control("eHM")->isVisible(), c.hm);
        EXPECT_EQ(control("eMCFC")->isVisible(), c.nmfcShown);
        EXPECT_EQ(control("eNMFCSub")->isVisible(), c.nmfcShown);
        // Only when the hazmat box shows without the NMFC fields does it take their place, so the
        // layout is checked only in that case.
        if (c.hm && !c.nmfcShown) {
            // In the NMFC fields' place: the label in the label column, the box first in the row.
            auto x = [w](QWidget* c) { return c->mapTo(w, QPoint()).x(); };
            EXPECT_LT(x(w->label("eHM")), x(control("eDesc")));
            EXPECT_EQ(x(control("eHM")), x(control("eDesc")));
        }
        w->menuItem("NewRecord1")->trigger();
        type("eDesc", QString::fromLatin1(c.typed));
        // The hazmat box is ticked only where it shows; a ticked box stores "X" in DHM, an absent
        // one a blank.
        if (c.hm) control<QAbstractButton>("eHM")->click();
        w->close();
        tables::Dataset check(dm.AdsConnection1, "desc");
        check.open();
        ASSERT_TRUE(check.locate({"DDesc"}, {QString::fromLatin1(c.stored)}));
        EXPECT_EQ(check.asString("DHM"), c.hm ? QStringLiteral("X") : QString());
        screen.reset();
    }
    // Unticking stores a blank.
    MasterScreen* w = open("TfmMntDesc");
    ASSERT_TRUE(dataset().locate({"DDesc"}, {"BOLTS"}));
    control<QAbstractButton>("eHM")->click();
    w->close();
    ASSERT_TRUE(dm.dbDesc.locate({"DDesc"}, {"BOLTS"}));
    EXPECT_EQ(dm.dbDesc.asString("DHM"), QString());
}

// Each value is typed lower-case into a new record and looked up upper-case after close. "77.5"
// has no letters, so it is stored as typed.
TEST_F(MasterScreenTest, ClassesUnitsAndSpecialInstructionsTakeUpperCase) {
    struct Case {
        const char* className;
        const char* control;
        const char* field;
        const char* typed;
        const char* stored;
    };
    const Case cases[] = {{"TfmClass", "eClass", "LClass", "77.5", "77.5"},
                          {"TfmUM", "eUM", "UUM", "skd", "SKD"},
                          {"TfmSIcodes", "eSIDesc", "SIDesc", "keep dry", "KEEP DRY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.className);
        MasterScreen* w = open(c.className);
        w->menuItem("NewRecord1")->trigger();
        type(c.control, QString::fromLatin1(c.typed));
        w->close();
        // The screen's dataset is still usable after close, so it is used for the look-up.
        EXPECT_TRUE(dataset().locate({c.field}, {QString::fromLatin1(c.stored)}));
        screen.reset();
    }
}

}  // namespace

namespace {

// Another workstation, through the table layer's probe: holds the first record of a table in edit,
// or changes a field of it.
class RecordHolder {
public:
    // Starts the table layer's probe to hold a record in edit, and waits up to 30 s for its first
    // line to read "ready". A timeout or any other line gives false.
    bool hold(const QString& folder, const char* table) {
        process_.start(QStringLiteral(TABLES_PROBE), {"edit", folder, table});
        return process_.waitForReadyRead(30000) && process_.readLine().trimmed() == "ready";
    }
    // Closes the probe's input and waits up to 30 s for it to end; the test relies on this at the
    // end of the holder's scope.
    ~RecordHolder() {
        process_.closeWriteChannel();
        process_.waitForFinished(30000);
    }

private:
    QProcess process_;
};

// A consignee another workstation holds, then changes: the messages name it as the screen shows it,
// the layer's words following; what was typed into the held record gives way to what is stored.
TEST_F(MasterScreenTest, ARecordHeldOrChangedElsewhereIsNamedAsTheScreenShowsIt) {
    // The name has non-ASCII letters, so the messages' text is checked to carry them as the screen
    // shows them.
    add(dm.dbConsigned, {{"BConsigned", QStringLiteral("MÜLLER & SØN LTD")}, {"BConsAdd1", "4 KAI"}});
    add(dm.dbConsigned, {{"BConsigned", "ZEBRA FREIGHT"}});
    open("Tfmmntconsignment");
    ASSERT_TRUE(dataset().locate({"BConsigned"}, {QStringLiteral("MÜLLER & SØN LTD")}));
    auto* address = control<QLineEdit>("eAdd1");
    {
        RecordHolder holder;
        ASSERT_TRUE(holder.hold(dir.path(), "cons"));
        address->setFocus();
        QTest::keyClick(address, Qt::Key_End);
        // Typing into the held record is refused at once: the message names the consignee and then
        // the table, the field goes back to "4 KAI", and the dataset stays in Browse.
        QTest::keyClicks(address, "x");
        ASSERT_FALSE(messages.texts().isEmpty());
        EXPECT_TRUE(messages.texts().back().startsWith(
            QStringLiteral("Consignee MÜLLER & SØN LTD is being edited by another user.")))
            << messages.texts().back().toStdString();
        EXPECT_TRUE(messages.texts().back().contains("table cons", Qt::CaseInsensitive));
        EXPECT_EQ(address->text(), "4 KAI");
        EXPECT_EQ(dataset().state(), State::Browse);
    }

    QProcess other;
    // A second probe stores "9 HAFEN" in BConsAdd1 and prints "done"; the test waits up to 30 s
    // for it to finish first.
    other.start(QStringLiteral(TABLES_PROBE), {"change", dir.path(), "cons", "BConsAdd1", "9 HAFEN"});
    ASSERT_TRUE(other.waitForFinished(30000));
    ASSERT_EQ(other.readAllStandardOutput().trimmed(), "done");
    address->setFocus();
    QTest::keyClicks(address, "y");
    ASSERT_EQ(dataset().state(), State::Edit);
    // The post finds the record changed since editing began. It keeps the screen in Edit with the
    // typed text, and cancelling then shows the value stored by the other probe.
    screen->navigator()->run(Nav::Post);
    EXPECT_TRUE(messages.texts().back().startsWith(
        QStringLiteral("Consignee MÜLLER & SØN LTD was changed by another user since you began editing it, so your "
                       "changes were not saved.")))
        << messages.texts().back().toStdString();
    EXPECT_EQ(dataset().state(), State::Edit);
    dataset().cancel();
    EXPECT_EQ(address->text(), "9 HAFEN");
}

}  // namespace
