// Form placement in the settings store under "System/(<tag>)_Left" and so on.
#include "tests/platform/system/testsupport.h"

#include "platform/system/settings.h"
#include "platform/ui/placementstore.h"

#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>
#include <optional>
#include <sys/stat.h>
#include <utility>

using testing_system::SettingsFolderTest;
using testing_system::waitUntil;
using ui::PlacementStore;

namespace {

// The helpers build keys as "System/(tag)_property", the layout that PlacementStore is expected to
// use.
class Placement : public SettingsFolderTest {
protected:
    // Returns -1 when the key is absent, so a missing key is not mistaken for a stored 0 such as
    // WindowState.
    static int stored(const QString& tag, const char* property) {
        return sys::Settings().value(QStringLiteral("System/(%1)_%2").arg(tag, QLatin1String(property)), -1).toInt();
    }
    // Presence alone is checked, for cases where a key must not be written at all, not even as 0.
    static bool has(const QString& tag, const char* property) {
        return sys::Settings().contains(QStringLiteral("System/(%1)_%2").arg(tag, QLatin1String(property)));
    }
    // The test fails at once if the settings store refuses the write.
    static void store(const QString& tag, const char* property, int value) {
        ASSERT_TRUE(
            sys::Settings().setValue(QStringLiteral("System/(%1)_%2").arg(tag, QLatin1String(property)), value));
    }
    // Only the four geometry keys are written. WindowState is left as it was.
    static void storeRect(const QString& tag, const QRect& r) {
        store(tag, "Left", r.left());
        store(tag, "Top", r.top());
        store(tag, "Width", r.width());
        store(tag, "Height", r.height());
    }
};

TEST_F(Placement, SaveThenRestoreRoundTripsUnderTheFormsTag) {
    QWidget saved;
    saved.setGeometry(110, 90, 320, 240);
    PlacementStore::save(&saved, QStringLiteral("Main"));
    EXPECT_EQ(stored(QStringLiteral("Main"), "Left"), 110);
    EXPECT_EQ(stored(QStringLiteral("Main"), "Top"), 90);
    EXPECT_EQ(stored(QStringLiteral("Main"), "Width"), 320);
    EXPECT_EQ(stored(QStringLiteral("Main"), "Height"), 240);
    EXPECT_EQ(stored(QStringLiteral("Main"), "WindowState"), 0);

    QWidget restored;
    restored.setGeometry(5, 5, 100, 100);
    PlacementStore::restore(&restored, QStringLiteral("Main"));
    EXPECT_EQ(restored.geometry(), QRect(110, 90, 320, 240));

    QWidget other;
    other.setGeometry(5, 5, 100, 100);
    PlacementStore::restore(&other, QStringLiteral("Shipper"));
    // A tag with nothing stored leaves the form's geometry untouched.
    EXPECT_EQ(other.geometry(), QRect(5, 5, 100, 100)) << "nothing stored under its own tag";
}

TEST_F(Placement, PositionOnlyKeepsLeftAndTopAlone) {
    QWidget login;
    login.setGeometry(60, 70, 300, 200);
    PlacementStore::save(&login, QStringLiteral("Login"), PlacementStore::What::PositionOnly);
    EXPECT_EQ(stored(QStringLiteral("Login"), "Left"), 60);
    EXPECT_EQ(stored(QStringLiteral("Login"), "Top"), 70);
    for (const char* property : {"Width", "Height", "WindowState"})
        EXPECT_FALSE(has(QStringLiteral("Login"), property)) << property;

    store(QStringLiteral("Login"), "Width", 640);
    store(QStringLiteral("Login"), "Height", 480);
    QWidget again;
    again.setGeometry(0, 0, 250, 150);
    // The stored 640x480 exists but is not read with PositionOnly, so the form keeps its own
    // 250x150.
    PlacementStore::restore(&again, QStringLiteral("Login"), PlacementStore::What::PositionOnly);
    EXPECT_EQ(again.geometry(), QRect(60, 70, 250, 150));
}

// A stored position is applied only if the form would still be on some screen.
TEST_F(Placement, APositionOffEveryScreenIsNotApplied) {
    // The cases are placed relative to the primary screen's available area.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // A 320x240 form at x offset -300 still shows 20 pixels, and one ten pixels inside the
    // bottom-right corner shows a corner. At offset -2000 it ends 1680 pixels left of the screen,
    // and past the bottom-right corner it shows nothing.
    const struct {
        QPoint topLeft;
        bool applied;
    } cases[] = {
        {screen.topLeft() + QPoint(40, 30), true},
        {screen.topLeft() + QPoint(-300, 10), true},    // partly off the left edge
        {screen.bottomRight() - QPoint(10, 10), true},  // a corner still shows
        {screen.topLeft() + QPoint(-2000, 10), false},  // a screen that was unplugged
        {screen.bottomRight() + QPoint(50, 50), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.topLeft.x() << "," << c.topLeft.y());
        // Each case overwrites Main's keys before a fresh form restores them.
        storeRect(QStringLiteral("Main"), QRect(c.topLeft, QSize(320, 240)));
        QWidget form;
        form.setGeometry(20, 20, 100, 100);
        PlacementStore::restore(&form, QStringLiteral("Main"));
        // The stored size is applied even when the position is refused.
        EXPECT_EQ(form.size(), QSize(320, 240)) << "the size is kept either way";
        EXPECT_EQ(form.pos(), c.applied ? c.topLeft : QPoint(20, 20));
    }
}

TEST_F(Placement, AMaximisedFormKeepsItsNormalPlacementAndReopensMaximised) {
    QWidget form;
    form.setGeometry(100, 80, 300, 200);
    form.show();
    // A window manager maps and maximises windows asynchronously, so the test polls rather than
    // checking at once.
    ASSERT_TRUE(waitUntil([&] { return form.isVisible(); }));
    form.showMaximized();
    // The width check confirms that maximising really took effect before saving.
    ASSERT_TRUE(waitUntil([&] { return form.isMaximized() && form.width() > 300; }));
    PlacementStore::save(&form, QStringLiteral("Main"));
    EXPECT_EQ(stored(QStringLiteral("Main"), "WindowState"), 2);
    // The stored width and height are the normal 300x200, not the maximised size.
    EXPECT_EQ(stored(QStringLiteral("Main"), "Width"), 300);
    EXPECT_EQ(stored(QStringLiteral("Main"), "Height"), 200);

    QWidget again;
    PlacementStore::restore(&again, QStringLiteral("Main"));
    EXPECT_TRUE(again.isMaximized());

    // WindowState 1 is written directly. The form restores from it but must not open minimised.
    store(QStringLiteral("Main"), "WindowState", 1);
    QWidget minimised;
    PlacementStore::restore(&minimised, QStringLiteral("Main"));
    EXPECT_FALSE(minimised.isMinimized()) << "a form never reopens minimised";
}

TEST_F(Placement, AnAttachedFormRestoresWhenFirstShownAndSavesWhenClosed) {
    storeRect(QStringLiteral("Carrier"), QRect(150, 120, 360, 260));
    auto* form = new QWidget;
    // close() is set to delete the heap form, so the test never deletes it and does not touch it
    // after close.
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->setGeometry(10, 10, 100, 100);
    PlacementStore::attach(form, QStringLiteral("Carrier"));
    // attach applies nothing by itself. The restore waits for the first show.
    EXPECT_EQ(form->geometry(), QRect(10, 10, 100, 100)) << "nothing happens before the form shows";

    form->show();
    ASSERT_TRUE(waitUntil([&] { return form->isVisible(); }));
    EXPECT_EQ(form->geometry(), QRect(150, 120, 360, 260));

    form->setGeometry(200, 160, 400, 300);
    ASSERT_TRUE(waitUntil([&] { return form->geometry() == QRect(200, 160, 400, 300); }));
    form->hide();
    // The restore happens on the first show only, so showing again after hide keeps the user's
    // placement.
    form->show();  // a later show keeps where the form is
    ASSERT_TRUE(waitUntil([&] { return form->isVisible(); }));
    EXPECT_EQ(form->geometry(), QRect(200, 160, 400, 300));

    form->setGeometry(210, 170, 410, 310);
    ASSERT_TRUE(waitUntil([&] { return form->geometry() == QRect(210, 170, 410, 310); }));
    form->close();
    EXPECT_EQ(stored(QStringLiteral("Carrier"), "Left"), 210);
    EXPECT_EQ(stored(QStringLiteral("Carrier"), "Top"), 170);
    EXPECT_EQ(stored(QStringLiteral("Carrier"), "Width"), 410);
    EXPECT_EQ(stored(QStringLiteral("Carrier"), "Height"), 310);
    EXPECT_EQ(stored(QStringLiteral("Carrier"), "WindowState"), 0);
}

// A form that closes where it opened leaves the store's file as it was (each write of the store is
// flushed to disk, which a form closing would pay for every key); one that moved writes its keys.
TEST_F(Placement, AFormClosedWhereItOpenedWritesNothing) {
    // WindowState is stored too, so every key the form would save already holds the value it would
    // write.
    storeRect(QStringLiteral("Carrier"), QRect(150, 120, 360, 260));
    store(QStringLiteral("Carrier"), "WindowState", 0);
    // A write that replaces the file changes the inode, and one in place changes the modification
    // time. An unchanged pair means the file was not written.
    auto fileIdentity = [this] {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(iniPath()).constData(), &st), 0);
        return std::pair(st.st_ino, st.st_mtim.tv_nsec);
    };
    const auto before = fileIdentity();
    QWidget form;
    // This geometry is replaced by the stored one on show, so closing leaves the form exactly
    // where the store says.
    form.setGeometry(10, 10, 100, 100);
    PlacementStore::attach(&form, QStringLiteral("Carrier"));
    form.show();
    ASSERT_TRUE(waitUntil([&] { return form.isVisible(); }));
    form.hide();
    form.close();
    EXPECT_EQ(fileIdentity(), before);

    // Hiding alone writes here, so saving is expected on hide as well as on close.
    form.show();
    form.setGeometry(160, 130, 360, 260);
    ASSERT_TRUE(waitUntil([&] { return form.geometry() == QRect(160, 130, 360, 260); }));
    form.hide();
    // Height stays 260, the value already stored, so only the three keys that changed are checked.
    EXPECT_NE(fileIdentity(), before);
    EXPECT_EQ(stored(QStringLiteral("Carrier"), "Left"), 160);
    EXPECT_EQ(stored(QStringLiteral("Carrier"), "Top"), 130);
    EXPECT_EQ(stored(QStringLiteral("Carrier"), "Width"), 360);
}

