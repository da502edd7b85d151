// A second program for the start tests: starts the questionnaire's form with the settings store in
// the folder given, answers every message with OK and reports what it was told and what it showed,
// one line each: "message <text>", then "page1 <shows>", "ended <0|1>", "visible <0|1>".
#include "platform/system/launcher.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tools/setupquiz/picturedialog.h"
#include "tools/setupquiz/tfmmain.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <iostream>

namespace {

class NoLauncher : public sys::Launcher {
public:
    bool start(const QString&, const QStringList&, QString* error) override {
        if (error) *error = QStringLiteral("not in this probe");
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 64;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sys::Settings::useFolder(QString::fromLocal8Bit(argv[1]));
    sys::Settings settings;
    ui::ScriptedMessageService messages;
    NoLauncher launcher;
    setupquiz::ScriptedPictureDialog pictures;
    setupquiz::Tfmmain form(settings, messages, launcher, pictures);
    form.show();
    // The start is over once the events it posted have run. (Quitting the application would
    // close the form too, so a loop of its own waits.)
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    for (const auto& m : messages.shown())
        std::cout << "message " << (m.type == ui::MessageType::Error ? "error " : "other ") << m.text.toStdString()
                  << std::endl;
    std::cout << "page1 " << form.pageShows(1) << std::endl;
    std::cout << "ended " << form.ended() << std::endl;
    std::cout << "visible " << form.isVisible() << std::endl;
    return 0;
}
