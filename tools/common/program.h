// The program block of a companion program: the application under the program's title, the
// services its form works with, and the message loop while the form is open. An error that no
// command handles is shown in the application's error box and the program goes on.
#pragma once

#include "platform/system/settings.h"
#include "platform/ui/application.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"

namespace tools {

class Program {
public:
    // The title is the application's name: the caption of message boxes that name none. It is not
    // made the display name, which the platform would append to every window title, so each
    // window shows exactly its own caption.
    Program(int& argc, char** argv, const QString& title);
    ~Program();

    sys::Settings& settings() { return settings_; }
    ui::MessageService& messages() { return messages_; }
    ui::FolderDialog& folders() { return folders_; }

    // Shows the main form and runs the message loop until the program ends.
    int run(QWidget& mainForm);

private:
    ui::Application app_;  // before every other object of the program
    sys::Settings settings_;
    ui::DialogMessageService messages_;
    ui::QtFolderDialog folders_;
};

}  // namespace tools
