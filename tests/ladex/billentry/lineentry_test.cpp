// The line grid and the pick-list fields as a user works them in the main window over a seeded
// folder: a cell left is stored, an item fills the line only when chosen from its dialog or keyed
// by product ID into an empty line (with its second description line), F2 opens the total
// quantity's own list, "Add/Modify" of the item dialogs opens the description screen except for a
// limited user; and the ten pick-list fields as a table: switched off (no dialog, no button), on
// (the dialog from the list's first value whatever the field holds), switched on while the window
// is open, a value typed that is not in the list, and the field's width.
#include "tests/support/mainwindow.h"
#include "tests/support/qtprinters.h"
#include "platform/system/settings.h"
#include "tests/support/seededfolder.h"
#include "common/codes.h"
#include "ladex/billentry/picklistfields.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgriddelegate.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/lookupdialog.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using ladex::PickListField;
using ladex::PickListFields;

class LineEntryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.path());
        testsupport::openBillEntryDatasets(dm);
        ASSERT_TRUE(dm.dbctrl.locate({"Cshpno"}, {"1"}));
        testsupport::appendRecord(
            dm.dbbolh,
            {{"HShipperNo", "1"}, {"HBOLNO", 1500}, {"HDate", QDate(2024, 3, 1)}, {"HFlag01", common::status::kNew}});
    }
    void TearDown() override {
        window.reset();
        dm.disconnect();
        sys::Settings::useFolder({});
    }

    ladex::Tfmmain& open(const QString& level = common::level::kAdministrator) {
        window = testsupport::openMainWindow(state, dm, messages, {.level = level, .applyLevel = true});
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    void setSwitch(tables::Dataset& ds, QLatin1StringView field, const QVariant& value) {
        if (ds.bookmark() == 0) ds.first();
        ds.edit();
        ds.setValue(field, value);
        ds.post();
    }

    // Runs `action`; a modal dialog it opens is handed to `inModal` and then closed (rejected
    // unless `inModal` accepted it). Returns the dialog's title, or "none".
    QString withModal(const std::function<void()>& action, const std::function<void(QWidget*)>& inModal = {}) {
        QString seen = "none";
        bool ran = false;
        QTimer::singleShot(0, [&] {
            ran = true;
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            seen = modal->windowTitle().isEmpty() ? modal->objectName() : modal->windowTitle();
            if (inModal) inModal(modal);
            if (modal->isVisible()) modal->close();
        });
        action();
        while (!ran) QApplication::processEvents();
        return seen;
    }

    QVariant stored(const char* table, const char* field) {
        tables::Dataset probe(dm.AdsConnection1, table);
        probe.open();
        EXPECT_TRUE(probe.last());
        return probe.value(field);
    }

    void postHeader() {
        if (dm.dbbolh.state() != tables::Dataset::State::Browse) dm.dbbolh.post();
    }
    QTableView* view() { return window->grdDetail()->view(); }
    // Opens a cell of the current line and types into its editor; the editor's line edit.
    QLineEdit* typeIntoCell(const char* field, const char* text) {
        ui::DbGrid* grid = window->grdDetail();
        grid->setFocus();
        grid->setCurrentField(QString::fromLatin1(field));
        grid->view()->edit(grid->view()->currentIndex());
        QWidget* open = grid->findChild<ui::DbGridDelegate*>()->openEditor();
        auto* editor = qobject_cast<QLineEdit*>(open);
        if (!editor && open) editor = open->findChild<QLineEdit*>();
        if (!editor) return nullptr;
        editor->setFocus();
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }
    // A key as the user presses it in the grid: into the cell's open editor, else to the grid.
    void pressInGrid(Qt::Key key) {
        QWidget* editor = window->grdDetail()->findChild<ui::DbGridDelegate*>()->openEditor();
        QTest::keyClick(editor ? editor : view(), key);
    }

    QTemporaryDir dir;
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

// ---- the line grid ----

TEST_F(LineEntryWindow, LeavingACellStoresIt) {
    testsupport::appendRecord(dm.dbbold, {{"DQty", 1.0}});
    open();
    QLineEdit* qty = typeIntoCell("DQty", "5");
    ASSERT_NE(qty, nullptr);
    QTest::keyClick(qty, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dm.dbbold.state(), tables::Dataset::State::Browse);
    EXPECT_DOUBLE_EQ(stored("BOLD", "DQty").toDouble(), 5.0);
    // The class editor too.
    QLineEdit* cls = typeIntoCell("DClass", "70");
    ASSERT_NE(cls, nullptr);
    QTest::keyClick(cls, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(stored("BOLD", "DClass").toString(), "70");
}

// How an item reaches a line, as a table: only a choice from an item dialog, or a product ID keyed
// into a line whose description is still empty, fills it; a text typed to an item's exact value
// stays as typed and leaves the line's own weight, class and unit alone.
TEST_F(LineEntryWindow, AnItemFillsTheLineOnlyWhenChosenOrKeyedByProductIdIntoAnEmptyLine) {
    enum class How { Typed, Chosen, TypedThenLeft };
    struct Case {
        const char* name;
        const char* column;
        How how;
        const char* text;         // typed into the cell (Typed), or the item chosen (Chosen)
        const char* description;  // the line's description before
        bool fills;
    };
    const Case cases[] = {
        {"description typed to an item's name", "DDesc", How::Typed, "DRUMS", "", false},
        {"description typed to an item's name over a text", "DDesc", How::Typed, "DRUMS", "MY OWN TEXT", false},
        {"description chosen in the dialog", "DDesc", How::Chosen, "DRUMS", "", true},
        {"product ID typed into a described line", "DProdID", How::Typed, "D-1", "MY OWN TEXT", false},
        {"product ID typed into a described line, then the grid left", "DProdID", How::TypedThenLeft, "D-1",
         "MY OWN TEXT", false},
        {"product ID typed into an empty line", "DProdID", How::Typed, "D-1", "", true},
        {"product ID typed into an empty line, then the grid left", "DProdID", How::TypedThenLeft, "D-1", "", true},
        {"product ID chosen in the dialog for a described line", "DProdID", How::Chosen, "D-1", "MY OWN TEXT", true},
    };
    setSwitch(dm.dbsys, common::sysflag::kProductIds, true);
    dm.dbDesc.append();
    dm.dbDesc.setValue("DDesc", "DRUMS");
    dm.dbDesc.setValue("DDesc2", "UN1263 PAINT");
    dm.dbDesc.setValue("DProdId", "D-1");
    dm.dbDesc.setValue("Dweight", 10.0);
    dm.dbDesc.setValue("DClass", "70");
    dm.dbDesc.setValue("DUM", "DRM");
    dm.dbDesc.post();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (dm.dbbold.first()) dm.dbbold.deleteRecord();
        // The line as the clerk typed it: quantity, own weight and class, no unit.
        testsupport::appendRecord(
            dm.dbbold,
            {{"DQty", 3.0}, {"DWeight", 55.0}, {"DClass", "85"}, {"DDesc", QString::fromLatin1(c.description)}});
        open();
        ui::DbGrid* grid = window->grdDetail();
        if (c.how == How::Chosen) {
            grid->setFocus();
            grid->setCurrentField(QString::fromLatin1(c.column));
            const QString dialog = withModal([&] { pressInGrid(Qt::Key_F2); },
                                             [&](QWidget* modal) {
                                                 auto* d = qobject_cast<ui::LookupDialog*>(modal);
                                                 ASSERT_NE(d, nullptr);
                                                 ASSERT_TRUE(dm.dbDesc.locate({"DProdId"}, {"D-1"}));
                                                 d->accept();
                                             });
            EXPECT_NE(dialog, "none");
        } else {
            QLineEdit* editor = typeIntoCell(c.column, c.text);
            ASSERT_NE(editor, nullptr);
            if (c.how == How::Typed) {
                QTest::keyClick(editor, Qt::Key_Return);
            } else {
                QWidget* elsewhere = window->findChild<QWidget*>("eConsignedto");
                ASSERT_NE(elsewhere, nullptr);
                elsewhere->setFocus();
            }
        }
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        dm.dbbold.first();
        if (c.fills) {
            EXPECT_EQ(dm.dbbold.recordCount(), 2) << "the item's second description line follows";
            EXPECT_EQ(dm.dbbold.asString("DDesc"), "DRUMS");
            EXPECT_EQ(dm.dbbold.asString("DProdID"), "D-1");
            EXPECT_DOUBLE_EQ(dm.dbbold.asDouble("DWeight"), 30.0);
            EXPECT_EQ(dm.dbbold.asString("DClass"), "70");
            EXPECT_EQ(dm.dbbold.asString("DUM"), "DRM");
            EXPECT_EQ(stored("BOLD", "DDesc").toString(), "UN1263 PAINT");
            EXPECT_EQ(grid->footerText("DWeight"), "30");
        } else {
            EXPECT_EQ(dm.dbbold.recordCount(), 1);
            const bool typedDescription = QLatin1String(c.column) == QLatin1String("DDesc");
            EXPECT_EQ(dm.dbbold.asString("DDesc"), typedDescription ? c.text : c.description);
            if (!typedDescription) {
                EXPECT_EQ(dm.dbbold.asString("DProdID"), c.text) << "the product ID is stored";
            }
            EXPECT_DOUBLE_EQ(dm.dbbold.asDouble("DWeight"), 55.0);
            EXPECT_EQ(dm.dbbold.asString("DClass"), "85");
            EXPECT_EQ(dm.dbbold.asString("DUM"), "");
            EXPECT_EQ(grid->footerText("DWeight"), "55");
        }
        EXPECT_TRUE(messages.shown().empty());
        window.reset();
    }
}

TEST_F(LineEntryWindow, F2InTheTotalQuantityColumnOpensItsOwnList) {
    setSwitch(dm.dbctrl, common::shipflag::kTotalQuantity, common::kYes);
    setSwitch(dm.dblbls, common::pickflag::kUser11, true);
    dm.dbuser11.append();
    dm.dbuser11.setValue("user11", "12 SKIDS");
    dm.dbuser11.post();
    dm.dbbold.append();
    dm.dbbold.post();
    open();
    window->grdDetail()->setFocus();
    window->grdDetail()->setCurrentField("DTQty");
    tables::Dataset* listed = nullptr;
    withModal([&] { pressInGrid(Qt::Key_F2); },
              [&](QWidget* modal) {
                  if (auto* d = qobject_cast<ui::LookupDialog*>(modal)) listed = d->grid()->dataset();
              });
    EXPECT_EQ(listed, &dm.dbuser11);
}

TEST_F(LineEntryWindow, F2OnTheGridItselfOpensTheDescriptionDialog) {
    dm.dbbold.append();
    dm.dbbold.post();
    open();
    window->grdDetail()->setFocus();
    window->grdDetail()->setCurrentField("DWeight");
    tables::Dataset* listed = nullptr;
    QString field;
    withModal([&] { QTest::keyClick(view(), Qt::Key_F2); },
              [&](QWidget* modal) {
                  if (auto* d = qobject_cast<ui::LookupDialog*>(modal)) {
                      listed = d->grid()->dataset();
                      field = d->grid()->columns().first().field;
                  }
              });
    EXPECT_EQ(listed, &dm.dbDesc);
    EXPECT_EQ(field, "DDesc");
}

TEST_F(LineEntryWindow, AddModifyOfTheItemDialogsOpensTheDescriptionScreenButNotForLimitedUsers) {
    dm.dbbold.append();
    dm.dbbold.post();
    for (const QString& level : {QString(common::level::kAdministrator), QString(common::level::kLimited)}) {
        SCOPED_TRACE(level.toStdString());
        open(level);
        window->grdDetail()->setFocus();
        window->grdDetail()->setCurrentField("DDesc");
        QString button;
        QString screen = "none";
        withModal([&] { pressInGrid(Qt::Key_F2); },
                  [&](QWidget* modal) {
                      auto* d = qobject_cast<ui::LookupDialog*>(modal);
                      ASSERT_NE(d, nullptr);
                      button = d->userButton()->text();
                      d->userButton()->click();
                      QApplication::processEvents();
                      for (auto* s : d->findChildren<ladex::MasterScreen*>())
                          if (s->isVisible()) screen = s->property("className").toString();
                  });
        if (level == common::level::kLimited) {
            EXPECT_EQ(button, "N/A");
            EXPECT_EQ(screen, "none");
        } else {
            EXPECT_EQ(button, "Add/Modify");
            EXPECT_EQ(screen, "TfmMntDesc");
        }
        EXPECT_TRUE(messages.shown().empty());
        window.reset();
    }
}

// ---- the pick-list fields, as a table over the ten ----

class PickListWindow : public LineEntryWindow, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        LineEntryWindow::SetUp();
        f = PickListFields::find(GetParam());
        ASSERT_NE(f, nullptr);
        setSwitch(dm.dbctrl, common::shipflag::kTotalQuantity, common::kYes);
        setSwitch(dm.dbctrl, common::shipflag::kShowDotReg, common::kYes);
        // BRAVO is the list's first record.
        for (const char* v : {"BRAVO", "ALPHA"}) {
            list().append();
            list().setValue(listField(), v);
            list().post();
        }
    }
    tables::Dataset& list() { return dm.*f->list; }
    QString listField() const { return QStringLiteral("user%1").arg(f->number, 2, 10, QLatin1Char('0')); }
    bool header() const { return f->number != 11; }
    ui::LookupCombo* combo() { return window->lookupCombo(QString::fromLatin1(f->control)); }

    // Double click and F2 in the field (F2 in the grid's column for the line field); the title of
    // the dialog that opened and the value it stood on, which is then chosen.
    QString openList(bool doubleClick, QString* firstValue) {
        return withModal(
            [&] {
                if (!header()) {
                    window->grdDetail()->setFocus();
                    window->grdDetail()->setCurrentField("DTQty");
                    pressInGrid(Qt::Key_F2);
                } else if (doubleClick) {
                    QTest::mouseDClick(combo()->lineEdit(), Qt::LeftButton);
                } else {
                    combo()->setFocus();
                    QTest::keyClick(combo(), Qt::Key_F2);
                }
            },
            [&](QWidget* modal) {
                auto* d = qobject_cast<ui::LookupDialog*>(modal);
                if (!d) return;
                *firstValue = d->currentValue();
                d->accept();
            });
    }
    void leaveField() {
        if (!header()) return;
        combo()->setFocus();
        window->control("eDate")->setFocus();
        QApplication::processEvents();
    }
    bool buttonShown() {
        if (header()) {
            // The field offers its list exactly while its button shows.
            EXPECT_EQ(combo()->isButtonVisible(), combo()->lookup().dataset != nullptr);
            return combo()->isButtonVisible();
        }
        for (const ui::GridColumn& c : window->grdDetail()->columns())
            if (c.field == QLatin1String("DTQty")) return c.lookup.dataset != nullptr;
        return false;
    }

    const PickListField* f = nullptr;
};

