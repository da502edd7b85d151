// ladex: the daily work of the bill-of-lading system.
#include "ladex/billentry/tfmmain.h"
#include "ladex/startup/startup.h"
#include "ladex/startup/tdm.h"
#include "ladex/startup/tfmlogin.h"
#include "platform/system/launcher.h"
#include "platform/system/screendensity.h"
#include "platform/system/singleinstance.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/tooltips.h"

#include <QApplication>
#include <QDir>
#include <QToolTip>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The application's title: the caption of message boxes that name none. It is not set as
    // the display name, which the platform would append to every window title.
    QApplication::setApplicationName(QStringLiteral("Varnel Bill of Lading Program"));
    QApplication::setOrganizationName(QStringLiteral("Halvex"));

    // One copy per user session: a second start brings the first to the front and ends.
    sys::SingleInstance guard(QStringLiteral("ladex"));
    if (!guard.claim()) return 0;

    ladex::ProgramState state;
    ui::DialogMessageService messages;

    // The forms in their order of creation; the data module after the main window.
    ladex::Tfmlogin fmlogin(state);
    ladex::Tfmmain fmmain(state);
    ladex::TDM DM(state, messages);
    fmmain.setDataModule(&DM);
    QObject::connect(&guard, &sys::SingleInstance::activationRequested, &fmmain,
                     [&] { sys::bringToFront(fmmain.isVisible() ? static_cast<QWidget*>(&fmmain) : &fmlogin); });

    ui::QtFolderDialog folderDialog(&fmlogin);
    sys::ProcessLauncher launcher;
    ladex::StartupServices services;
    services.messages = &messages;
    services.folderDialog = &folderDialog;
    services.launcher = &launcher;
    services.mainWindow = &fmmain;
    services.currentDirectory = QDir::currentPath();
    services.dotsPerInch = sys::screenDotsPerInch();
    services.setHints = [](bool on) { ui::ToolTips::setEnabled(on); };
    services.closeLoginForm = [&] { fmlogin.close(); };

    ladex::Startup startup(state, DM, services);
    ladex::Startup::Outcome outcome;
    try {
        outcome = startup.run();
    } catch (const ladex::ProgramEnd&) {
        DM.disconnect();
        return 0;
    } catch (const std::exception& e) {
        // An error no step handles: the default error box, and start-up goes no further. The
        // alert window stays on top of every window: it must not cover the box.
        fmmain.hideAlert();
        messages.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
        DM.disconnect();
        return 1;
    }

    if (outcome == ladex::Startup::Outcome::MainWindow) {
        fmmain.setWindowModality(Qt::ApplicationModal);
        fmmain.show();
    } else {
        fmlogin.show();
    }
    const int code = app.exec();
    DM.disconnect();
    return code;
}
