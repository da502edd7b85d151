// The look-up combo: incremental search on the look-up dataset, the fill signal only on an exact
// match, and the list dialog with its "Add/Modify" button.
#include "tests/platform/ui/datawidgetsfolder.h"

#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgridmodel.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/lookupdialog.h"
#include "platform/ui/messageservice.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <optional>

using namespace testing_ui;
using tables::Dataset;
using ui::LookupCombo;

namespace {

// Each test gets a fresh carrier look-up of four records and the dataset from bills(1), whose
// HCarrierName field every combo here binds to. Tests move the look-up's index and current record
// freely, so each loop case sets both before it acts.
class LookupCombos : public DataWidgets {
protected:
    void SetUp() override {
        DataWidgets::SetUp();
        carriers = open(QStringLiteral("CARR"), QStringLiteral("ACARRIER"));
        // The order is the same under both indexes the tests switch between: ACME FREIGHT, ACME
        // TRUCKING, BLUE LINE, ROADRUNNER TRUCKING by name, and ACFR, ACTR, BLUL, RRTK by SCAC.
        // That lets every case expect the same neighbour whichever index is active.
        for (const auto& [name, scac] :
             std::vector<std::pair<const char*, const char*>>{{"ACME FREIGHT", "ACFR"},
                                                              {"ACME TRUCKING", "ACTR"},
                                                              {"BLUE LINE", "BLUL"},
                                                              {"ROADRUNNER TRUCKING", "RRTK"}})
            add(*carriers, {{"ACarrier", name}, {"ASCAC", scac}});
        heads = bills(1);
    }

    // A look-up over `carriers` keyed on ACarrier with one titled column and a user button. Tests
    // copy it and change single fields. The setup holds a raw pointer, so `carriers` must outlive
    // every combo and dialog given it.
    ui::LookupSetup carrierList() {
        ui::LookupSetup setup;
        setup.dataset = carriers.get();
        setup.field = QStringLiteral("ACarrier");
        setup.columns = {{QStringLiteral("ACarrier"), 40, QStringLiteral("Carrier's Name")}};
        setup.dialogCaption = QStringLiteral("Lookup Carriers");
        setup.userButtonCaption = QStringLiteral("Add/Modify");
        return setup;
    }

    // Clears the bill's carrier so that the combo starts empty.
    void clearCarrier() {
        // The edit, setValue and post steps go in this order so the empty value is stored in the
        // record before the combo reads it.
        heads->edit();
        heads->setValue(QStringLiteral("HCarrierName"), QString());
        heads->post();
    }

