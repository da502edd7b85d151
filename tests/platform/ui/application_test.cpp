// The application's error box (an error that an event's handler lets out is shown and the program
// goes on, also inside a modal dialog's loop) and the run of a window that stands for a modal run
// (closing or hiding it ends the run, minimising it does not). This program runs on an
// application object of the kind the programs use.
#include "platform/tables/tableerror.h"
#include "platform/ui/application.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/windowloop.h"

#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app_ = std::make_unique<ui::Application>(argc_, argv_);
    }
    void TearDown() override { app_.reset(); }

private:
    int argc_ = 1;
    char name_[20] = "application-tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<ui::Application> app_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

const QString kLocked = QStringLiteral("Record 1 of table sys is being edited by another user");

[[noreturn]] void failLocked() {
    throw tables::TableError(tables::TableError::Kind::RecordLocked, QStringLiteral("sys"), kLocked);
}

// Runs the steps from an event loop, each once the one before has ended (also when it failed),
// and leaves the loop after the last.
void runSteps(const std::vector<std::function<void()>>& steps) {
    QEventLoop loop;
    QObject context;
    std::size_t next = 0;
    std::function<void()> step = [&] {
        if (next == steps.size()) {
            loop.quit();
            return;
        }
        const std::function<void()>& now = steps[next++];
        QTimer::singleShot(0, &context, step);
        now();
    };
    QTimer::singleShot(0, &context, step);
    loop.exec();
}

class ErrorBox : public ::testing::Test {
protected:
    void SetUp() override { ui::Application::instance()->setMessageService(&messages); }
    void TearDown() override { ui::Application::instance()->setMessageService(nullptr); }

    ui::ScriptedMessageService messages;
};

TEST_F(ErrorBox, AnErrorThatReachesTheEventLoopIsShownAndTheProgramGoesOn) {
    QPushButton failing, working;
    int worked = 0;
    QObject::connect(&failing, &QPushButton::clicked, [] { failLocked(); });
    QObject::connect(&working, &QPushButton::clicked, [&] { ++worked; });
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"a button's command", [&] { QTest::mouseClick(&failing, Qt::LeftButton); }},
        {"a timer", [] { QTimer::singleShot(0, [] { failLocked(); }); }},
        {"a call queued to the loop",
         [&] {
             QMetaObject::invokeMethod(
                 &failing, [] { failLocked(); }, Qt::QueuedConnection);
         }},
        {"another kind of error", [] { QTimer::singleShot(0, [] { throw std::runtime_error("disk full"); }); }},
    };
    for (const auto& [way, fail] : ways) {
        const std::size_t before = messages.shown().size();
        const int workedBefore = worked;
        runSteps({fail, [] {}, [] {}, [&] { QTest::mouseClick(&working, Qt::LeftButton); }, [] {}});
        EXPECT_EQ(worked, workedBefore + 1) << way << ": the program goes on";
        ASSERT_EQ(messages.shown().size(), before + 1) << way;
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error) << way;
        EXPECT_EQ(messages.shown().back().buttons, ui::Buttons(ui::Button::Ok)) << way;
    }
    EXPECT_EQ(messages.shown()[0].text, kLocked) << "the table layer's message";
    EXPECT_EQ(messages.shown()[3].text, "disk full");
}

TEST_F(ErrorBox, AnErrorInsideAModalDialogLeavesTheDialogRunning) {
    QDialog dialog;
    bool shownAfterTheError = false;
    std::size_t boxesMeanwhile = 0;
    QTimer::singleShot(0, &dialog, [] { failLocked(); });
    QTimer::singleShot(0, &dialog, [&] {
        // Once the box has had its turn, the dialog is still there and ends by its own command.
        QTimer::singleShot(0, &dialog, [&] {
            shownAfterTheError = dialog.isVisible();
            boxesMeanwhile = messages.shown().size();
            dialog.accept();
        });
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(shownAfterTheError);
    EXPECT_EQ(boxesMeanwhile, 1u) << "the box appears while the dialog runs";
    EXPECT_EQ(messages.texts(), QStringList{kLocked});
}

TEST_F(ErrorBox, AnErrorAlreadyWaitingForTheBoxIsShownOnce) {
    runSteps({[] {
                  ui::Application::instance()->showError(kLocked);
                  ui::Application::instance()->showError(kLocked);
                  ui::Application::instance()->showError(QStringLiteral("disk full"));
              },
              [] {}, [] {}});
    EXPECT_EQ(messages.texts(), QStringList({kLocked, QStringLiteral("disk full")}));
}

TEST_F(ErrorBox, BeforeAnyEventLoopRunsTheErrorGoesOnToTheCode) {
    // Start-up decides itself what an error there means.
    ASSERT_EQ(QThread::currentThread()->loopLevel(), 0);
    QPushButton failing;
    QObject::connect(&failing, &QPushButton::clicked, [] { failLocked(); });
    EXPECT_THROW(QTest::mouseClick(&failing, Qt::LeftButton), tables::TableError);
    QCoreApplication::processEvents();
    EXPECT_TRUE(messages.shown().empty());
}

// A window that can refuse to close, as a screen does while its records cannot be stored.
class Screen : public QWidget {
public:
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent* event) override {
        if (refuse) event->ignore();
    }
};

TEST(WindowRun, EndsWhenTheWindowIsClosedOrHiddenButNotWhenMinimised) {
    struct Row {
        const char* way;
        std::function<void(Screen&)> act;
        bool ends;
    };
    const Row rows[] = {
        {"closed", [](Screen& w) { w.close(); }, true},
        {"hidden", [](Screen& w) { w.hide(); }, true},
        {"minimised", [](Screen& w) { w.showMinimized(); }, false},
        {"close refused", [](Screen& w) { w.refuse = true, w.close(); }, false},
    };
    for (const Row& r : rows) {
        Screen w;
        w.show();
        ui::WindowLoop run(&w);
        bool runningAfter = false;
        bool minimised = false;
        QTimer::singleShot(0, &w, [&] {
            r.act(w);
            QTimer::singleShot(0, &w, [&] {
                runningAfter = run.isRunning();
                minimised = w.isMinimized();
                w.refuse = false;
                w.showNormal();
                w.close();
            });
        });
        run.exec();
        EXPECT_EQ(runningAfter, !r.ends) << r.way;
        EXPECT_FALSE(w.isVisible()) << r.way;
        EXPECT_EQ(minimised, QLatin1String(r.way) == QLatin1String("minimised")) << r.way;
    }
}

TEST(WindowRun, AWindowNotShownOrDestroyedEndsTheRun) {
    QWidget hidden;
    ui::WindowLoop::runWhileOpen(&hidden);  // returns at once

    auto* gone = new QWidget;
    gone->show();
    ui::WindowLoop run(gone);
    QTimer::singleShot(0, gone, [gone] { gone->deleteLater(); });
    run.exec();
    EXPECT_FALSE(run.isRunning());
}

}  // namespace
