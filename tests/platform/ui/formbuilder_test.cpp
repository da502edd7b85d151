// The form builder: each kind of declaration makes its widget bound to the dataset it names,
// labelled and in tab order, and the screen's lock takes exactly the controls declared locked.
#include "tests/platform/ui/datawidgetsfolder.h"

#include "platform/ui/codedcombo.h"
#include "platform/ui/codelist.h"
#include "platform/ui/dbcheckbox.h"
#include "platform/ui/dbcombobox.h"
#include "platform/ui/dbdateedit.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbimage.h"
#include "platform/ui/dbmemo.h"
#include "platform/ui/fieldlink.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/lookupcombo.h"
#include "platform/ui/lookupdialog.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/numberentry.h"
#include "platform/ui/spinentry.h"

#include <QSignalSpy>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

using namespace testing_ui;
using ui::ControlDecl;
using ui::ControlKind;

namespace {

// Every builder test starts with two carriers and a single bill whose fields are set and posted,
// so the controls show stored values.
class FormBuilding : public DataWidgets {
protected:
    void SetUp() override {
        DataWidgets::SetUp();
        carriers = open(QStringLiteral("CARR"), QStringLiteral("ACARRIER"));
        for (const char* name : {"ACME FREIGHT", "BLUE LINE"}) add(*carriers, {{"ACarrier", name}});
        heads = bills(1);
        heads->edit();
        heads->setValue(QStringLiteral("HCarrierName"), QStringLiteral("BLUE LINE"));
        heads->setValue(QStringLiteral("HPRO"), QStringLiteral("PRO-77"));
        heads->setValue(QStringLiteral("HPlacardsSupplied"), QStringLiteral("Y"));
        heads->setValue(QStringLiteral("HNotes"), QStringLiteral("FRAGILE"));
        heads->setValue(QStringLiteral("Hprepaid"), QStringLiteral("COLLECT"));
        heads->post();
    }

    // The resolver turns a dataset name in a declaration into a dataset; only "carriers" resolves,
    // and any other name gives nullptr.
    ui::FormBuilder builder(QWidget& form) {
        return ui::FormBuilder(&form, heads.get(), [this](QLatin1StringView name) -> tables::Dataset* {
            return name == QLatin1StringView("carriers") ? carriers.get() : nullptr;
        });
    }

