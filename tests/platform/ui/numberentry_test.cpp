// Number entry: whole numbers read exactly within their type's range, number editors that take
// numbers only, and a number that its field cannot hold said in a message while it stays on screen.
#include "tests/platform/ui/datawidgetsfolder.h"

#include "platform/ui/datalink.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgriddelegate.h"
#include "platform/ui/dbgridmodel.h"
#include "platform/ui/fieldtext.h"
#include "platform/ui/formbehaviour.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/numbervalidator.h"

#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

using namespace testing_ui;
using tables::Dataset;
using tables::FieldDef;
using ui::FieldText;

namespace {

// The fixture adds nothing to DataWidgets; it only gives the tests that need a database and bills
// their own suite name.
class NumberEntry : public DataWidgets {};

TEST(FieldTextNumbers, WholeNumbersAreReadExactlyWithinTheirTypesRange) {
    // With precision 19 and no decimals, the field reads whole numbers across the full qint64
    // range: -9223372036854775808 is taken, while 9999999999999999999 lies past
    // 9223372036854775807 and is refused.
    const FieldDef numeric19{"HRef", FieldType::Numeric, 19, 0};
    const FieldDef integer{"HBOLNO", FieldType::Integer};
    const FieldDef shortInt{"DPallets", FieldType::ShortInt};
    const FieldDef money{"HCODAmt", FieldType::CurDouble};
    const FieldDef numeric2{"DRate", FieldType::Numeric, 10, 2};
    // An invalid value marks a case as a refusal. The refusal's reason must then contain errorPart
    // and the field's name.
    struct Case {
        FieldDef field;
        const char* text;
        QVariant value;         // invalid: refused
        const char* errorPart;  // in the reason of a refusal
    };
    // The cases sit on each type's edges. Integer takes -2147483648 to 2147483647, and 2147483648
    // is one past. ShortInt takes up to 32767, and 32768 and -32769 are each one past an end. A
    // fraction or trailing letters in an Integer are refused as not a number rather than cut off.
    // A two-decimal Numeric accepts a thousands separator.
    const std::vector<Case> cases = {
        {numeric19, "12345678901234567", QVariant(qint64(12345678901234567LL)), ""},
        {numeric19, "-9223372036854775808", QVariant(std::numeric_limits<qint64>::min()), ""},
        {numeric19, "9999999999999999999", {}, "out of range"},
        {integer, "2147483647", QVariant(qint64(2147483647)), ""},
        {integer, "-2147483648", QVariant(qint64(-2147483648LL)), ""},
        {integer, "2147483648", {}, "out of range"},
        {shortInt, "32767", QVariant(qint64(32767)), ""},
        {shortInt, "32768", {}, "out of range"},
        {shortInt, "-32769", {}, "out of range"},
        {integer, "12.5", {}, "not a number"},
        {integer, "4abc", {}, "not a number"},
        {money, "ABC12.5", {}, "not a number"},
        {money, "12.5", QVariant(12.5), ""},
        {numeric2, "1,234.50", QVariant(1234.5), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QString error;
        // On a refusal fromText returns an empty optional and writes the reason into error.
        const std::optional<QVariant> v = FieldText::fromText(c.field, QString::fromLatin1(c.text), &error);
        if (c.value.isValid()) {
            ASSERT_TRUE(v.has_value()) << error.toStdString();
            EXPECT_EQ(*v, c.value);
            // Equal QVariants can hold different types, so the type is checked as well: whole
            // numbers must come back as qint64, not as double.
            EXPECT_EQ(v->typeId(), c.value.typeId());
        } else {
            EXPECT_FALSE(v.has_value());
            EXPECT_TRUE(error.contains(QLatin1String(c.errorPart))) << error.toStdString();
            EXPECT_TRUE(error.contains(c.field.name)) << "the message names the field";
        }
    }
    // Comparing the optional with QVariant() passes only if it is engaged, so an empty text gives
    // an engaged optional holding an invalid variant, which is not a refusal.
    EXPECT_EQ(FieldText::fromText(integer, QString()), QVariant()) << "an empty text is no value";
}

TEST(NumberValidators, NumberEditorsTakeNumbersOnly) {
    struct Case {
        FieldDef field;
        const char* typed;
        const char* shown;
    };
    // Each refused key is dropped while later keys still count. The '.' in "-1.5" goes but the 5
    // stays. The sixth digit of a ShortInt is refused. Money keeps six decimals and Numeric(10,2)
    // keeps two. Letters, including the 'e' of an exponent, never get in.
    const std::vector<Case> cases = {
        {{"DQty", FieldType::Integer}, "4abc", "4"},
        {{"DQty", FieldType::Integer}, "-1.5", "-15"},
        {{"DPallets", FieldType::ShortInt}, "123456", "12345"},
        {{"HRef", FieldType::Numeric, 19, 0}, "12345678901234567", "12345678901234567"},
        {{"HCODAmt", FieldType::CurDouble}, "ABC12.5", "12.5"},
        {{"HCODAmt", FieldType::CurDouble}, "1.12345678", "1.123456"},
        {{"DRate", FieldType::Numeric, 10, 2}, "3.14159", "3.14"},
        {{"DWeight", FieldType::Double}, "1e5x.25", "15.25"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit edit;
        // The validator is parented to the edit, so each case's validator is destroyed with its
        // own edit.
        edit.setValidator(new ui::NumberValidator(c.field, &edit));
        // keyClicks types one key at a time, so the validator judges every prefix of the text, not
        // only the whole.
        QTest::keyClicks(&edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(NumberEntry, AMoneyEditTakesNumbersOnlyEvenWhenBoundBeforeItsDatasetOpens) {
    bills(1);
    Dataset ds(db, QStringLiteral("BOLH"));
    ui::DbEdit amount;
    // The edit is bound while the dataset is still closed, so the field's type is known only after
    // open(). The test expects the number validator to apply anyway.
    amount.setDataField(&ds, QStringLiteral("HCODAmt"));  // as a form binds its controls before the tables open
    ds.open();
    QTest::keyClicks(&amount, "ABC12.5");
    EXPECT_EQ(amount.text(), "12.5");
    // The value must reach the dataset straight after typing, without Return or a focus change.
    EXPECT_EQ(ds.value(QStringLiteral("HCODAmt")), 12.5);
}

TEST_F(NumberEntry, ANumberTheFieldCannotHoldIsSaidAndStaysOnScreen) {
    auto ds = bills(1);
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* number = new ui::DbEdit;
    auto* next = new ui::DbEdit;
    layout->addWidget(number);
    layout->addWidget(next);
    number->setDataField(ds.get(), QStringLiteral("HBOLNO"));
    next->setDataField(ds.get(), QStringLiteral("HPRO"));
    ui::ScriptedMessageService messages;
    ui::FormBehaviour::setMessageService(&form, &messages);
    // Focus changes act only in an active window, so the form must be activated before setFocus
    // does anything.
    ASSERT_TRUE(activate(form));

    number->setFocus();
    // Selecting all first makes the typing replace the existing "1" instead of appending to it.
    number->selectAll();
    // The keystrokes let all ten digits through, so the range check when focus leaves is what
    // refuses the value.
    QTest::keyClicks(number, "9999999999");  // ten digits, beyond a 32-bit integer
    next->setFocus();
    // Processing events lets the focus-out handling and its message run before the checks.
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].type, ui::MessageType::Error);
    EXPECT_TRUE(messages.shown()[0].text.contains(QLatin1String("out of range")));
    EXPECT_EQ(number->text(), "9999999999") << "the typed text stays for the user to correct";
    // Wrapping 9999999999 into 32 bits would give 1410065407, so a value still at 1 means the
    // field was not written at all.
    EXPECT_EQ(ds->asInt("HBOLNO"), 1) << "nothing wrapped into the field";

    number->setFocus();
    number->selectAll();
    QTest::keyClicks(number, "7");
    next->setFocus();
    QCoreApplication::processEvents();
    // The count stays at one: the second store adds no message.
    EXPECT_EQ(messages.shown().size(), 1u) << "a value that fits says nothing";
    EXPECT_EQ(ds->asInt("HBOLNO"), 7);
}

TEST_F(NumberEntry, TheGridsNumberEditorTakesNumbersOnlyAndKeepsATextItCannotStore) {
    auto heads = bills(1);
    auto lines = open(QStringLiteral("BOLD"), QStringLiteral("DBOLNO"));
    add(*lines, {{"DBolNo", 1}, {"DQty", 5}, {"DPallets", 2}, {"DDesc", "DRUMS"}});
    ui::DbGrid grid;
    grid.setColumns({ui::GridColumn::text(QStringLiteral("DQty"), 6, QStringLiteral("Qty")),
                     ui::GridColumn::text(QStringLiteral("DPallets"), 6, QStringLiteral("Pallets")),
                     ui::GridColumn::text(QStringLiteral("DDesc"), 30, QStringLiteral("Description"))});
    grid.setDataset(lines.get());
    ui::ScriptedMessageService messages;
    // Messages from the grid go through its data link, so the scripted service records them
    // instead of showing dialogs.
    grid.link()->setMessageService(&messages);
    grid.resize(500, 200);
    ASSERT_TRUE(activate(grid));
    QCoreApplication::processEvents();

    // The helper moves to the field's column, opens the view's editor there and finds it as the
    // focus widget. It returns null when that widget is not a QLineEdit, and the ASSERT_NE calls
    // then report it.
    auto typeInto = [&](const char* field, const char* typed) -> QLineEdit* {
        grid.setCurrentField(QString::fromLatin1(field));
        grid.view()->edit(grid.view()->currentIndex());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        if (!editor) return nullptr;
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        return editor;
    };

    QLineEdit* qty = typeInto("DQty", "4abc");
    ASSERT_NE(qty, nullptr);
    EXPECT_EQ(qty->text(), "4");
    // Return commits the editor's text to the current line.
    QTest::keyClick(qty, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(lines->value(QStringLiteral("DQty")), 4.0);
    EXPECT_TRUE(messages.shown().empty());

    // Five digits pass the keystroke check, as the ShortInt validator case shows, but 99999 is
    // above 32767, so the value is refused only at commit.
    QLineEdit* pallets = typeInto("DPallets", "99999");
    ASSERT_NE(pallets, nullptr);
    QTest::keyClick(pallets, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_TRUE(messages.shown()[0].text.contains(QLatin1String("out of range")));
    EXPECT_EQ(QApplication::focusWidget(), pallets) << "the editor stays open with the text";
    EXPECT_EQ(pallets->text(), "99999");
    EXPECT_EQ(lines->asInt(QStringLiteral("DPallets")), 2);
    // Calling commitEdit directly also fails, shows a second message, and leaves DPallets at 2.
    EXPECT_FALSE(grid.commitEdit()) << "nor can the owner store it";
    EXPECT_EQ(messages.shown().size(), 2u);
    EXPECT_EQ(lines->asInt(QStringLiteral("DPallets")), 2);
}

}  // namespace