    // The fixture owns both datasets, while combos and setups only point at them.
    std::unique_ptr<Dataset> carriers;
    std::unique_ptr<Dataset> heads;
};

// Typing moves the look-up, and only leaving the box decides whether to emit `matched`. A second
// box on the form gives the focus somewhere to go.
TEST_F(LookupCombos, SignalsAFillOnlyWhenTheTextMatchesARecordExactly) {
    QWidget form;
    auto* combo = new LookupCombo(&form);
    auto* next = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(combo);
    layout->addWidget(next);
    combo->setDataField(heads.get(), QStringLiteral("HCarrierName"));
    combo->setLookup(carrierList());
    ui::ScriptedMessageService messages;
    ui::FormBehaviour::setMessageService(&form, &messages);
    QSignalSpy matched(combo, &LookupCombo::matched);
    ASSERT_TRUE(activate(form));

    struct Case {
        const char* typed;
        bool fills;
        const char* stored;  // the bill's carrier afterwards
    };
    // The box upper-cases what is typed and keeps it whether or not it matches. "acme" is a prefix
    // of two carriers but equals neither, so it fills nothing. "acme truckin" and "acme trucking
    // co" each miss ACME TRUCKING by a letter or a word, so they fill nothing either.
    const std::vector<Case> cases = {
        {"acme trucking", true, "ACME TRUCKING"},
        {"blue line", true, "BLUE LINE"},
        {"acme", false, "ACME"},
        {"acme truckin", false, "ACME TRUCKIN"},
        {"acme trucking co", false, "ACME TRUCKING CO"},
        {"zephyr", false, "ZEPHYR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Each case starts from an empty carrier and the first look-up record, so no earlier match
        // carries over into the next count.
        clearCarrier();
        carriers->first();
        matched.clear();
        combo->setFocus();
        QTest::keyClicks(combo, QString::fromLatin1(c.typed));
        next->setFocus();  // leaving the box decides
        // Exactly one signal per matching case, counted after `matched.clear()` above.
        EXPECT_EQ(matched.count(), c.fills ? 1 : 0);
        EXPECT_EQ(heads->value("HCarrierName"), c.stored) << "the typed value stays as typed";
        if (c.fills) {
            EXPECT_EQ(carriers->value("ACarrier"), c.stored) << "the look-up stands on the record";
        }
    }
    // The scripted service records every message, so an empty record proves no case raised one.
    EXPECT_TRUE(messages.shown().empty()) << "no message for a value that matches nothing";

    // Focus passing in and out with nothing typed must not emit `matched`, even though the last
    // case left text in the box.
    combo->setFocus();
    next->setFocus();
    EXPECT_EQ(matched.count(), 0) << "passing through without typing fills nothing";
}

// No form and no focus change are needed here. Each key click searches the look-up at once, and
// the test reads where the look-up stands.
TEST_F(LookupCombos, TypingSearchesTheLookupAsYouType) {
    LookupCombo combo;
    combo.setDataField(heads.get(), QStringLiteral("HCarrierName"));
    struct Case {
        const char* index;  // the look-up's active index
        const char* typed;
        const char* standsOn;
    };
    // On the look-up field's own index, the nearest record is found: "r" lands on ROADRUNNER
    // TRUCKING. On ASCAC, the search instead looks for the first record whose name starts with the
    // text: "blu" finds BLUE LINE and "acme tr" finds ACME TRUCKING.
    const std::vector<Case> cases = {
        {"ACARRIER", "ac", "ACME FREIGHT"},
        {"ACARRIER", "acme t", "ACME TRUCKING"},
        {"ACARRIER", "r", "ROADRUNNER TRUCKING"},
        {"ASCAC", "blu", "BLUE LINE"},  // not the look-up field's index: a search by prefix
        {"ASCAC", "acme tr", "ACME TRUCKING"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The index is changed before `setLookup`, so the combo is given the look-up with that
        // index already active.
        carriers->setIndexName(QString::fromLatin1(c.index));
        combo.setLookup(carrierList());
        carriers->first();
        clearCarrier();
        QTest::keyClicks(&combo, QString::fromLatin1(c.typed));
        EXPECT_EQ(carriers->value("ACarrier"), c.standsOn);
    }
}

// `openDialog` blocks in the dialog's own event loop. The zero-delay timer therefore runs inside
// that loop, drives the dialog, and closes it with Return.
TEST_F(LookupCombos, TheListDialogChoosesARecordAndItsButtonOpensTheMaintenanceScreen) {
    LookupCombo combo;
    combo.setDataField(heads.get(), QStringLiteral("HCarrierName"));
    int screens = 0;
    ui::LookupSetup setup = carrierList();
    // The user button stands in for the maintenance screen. It counts its runs and adds ZEPHYR
    // LINES, which sorts after every other carrier.
    setup.userButton = [&] {
        ++screens;  // the maintenance screen adds a carrier
        add(*carriers, {{"ACarrier", "ZEPHYR LINES"}});
    };
    combo.setLookup(setup);
    QSignalSpy matched(&combo, &LookupCombo::matched);
    QSignalSpy closeUp(&combo, &LookupCombo::closeUp);
    clearCarrier();

    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ui::LookupDialog*>(QApplication::activeModalWidget());
        // An `ASSERT` inside the lambda only leaves the lambda. The dialog would then stay open,
        // so the outer test relies on this check passing.
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Lookup Carriers");
        EXPECT_EQ(dialog->userButton()->text(), "Add/Modify");
        dialog->userButton()->click();
        QTest::keyClicks(dialog->searchEdit(), "ZEP");
        EXPECT_EQ(dialog->currentValue(), "ZEPHYR LINES") << "the list is read again after the button";
        dialog->grid()->sync();
        // ZEPHYR LINES is last by name, so finding it must leave the grid's model at its bottom
        // row.
        EXPECT_TRUE(dialog->grid()->model()->atBottom());
        dialog->searchEdit()->clear();
        QTest::keyClicks(dialog->searchEdit(), "BLUE");
        QTest::keyClick(dialog->grid()->view(), Qt::Key_Return);
    });
    // A record chosen with Return makes `openDialog` return true. It stores BLUE LINE in the bill
    // and emits `matched` once, and `closeUp` is emitted with true.
    EXPECT_TRUE(combo.openDialog());
    EXPECT_EQ(screens, 1);
    EXPECT_EQ(heads->value("HCarrierName"), "BLUE LINE");
    EXPECT_EQ(combo.currentText(), "BLUE LINE");
    EXPECT_EQ(matched.count(), 1);
    ASSERT_EQ(closeUp.count(), 1);
    EXPECT_TRUE(closeUp.takeFirst().at(0).toBool());

    // F2 opens it too; Cancel chooses nothing.
    QTimer::singleShot(0, [] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->reject();
    });
    QTest::keyClick(&combo, Qt::Key_F2);
    ASSERT_EQ(closeUp.count(), 1);
    EXPECT_FALSE(closeUp.takeFirst().at(0).toBool());
    EXPECT_EQ(matched.count(), 1);
    EXPECT_EQ(heads->value("HCarrierName"), "BLUE LINE");
}

