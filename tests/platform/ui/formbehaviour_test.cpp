// Form behaviour: Enter moves to the next control, the silver focus colour, groups of controls
// enabled or made read-only together, the record navigator, and table errors shown as messages.
#include "tests/platform/ui/datawidgetsfolder.h"

#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/dbnavigator.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/tooltips.h"
#include "platform/ui/widgetgroup.h"

#include <QAction>
#include <QComboBox>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace testing_ui;
using tables::Dataset;
using ui::FormBehaviour;

namespace {

class Forms : public DataWidgets {};

// The key goes to whichever control holds the focus, and a DbMemo is expected to keep its Enter,
// so the cases below skip the memo and check it separately at the end.
TEST_F(Forms, EnterMovesTheFocusToTheNextControl) {
    auto ds = bills(1);
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* carrier = new ui::DbEdit;
    auto* terms = new ui::DbComboBox;
    auto* driver = new ui::DbCheckBox(QStringLiteral("Driver Supplied"));
    auto* notes = new ui::DbMemo;
    auto* pro = new ui::DbEdit;
    auto* close = new QPushButton(QStringLiteral("Close"));
    // The cases expect Enter to move the focus in the order the controls are added here: carrier,
    // terms, driver, notes, pro, then the plain Close button.
    for (QWidget* w : std::initializer_list<QWidget*>{carrier, terms, driver, notes, pro, close}) layout->addWidget(w);
    carrier->setDataField(ds.get(), QStringLiteral("HCarrierName"));
    terms->setDataField(ds.get(), QStringLiteral("Hprepaid"));
    driver->setDataField(ds.get(), QStringLiteral("HPlacardsSupplied"));
    notes->setDataField(ds.get(), QStringLiteral("HNotes"));
    pro->setDataField(ds.get(), QStringLiteral("HPRO"));
    FormBehaviour::enterMovesFocus(&form);
    // Focus is only given to widgets of an active window, so setFocus and hasFocus below are
    // meaningless unless activation succeeds.
    ASSERT_TRUE(activate(form));

    struct Case {
        QWidget* from;
        QWidget* to;
    };
    // Skipping notes to pro on purpose: the memo inserts a line break instead of moving on, which
    // the last part of the test shows.
    for (const Case& c : {Case{carrier, terms}, Case{terms, driver}, Case{driver, notes}, Case{pro, close}}) {
        SCOPED_TRACE(c.from->metaObject()->className());
        c.from->setFocus();
        ASSERT_TRUE(c.from->hasFocus());
        // The key goes to the application's focus widget rather than to c.from, so it reaches the
        // widget that really holds the focus even when that is a child or proxy of the control.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_TRUE(c.to->hasFocus());
    }
    // Only focus moved and nothing was typed, so the bill must still be in Browse; moving through
    // bound controls must not start an edit.
    EXPECT_EQ(ds->state(), Dataset::State::Browse) << "Enter posts nothing by itself";

    notes->setFocus();
    // After typing "a" and pressing Return in the memo, the text is "a" plus a line break and the
    // focus stays, unlike every other bound control above.
    QTest::keyClicks(notes, "a");
    QTest::keyClick(notes, Qt::Key_Return);
    EXPECT_TRUE(notes->hasFocus()) << "a memo keeps its Enter";
    EXPECT_EQ(notes->toPlainText(), "a\n");
}

TEST_F(Forms, TheFocusedEntryControlTurnsSilver) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new ui::DbEdit;
    auto* second = new ui::DbComboBox;
    auto* readOnly = new ui::DbEdit;
    readOnly->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{first, second, readOnly}) layout->addWidget(w);
    FormBehaviour::focusColourForm(&form);
    ASSERT_TRUE(activate(form));
    // The palette's normal Base for a control of this kind is the colour an unfocused control must
    // show and return to after losing the focus.
    const QColor window = QApplication::palette(first).color(QPalette::Base);
    // If the style's own Base were already 192, 192, 192, focus and no focus would look the same
    // and the checks below would prove nothing.
    ASSERT_NE(window, QColor(192, 192, 192));

    first->setFocus();
    EXPECT_EQ(first->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(second->palette().color(QPalette::Base), window);
    second->setFocus();
    EXPECT_EQ(first->palette().color(QPalette::Base), window);
    EXPECT_EQ(second->palette().color(QPalette::Base), QColor(192, 192, 192));
    // Moving to a read-only edit still restores the previous control, but the read-only one itself
    // is not coloured.
    readOnly->setFocus();
    EXPECT_EQ(readOnly->palette().color(QPalette::Base), window) << "only entry controls turn silver";
    EXPECT_EQ(second->palette().color(QPalette::Base), window);
}