TEST_P(PickListWindow, SwitchedOffOffersNothing) {
    setSwitch(dm.dblbls, f->switchField, false);
    if (!header()) {
        dm.dbbold.append();
        dm.dbbold.post();
    }
    open();
    QString first;
    EXPECT_EQ(openList(false, &first), "none");
    if (header()) {
        EXPECT_EQ(openList(true, &first), "none");
    }
    leaveField();
    EXPECT_FALSE(buttonShown());
}

TEST_P(PickListWindow, SwitchedOnOpensOnTheFirstValueWhateverTheFieldHolds) {
    setSwitch(dm.dblbls, f->switchField, true);
    if (header()) {
        dm.dbbolh.edit();
        dm.dbbolh.setValue(f->field, "ZULU");
        dm.dbbolh.post();
    } else {
        testsupport::appendRecord(dm.dbbold, {{"DTQty", "ZULU"}});
    }
    open();
    EXPECT_TRUE(buttonShown());
    for (bool doubleClick : {false, true}) {
        if (!header() && doubleClick) continue;
        QString first;
        EXPECT_NE(openList(doubleClick, &first), "none");
        // The line's editor searches what the cell holds, like the other look-ups of the grid.
        if (header()) {
            EXPECT_EQ(first, "BRAVO");
        }
    }
    if (header()) {
        // The value chosen is the field's, as it is.
        window->control("eDate")->setFocus();
        postHeader();
        EXPECT_EQ(stored("BOLH", f->field).toString(), "BRAVO");
    }
}

