// Data-aware entry controls bound to dataset fields: typing reaches the field and is posted on
// moving to another record; changes made elsewhere show; check boxes with their own values.
#include "tests/platform/ui/datawidgetsfolder.h"

#include "platform/ui/dbcaptionlabel.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/datalink.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/messageservice.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QProcess>
#include <QCalendarWidget>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <functional>

using namespace testing_ui;
using tables::Dataset;

namespace {

// Uses the bills folder fixture unchanged; the separate name only groups these cases.
class DataAwareControls : public DataWidgets {};

// One row of the typing table: the control to build, its field, the keys typed, and the value the
// record buffer must hold after typing.
struct TypedCase {
    const char* name;
    const char* field;
    std::function<QWidget*(Dataset*)> make;  // a control bound to the field
    QString typed;
    QVariant expected;  // the field's value afterwards
};

// Returns a factory that builds a W, lets setUp change options such as upper case before binding,
// and binds it to the field. The caller owns the widget, and the field name must outlive the
// factory, which is why string literals are passed.
template <class W>
std::function<QWidget*(Dataset*)> bound(const char* field, std::function<void(W*)> setUp = {}) {
    return [field, setUp](Dataset* ds) -> QWidget* {
        auto* w = new W;
        if (setUp) setUp(w);
        w->setDataField(ds, QString::fromLatin1(field));
        return w;
    };
}

TEST_F(DataAwareControls, TypedValueReachesTheFieldAndIsPostedOnMovingToAnotherRecord) {
    // 35 sevens are typed into HPRO, which is 30 characters wide, so the field must end up holding
    // only the first 30.
    const QString longPro(35, QLatin1Char('7'));
    const std::vector<TypedCase> cases = {
        {"edit, upper case", "HCarrierName", bound<ui::DbEdit>("HCarrierName"), "acme", "ACME"},
        {"edit, mixed case", "HAgentPer", bound<ui::DbEdit>("HAgentPer", [](ui::DbEdit* e) { e->setUpperCase(false); }),
         "J. Smith", "J. Smith"},
        {"edit, field width", "HPRO", bound<ui::DbEdit>("HPRO"), longPro, QString(30, QLatin1Char('7'))},
        {"edit, money", "HCODAmt", bound<ui::DbEdit>("HCODAmt"), "12.5", 12.5},
        {"date", "HDate", bound<ui::DbDateEdit>("HDate"), "1/2/2024", QDate(2024, 1, 2)},
        {"combo", "Hprepaid",
         bound<ui::DbComboBox>("Hprepaid",
                               [](ui::DbComboBox* c) {
                                   // "3rd party" is not one of these items, yet it must be stored
                                   // upper-cased as "3RD PARTY", so the combo takes free text.
                                   c->setItems({"PREPAID", "COLLECT"});
                               }),
         "3rd party", "3RD PARTY"},
        {"memo", "HNotes", bound<ui::DbMemo>("HNotes"), "Call first", "Call first"},
        {"look-up combo", "HCarrierName", bound<ui::LookupCombo>("HCarrierName"), "new line", "NEW LINE"},
    };
    // Two bills, so that next() has a record to move to and bill 2 can show that nothing leaked
    // onto it.
    auto ds = bills(2);
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString field = QString::fromLatin1(c.field);
        // Clears the field on bill 2 and then on bill 1. This undoes what earlier cases posted,
        // and ending on bill 1 leaves it current for the typing.
        for (int bill : {2, 1}) {  // start from an empty field, on the first bill
            ASSERT_TRUE(ds->findKey({bill}));
            ds->edit();
            ds->setValue(field, QVariant());
            ds->post();
        }
        // The control is built after the reset so it starts out showing the empty value; the
        // unique_ptr deletes it at the end of each case.
        std::unique_ptr<QWidget> w(c.make(ds.get()));
        QTest::keyClicks(w.get(), c.typed);

        // Typing puts the dataset into Edit and changes only the record buffer; stored() reads
        // through a cursor of its own, so it still sees the old value.
        EXPECT_EQ(ds->state(), Dataset::State::Edit);
        EXPECT_EQ(ds->value(field), c.expected);
        EXPECT_NE(stored(1, field), c.expected) << "not posted while the record is being typed";

        // Moving to bill 2 must post the pending edit to bill 1 and leave the dataset browsing,
        // with bill 2's field still empty.
        ASSERT_TRUE(ds->next());
        EXPECT_EQ(ds->state(), Dataset::State::Browse);
        EXPECT_EQ(stored(1, field), c.expected);
        EXPECT_NE(stored(2, field), c.expected);
    }
}