TEST_F(Forms, AGroupEnablesDisablesOrLocksItsMembersTogether) {
    auto ds = bills(1);
    QWidget form;
    auto* carrier = new ui::DbEdit(&form);
    carrier->setDataField(ds.get(), QStringLiteral("HCarrierName"));
    auto* terms = new ui::DbComboBox(&form);
    terms->setDataField(ds.get(), QStringLiteral("Hprepaid"));
    auto* codPrepaid = new ui::DbCheckBox(&form);
    codPrepaid->setDataField(ds.get(), QStringLiteral("HPlacardsSupplied"));
    auto* grid = new ui::DbGrid(&form);
    auto* print = new QPushButton(QStringLiteral("Print"), &form);
    auto* printItem = new QAction(QStringLiteral("&Print"), &form);
    auto* outside = new ui::DbEdit(&form);

    ui::WidgetGroup lock(QStringLiteral("status lock"));
    // add takes a list or a single action and returns the group, so the calls chain; the size of 6
    // counts the five widgets and the action together.
    lock.add({carrier, terms, codPrepaid, grid, print}).add(printItem);
    EXPECT_EQ(lock.name(), "status lock");
    EXPECT_EQ(lock.size(), 6);
    // outside has the same parent form, so membership comes only from add, never from sharing a
    // parent.
    EXPECT_FALSE(lock.contains(outside));

    // Disabling the group reaches its action as well, and nothing outside the group.
    lock.setEnabled(false);
    for (QWidget* w : lock.widgets()) EXPECT_FALSE(w->isEnabled()) << w->metaObject()->className();
    EXPECT_FALSE(printItem->isEnabled());
    EXPECT_TRUE(outside->isEnabled());
    lock.setEnabled(true);
    EXPECT_TRUE(lock.isEnabled());

    // Members with a read-only mode become read-only and stay enabled; the push button and the
    // action have none, so they are disabled instead.
    lock.setReadOnly(true);
    EXPECT_TRUE(carrier->isReadOnly());
    EXPECT_TRUE(terms->isReadOnly());
    EXPECT_TRUE(codPrepaid->isReadOnly());
    EXPECT_TRUE(grid->isReadOnly());
    EXPECT_FALSE(print->isEnabled()) << "a control without a read-only mode is disabled";
    EXPECT_FALSE(printItem->isEnabled());
    // Typing into the locked edit and combo and ticking the locked check box must not start an
    // edit of the bill.
    QTest::keyClicks(carrier, "X");
    QTest::keyClicks(terms, "X");
    tick(codPrepaid);
    EXPECT_EQ(ds->state(), Dataset::State::Browse) << "a locked bill cannot be changed";
    // Unlocking reverses both effects: read-only is cleared and the controls that were disabled
    // for the lock are enabled again.
    lock.setReadOnly(false);
    EXPECT_FALSE(carrier->isReadOnly());
    EXPECT_TRUE(print->isEnabled());
}

TEST_F(Forms, TheNavigatorMovesByOneAndByTen) {
    auto ds = bills(25);
    ui::DbNavigator nav;
    nav.setDataset(ds.get());
    using B = ui::DbNavigator::Button;
    // By default only the six moving buttons show; the editing buttons are hidden.
    for (B b : {B::First, B::Back10, B::Prior, B::Next, B::Forward10, B::Last}) EXPECT_TRUE(nav.isButtonVisible(b));
    for (B b : {B::Insert, B::Delete, B::Edit, B::Post, B::Cancel, B::Refresh}) EXPECT_FALSE(nav.isButtonVisible(b));
    EXPECT_EQ(nav.button(B::Back10)->toolTip(), "Move backward 10 records");
    EXPECT_EQ(nav.button(B::Forward10)->toolTip(), "Move forward 10 records");

    struct Step {
        B button;
        int bill;  // the bill it stands on afterwards
    };
    // Starting on bill 1 of 25: Forward10 goes to 11, then 21, then stops at 25 instead of 31;
    // Back10 goes to 15, Prior to 14, Back10 to 4, then stops at 1 instead of -6; Next goes to 2,
    // Last to 25, First to 1.
    const std::vector<Step> steps = {{B::Forward10, 11}, {B::Forward10, 21}, {B::Forward10, 25}, {B::Back10, 15},
                                     {B::Prior, 14},     {B::Back10, 4},     {B::Back10, 1},     {B::Next, 2},
                                     {B::Last, 25},      {B::First, 1}};
    for (const Step& s : steps) {
        nav.button(s.button)->click();
        // The button's enum value is printed so a failure names the step.
        EXPECT_EQ(ds->asInt("HBOLNO"), s.bill) << "after " << int(s.button);
    }
    // After the final First the dataset stands on bill 1, so moving back is off while moving on is
    // still possible.
    EXPECT_FALSE(nav.button(B::Prior)->isEnabled()) << "on the first record";
    EXPECT_TRUE(nav.button(B::Next)->isEnabled());
    nav.button(B::Last)->click();
    EXPECT_FALSE(nav.button(B::Forward10)->isEnabled()) << "on the last record";
}