TEST_P(PickListWindow, OnANewFolderTheFieldShowsNoButtonUntilItsListIsSwitchedOn) {
    // The captions record as a new folder has it; the button is hidden from the start.
    if (!header()) {
        dm.dbbold.append();
        dm.dbbold.post();
    }
    open();
    EXPECT_FALSE(buttonShown());
    leaveField();
    EXPECT_FALSE(buttonShown());
    // Switched on, the display configuration shows it; switched off, it hides it again.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        setSwitch(dm.dblbls, f->switchField, on);
        window->prcSetDisplay();
        EXPECT_EQ(buttonShown(), on);
    }
}

TEST_P(PickListWindow, SwitchedOnWhileTheWindowIsOpenActsAtOnce) {
    setSwitch(dm.dblbls, f->switchField, false);
    if (!header()) {
        dm.dbbold.append();
        dm.dbbold.post();
    }
    open();
    ASSERT_FALSE(buttonShown());
    // Another cursor switches it on, as the options screen or another workstation would.
    tables::Dataset lbls(dm.AdsConnection1, "lbls");
    lbls.open();
    setSwitch(lbls, f->switchField, true);
    // The line's list follows the display configuration, applied when a shipper is shown.
    if (!header()) window->prcSetDisplay();
    QString first;
    EXPECT_NE(openList(false, &first), "none");
    if (header()) {
        EXPECT_EQ(first, "BRAVO");
    }
    leaveField();
    EXPECT_TRUE(buttonShown());
}

