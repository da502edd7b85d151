// The start-up of ladex: data-folder discovery, the start-up checks of the folder, the first-run
// hand-over to the setup questionnaire, and the driver that runs when the login form is shown.
// Every step that ends the program throws ProgramEnd after its message.
#pragma once

#include "ladex/startup/programstate.h"

#include <QString>
#include <functional>
#include <memory>

namespace ui {
class MessageService;
class FolderDialog;
}  // namespace ui
namespace sys {
class Launcher;
}
namespace common {
class TableCreators;
}

namespace ladex {

class TDM;
class Upgrades;

// What start-up needs of the main window before it is shown.
class MainWindowStartup {
public:
    virtual ~MainWindowStartup() = default;
    virtual void showAlert(const QString& html) = 0;  // the main window's alert window
    virtual void hideAlert() = 0;
    virtual void initmain() = 0;
    virtual void prcSetDisplay() = 0;
};

struct StartupServices {
    ui::MessageService* messages = nullptr;
    ui::FolderDialog* folderDialog = nullptr;
    sys::Launcher* launcher = nullptr;
    MainWindowStartup* mainWindow = nullptr;
    QString currentDirectory;            // where "ads.ini" is looked for
    double dotsPerInch = 96.0;           // of the screen
    std::function<void(bool)> setHints;  // balloon hints on or off
    std::function<void()> closeLoginForm;
};

// A folder holds data files when it has the shippers' table, in whatever letter case another
// program wrote its name (the table layer opens it so).
bool holdsDataFiles(const QString& folder);

class Startup {
public:
    enum class Outcome { MainWindow, Login };

    Startup(ProgramState& state, TDM& dm, StartupServices services);
    ~Startup();

    // The start-up driver of the login form's show event: returns whether the main window runs at
    // once (no login required) or the login form waits for a user. Throws ProgramEnd.
    Outcome run();
    // Data-folder discovery, start-up checks, first-run hand-over, opening of the users table.
    void logininit();
    // Data-folder discovery, write-back of the stored folder and connection.
    void prcloaddb();

    // The default data folder: the common-documents folder + "Halvex/Varnel Bill of Lading/data".
    static QString defaultDataFolder();
    Upgrades& upgrades();

private:
    class MessagesAboveTheAlert;
    QString adminPasswordHash();
    void fatal(const QString& text, int buttons);

    ProgramState& state_;
    TDM& dm_;
    StartupServices services_;
    std::unique_ptr<ui::MessageService> messages_;
    std::unique_ptr<common::TableCreators> creators_;
    std::unique_ptr<Upgrades> upgrades_;
    QString adminHash_;
};

}  // namespace ladex