TEST_F(Forms, ATableErrorIsShownAndTheRecordStaysInEdit) {
    // Carriers are opened on their ACARRIER index, and the record being edited is set up to clash
    // with a second record on it.
    auto carriers = open(QStringLiteral("CARR"), QStringLiteral("ACARRIER"));
    add(*carriers, {{"ACarrier", "ACME"}});
    add(*carriers, {{"ACarrier", "BLUE"}});
    carriers->first();
    QWidget form;
    auto* name = new ui::DbEdit(&form);
    name->setDataField(carriers.get(), QStringLiteral("ACarrier"));
    auto* nav = new ui::DbNavigator(&form);
    nav->setDataset(carriers.get());
    ui::ScriptedMessageService messages;
    // Errors raised by controls of this form go to the scripted service, which records them in
    // shown() instead of opening a box.
    FormBehaviour::setMessageService(&form, &messages);

    // Selecting all makes the typing replace the first carrier's name instead of adding to it.
    name->selectAll();
    QTest::keyClicks(name, "blue");  // a second carrier of that name
    // Leaving the record with Next tries to post it; the clash is expected to produce exactly one
    // Error message and to leave the record in Edit.
    nav->button(ui::DbNavigator::Button::Next)->click();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_EQ(carriers->state(), Dataset::State::Edit) << "the user can correct the record";
    // The rejected entry stays in the control, shown as BLUE, so the user can correct it.
    EXPECT_EQ(name->text(), "BLUE");
}