    std::unique_ptr<tables::Dataset> carriers;
    std::unique_ptr<tables::Dataset> heads;
};

const QVector<ControlDecl>& billControls() {
    // A static list, so every test and the size comparison share the same declarations, one per
    // kind. ePRO names no kind and gets the default; ePRO, ePlacards and eCarrier are the
    // declarations marked locked.
    static const QVector<ControlDecl> controls = {
        {.name = "ePRO",
         .field = "HPRO",
         .caption = "PRO#:",
         .hint = "The carrier's number",
         .upperCase = true,
         .locked = true},
        {.name = "eShown", .kind = ControlKind::Display, .field = "HAgentPer", .caption = "Per:"},
        {.name = "eBOL", .kind = ControlKind::WholeNumber, .field = "HBOLNO", .caption = "BOL#:"},
        {.name = "ePassword", .kind = ControlKind::Password, .caption = "Password:", .maxLength = 12},
        {.name = "eNotes", .kind = ControlKind::Memo, .field = "HNotes", .caption = "Notes:"},
        {.name = "ePlacards",
         .kind = ControlKind::Check,
         .field = "HPlacardsSupplied",
         .caption = "Placards:",
         .checked = "Y",
         .unchecked = "N",
         .locked = true},
        {.name = "eTerms",
         .kind = ControlKind::Combo,
         .field = "Hprepaid",
         .caption = "Terms:",
         .entries = {"PREPAID", "COLLECT"}},
        {.name = "eDate", .kind = ControlKind::Date, .field = "HDate", .caption = "Date:"},
        {.name = "eLevel", .kind = ControlKind::Choice, .caption = "Level:", .entries = {"A - Admin", "U - User"}},
        {.name = "eCarrier",
         .kind = ControlKind::Lookup,
         .field = "HCarrierName",
         .caption = "Carrier:",
         .lookup = {.dataset = "carriers",
                    .field = "ACarrier",
                    .columns = {{"ACarrier", 40, "Carrier"}},
                    .dialogCaption = "Lookup Carriers",
                    .userButton = true},
         .locked = true},
        {.name = "btnGo", .kind = ControlKind::Button, .caption = "Go", .visible = false},
    };
    return controls;
}

TEST_F(FormBuilding, EachKindMakesItsWidgetBoundToItsField) {
    QWidget form;
    auto* layout = new QFormLayout(&form);
    ui::FormBuilder b = builder(form);
    // addRows returns the last widget it built, here the hidden button.
    QWidget* last = b.addRows(layout, billControls());
    // The form is shown and events processed so that isVisible below reflects the declaration
    // rather than an unshown parent.
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(last, b.control("btnGo"));
    ASSERT_EQ(b.controls().size(), billControls().size());

    struct Row {
        const char* name;
        const char* widgetClass;
        QString shows;  // what the widget shows of the bill
    };
    // eShown is empty because HAgentPer is never set; eBOL shows the bill number 1; ePlacards is
    // left out because it shows its field by being ticked.
    const std::vector<Row> rows = {
        {"ePRO", "ui::DbEdit", "PRO-77"},
        {"eShown", "ui::DbEdit", ""},
        {"eBOL", "ui::DbEdit", "1"},
        {"ePassword", "QLineEdit", ""},
        {"eNotes", "ui::DbMemo", "FRAGILE"},
        {"eTerms", "ui::DbComboBox", "COLLECT"},
        {"eDate", "ui::DbDateEdit", ""},
        {"eLevel", "QComboBox", "A - Admin"},
        {"eCarrier", "ui::LookupCombo", "BLUE LINE"},
        {"btnGo", "QPushButton", "Go"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QWidget* w = b.control(QString::fromLatin1(row.name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), &form);
        EXPECT_STREQ(w->metaObject()->className(), row.widgetClass);
        QString shown;
        // The text is read according to the widget's type; a widget of none of these types leaves
        // it empty.
        if (auto* e = qobject_cast<QLineEdit*>(w)) shown = e->text();
        if (auto* m = qobject_cast<QPlainTextEdit*>(w)) shown = m->toPlainText();
        if (auto* c = qobject_cast<QComboBox*>(w)) shown = c->currentText();
        if (auto* p = qobject_cast<QPushButton*>(w)) shown = p->text();
        // The date's class is still checked above; only its text is skipped.
        if (QLatin1String(row.name) == QLatin1String("eDate")) continue;  // the date's text is the locale's
        EXPECT_EQ(shown, row.shows);
    }
    // The field holds "Y", the declared checked value, so the box is ticked.
    EXPECT_TRUE(static_cast<QCheckBox*>(b.control("ePlacards"))->isChecked());
    EXPECT_EQ(b.control("ePRO")->toolTip(), "The carrier's number");

    // The password box is write-only: masked and bound to nothing.
    auto* password = static_cast<QLineEdit*>(b.control("ePassword"));
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(password->maxLength(), 12);
    // A display field shows and takes neither focus nor typing.
    EXPECT_EQ(b.control("eShown")->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(b.control("eShown")->isEnabled());
    // The field's own width limits the typing.
    EXPECT_EQ(static_cast<QLineEdit*>(b.control("ePRO"))->maxLength(), 30);
    EXPECT_FALSE(b.control("btnGo")->isVisible());

    // Labels carry the captions, with the control as buddy.
    auto* label = qobject_cast<QLabel*>(layout->labelForField(b.control("eCarrier")));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Carrier:");
    EXPECT_EQ(label->buddy(), b.control("eCarrier"));
}

TEST_F(FormBuilding, TypingWritesTheFieldAndTheLockTakesTheDeclaredControls) {
    QWidget form;
    auto* layout = new QFormLayout(&form);
    ui::FormBuilder b = builder(form);
    b.addRows(layout, billControls());
    ASSERT_TRUE(activate(form));
    auto* pro = static_cast<QLineEdit*>(b.control("ePRO"));
    pro->setFocus();
    pro->selectAll();
    // The text is typed in lower case and must be stored upper-cased, since ePRO declares
    // upperCase.
    QTest::keyClicks(pro, "abc-9");
    // Typing must already have started an edit, or this post would have nothing to write.
    heads->post();
    EXPECT_EQ(heads->value("HPRO").toString(), "ABC-9") << "upper case as declared";
    // Tab follows the declared order, past the display field that takes no focus.
    QTest::keyClick(pro, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), b.control("eBOL"));

    QStringList locked;
    for (QWidget* w : b.locked()) locked << w->objectName();
    // locked() lists exactly the declarations marked locked, in declaration order.
    EXPECT_EQ(locked, (QStringList{"ePRO", "ePlacards", "eCarrier"}));
}

TEST_F(FormBuilding, ALookupListsTheDatasetItNamesAndItsButtonRunsTheScreensCommand) {
    QWidget form;
    auto* layout = new QFormLayout(&form);
    ui::FormBuilder b = builder(form);
    QString ran;
    // The callback gets the declaration of the control whose user button was pressed, so the name
    // identifies it.
    b.setUserButton([&](const ControlDecl& c) { ran = QString::fromLatin1(c.name); });
    b.addRows(layout, billControls());
    ASSERT_TRUE(activate(form));
    auto* carrier = static_cast<ui::LookupCombo*>(b.control("eCarrier"));
    // The declaration's "carriers" was resolved through the fixture's resolver into the carriers
    // dataset.
    EXPECT_EQ(carrier->lookup().dataset, carriers.get());
    QString caption;
    // F2 blocks while the modal dialog runs, so a zero timer acts inside its event loop; without a
    // modal dialog it does nothing and the caption stays empty, which fails the check below.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<ui::LookupDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        caption = dialog->windowTitle();
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Add/Modify")) button->click();
        // The dialog is rejected after its Add/Modify button is pressed, so only the user-button
        // callback has any effect.
        dialog->reject();
    });
    carrier->setFocus();
    QTest::keyClick(carrier, Qt::Key_F2);
    EXPECT_EQ(caption, "Lookup Carriers");
    EXPECT_EQ(ran, "eCarrier");
}

