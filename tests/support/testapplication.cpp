// One QApplication for the whole test program, on the offscreen platform unless told otherwise.
#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

QtMessageHandler defaultHandler = nullptr;

// The offscreen platform announces every window feature it lacks (raise, opacity); that noise
// would bury the messages that matter.
void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    defaultHandler(type, context, message);
}

class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        defaultHandler = qInstallMessageHandler(quietHandler);
        app_ = std::make_unique<QApplication>(argc_, argv_);
        QApplication::setApplicationDisplayName(QStringLiteral("Varnel Bill of Lading"));
    }
    void TearDown() override {
        app_.reset();
        qInstallMessageHandler(defaultHandler);
    }

private:
    int argc_ = 1;
    char name_[16] = "bol-tests";
    char* argv_[2] = {name_, nullptr};
    std::unique_ptr<QApplication> app_;
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace
