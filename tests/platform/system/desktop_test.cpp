// Screen density and special folders.
#include "platform/system/screendensity.h"
#include "platform/system/userfolders.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Needs a GUI application with a primary screen. The figure must equal that screen's logical dots
// per inch.
TEST(ScreenDensity, IsThatOfThePrimaryScreen) {
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_DOUBLE_EQ(sys::screenDotsPerInch(), QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

// The limit is strict: 96 is not large fonts, while 96.5 already is.
TEST(ScreenDensity, LargeFontsAboveNinetySixDotsPerInch) {
    const struct {
        double dpi;
        bool large;
    } cases[] = {{72, false}, {96, false}, {96.5, true}, {120, true}, {144, true}};
    for (const auto& c : cases) EXPECT_EQ(sys::isLargeFonts(c.dpi), c.large) << c.dpi;
}

// Both folders must be absolute paths. Outside Windows, the common documents folder is the same as
// the user's own documents folder.
TEST(SpecialFolders, AreAbsoluteAndShareTheUsersDocumentsOutsideWindows) {
    EXPECT_TRUE(QDir::isAbsolutePath(sys::documentsFolder()));
    EXPECT_TRUE(QDir::isAbsolutePath(sys::commonDocumentsFolder()));
#ifndef Q_OS_WIN
    EXPECT_EQ(sys::commonDocumentsFolder(), sys::documentsFolder());
#endif
}

}  // namespace