// Controls the screen reads itself: nothing of the bill shows in them and typing in them leaves the
// bill as it was.
const QVector<ControlDecl>& unboundControls() {
    static const QVector<ControlDecl> controls = {
        {.name = "lblHeading", .kind = ControlKind::Text, .caption = "Pick the copies."},
        {.name = "eCopies",
         .kind = ControlKind::Spin,
         .caption = "Copies:",
         .hint = "How many",
         .minimum = 1,
         .maximum = 6},
        {.name = "chkOnly", .kind = ControlKind::Option, .caption = "This shipper only."},
        {.name = "eLot", .kind = ControlKind::Entry, .caption = "LOT#", .maxLength = 5},
        {.name = "eAddress", .kind = ControlKind::TypedChoice, .caption = "To:", .entries = {"a@b.c", "d@e.f"}},
        {.name = "eOwner",
         .kind = ControlKind::Lookup,
         .caption = "For",
         .lookup = {.dataset = "carriers", .field = "ACarrier", .title = "Carrier's Name"}},
        {.name = "btnOk", .kind = ControlKind::Button, .caption = "OK", .autoDefault = true},
    };
    return controls;
}

// None of these declarations names a field, so the bill must never enter an edit.
TEST_F(FormBuilding, UnboundKindsShowTheirDeclarationAndWriteNoField) {
    QWidget form;
    auto* layout = new QFormLayout(&form);
    ui::FormBuilder b = builder(form);
    b.addRows(layout, unboundControls());
    ASSERT_TRUE(activate(form));

    auto* heading = qobject_cast<QLabel*>(b.control("lblHeading"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->text(), "Pick the copies.");
    auto* copies = qobject_cast<QSpinBox*>(b.control("eCopies"));
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->minimum(), 1);
    EXPECT_EQ(copies->maximum(), 6);
    EXPECT_EQ(copies->toolTip(), "How many");
    EXPECT_EQ(qobject_cast<QLabel*>(layout->labelForField(copies))->text(), "Copies:");
    auto* only = qobject_cast<QCheckBox*>(b.control("chkOnly"));
    ASSERT_NE(only, nullptr);
    EXPECT_STREQ(only->metaObject()->className(), "QCheckBox");
    EXPECT_EQ(only->text(), "This shipper only.");
    auto* lot = qobject_cast<QLineEdit*>(b.control("eLot"));
    ASSERT_NE(lot, nullptr);
    EXPECT_STREQ(lot->metaObject()->className(), "QLineEdit");
    EXPECT_EQ(lot->maxLength(), 5);
    auto* address = qobject_cast<QComboBox*>(b.control("eAddress"));
    ASSERT_NE(address, nullptr);
    EXPECT_TRUE(address->isEditable());
    EXPECT_EQ(address->count(), 2);
    auto* owner = static_cast<ui::LookupCombo*>(b.control("eOwner"));
    EXPECT_EQ(owner->lookup().title, "Carrier's Name");
    EXPECT_EQ(owner->currentText(), "") << "bound to no field of the bill";
    EXPECT_TRUE(static_cast<QPushButton*>(b.control("btnOk"))->autoDefault());

    // A click ticks the option and keeps it ticked; typing stays in the box.
    only->click();
    EXPECT_TRUE(only->isChecked());
    lot->setFocus();
    QTest::keyClicks(lot, "lot-1234");
    // maxLength 5 cuts "lot-1234" to "lot-1", and without upperCase the case is kept.
    EXPECT_EQ(lot->text(), "lot-1");
    copies->setValue(3);
    EXPECT_EQ(copies->value(), 3);
    EXPECT_FALSE(heads->isEditing()) << "no control of these is bound to the bill";
}

