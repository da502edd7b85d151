// reindexer: rebuilds the indexes of the main tables of a data folder.
#include "platform/system/settings.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"
#include "tools/reindexer/tfmrebld.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("reindexer"));
    QApplication::setApplicationDisplayName(QStringLiteral("Varnel Bill of Lading Index Files Re-Build Program"));
    QApplication::setOrganizationName(QStringLiteral("Halvex"));

    sys::Settings settings;
    ui::DialogMessageService messages;
    ui::QtFolderDialog folders;
    reindexer::Tfmrebld fmrebld(settings, messages, folders);
    fmrebld.show();
    return app.exec();
}