// A form whose keys are spelled otherwise names them; a key it leaves out is neither written nor read.
TEST_F(Placement, AFormNamesItsOwnKeys) {
    // Only left and top are named. The other keys stay empty, so they are neither written nor
    // read.
    const ui::PlacementKeys login{.left = QStringLiteral("(Logon)_Left"), .top = QStringLiteral("(Logon)_Top")};
    QWidget saved;
    saved.setGeometry(130, 70, 360, 200);
    PlacementStore::save(&saved, login);
    EXPECT_EQ(stored(QStringLiteral("Logon"), "Left"), 130);
    EXPECT_EQ(stored(QStringLiteral("Logon"), "Top"), 70);
    // No key of another spelling, such as State, may appear either.
    for (const char* property : {"Width", "Height", "WindowState", "State"})
        EXPECT_FALSE(has(QStringLiteral("Logon"), property)) << property;

    store(QStringLiteral("Logon"), "Width", 900);
    QWidget restored;
    restored.resize(360, 200);
    PlacementStore::restore(&restored, login);
    // The form keeps the 360 width from its own resize, not the 900 stored under a key it does not
    // name.
    EXPECT_EQ(restored.geometry(), QRect(130, 70, 360, 200))
        << "a width under a key the form does not name is not read";

    // forTag fills every key with the bare tag in parentheses.
    const ui::PlacementKeys main = ui::PlacementKeys::forTag(QStringLiteral("Main"));
    EXPECT_EQ(main.windowState, QStringLiteral("(Main)_WindowState"));
    EXPECT_EQ(main.left, QStringLiteral("(Main)_Left"));
}