TEST_F(Forms, TheNavigatorsButtonsFollowThePositionWhateverMovedTheDataset) {
    auto ds = bills(3);
    ui::DbNavigator nav;
    nav.setDataset(ds.get());
    using B = ui::DbNavigator::Button;
    // Each helper requires all three buttons of one side to agree, so a single button left behind
    // fails the step.
    auto backEnabled = [&] {
        return nav.button(B::First)->isEnabled() && nav.button(B::Back10)->isEnabled() &&
               nav.button(B::Prior)->isEnabled();
    };
    auto backDisabled = [&] {
        return !nav.button(B::First)->isEnabled() && !nav.button(B::Back10)->isEnabled() &&
               !nav.button(B::Prior)->isEnabled();
    };
    auto onEnabled = [&] {
        return nav.button(B::Next)->isEnabled() && nav.button(B::Forward10)->isEnabled() &&
               nav.button(B::Last)->isEnabled();
    };
    auto onDisabled = [&] {
        return !nav.button(B::Next)->isEnabled() && !nav.button(B::Forward10)->isEnabled() &&
               !nav.button(B::Last)->isEnabled();
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        bool first;  // stands on the first bill
        bool last;   // stands on the last bill
    };
    // Every step moves the dataset directly and never through the navigator, so the buttons must
    // follow the dataset's own changes. With bills 1 to 3: last then prior twice stands on 1;
    // after bill 1 is deleted, bill 2 is first; an appended record is last; once the other dataset
    // deletes 3 and 4, only bill 2 remains, so it is both first and last.
    const std::vector<Step> steps = {
        {"last, then prior twice",
         [&] {
             ds->last();
             ds->prior();
             ds->prior();
         },
         true, false},
        {"key search for the last bill", [&] { ds->findKey({3}); }, false, true},
        {"edit of the last bill",
         [&] {
             ds->edit();
             ds->setValue(QStringLiteral("HPRO"), QStringLiteral("1"));
         },
         false, true},
        {"post", [&] { ds->post(); }, false, true},
        {"key search for the middle bill", [&] { ds->findKey({2}); }, false, false},
        {"refresh", [&] { ds->refresh(); }, false, false},
        {"key search for the first bill", [&] { ds->findKey({1}); }, true, false},
        {"delete of the first bill", [&] { ds->deleteRecord(); }, true, false},
        {"new bill", [&] { ds->append(); }, false, true},
        {"post of the new bill",
         [&] {
             ds->setValue(QStringLiteral("HBOLNO"), 4);
             ds->post();
         },
         false, true},
        {"bookmark of bill 2", [&] { ds->findKey({2}); }, true, false},
        {"delete of bill 3 by another dataset, then refresh",
         [&] {
             // A second dataset on the same table deletes the rows behind ds's back, so only
             // refresh can tell ds of the change.
             Dataset other(db, QStringLiteral("BOLH"));
             other.setIndexName(QStringLiteral("HBOLNO"));
             other.open();
             other.findKey({3});
             other.deleteRecord();
             other.findKey({4});
             other.deleteRecord();
             ds->refresh();
         },
         true, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.run();
        EXPECT_TRUE(s.first ? backDisabled() : backEnabled());
        EXPECT_TRUE(s.last ? onDisabled() : onEnabled());
    }
}

// Each data control is focused and left before being disabled, so the colour the focus set and
// removed must not hide the style's disabled look.
TEST_F(Forms, DisabledDataControlsLookDisabledAfterTheFocusColour) {
    auto ds = bills(1);
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new ui::DbEdit;
    auto* date = new ui::DbDateEdit;
    auto* combo = new ui::DbComboBox;
    auto* lookup = new ui::LookupCombo;
    // last is not bound to any field; it only takes the focus away from each control in turn.
    auto* last = new ui::DbEdit;
    edit->setDataField(ds.get(), QStringLiteral("HCarrierName"));
    date->setDataField(ds.get(), QStringLiteral("HDate"));
    combo->setDataField(ds.get(), QStringLiteral("Hprepaid"));
    lookup->setDataField(ds.get(), QStringLiteral("HPRO"));
    for (QWidget* w : std::initializer_list<QWidget*>{edit, date, combo, lookup, last}) layout->addWidget(w);
    FormBehaviour::focusColourForm(&form);
    ASSERT_TRUE(activate(form));
    for (QWidget* w : std::initializer_list<QWidget*>{edit, date, combo, lookup}) {
        SCOPED_TRACE(w->metaObject()->className());
        w->setFocus();
        last->setFocus();  // focused once and left, as the user goes through the bill
        w->setEnabled(false);
        const QColor disabled = QApplication::palette(w).color(QPalette::Disabled, QPalette::Base);
        ASSERT_NE(disabled, QApplication::palette(w).color(QPalette::Active, QPalette::Base))
            << "the style tells a disabled box by its background";
        // The control's own palette must give the application's disabled Base, not a Base left
        // over from the focus colour.
        EXPECT_EQ(w->palette().color(QPalette::Disabled, QPalette::Base), disabled);
        // For a combo box its line edit is checked too, since the line edit paints the box's text
        // area.
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            EXPECT_EQ(c->lineEdit()->palette().color(QPalette::Disabled, QPalette::Base), disabled);
        }
        // Enabled again, the control shows the application's normal Base, not silver, since it no
        // longer has the focus.
        w->setEnabled(true);
        EXPECT_EQ(w->palette().color(QPalette::Active, QPalette::Base),
                  QApplication::palette(w).color(QPalette::Active, QPalette::Base));
    }
}

TEST_F(Forms, BalloonHintsCanBeTurnedOffForTheWholeProgram) {
    // Counts each ToolTip event that reaches the widget's own event handler.
    class Hinted : public QWidget {
    public:
        int hints = 0;

    protected:
        bool event(QEvent* e) override {
            if (e->type() == QEvent::ToolTip) ++hints;
            return QWidget::event(e);
        }
    };
    Hinted w;
    w.setToolTip(QStringLiteral("Press F2 to Lookup"));
    auto ask = [&w] {
        // Builds the help event a hover would produce and sends it straight to the widget, without
        // waiting for the mouse.
        QHelpEvent help(QEvent::ToolTip, QPoint(1, 1), w.mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(&w, &help);
    };
    // The switch is program-wide state, so the test assumes hints start on and turns them back on
    // at the end for the other tests.
    ASSERT_TRUE(ui::ToolTips::isEnabled());
    ask();
    EXPECT_EQ(w.hints, 1);
    ui::ToolTips::setEnabled(false);
    ui::ToolTips::setEnabled(false);  // twice is once
    EXPECT_FALSE(ui::ToolTips::isEnabled());
    ask();
    // Although the event is sent directly to the widget, the switch stops it before the widget's
    // event handler runs.
    EXPECT_EQ(w.hints, 1) << "no widget receives a tool-tip request";
    ui::ToolTips::setEnabled(true);
    ask();
    EXPECT_EQ(w.hints, 2);
}

}  // namespace
