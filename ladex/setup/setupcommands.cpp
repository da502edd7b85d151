/*
 * Builds the main window's setup menu items and opens the setup screens behind them. The shipper
 * setup and options screens arrive later as callbacks through setScreens. The users and e-mail
 * screens need the data module from setDataModule, and their commands do nothing until it is set.
 * A standard exception from a modal screen goes to the showError callback and does not reach the
 * menu.
 */
#include "ladex/setup/setupcommands.h"

#include "ladex/setup/tfmemailconfig.h"
#include "ladex/setup/tfmusers.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"

#include <exception>

namespace ladex {

SetupCommands::SetupCommands(QWidget& window, ProgramState& state, ui::MessageService& messages,
                             std::function<void(const QString&)> showError, std::function<void()> help,
                             std::function<void()> about)
    : window_(window),
      state_(state),
      messages_(messages),
      showError_(std::move(showError)),
      help_(std::move(help)),
      about_(std::move(about)) {}

void SetupCommands::setScreens(std::function<void()> showShipperSetup, std::function<void()> showOptions,
                               std::function<void()> redisplay) {
    showShipperSetup_ = std::move(showShipperSetup);
    showOptions_ = std::move(showOptions);
    redisplay_ = std::move(redisplay);
}

// The same shipper setup callback serves this item, the Setup1 item and the Shippers item.
ui::MenuItem SetupCommands::selectShipperItem() {
    // Edit > "Select Shipper " and Setup > "System/Shipper Setup Properties" share F4; the
    // setup item answers it while the Edit item shows it.
    return ui::command(QStringLiteral("ChangeShipper1"), QStringLiteral("Select Shipper "), QKeySequence(Qt::Key_F4),
                       [this] { showShipperSetup(); })
        .keysOnlyOnItem();
}

ui::MenuItem SetupCommands::shippersItem() {
    return ui::command(QStringLiteral("TBItem3"), QStringLiteral("Shippers"), [this] { showShipperSetup(); });
}

ui::MenuItem SetupCommands::usersItem() {
    return ui::command(QStringLiteral("mntUsers"), QStringLiteral("Maintain Users"), [this] { showUsers(); });
}

ui::Menu SetupCommands::setupMenuItems() {
    return {ui::command(QStringLiteral("Setup1"), QStringLiteral("&System/Shipper Setup Properties"),
                        QKeySequence(Qt::Key_F4), [this] { showShipperSetup(); }),
            ui::command(QStringLiteral("DisplayedFields1"), QStringLiteral("Displayed/Options Fields"),
                        [this] {
                            // Ignored until setScreens has supplied the options screen; the
                            // redisplay runs only after that screen returns.
                            if (!showOptions_) return;
                            showOptions_();
                            if (redisplay_) redisplay_();
                        }),
            ui::command(QStringLiteral("TBItem8"), QStringLiteral("Email System Setup"), [this] { showEmailSetup(); })};
}

void SetupCommands::showShipperSetup() {
    if (showShipperSetup_) showShipperSetup_();
}

void SetupCommands::showUsers() {
    // No data module yet: the command is ignored.
    if (!dm_) return;
    UsersContext context;
    context.dm = dm_;
    context.messages = &messages_;
    context.help = help_;
    context.about = about_;
    try {
        Tfmusers::showModal(context, &window_);
    } catch (const std::exception& e) {
        showError_(QString::fromUtf8(e.what()));
    }
}

void SetupCommands::showEmailSetup() {
    if (!dm_) return;
    EmailSetupContext context;
    context.dm = dm_;
    context.messages = &messages_;
    // The e-mail screen is given the connection path as its data folder.
    context.dataFolder = dm_->connectionPath();
    context.help = help_;
    context.about = about_;
    // The context is built at each opening, so a change of the large-fonts state shows at the next
    // use.
    context.largeFonts = state_.LargeFonts;
    try {
        // The accounts dataset is opened inside the try, so a failure to open is reported through
        // showError_ like a failure of the screen.
        if (!dm_->dbaccounts.isOpen()) dm_->dbaccounts.open();
        Tfmemailconfig::showModal(context, &window_);
    } catch (const std::exception& e) {
        showError_(QString::fromUtf8(e.what()));
    }
}

}  // namespace ladex