// A read-only field keeps its focus, a carried field is out of use, a pick list waits for its
// list: each still shows its field.
TEST_F(FormBuilding, ReadOnlyCarriedAndPickListFieldsShowTheirFieldAsDeclared) {
    const QVector<ControlDecl> controls = {
        {.name = "eNumber", .kind = ControlKind::ReadOnly, .field = "HPRO"},
        {.name = "eCarried", .kind = ControlKind::Carried, .field = "HPRO", .visible = false},
        {.name = "ePick",
         .kind = ControlKind::PickList,
         .field = "HCarrierName",
         .lookup = {.dataset = "carriers", .field = "ACarrier", .columns = {{"ACarrier", 40, "Data"}}}},
    };
    QWidget form;
    auto* layout = new QFormLayout(&form);
    ui::FormBuilder b = builder(form);
    b.addRows(layout, controls);
    struct Row {
        const char* name;
        QString shows;
        bool readOnly, enabled, takesFocus;
    };
    // The read-only entry keeps the focus and stays enabled; the carried entry is disabled and
    // hidden yet still has a focus policy; the pick list shows the bill's carrier.
    for (const Row& row : {Row{"eNumber", "PRO-77", true, true, true}, Row{"eCarried", "PRO-77", false, false, true},
                           Row{"ePick", "BLUE LINE", false, true, true}}) {
        SCOPED_TRACE(row.name);
        QWidget* w = b.control(QString::fromLatin1(row.name));
        ASSERT_NE(w, nullptr);
        auto* e = qobject_cast<QLineEdit*>(w);
        // A control that is not a QLineEdit is taken to be a combo box, and its line edit is read
        // instead.
        if (!e) e = static_cast<QComboBox*>(w)->lineEdit();
        EXPECT_EQ(e->text(), row.shows);
        EXPECT_EQ(e->isReadOnly(), row.readOnly);
        EXPECT_EQ(w->isEnabled(), row.enabled);
        EXPECT_EQ(w->focusPolicy() != Qt::NoFocus, row.takesFocus);
    }
    // The pick list offers no list until the screen switches it on; the rest of its look-up stands ready.
    auto* pick = static_cast<ui::LookupCombo*>(b.control("ePick"));
    // "carriers" resolves, yet the pick list holds no dataset until the screen switches it on; its
    // field and columns are already set.
    EXPECT_EQ(pick->lookup().dataset, nullptr);
    EXPECT_EQ(pick->lookup().field, "ACarrier");
    EXPECT_EQ(pick->lookup().columns.size(), 1);
}