// The edit follows the cursor: the first bill, then the last, and empty text once the dataset is
// closed.
TEST_F(DataAwareControls, TheControlShowsTheNewRecordAfterAMove) {
    auto ds = bills(3);
    ui::DbEdit edit;
    edit.setDataField(ds.get(), QStringLiteral("HCarrierName"));
    EXPECT_EQ(edit.text(), "CARRIER 1");
    ds->last();
    EXPECT_EQ(edit.text(), "CARRIER 3");
    ds->close();
    EXPECT_EQ(edit.text(), "");
}

// Six controls of five kinds on one field, each paired with a reader of the text it shows; the
// vector's unique_ptrs delete them.
TEST_F(DataAwareControls, AFieldChangedElsewhereShowsInEveryControlOnIt) {
    auto ds = bills(2);
    const QString field = QStringLiteral("HCarrierName");
    std::vector<std::pair<std::unique_ptr<QWidget>, std::function<QString()>>> shown;
    auto* edit = new ui::DbEdit;
    edit->setDataField(ds.get(), field);
    shown.emplace_back(edit, [edit] { return edit->text(); });
    auto* combo = new ui::DbComboBox;
    combo->setDataField(ds.get(), field);
    shown.emplace_back(combo, [combo] { return combo->currentText(); });
    auto* lookup = new ui::LookupCombo;
    lookup->setDataField(ds.get(), field);
    shown.emplace_back(lookup, [lookup] { return lookup->currentText(); });
    auto* memo = new ui::DbMemo;
    memo->setDataField(ds.get(), field);
    shown.emplace_back(memo, [memo] { return memo->toPlainText(); });
    auto* caption = new ui::DbCaptionLabel;
    caption->setDataField(ds.get(), field);
    shown.emplace_back(caption, [caption] { return caption->text(); });
    auto* other = new ui::DbEdit;  // the user types here
    other->setDataField(ds.get(), field);
    shown.emplace_back(other, [other] { return other->text(); });

    // The typed X lands after the stored text, so every control, including the one typed into,
    // must show "CARRIER 1X" without any post.
    QTest::keyClicks(other, "X");
    for (const auto& [w, text] : shown) EXPECT_EQ(text(), "CARRIER 1X") << w->metaObject()->className();

    // A value the program sets through the dataset, not through any control, must also reach all
    // six.
    ds->setValue(field, QStringLiteral("SET BY THE PROGRAM"));
    for (const auto& [w, text] : shown) EXPECT_EQ(text(), "SET BY THE PROGRAM") << w->metaObject()->className();

    // Cancelling drops the pending edit, so every control must show the stored value again.
    ds->cancel();
    for (const auto& [w, text] : shown) EXPECT_EQ(text(), "CARRIER 1") << w->metaObject()->className();
}

// The combo of fixed items opens without Qt's completer over its items, which it takes when it is
// first used: typing completes from the items from the first key on, and the items drop down.
TEST_F(DataAwareControls, AComboOfFixedItemsCompletesFromItsItemsFromTheFirstKeyAndListsThem) {
    auto ds = bills(1);
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* other = new ui::DbEdit;  // first in tab order: the form opens with the focus here
    auto* combo = new ui::DbComboBox;
    combo->setItems({"PREPAID", "COLLECT", "3RD PARTY"});
    combo->setDataField(ds.get(), QStringLiteral("Hprepaid"));
    layout->addWidget(other);
    layout->addWidget(combo);
    ASSERT_TRUE(activate(form));
    // Checked before anything focuses the box, since using the box is what gives it the completer.
    EXPECT_EQ(combo->completer(), nullptr) << "no completer before the box is used";

    // The selected part is the rest of the matched item after the typed prefix: "pre" followed by
    // "PAID" gives "PREPAID". "x" matches no item, so it stays upper-cased as typed, with nothing
    // selected.
    struct Case {
        const char* typed;
        const char* shown;     // the box's text as typed and completed
        const char* selected;  // the completed part, selected so that typing on replaces it
    };
    const std::vector<Case> cases = {
        {"c", "COLLECT", "OLLECT"},
        {"pre", "PREPAID", "PAID"},
        {"3", "3RD PARTY", "RD PARTY"},
        {"x", "X", ""},
    };
    // Each case focuses the box, empties its line edit, types, and then hands the focus back to
    // the other edit, so every case begins from an empty box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        combo->setFocus();
        combo->lineEdit()->clear();
        QTest::keyClicks(combo, QString::fromLatin1(c.typed));
        EXPECT_EQ(combo->currentText(), c.shown);
        EXPECT_EQ(combo->lineEdit()->selectedText(), c.selected);
        other->setFocus();
    }
    // After "x" the drop-down must still list all three fixed items, not only the matches.
    combo->setFocus();
    combo->showPopup();
    ASSERT_TRUE(combo->view()->isVisible());
    EXPECT_EQ(combo->view()->model()->rowCount(), 3);
    combo->hidePopup();
}

