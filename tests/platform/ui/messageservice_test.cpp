// The message service: real boxes show what was asked and report the button pressed; the scripted
// service answers in order and records every message.
#include "tests/platform/system/testsupport.h"

#include "platform/ui/messageservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

using testing_system::waitUntil;
using ui::Button;
using ui::Buttons;
using ui::MessageType;

namespace {

// What a message box showed before the test pressed one of its buttons.
struct SeenBox {
    bool found = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::StandardButtons buttons;
};

// Runs `show` while a timer finds the message box, notes what it shows and presses `press`.
template <typename Show>
SeenBox pressWhenShown(QMessageBox::StandardButton press, Show show) {
    // `show` blocks in the box's modal loop, so a 10 ms timer looks for the box from inside that
    // loop. `seen.found` limits it to the first visible box. A button that is not offered leads to
    // reject. The timer is destroyed on return, which stops it.
    SeenBox seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (!box || !box->isVisible() || seen.found) continue;
            seen = {true, box->icon(), box->windowTitle(), box->text(), box->textFormat(), box->standardButtons()};
            if (QAbstractButton* button = box->button(press))
                button->click();
            else
                box->reject();
        }
    });
    poll.start(10);
    show();
    return seen;
}

struct DialogCase {
    MessageType type;
    Buttons buttons;
    QString caption;
    QMessageBox::StandardButton press;
    // expected
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons shownButtons;
    Button answer;
};

TEST(DialogMessageService, ShowsTheTypeButtonsAndCaptionAndReturnsThePressedButton) {
    const QString app = QGuiApplication::applicationDisplayName();
    const DialogCase cases[] = {
        {MessageType::None, Button::Ok, {}, QMessageBox::Ok, QMessageBox::NoIcon, QMessageBox::Ok, Button::Ok},
        {MessageType::Information, Button::Ok, QStringLiteral("Shipper"), QMessageBox::Ok, QMessageBox::Information,
         QMessageBox::Ok, Button::Ok},
        {MessageType::Warning,
         Button::Yes | Button::No,
         {},
         QMessageBox::No,
         QMessageBox::Warning,
         QMessageBox::Yes | QMessageBox::No,
         Button::No},
        {MessageType::Error, {}, {}, QMessageBox::Ok, QMessageBox::Critical, QMessageBox::Ok, Button::Ok},
        {MessageType::Confirmation,
         Button::Yes | Button::No | Button::Cancel,
         {},
         QMessageBox::Cancel,
         QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
         Button::Cancel},
        {MessageType::Warning,
         Button::Abort | Button::Retry | Button::Ignore,
         {},
         QMessageBox::Retry,
         QMessageBox::Warning,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore,
         Button::Retry},
        {MessageType::Information,
         Button::Ok | Button::Cancel,
         {},
         QMessageBox::Cancel,
         QMessageBox::Information,
         QMessageBox::Ok | QMessageBox::Cancel,
         Button::Cancel},
    };
    ui::DialogMessageService service;
    for (const DialogCase& c : cases) {
        SCOPED_TRACE(int(c.type));
        // The markup and ampersand must come back verbatim, with the box set to plain text.
        const QString text = QStringLiteral("Bill <b>1042</b> & co.");
        Button answer = Button::None;
        const SeenBox seen =
            pressWhenShown(c.press, [&] { answer = service.show(c.type, text, c.buttons, c.caption); });
        ASSERT_TRUE(seen.found);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.shownButtons);
        EXPECT_EQ(seen.title, c.caption.isEmpty() ? app : c.caption);
        EXPECT_EQ(seen.text, text);
        EXPECT_EQ(seen.format, Qt::PlainText) << "user data is never read as markup";
    }
}

TEST(ScriptedMessageService, AnswersFromTheScriptInOrderAndRecordsEveryMessage) {
    ui::ScriptedMessageService messages;
    messages.answer(Button::No);
    messages.answer(Button::Retry);

    EXPECT_EQ(messages.show(MessageType::Warning, QStringLiteral("Delete shipper?"), Button::Yes | Button::No,
                            QStringLiteral("Shippers")),
              Button::No);
    EXPECT_EQ(messages.show(MessageType::Error, QStringLiteral("Table in use"),
                            Button::Abort | Button::Retry | Button::Ignore),
              Button::Retry);
    // `confirm` offers Yes and No, as `shown[2]` records. With the script used up, the answer is
    // Yes, so the result is true.
    EXPECT_TRUE(messages.confirm(QStringLiteral("Print now?"))) << "script used up: the default answer";
    messages.information(QStringLiteral("Done"));
    messages.error(QStringLiteral("Failed"));

    EXPECT_EQ(messages.texts(),
              (QStringList{QStringLiteral("Delete shipper?"), QStringLiteral("Table in use"),
                           QStringLiteral("Print now?"), QStringLiteral("Done"), QStringLiteral("Failed")}));
    const auto& shown = messages.shown();
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].type, MessageType::Warning);
    EXPECT_EQ(shown[0].buttons, Button::Yes | Button::No);
    EXPECT_EQ(shown[0].caption, QStringLiteral("Shippers"));
    EXPECT_EQ(shown[1].buttons, Button::Abort | Button::Retry | Button::Ignore);
    EXPECT_TRUE(shown[1].caption.isEmpty());
    EXPECT_EQ(shown[2].type, MessageType::Confirmation);
    EXPECT_EQ(shown[2].buttons, Button::Yes | Button::No);
    EXPECT_EQ(shown[3].type, MessageType::Information);
    // `information` offers Ok alone.
    EXPECT_EQ(shown[3].buttons, Buttons(Button::Ok));
    EXPECT_EQ(shown[4].type, MessageType::Error);
}

TEST(ScriptedMessageService, AConfirmationAnsweredNoIsFalse) {
    ui::ScriptedMessageService messages;
    messages.answer(Button::No);
    EXPECT_FALSE(messages.confirm(QStringLiteral("Purge?")));
}

TEST(ScriptedMessageService, UnscriptedMessagesTakeTheFirstOfOkYesCancelNo) {
    // Ok, Yes, Cancel and No are tried in that order: No with Cancel gives Cancel. With none
    // offered the answer is Ok. Without any of the four, Abort comes before Retry and Retry before
    // Ignore.
    const struct {
        Buttons offered;
        Button answer;
    } cases[] = {
        {Button::Ok | Button::Cancel, Button::Ok},
        {Button::Yes | Button::No, Button::Yes},
        {Button::Yes | Button::No | Button::Cancel, Button::Yes},
        {Button::No | Button::Cancel, Button::Cancel},
        {Button::No, Button::No},
        {{}, Button::Ok},
        {Button::Abort | Button::Retry | Button::Ignore, Button::Abort},
        {Button::Retry | Button::Ignore, Button::Retry},
    };
    for (const auto& c : cases) {
        ui::ScriptedMessageService messages;
        EXPECT_EQ(messages.show(MessageType::None, QStringLiteral("?"), c.offered), c.answer) << int(c.offered);
    }
}

}  // namespace