// A widget that asks for a fixed room, standing for a form's designed controls.
class Asking : public QWidget {
public:
    explicit Asking(QSize wanted) : wanted_(wanted) {}
    QSize sizeHint() const override { return wanted_; }

private:
    QSize wanted_;
};

// On its first show an attached form with no stored size is made at least as large as its
// controls ask; a stored size stays as the user left it, a form is never made smaller, a form
// without a layout is left alone, and a form that grows past the screen's edge moves back.
TEST_F(Placement, AFormOpensAtLeastAsLargeAsItsControlsAsk) {
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The asked size is capped at the screen's size minus 40 pixels, so even a small screen can
    // hold a form of that size.
    const QSize asked(std::min(480, screen.width() - 40), std::min(300, screen.height() - 40));
    // The cases cover several rules. With nothing stored, the form grows to what its controls ask.
    // A stored 200x400 is kept even though it is narrower than the asked width. A stored 0x0
    // counts as no size and still grows. A larger stored or own size is never shrunk.
    const struct {
        const char* name;
        std::optional<QRect> stored;
        QSize own;  // the size the form gives itself before it shows
        QSize expected;
    } cases[] = {
        {"NothingStoredSmallForm", std::nullopt, QSize(120, 90), asked},
        {"StoredNarrowerIsKept", QRect(screen.topLeft() + QPoint(10, 10), QSize(200, 400)), QSize(120, 90),
         QSize(200, 400)},
        {"StoredPositionOnlyStillFits", QRect(screen.topLeft() + QPoint(10, 10), QSize(0, 0)), QSize(120, 90), asked},
        {"StoredLargerIsKept", QRect(screen.topLeft() + QPoint(10, 10), asked + QSize(30, 20)), QSize(120, 90),
         asked + QSize(30, 20)},
        {"OwnLargerIsKept", std::nullopt, asked + QSize(25, 15), asked + QSize(25, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the System group gives each case an empty store. The previous case's close
        // would otherwise have saved Asking's keys.
        sys::Settings().raw().remove(QStringLiteral("System"));
        if (c.stored) storeRect(QStringLiteral("Asking"), *c.stored);
        auto* form = new QWidget;
        form->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(form);
        // With no margins the layout asks for exactly the Asking widget's hint, so the expected
        // size can equal the asked size.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new Asking(asked));
        form->resize(c.own);
        PlacementStore::attach(form, QStringLiteral("Asking"));
        form->show();
        ASSERT_TRUE(waitUntil([&] { return form->isVisible(); }));
        EXPECT_EQ(form->size(), c.expected);
        if (c.stored) {
            // Any growth keeps the stored top-left corner.
            EXPECT_EQ(form->geometry().topLeft(), c.stored->topLeft());
        }
        form->close();
    }

    // Grown past the right edge: back on the screen.
    auto* form = new QWidget;
    form->setAttribute(Qt::WA_DeleteOnClose);
    (new QVBoxLayout(form))->addWidget(new Asking(asked));
    // The form starts 100 pixels from the screen's right edge. For a screen whose right edge is x
    // 1919, growing to 480 wide would reach about 2298, so fitContents must move it left.
    form->setGeometry(QRect(screen.topRight() - QPoint(100, -10), QSize(60, 60)));
    PlacementStore::fitContents(form);
    EXPECT_GE(form->width(), asked.width());
    EXPECT_LE(form->geometry().right(), screen.right());
    EXPECT_GE(form->geometry().left(), screen.left());
    // This form is never shown or closed, so it is deleted directly.
    delete form;

    // No layout: nothing asks for room.
    QWidget bare;
    bare.resize(50, 40);
    // Without a layout nothing asks for room, so the 50x40 size stays.
    PlacementStore::fitContents(&bare);
    EXPECT_EQ(bare.size(), QSize(50, 40));
}

// The one place that turns a bare tag into a key name.
TEST_F(Placement, AKeyNamePutsTheBareTagInParenthesesOnce) {
    // name wraps the bare tag in one pair of parentheses and joins the property name with an
    // underscore.
    EXPECT_EQ(ui::PlacementKeys::name(QStringLiteral("Ctrl"), QStringLiteral("Left")), QStringLiteral("(Ctrl)_Left"));
    const ui::PlacementKeys keys = ui::PlacementKeys::forTag(QStringLiteral("Dft3rd"));
    EXPECT_EQ(
        QStringList({keys.left, keys.top, keys.width, keys.height, keys.windowState}),
        QStringList({"(Dft3rd)_Left", "(Dft3rd)_Top", "(Dft3rd)_Width", "(Dft3rd)_Height", "(Dft3rd)_WindowState"}));
    const ui::PlacementKeys position = ui::PlacementKeys::positionOf(QStringLiteral("Logon"));
    EXPECT_EQ(position.left, QStringLiteral("(Logon)_Left"));
    EXPECT_TRUE(position.width.isEmpty() && position.height.isEmpty() && position.windowState.isEmpty());
}

}  // namespace