// The captions table has no index and one record; each label shows only its own field, and posting
// a change to one field must leave the other label as it was.
TEST_F(DataAwareControls, CaptionLabelFollowsTheCaptionsRecord) {
    auto lbls = open(QStringLiteral("lbls"));
    add(*lbls, {{"yCarrierLabel", "Carrier#:"}, {"ySealLabel", "Seal#:"}});
    ui::DbCaptionLabel carrier, seal;
    carrier.setDataField(lbls.get(), QStringLiteral("yCarrierLabel"));
    seal.setDataField(lbls.get(), QStringLiteral("ySealLabel"));
    EXPECT_EQ(carrier.text(), "Carrier#:");
    EXPECT_EQ(seal.text(), "Seal#:");
    lbls->edit();
    lbls->setValue(QStringLiteral("yCarrierLabel"), QStringLiteral("Truck#:"));
    lbls->post();
    EXPECT_EQ(carrier.text(), "Truck#:");
    EXPECT_EQ(seal.text(), "Seal#:");
}

// Both boxes share one field: driver keeps its default values, while shipper's are swapped. The
// cases show that the first argument of setValues is the value that ticks the box.
TEST_F(DataAwareControls, CheckBoxesWithTheirOwnValuesOnOneFieldStayInStep) {
    auto ds = bills(1);
    const QString field = QStringLiteral("HPlacardsSupplied");
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    // The boxes are created with new and added to the layout, which makes them children of the
    // form, so the form deletes them; the references only shorten the calls.
    ui::DbCheckBox& driver = *new ui::DbCheckBox(QStringLiteral("Driver Supplied"));
    ui::DbCheckBox& shipper = *new ui::DbCheckBox(QStringLiteral("Shipper Supplied"));
    layout->addWidget(&driver);
    layout->addWidget(&shipper);
    // The form is shown first so the boxes are laid out and tick's click at x = 6, half the
    // height, lands on the indicator.
    form.show();
    driver.setDataField(ds.get(), field);
    shipper.setValues(QStringLiteral("N"), QStringLiteral("Y"));  // inverted
    shipper.setDataField(ds.get(), field);

    struct Case {
        QString value;
        bool driverTicked;
        bool shipperTicked;
    };
    // "Y" ticks driver and "N" ticks shipper; an empty value and "X" match neither box's checked
    // value, so both stay clear.
    for (const Case& c :
         {Case{"Y", true, false}, Case{"N", false, true}, Case{"", false, false}, Case{"X", false, false}}) {
        SCOPED_TRACE(c.value.toStdString());
        ds->edit();
        ds->setValue(field, c.value);
        ds->post();
        EXPECT_EQ(driver.isChecked(), c.driverTicked);
        EXPECT_EQ(shipper.isChecked(), c.shipperTicked);
    }

    // The field holds "X" after the loop; ticking shipper writes its checked value "N", which also
    // clears driver.
    tick(&shipper);  // ticks the inverted box
    EXPECT_EQ(ds->value(field), "N");
    EXPECT_TRUE(shipper.isChecked());
    EXPECT_FALSE(driver.isChecked());
    tick(&driver);
    EXPECT_EQ(ds->value(field), "Y");
    EXPECT_TRUE(driver.isChecked());
    EXPECT_FALSE(shipper.isChecked());
    // Unticking driver writes "N", driver's unchecked value, which is shipper's checked value, so
    // shipper becomes ticked.
    tick(&driver);  // clearing the driver box writes its unchecked value
    EXPECT_EQ(ds->value(field), "N");
    EXPECT_TRUE(shipper.isChecked());
}