// A coded list shows the entry of the stored code and stores the code of the entry chosen; a spin
// box shows the number and writes the one spun, within its range; a button captioned apart from
// its own text gets a labelled row.
TEST_F(FormBuilding, CodedListsAndSpinBoxesStoreWhatTheyShowByItsValue) {
    const QVector<ControlDecl> controls = {
        {.name = "eTermsCoded",
         .kind = ControlKind::CodedList,
         .field = "Hprepaid",
         .caption = "Terms:",
         .hint = "How the freight is paid",
         .codes = {{"Paid ahead", "PREPAID"}, {"Paid on arrival", "COLLECT"}}},
        {.name = "eCopies",
         .kind = ControlKind::Spin,
         .field = "HBOLNO",
         .caption = "Copies:",
         .minimum = 1,
         .maximum = 6},
        {.name = "btnMore", .kind = ControlKind::Button, .caption = "More:", .text = "..."},
    };
    QWidget form;
    auto* layout = new QFormLayout(&form);
    ui::FormBuilder b = builder(form);
    b.addRows(layout, controls);
    ASSERT_TRUE(activate(form));
    heads->first();

    auto* terms = qobject_cast<ui::CodedCombo*>(b.control("eTermsCoded"));
    ASSERT_NE(terms, nullptr);
    // The bill stores COLLECT, so the list shows its entry "Paid on arrival".
    EXPECT_EQ(terms->currentText(), "Paid on arrival");
    EXPECT_EQ(terms->isEditable(), false);
    EXPECT_EQ(terms->toolTip(), "How the freight is paid");
    // Choosing by code writes the code to the field; the post stores it and the list then shows
    // its entry.
    terms->choose(QStringLiteral("PREPAID"));
    heads->post();
    EXPECT_EQ(heads->value("Hprepaid").toString(), "PREPAID");
    EXPECT_EQ(terms->currentText(), "Paid ahead");

    auto* copies = qobject_cast<QSpinBox*>(b.control("eCopies"));
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->minimum(), 1);
    EXPECT_EQ(copies->maximum(), 6);
    // HBOLNO holds 1, which is within 1 to 6, so the spin box shows 1.
    EXPECT_EQ(copies->value(), 1);
    copies->setValue(9);  // beyond the range: its maximum
    heads->post();
    EXPECT_EQ(heads->value("HBOLNO").toInt(), 6);

    auto* more = qobject_cast<QPushButton*>(b.control("btnMore"));
    ASSERT_NE(more, nullptr);
    // The button shows its text, and its caption goes to the row's label.
    EXPECT_EQ(more->text(), "...");
    auto* label = qobject_cast<QLabel*>(layout->labelForField(more));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "More:");
}