TEST_F(LookupCombos, TheListsSearchCountsLetterCaseOnlyWhereTheLookupSaysSo) {
    // With a mixed-case name, the case-sensitive order is ACME FREIGHT, ACME TRUCKING, Acme Local,
    // BLUE LINE, ROADRUNNER TRUCKING. This is because 'c' sorts after 'C' and 'A' sorts before
    // 'B'.
    add(*carriers, {{"ACarrier", "Acme Local"}, {"ASCAC", "ACLO"}});
    struct Case {
        bool caseSensitive;
        const char* index;  // the look-up's active index
        const char* typed;  // into the list's search box
        const char* standsOn;
    };
    const std::vector<Case> cases = {
        {false, "ACARRIER", "acme t", "ACME TRUCKING"},
        {false, "ASCAC", "acme t", "ACME TRUCKING"},
        {true, "ACARRIER", "ACME T", "ACME TRUCKING"},
        {true, "ACARRIER", "Acme", "Acme Local"},
        // The nearest record in letter-case order: past every upper-case name.
        {true, "ACARRIER", "acme t", "ROADRUNNER TRUCKING"},
        {true, "ASCAC", "Acme", "Acme Local"},
        {true, "ASCAC", "acme t", "BLUE LINE"},  // no record starts so: the list stays put
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.index) + " " + c.typed + (c.caseSensitive ? " (case-sensitive)" : ""));
        carriers->setIndexName(QString::fromLatin1(c.index));
        // Every case starts the look-up on BLUE LINE, so a search that finds nothing shows up as
        // staying there.
        ASSERT_TRUE(carriers->locate({QStringLiteral("ACarrier")}, {QStringLiteral("BLUE LINE")}));
        ui::LookupSetup setup = carrierList();
        setup.caseSensitive = c.caseSensitive;
        ui::LookupDialog dialog(setup);
        QTest::keyClicks(dialog.searchEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(dialog.currentValue(), c.standsOn);

        // Typing into the box searches the same way.
        LookupCombo combo;
        combo.setDataField(heads.get(), QStringLiteral("HCarrierName"));
        // Without this the box would upper-case the typing, as the first test shows, and the
        // case-sensitive cases could not be typed.
        combo.setUpperCase(false);
        combo.setLookup(setup);
        clearCarrier();
        // The dialog's search has moved the look-up, so it is put back on BLUE LINE before the
        // combo is tried.
        ASSERT_TRUE(carriers->locate({QStringLiteral("ACarrier")}, {QStringLiteral("BLUE LINE")}));
        QTest::keyClicks(&combo, QString::fromLatin1(c.typed));
        EXPECT_EQ(carriers->value("ACarrier"), c.standsOn);
    }
}

