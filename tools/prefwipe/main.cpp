// prefwipe: clears the screen settings ladex keeps for the user; the data-folder location stays.
// ladex passes an argument when it starts this program; it is not read.
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tools/prefwipe/tfmmain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("prefwipe"));
    QApplication::setApplicationDisplayName(QStringLiteral("Varnel Data Backup/Restore Program"));
    QApplication::setOrganizationName(QStringLiteral("Halvex"));

    sys::Settings settings;
    ui::DialogMessageService messages;
    prefwipe::TfmMain fmMain(settings, messages);
    fmMain.show();
    return app.exec();
}
