// The alert window: shows a message centred, fades in, replaces its text and hides on time.
#include "tests/platform/system/testsupport.h"

#include "platform/ui/alertwindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

using testing_system::waitUntil;

namespace {

// The message holds HTML tags, so the label must be set to rich text for the tags to format the
// text rather than appear in it; the window must be a frameless tool window that stays on top.
TEST(AlertWindow, ShowsTheMessageCentredOnTopAndFadesIn) {
    ui::AlertWindow alert;
    alert.showMessage(QStringLiteral("<b>Packing tables</b>"), 10000);
    EXPECT_TRUE(alert.isVisible());
    EXPECT_EQ(alert.message(), QStringLiteral("<b>Packing tables</b>"));
    auto* label = alert.findChild<QLabel*>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::RichText);
    const Qt::WindowFlags flags = alert.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(alert.windowType(), Qt::Tool);

    // The window's centre is compared with the centre of the primary screen's available area,
    // allowing a Manhattan distance of 2 pixels for rounding when a size is odd.
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_LE((alert.geometry().center() - centre).manhattanLength(), 2);

    // An opacity below 1 right after showing, then exactly 1 within 3 seconds, is the fade-in.
    EXPECT_LT(alert.windowOpacity(), 1.0) << "starts transparent";
    EXPECT_TRUE(waitUntil([&] { return alert.windowOpacity() == 1.0; }, 3000));
}

TEST(AlertWindow, HidesAfterItsTime) {
    ui::AlertWindow alert;
    alert.showMessage(QStringLiteral("Saved"), 100);
    ASSERT_TRUE(alert.isVisible());
    EXPECT_TRUE(waitUntil([&] { return !alert.isVisible(); }, 3000));

    // A window that its timer has hidden must become visible again when it is given a new message.
    alert.showMessage(QStringLiteral("Saved again"), 100);
    EXPECT_TRUE(alert.isVisible()) << "shows again after hiding";
}

TEST(AlertWindow, ANewMessageReplacesTheTextAndStartsTheTimeAgain) {
    ui::AlertWindow alert;
    alert.showMessage(QStringLiteral("Step 1 of 2"), 800);
    // The second message arrives 500 ms into the first one's 800 ms. At 1000 ms the first time
    // would be over, but the second runs until 500 + 800 = 1300 ms, so the window must still be
    // showing.
    QTest::qWait(500);
    alert.showMessage(QStringLiteral("Step 2 of 2"), 800);
    EXPECT_EQ(alert.message(), QStringLiteral("Step 2 of 2"));
    QTest::qWait(500);
    EXPECT_TRUE(alert.isVisible()) << "the first message's time is over, the second's is not";
    EXPECT_TRUE(waitUntil([&] { return !alert.isVisible(); }, 3000));
}

}  // namespace