// With `dialogFromFirst` false, the dialog opens on the record nearest the box's text: "BLUE"
// gives BLUE LINE. With it true, the dialog opens on the first record whatever the box holds, even
// when it is empty.
TEST_F(LookupCombos, F2OpensTheListOnItsFirstRecordWhereTheLookupSaysSo) {
    struct Case {
        bool fromFirst;
        const char* boxHolds;
        const char* standsOn;  // when the dialog shows
    };
    const std::vector<Case> cases = {
        {false, "ROADRUNNER TRUCKING", "ROADRUNNER TRUCKING"},
        {false, "BLUE", "BLUE LINE"},
        {true, "ROADRUNNER TRUCKING", "ACME FREIGHT"},
        {true, "BLUE", "ACME FREIGHT"},
        {true, "", "ACME FREIGHT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.boxHolds) + (c.fromFirst ? " (from the first record)" : ""));
        heads->edit();
        heads->setValue(QStringLiteral("HCarrierName"), QString::fromLatin1(c.boxHolds));
        heads->post();
        // The look-up is left on its last record before the combo is built. The dialog's starting
        // record then has to come from the rule under test.
        ASSERT_TRUE(carriers->locate({QStringLiteral("ACarrier")}, {QStringLiteral("BLUE LINE")}));
        ASSERT_TRUE(carriers->last());
        LookupCombo combo;
        combo.setDataField(heads.get(), QStringLiteral("HCarrierName"));
        ui::LookupSetup setup = carrierList();
        setup.dialogFromFirst = c.fromFirst;
        combo.setLookup(setup);
        ASSERT_EQ(combo.currentText(), c.boxHolds);
        // This sentinel stays if no look-up dialog was modal when the timer fired.
        QString shown = "no dialog";
        QTimer::singleShot(0, [&] {
            if (auto* dialog = qobject_cast<ui::LookupDialog*>(QApplication::activeModalWidget())) {
                shown = dialog->currentValue();
                dialog->reject();
            }
        });
        QTest::keyClick(&combo, Qt::Key_F2);
        EXPECT_EQ(shown, c.standsOn);
        EXPECT_EQ(heads->value("HCarrierName").toString(), c.boxHolds) << "Cancel leaves the box as it was";
    }
}

// The drop-down button exists only while the setup names a dataset. Its presence decides both how
// wide the text field is and whether a click at the right edge opens the list.
TEST_F(LookupCombos, TheDropDownButtonShowsOnlyWhileTheLookupHasAList) {
    QWidget form;
    auto* combo = new LookupCombo(&form);
    (new QVBoxLayout(&form))->addWidget(combo);
    combo->setDataField(heads.get(), QStringLiteral("HCarrierName"));
    form.resize(300, 60);
    ASSERT_TRUE(activate(form));
    ui::LookupSetup noList = carrierList();
    // A setup with no dataset counts as no list, even though its field and columns remain set.
    noList.dataset = nullptr;
    struct Step {
        const char* name;
        std::optional<ui::LookupSetup> setup;  // none: the combo as built
        bool button;
    };
    const std::vector<Step> steps = {
        {"as built", std::nullopt, false},
        {"a list", carrierList(), true},
        {"the list taken away", noList, false},
        {"a list again", carrierList(), true},
    };
    // These hold the text field's width in each state. Later steps of the same kind overwrite
    // earlier ones.
    int fieldWithButton = 0, fieldWithout = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.setup) combo->setLookup(*step.setup);
        QApplication::processEvents();
        EXPECT_EQ(combo->isButtonVisible(), step.button);
        (step.button ? fieldWithButton : fieldWithout) = combo->lineEdit()->width();
        // A click where the button stands drops the list down only when there is a button.
        QTest::mouseClick(combo, Qt::LeftButton, {}, QPoint(combo->width() - 6, combo->height() / 2));
        // The click lands 6 pixels inside the right edge at mid height, where the button stands.
        // `hidePopup` and `processEvents` then reset the box for the next step.
        EXPECT_EQ(combo->isListVisible(), step.button);
        combo->hidePopup();
        QApplication::processEvents();
    }
    // The text field must gain more than 8 pixels when the button goes.
    EXPECT_GT(fieldWithout, fieldWithButton + 8) << "without the button the text takes its room";
}

TEST_F(LookupCombos, TheDropDownListFollowsTypingAndChoosesWithEnter) {
    QWidget form;
    auto* combo = new LookupCombo(&form);
    (new QVBoxLayout(&form))->addWidget(combo);
    combo->setDataField(heads.get(), QStringLiteral("HCarrierName"));
    combo->setLookup(carrierList());
    QSignalSpy matched(combo, &LookupCombo::matched);
    clearCarrier();
    ASSERT_TRUE(activate(form));
    combo->setFocus();

    // The list that drops down is a `DbGrid` found among the form's children. Its model holds all
    // four carriers.
    combo->showPopup();
    ASSERT_TRUE(combo->isListVisible());
    auto* list = form.findChild<ui::DbGrid*>();
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->model()->rowCount(), 4);
    // Keys go to whatever holds the focus after the list opens, which is how the test checks that
    // typing still reaches the box.
    QWidget* keys = QApplication::focusWidget();
    ASSERT_NE(keys, nullptr);
    QTest::keyClicks(keys, "acme t");  // typing goes on into the box, which searches
    EXPECT_EQ(combo->currentText(), "ACME T");
    EXPECT_EQ(carriers->value("ACarrier"), "ACME TRUCKING");
    // The look-up stands on ACME TRUCKING, so Down moves to BLUE LINE. Return then stores it,
    // closes the list and emits `matched` once.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(combo->isListVisible());
    EXPECT_EQ(heads->value("HCarrierName"), "BLUE LINE");
    EXPECT_EQ(matched.count(), 1);
}