TEST_F(DataAwareControls, ReadOnlyControlsWriteNothing) {
    auto ds = bills(1);
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    ui::DbEdit& edit = *new ui::DbEdit;
    ui::DbCheckBox& box = *new ui::DbCheckBox(QStringLiteral("Collect:"));
    layout->addWidget(&edit);
    layout->addWidget(&box);
    form.show();
    edit.setDataField(ds.get(), QStringLiteral("HCarrierName"));
    edit.setReadOnly(true);
    box.setDataField(ds.get(), QStringLiteral("HPlacardsSupplied"));
    // The first tick shows that clicks reach an editable box; the cancel then throws that write
    // away before the box becomes read-only.
    tick(&box);
    ASSERT_TRUE(box.isChecked()) << "the click reaches a box that is not read-only";
    ds->cancel();
    box.setReadOnly(true);
    // With both controls read-only, neither the typed key nor the tick may start an edit, so the
    // dataset stays browsing with the stored values.
    QTest::keyClicks(&edit, "X");
    tick(&box);
    EXPECT_EQ(ds->state(), Dataset::State::Browse);
    EXPECT_EQ(ds->value(QStringLiteral("HCarrierName")), "CARRIER 1");
    // bills() never sets HPlacardsSupplied, so it reads as an empty string.
    EXPECT_EQ(ds->value(QStringLiteral("HPlacardsSupplied")), "");
}

TEST_F(DataAwareControls, DateEntryAllowsNoDateAndWritesOnlyWholeDates) {
    auto ds = bills(1);
    const QString field = QStringLiteral("HDate");
    ds->edit();
    ds->setValue(field, QDate(2024, 3, 4));
    ds->post();
    ui::DbDateEdit edit;
    edit.setDataField(ds.get(), field);
    // The date shows as month/day/year with two digits each: 2024-03-04 gives "03/04/2024".
    EXPECT_EQ(edit.text(), "03/04/2024");

    // Selecting everything and pressing Backspace empties the entry, and the field becomes a null
    // value, not a zero date.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_FALSE(ds->value(field).isValid()) << "an empty date is no date";

    // "12/3" alone is not a whole date, so the field stays null; adding "1/24" makes "12/31/24",
    // which is read with the year 2024.
    QTest::keyClicks(&edit, "12/3");
    EXPECT_FALSE(ds->value(field).isValid()) << "a partly typed date writes nothing";
    QTest::keyClicks(&edit, "1/24");
    EXPECT_EQ(ds->value(field), QDate(2024, 12, 31));

    // F2 opens the calendar; emitting its clicked signal stands for the user picking a day, which
    // must close the calendar, write the date and redisplay it.
    QTest::keyClick(&edit, Qt::Key_F2);
    EXPECT_TRUE(edit.calendarVisible());
    emit edit.calendar()->clicked(QDate(2025, 7, 4));
    EXPECT_FALSE(edit.calendarVisible());
    EXPECT_EQ(ds->value(field), QDate(2025, 7, 4));
    EXPECT_EQ(edit.text(), "07/04/2025");
}

// The first shipper record gets the PNG bytes as its logo and the second gets no logo, so moving
// between them checks both cases.
TEST_F(DataAwareControls, ImageComesFromABlobField) {
    auto ctrl = open(QStringLiteral("CTRL"));
    const QByteArray png = redPng();
    ASSERT_FALSE(png.isEmpty());
    add(*ctrl, {{"Cshpno", "1"}, {"CoLogo", png}});
    add(*ctrl, {{"Cshpno", "2"}});
    ctrl->first();

    ui::DbImage image;
    // The widget is 80 x 40, but image() must return the stored picture at its own 8 x 4 size, so
    // the picture is not scaled to the widget.
    image.resize(80, 40);
    image.setDataField(ctrl.get(), QStringLiteral("CoLogo"));
    ASSERT_TRUE(image.hasImage());
    EXPECT_EQ(image.image().size(), QSize(8, 4));
    EXPECT_EQ(image.image().pixelColor(0, 0), QColor(Qt::red));
    ctrl->next();
    EXPECT_FALSE(image.hasImage()) << "a shipper without a logo shows none";
}

