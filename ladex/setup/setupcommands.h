// The setup commands of the main window: the shipper setup (Edit > "Select Shipper ", Setup >
// "System/Shipper Setup Properties", Maintenance > "Shippers"), the options screen, the e-mail
// settings and the users screen, with their menu items.
#pragma once

#include "platform/ui/menu.h"

#include <QString>
#include <functional>

class QWidget;

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;
struct ProgramState;

class SetupCommands {
public:
    SetupCommands(QWidget& window, ProgramState& state, ui::MessageService& messages,
                  std::function<void(const QString&)> showError, std::function<void()> help,
                  std::function<void()> about);

    void setDataModule(TDM* dm) { dm_ = dm; }
    // The shipper setup and the options screen, made by the program after the data module; after
    // the options screen closes, `redisplay` runs the display configuration again.
    void setScreens(std::function<void()> showShipperSetup, std::function<void()> showOptions,
                    std::function<void()> redisplay);

    // Edit > "Select Shipper " (F4, answered by the Setup item while this one shows it).
    ui::MenuItem selectShipperItem();
    // Maintenance > "Shippers" and "Maintain Users".
    ui::MenuItem shippersItem();
    ui::MenuItem usersItem();
    // The Setup menu, up to the reset of the screen settings (which hands over to prefwipe).
    ui::Menu setupMenuItems();

    void showShipperSetup();
    // Maintenance > "Maintain Users": the users screen, modally, from the first user on.
    void showUsers();
    // Setup > "Email System Setup": the e-mail settings screen, made for each use and shown modally.
    void showEmailSetup();

private:
    QWidget& window_;
    ProgramState& state_;
    ui::MessageService& messages_;
    std::function<void(const QString&)> showError_;
    std::function<void()> help_;
    std::function<void()> about_;
    TDM* dm_ = nullptr;
    std::function<void()> showShipperSetup_;
    std::function<void()> showOptions_;
    std::function<void()> redisplay_;
};

}  // namespace ladex
