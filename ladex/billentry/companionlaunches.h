// The main window's commands that hand the work over to a companion program and end ladex:
// File > Backup/Restore Data > "Backup/Save Data Files to Archives" (vaultkeep "B"), "Restore
// Previously Saved Data from Archives" (vaultkeep "R"), "Purge/Restore Old BOL's from/to System"
// (sweeper) and Setup > "Reset All Internal Screen Settings." (prefwipe "B"). A program is started
// by its name from the folder of ladex, never from the current folder or the search path.
//
// Nothing is given up before the program is known to be startable: a program that is missing or
// cannot run is named with the reason and the window stays as it was. Before the purge the bill's
// pending edits are posted, the data module's datasets closed and the connection dropped, so that
// the purge can open the bill tables alone. Before the reset no setting of this run is written
// again, so that closing the windows does not put back what prefwipe clears.
#pragma once

#include "platform/ui/menu.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sys {
class Launcher;
}
namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

enum class Companion { Backup, Restore, Purge, ResetScreenSettings };

// What a launch asks of the main window.
struct LaunchWindow {
    // The text of an open cell of the line grid goes into its line; false when the line refused it
    // (the reason is shown and the cell stays open).
    std::function<bool()> finishCellEdit;
    // The bill's pending header edit, then its pending line edit, posted; false when one was
    // refused (the reason is shown).
    std::function<bool()> postEdits;
    // The data module's datasets closed and its connection dropped (purgeRelease).
    std::function<void()> releaseData;
    // The window closes, which ends the program.
    std::function<void()> close;
};

class CompanionLaunches {
public:
    CompanionLaunches(ui::MessageService& messages, LaunchWindow window);
    ~CompanionLaunches();

    // Where programs are started from; without one, the folder of the running program.
    void setLauncher(sys::Launcher* launcher) { launcher_ = launcher; }
    sys::Launcher& launcher();

    // The program of each command and its argument.
    static QString program(Companion companion);
    static QStringList arguments(Companion companion);
    // "<program> could not be started: <reason>"
    static QString cannotStartMessage(const QString& program, const QString& reason);

    // Runs the command: true when the program was started and the window closed.
    bool launch(Companion companion);

    ui::MenuItem backupItem();
    ui::MenuItem restoreItem();
    ui::MenuItem purgeItem();
    ui::MenuItem resetScreenSettingsItem();

private:
    bool refused(const QString& name, const QString& reason);

    ui::MessageService& messages_;
    LaunchWindow window_;
    sys::Launcher* launcher_ = nullptr;
    std::unique_ptr<sys::Launcher> ownLauncher_;
};

// Before the purge: the sum queries, then the datasets the bill entry works on, closed in this
// order (the lines before the bills, the bills before the master files), then every other dataset
// and the connection.
void purgeRelease(TDM& dm);

}  // namespace ladex