// Bill 1 gets a long PRO, and bills() left it current; three 60-pixel controls are far narrower
// than that text.
TEST_F(DataAwareControls, AControlNarrowerThanItsTextShowsTheBeginningWhenNotFocused) {
    auto ds = bills(2);
    ds->edit();
    ds->setValue(QStringLiteral("HPRO"), QStringLiteral("PO-778899 FOR THE WAREHOUSE"));
    ds->post();
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* edit = new ui::DbEdit;
    auto* combo = new ui::DbComboBox;
    auto* lookup = new ui::LookupCombo;
    auto* other = new ui::DbEdit;
    // Only the three bound controls get the narrow width; the unbound edit added last is just a
    // place to move the focus to.
    for (QWidget* w : std::initializer_list<QWidget*>{edit, combo, lookup}) w->setFixedWidth(60);
    edit->setDataField(ds.get(), QStringLiteral("HPRO"));
    combo->setDataField(ds.get(), QStringLiteral("HPRO"));
    lookup->setDataField(ds.get(), QStringLiteral("HPRO"));
    for (QWidget* w : std::initializer_list<QWidget*>{edit, combo, lookup, other}) layout->addWidget(w);
    ASSERT_TRUE(activate(form));
    const std::vector<std::pair<QWidget*, QLineEdit*>> boxes = {
        {edit, edit}, {combo, combo->lineEdit()}, {lookup, lookup->lineEdit()}};
    // A cursor at position 0 means the line edit is scrolled so its first characters are in view.
    auto fromStart = [&](const char* when) {
        for (const auto& [w, box] : boxes)
            EXPECT_EQ(box->cursorPosition(), 0) << w->metaObject()->className() << " " << when;
    };
    other->setFocus();
    fromStart("shown");
    // Moving away and back reloads bill 1 into every control, which must again show the text from
    // its start.
    ds->next();
    ds->prior();
    fromStart("after moving to another bill and back");

    // end(false) moves the cursor to the end without selecting, so the X is added after the text
    // instead of replacing it.
    edit->setFocus();
    edit->end(false);
    QTest::keyClicks(edit, "X");
    // Leaving the control after typing must keep the typed value in the record and still scroll
    // every box back to the start.
    other->setFocus();  // left after typing at the end
    EXPECT_EQ(ds->value(QStringLiteral("HPRO")), "PO-778899 FOR THE WAREHOUSEX");
    fromStart("after typing");
}

}  // namespace

namespace {

// Another workstation edits the bill on screen: typing into it cannot be stored, the reason is shown,
// and the control shows the stored value again at once, so that nothing seems kept that is not.
TEST_F(DataAwareControls, TextTypedIntoARecordThatCannotBeWrittenGivesWayToTheStoredValue) {
    auto ds = bills(2);
    // Makes bill 1 current before the helper starts.
    ASSERT_TRUE(ds->findKey({1}));  // the record the other workstation takes
    QProcess holder;
    // The helper is started on the bills table of this folder with "edit"; typing begins only
    // after its first line is "ready", and it is given up to 20 seconds to write it.
    holder.start(QStringLiteral(TABLES_PROBE), {"edit", dir.path(), "BOLH"});
    ASSERT_TRUE(holder.waitForReadyRead(20000));
    ASSERT_EQ(holder.readLine().trimmed(), "ready");
    // Four control kinds on the same field, so each one shows the same failure and falls back to
    // the same stored value.
    const struct {
        const char* kind;
        std::function<QWidget*(Dataset*)> make;
    } cases[] = {
        {"edit", bound<ui::DbEdit>("HCarrierName")},
        {"look-up combo", bound<ui::LookupCombo>("HCarrierName")},
        {"combo", bound<ui::DbComboBox>("HCarrierName")},
        {"memo", bound<ui::DbMemo>("HCarrierName")},
    };
    const QString stored = QStringLiteral("CARRIER 1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new message service for each case, so the check that a reason was shown sees only that
        // case's messages.
        ui::ScriptedMessageService messages;
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        QWidget* control = c.make(ds.get());
        layout->addWidget(control);
        // Every DataLink inside the control reports to the scripted service, so the reason is
        // recorded instead of opening a box.
        for (ui::DataLink* link : control->findChildren<ui::DataLink*>()) link->setMessageService(&messages);
        auto* next = new QLineEdit;
        layout->addWidget(next);
        ASSERT_TRUE(activate(form));
        // A combo takes its keys through its line edit; the other controls are typed into
        // directly.
        auto* combo = qobject_cast<QComboBox*>(control);
        QWidget* typedInto = combo ? combo->lineEdit() : control;
        typedInto->setFocus();
        QTest::keyClicks(typedInto, "acme");
        // Lets queued events run before the messages are checked.
        QApplication::processEvents();
        ASSERT_FALSE(messages.texts().isEmpty()) << "the reason is shown";
        // Browse here means the failed write left no pending edit behind.
        EXPECT_EQ(ds->state(), Dataset::State::Browse);
        // Reads each kind back its own way: the memo as plain text, a combo by its current text,
        // and the edit as a QLineEdit.
        auto shown = [&] {
            if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) return memo->toPlainText();
            return combo ? combo->currentText() : static_cast<QLineEdit*>(control)->text();
        };
        EXPECT_EQ(shown(), stored) << "while the focus stays";
        next->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(shown(), stored) << "after the focus moved on";
    }
    // Closes the helper's input and waits for it to finish before the temporary folder goes away.
    holder.closeWriteChannel();
    holder.waitForFinished();
}

}  // namespace