// The box's list is its own: Qt's list of items and its completer are never built, and the box
// still searches as it is typed in and drops its look-up's records down.
TEST_F(LookupCombos, TheBoxBuildsNoListOrCompleterOfQtsAndStillSearchesAndDropsDown) {
    QWidget form;
    auto* combo = new LookupCombo(&form);
    (new QVBoxLayout(&form))->addWidget(combo);
    combo->setDataField(heads.get(), QStringLiteral("HCarrierName"));
    combo->setLookup(carrierList());
    clearCarrier();
    ASSERT_TRUE(activate(form));
    EXPECT_TRUE(combo->isButtonVisible());
    EXPECT_TRUE(combo->findChildren<QAbstractItemView*>().isEmpty()) << "no list is built before one drops down";
    EXPECT_EQ(combo->completer(), nullptr);

    combo->setFocus();
    QTest::keyClicks(combo, "acme t");
    EXPECT_EQ(combo->currentText(), "ACME T") << "typed, not completed";
    EXPECT_EQ(carriers->value("ACarrier"), "ACME TRUCKING") << "the look-up follows the typing";
    EXPECT_TRUE(combo->findChildren<QAbstractItemView*>().isEmpty());

    combo->showPopup();
    ASSERT_TRUE(combo->isListVisible());
    auto* list = form.findChild<ui::DbGrid*>();
    ASSERT_NE(list, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(list->model()->rowCount(), 4);
    combo->hidePopup();
    // Opening and closing the list does not create a completer either.
    EXPECT_EQ(combo->completer(), nullptr);
}

TEST_F(LookupCombos, AnEmptyButtonCaptionHidesTheButton) {
    ui::LookupSetup setup = carrierList();
    setup.userButtonCaption.clear();
    ui::LookupDialog dialog(setup);
    // An empty caption only hides the button. The second dialog, with the caption kept, shows it.
    EXPECT_TRUE(dialog.userButton()->isHidden());
    EXPECT_FALSE(ui::LookupDialog(carrierList()).userButton()->isHidden());
}

TEST_F(LookupCombos, TheListsColumnHeadersShowTheCallersTitles) {
    struct Case {
        const char* name;
        QVector<ui::LookupColumn> columns;
        QString title;
        QStringList headers;
    };
    // The setup's title names the look-up field's column when no column is given, or when its
    // column has no title of its own. A column's own title wins. With no title anywhere, the field
    // name shows.
    const std::vector<Case> cases = {
        {"the look-up field alone, titled", {}, QStringLiteral("Carrier"), {"Carrier"}},
        {"a column without a title on the look-up field",
         {{QStringLiteral("ACarrier"), 40, {}}, {QStringLiteral("ASCAC"), 4, QStringLiteral("SCAC")}},
         QStringLiteral("Carrier"),
         {"Carrier", "SCAC"}},
        {"a column's own title first",
         {{QStringLiteral("ACarrier"), 40, QStringLiteral("Carrier's Name")}},
         QStringLiteral("Carrier"),
         {"Carrier's Name"}},
        {"no title given: the field name", {}, QString(), {"ACarrier"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui::LookupSetup setup = carrierList();
        setup.columns = c.columns;
        setup.title = c.title;
        ui::LookupDialog dialog(setup);
        QStringList headers;
        for (int i = 0; i < dialog.grid()->model()->columnCount(); ++i)
            headers << dialog.grid()->model()->headerData(i, Qt::Horizontal).toString();
        EXPECT_EQ(headers, c.headers);

        // The list that drops down under the combo shows the same titles.
        LookupCombo combo;
        combo.setDataField(heads.get(), QStringLiteral("HCarrierName"));
        combo.setLookup(setup);
        combo.show();
        combo.showPopup();
        auto* popupGrid = combo.findChild<ui::DbGrid*>();
        ASSERT_NE(popupGrid, nullptr);
        // Only the first header of the popup is compared, which is the look-up field's column in
        // every case.
        EXPECT_EQ(popupGrid->model()->headerData(0, Qt::Horizontal).toString(), c.headers.first());
        combo.hidePopup();
    }
}

}  // namespace