struct NumberCase {
    const char* name;
    ControlKind kind;
    const char* field;
    const char* typed;
    QVariant stored;        // what the field holds after the typing
    const char* rejection;  // why the text is not stored; empty: it is
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberKinds : public FormBuilding, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(NumberKinds, StoreATextTheyTakeAndKeepTheFieldAndSayWhyForOneTheyRefuse) {
    const NumberCase& c = GetParam();
    // HCODAmt starts at 12.5, so a rejected decimal can be seen to leave that value in place.
    heads->edit();
    heads->setValue(QStringLiteral("HCODAmt"), 12.5);
    heads->post();
    QWidget form;
    auto* layout = new QFormLayout(&form);
    ui::FormBuilder b = builder(form);
    // The caption is "Initial BOL#:"; the rejection messages quote it without the colon.
    b.addRows(layout, {{.name = "eNumber",
                        .kind = c.kind,
                        .field = c.field,
                        .caption = "Initial BOL#:",
                        .minimum = 1,
                        .maximum = 500}});
    ASSERT_TRUE(activate(form));
    auto* number = qobject_cast<ui::NumberEntry*>(b.control("eNumber"));
    ASSERT_NE(number, nullptr);
    ui::ScriptedMessageService messages;
    // Rejections are reported through the entry's field link, so the scripted service is attached
    // there.
    number->link()->setMessageService(&messages);
    number->setFocus();
    number->selectAll();
    // Typing replaces the selected value; the number is checked against the range and written, or
    // refused, as it is typed.
    QTest::keyClicks(number, QString::fromLatin1(c.typed));

    // On refusal the field keeps what it held: bill number 1 or amount 12.5.
    EXPECT_EQ(heads->value(QString::fromLatin1(c.field)), c.stored);
    EXPECT_EQ(number->text(), QString::fromLatin1(c.typed));  // the text stays for the user to correct
    EXPECT_EQ(number->rejection(), QString::fromLatin1(c.rejection));
    // confirmStored holds exactly when the case has no rejection.
    EXPECT_EQ(number->confirmStored(), !*c.rejection);
    if (*c.rejection)
        EXPECT_EQ(messages.texts(), QStringList{QString::fromLatin1(c.rejection)});
    else
        EXPECT_TRUE(messages.texts().isEmpty());
}

// 500 is accepted, so the maximum counts as in range, while 501 is refused; "4.5" is refused for a
// whole number, and "15OO" with letters O for a decimal. The last argument names each test after
// its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberKinds,
    ::testing::Values(NumberCase{"WholeInRange", ControlKind::Number, "HBOLNO", "42", 42, ""},
                      NumberCase{"WholeAtTheTop", ControlKind::Number, "HBOLNO", "500", 500, ""},
                      NumberCase{"WholeBeyondTheTop", ControlKind::Number, "HBOLNO", "501", 1,
                                 "Initial BOL# must be a whole number from 1 to 500. \"501\" is not stored."},
                      NumberCase{"WholeWithLetters", ControlKind::Number, "HBOLNO", "4x", 1,
                                 "Initial BOL# must be a whole number from 1 to 500. \"4x\" is not stored."},
                      NumberCase{"WholeWithDecimals", ControlKind::Number, "HBOLNO", "4.5", 1,
                                 "Initial BOL# must be a whole number from 1 to 500. \"4.5\" is not stored."},
                      NumberCase{"Decimal", ControlKind::Decimal, "HCODAmt", "1500.25", 1500.25, ""},
                      NumberCase{"DecimalWithLetters", ControlKind::Decimal, "HCODAmt", "15OO", 12.5,
                                 "Initial BOL# must be a number, such as 1500.00. \"15OO\" is not stored."}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

TEST_F(FormBuilding, LinkedListsSpinsAndImagesShowAndWriteTheirFieldThroughItsLink) {
    auto logos = open(QStringLiteral("CTRL"));
    // A control row whose CoLogo holds the picture from redPng, for the image control.
    add(*logos, {{"Cshpno", "1"}, {"CoLogo", redPng()}});
    logos->first();
    heads->edit();
    // The bill is left in edit with HBOLNO emptied, so the spin box must show its minimum.
    heads->setValue(QStringLiteral("HBOLNO"), QVariant());  // an empty field for the spin box
    const QVector<ControlDecl> controls = {
        {.name = "eTerms",
         .kind = ControlKind::LinkedList,
         .field = "Hprepaid",
         .caption = "Terms:",
         .codes = {{"Paid ahead", "PREPAID"}, {"Paid on arrival", "COLLECT"}}},
        {.name = "eCopies",
         .kind = ControlKind::LinkedSpin,
         .field = "HBOLNO",
         .caption = "Copies:",
         .minimum = 1,
         .maximum = 6},
        {.name = "eLogo", .kind = ControlKind::Image, .field = "CoLogo", .dataset = "logos", .caption = "Logo:"},
    };
    QWidget form;
    auto* layout = new QFormLayout(&form);
    // Only "logos" resolves here, so the image control, which names logos as its dataset, reads
    // CoLogo from that table instead of from the bill.
    ui::FormBuilder b(&form, heads.get(), [&](QLatin1StringView name) -> tables::Dataset* {
        return name == QLatin1StringView("logos") ? logos.get() : nullptr;
    });
    b.addRows(layout, controls);

    auto* terms = qobject_cast<ui::CodeList*>(b.control("eTerms"));
    ASSERT_NE(terms, nullptr);
    EXPECT_EQ(terms->currentText(), "Paid on arrival");
    QSignalSpy chosen(terms, &ui::CodeList::chosen);
    // Choosing a listed code writes it and emits chosen once; an unlisted code returns false and
    // leaves the field at PREPAID.
    EXPECT_TRUE(terms->choose(QStringLiteral("PREPAID")));
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_FALSE(terms->choose(QStringLiteral("VOID")));  // no entry stores it
    EXPECT_EQ(heads->value("Hprepaid").toString(), "PREPAID");

    auto* copies = qobject_cast<ui::SpinEntry*>(b.control("eCopies"));
    ASSERT_NE(copies, nullptr);
    EXPECT_EQ(copies->minimum(), 1);
    EXPECT_EQ(copies->maximum(), 6);
    EXPECT_EQ(copies->value(), 1);  // the empty field shows the minimum
    copies->setValue(3);
    heads->post();
    EXPECT_EQ(heads->value("HBOLNO").toInt(), 3);

    auto* logo = qobject_cast<ui::DbImage*>(b.control("eLogo"));
    ASSERT_NE(logo, nullptr);
    // The image shown is the one loaded from the logos record's CoLogo field.
    EXPECT_EQ(logo->image().size(), QSize(8, 4));
    auto* label = qobject_cast<QLabel*>(layout->labelForField(logo));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Logo:");
}

TEST_F(FormBuilding, TheTypedLimitIsTheSmallerOfDeclarationAndField) {
    struct Case {
        int declared, own, limit;
    };
    // A limit of 0 means none: the declared limit is used only when it is smaller than the field's
    // own, either one is used when the other is 0, and when both are 0 the result is 32767,
    // QLineEdit's default maxLength.
    for (const Case& c : {Case{0, 30, 30}, Case{10, 30, 10}, Case{40, 30, 30}, Case{0, 0, 32767}, Case{8, 0, 8}}) {
        SCOPED_TRACE(testing::Message() << c.declared << " against " << c.own);
        EXPECT_EQ(ui::FormBuilder::typedLimit(c.declared, c.own), c.limit);
    }
}

}  // namespace