TEST_P(PickListWindow, TypedValueIsStoredAsTypedUpToTheFieldsWidth) {
    setSwitch(dm.dblbls, f->switchField, true);
    if (!header()) {
        // The total quantity takes any value into its cell, up to its width.
        dm.dbbold.append();
        dm.dbbold.post();
        open();
        QLineEdit* cell = typeIntoCell("DTQty", "not listed");
        ASSERT_NE(cell, nullptr);
        QTest::keyClick(cell, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(stored("BOLD", "DTQty").toString(), "NOT LISTED");
        cell = typeIntoCell("DTQty", "12345678901234567890");
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->text(), QString("123456789012345"));
        QTest::keyClick(cell, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(stored("BOLD", "DTQty").toString(), "123456789012345");
        return;
    }
    open();
    EXPECT_EQ(combo()->lineEdit()->maxLength(), f->width);
    combo()->setFocus();
    combo()->lineEdit()->selectAll();
    QTest::keyClicks(combo()->lineEdit(), "not listed");
    leaveField();
    postHeader();
    EXPECT_EQ(stored("BOLH", f->field).toString(), QString("NOT LISTED").left(f->width));
    // A longer value stops at the width and is stored whole.
    const QString longer = QString(f->width + 5, QLatin1Char('7'));
    combo()->setFocus();
    combo()->lineEdit()->selectAll();
    QTest::keyClicks(combo()->lineEdit(), longer);
    EXPECT_EQ(combo()->currentText(), longer.left(f->width));
    leaveField();
    postHeader();
    EXPECT_EQ(stored("BOLH", f->field).toString(), longer.left(f->width));
}

INSTANTIATE_TEST_SUITE_P(TenFields, PickListWindow, ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 11),
                         [](const auto& info) { return "User" + std::to_string(info.param); });

}  // namespace
