// ladex: the daily work of the bill-of-lading system.
#include "ladex/about/tfmaboutbox.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/masterdata/masterscreen.h"
#include "ladex/setup/tfmctrlsetup.h"
#include "ladex/setup/tfmdspsel.h"
#include "ladex/setup/tfmlegal.h"
#include "ladex/printing/reporthooks.h"
#include "ladex/setup/inactivity.h"
#include "ladex/setup/programshutdown.h"
#include "ladex/setup/tfmshutdown.h"
#include "ladex/startup/startup.h"
#include "ladex/startup/tdm.h"
#include "common/codes.h"
#include "common/tablecreators.h"
#include "ladex/startup/tfmlogin.h"
#include "platform/system/idletime.h"
#include "platform/system/launcher.h"
#include "platform/system/screendensity.h"
#include "platform/system/singleinstance.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/application.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/tooltips.h"
#include "platform/ui/windowloop.h"

#include <QAction>
#include <QDir>
#include <QToolTip>

int main(int argc, char** argv) {
    // An error no command handles is shown in the application's error box; the program goes on.
    ui::Application app(argc, argv);
    // The application's title: the caption of message boxes that name none. It is not set as
    // the display name, which the platform would append to every window title.
    QApplication::setApplicationName(QStringLiteral("Varnel Bill of Lading Program"));
    QApplication::setOrganizationName(QStringLiteral("Halvex"));

    // One copy per user session: a second start brings the first to the front and ends.
    sys::SingleInstance guard(QStringLiteral("ladex"));
    if (!guard.claim()) return 0;

    ladex::ProgramState state;
    ui::DialogMessageService messages;
    app.setMessageService(&messages);

    // The forms in their order of creation; the data module after the main window.
    ladex::Tfmlogin fmlogin(state);
    ladex::Tfmmain fmmain(state);
    ladex::TDM DM(state, messages);
    fmmain.setDataModule(&DM);
    // The shipper setup and the options screen, shown from the main window's commands; the
    // options screen's legal statement screen and the setup's "Add/Modify" screens are modal.
    auto help = [&] { fmmain.menuItem(QStringLiteral("Help4"))->trigger(); };
    auto about = [&] { fmmain.menuItem(QStringLiteral("About2"))->trigger(); };
    auto showMaster = [&](const QString& screen) {
        ladex::MasterContext master;
        master.dm = &DM;
        master.state = &state;
        master.messages = &messages;
        ladex::MasterScreen::showModal(screen, master, QApplication::activeWindow());
    };
    ladex::TfmDspSel* options = nullptr;
    ladex::Tfmprintsetup* printSetup = nullptr;  // made eighth, after these screens
    ladex::Tfmctrlsetup fmctrlsetup({.dm = &DM,
                                     .state = &state,
                                     .messages = &messages,
                                     .prcSetDisplay = [&] { fmmain.prcSetDisplay(); },
                                     .setDeleteCommand =
                                         [&](const QString& caption, bool enabled) {
                                             QAction* item = fmmain.menuItem(QStringLiteral("DeleteRecord1"));
                                             item->setText(caption);
                                             item->setEnabled(enabled);
                                         },
                                     .showOptions = [&] { options->show(), options->raise(); },
                                     .applyReportBarCodes =
                                         [&](bool proBarCodes) {
                                             if (printSetup && proBarCodes)
                                                 ladex::applyProBarCodeElements(printSetup->bolReport());
                                         },
                                     .showMaster = showMaster,
                                     .help = help,
                                     .about = about},
                                    &fmmain);
    // The about box, shown without blocking from every screen's Help menu.
    ui::QtFolderDialog aboutFolderDialog(&fmmain);
    ladex::TfmAboutBox fmAboutBox({.dm = &DM,
                                   .state = &state,
                                   .messages = &messages,
                                   .folderDialog = &aboutFolderDialog,
                                   .createAllTables =
                                       [&](const QString& folder) {
                                           common::TableCreators([&](const QString& caption, const QString& text) {
                                               messages.show(ui::MessageType::Error, text, ui::Button::Ok, caption);
                                           }).CreateAllTables(folder, state.OverwriteTables);
                                       },
                                   .endProgram = [&] { ladex::ProgramShutdown::endProgram(&DM); },
                                   .mayChangeFolder =
                                       [&] {
                                           return !DM.dbsys.isOpen() ||
                                                  !DM.dbsys.asBool(common::sysflag::kPasswordSecurity) ||
                                                  state.UserLevel == common::level::kAdministrator;
                                       }},
                                  &fmmain);
    QObject::connect(fmmain.menuItem(QStringLiteral("About2")), &QAction::triggered, &fmAboutBox,
                     &ladex::TfmAboutBox::showAbout);
    ui::setProgramAbout([&] { fmAboutBox.showAbout(); });
    ladex::TfmDspSel fmDspSel({.dm = &DM,
                               .messages = &messages,
                               .showLegal =
                                   [&] {
                                       ladex::Tfmlegal::showModal({.dm = &DM,
                                                                   .messages = &messages,
                                                                   .applyStatementFont =
                                                                       [&](const QFont& font) {
                                                                           if (printSetup)
                                                                               ladex::applyStatementFont(
                                                                                   printSetup->bolReport(), font);
                                                                       },
                                                                   .help = help,
                                                                   .about = about},
                                                                  QApplication::activeWindow());
                                   },
                               .help = help,
                               .about = about},
                              &fmmain);
    options = &fmDspSel;
    fmmain.setSetupScreens(
        [&] {
            fmctrlsetup.show();
            fmctrlsetup.raise();
        },
        [&] {
            // Modal from the Setup menu; the main window's display runs again afterwards.
            fmDspSel.setWindowModality(Qt::ApplicationModal);
            fmDspSel.show();
            ui::WindowLoop::runWhileOpen(&fmDspSel);
            fmDspSel.setWindowModality(Qt::NonModal);
        });
    // The inactivity warning, watched by the main window's Timer1 over the session's idle time.
    ladex::Tfmshutdown fmshutdown(state, &DM);
    sys::SessionIdleTime idleTime;
    ladex::InactivityWatch watch(idleTime, fmshutdown);
    fmmain.setInactivityWatch([&] { watch.Timer1Timer(); });
    // The print dialog with the bill report and the terms page.
    ladex::Tfmprintsetup fmprintsetup(DM, state, messages);
    fmmain.setPrintSetup(&fmprintsetup);
    fmprintsetup.setAboutHandler(about);
    printSetup = &fmprintsetup;
    // The statement prints in the font chosen on the legal statement screen.
    ladex::applyStatementFont(fmprintsetup.bolReport(), ladex::statementFont());
    fmshutdown.setHelpHandlers([&] { fmmain.menuItem(QStringLiteral("Help4"))->trigger(); },
                               [&] { fmmain.menuItem(QStringLiteral("About2"))->trigger(); });
    // A good login runs the main window modally; when it closes, or at the fifth press of
    // "Log In", the program ends.
    ladex::LoginMainWindow afterLogin;
    afterLogin.prcSetDisplay = [&] { fmmain.prcSetDisplay(); };
    afterLogin.applyUserLevel = [&](const QString& level) { fmmain.applyUserLevel(level); };
    afterLogin.showModal = [&] {
        fmlogin.hide();
        fmmain.setWindowModality(Qt::ApplicationModal);
        fmmain.show();
        ui::WindowLoop::runWhileOpen(&fmmain);
    };
    fmlogin.setLogin(&DM, &messages, afterLogin, [&] { ladex::ProgramShutdown::endProgram(&DM); });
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
