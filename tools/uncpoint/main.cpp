// uncpoint: stores where this workstation's user finds the data folder.
#include "platform/system/settings.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"
#include "tools/uncpoint/tfmmain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("uncpoint"));
    QApplication::setApplicationDisplayName(QStringLiteral("Set Workstation Data Configuration"));
    QApplication::setOrganizationName(QStringLiteral("Halvex"));

    sys::Settings settings;
    ui::DialogMessageService messages;
    ui::QtFolderDialog folders;
    uncpoint::Tfmmain fmmain(settings, messages, folders);
    fmmain.show();
    return app.exec();
}
