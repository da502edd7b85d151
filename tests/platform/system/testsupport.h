// Shared by the system and window tests: a settings store in a temporary folder and waiting on
// the event loop. testapplication.cpp, linked into each test program, creates the QApplication.
#pragma once

#include "platform/system/settings.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace testing_system {

// Runs the event loop until `done` holds or `timeoutMs` has passed; returns whether it holds.
template <typename Predicate>
bool waitUntil(Predicate done, int timeoutMs = 5000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return done();
        QTest::qWait(10);
    }
    return true;
}

// Every Settings made during the test uses an INI file in a fresh temporary folder.
class SettingsFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        sys::Settings::useFolder(dir.path());
    }
    void TearDown() override { sys::Settings::useFolder({}); }

    QString iniPath() const { return dir.filePath(QStringLiteral("Halvex/Varnel Bill of Lading.ini")); }

    QTemporaryDir dir;
};

}  // namespace testing_system
