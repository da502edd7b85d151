// The about box's two data-folder commands, apart from its window: open or create another data
// folder, and move the current one to a new place. Each path ends the program; the folder the
// settings store names is the one the next start opens.
#pragma once

#include "ladex/about/datafoldermove.h"

#include <QString>
#include <functional>

namespace ui {
class FolderDialog;
class MessageService;
}  // namespace ui

namespace ladex {

struct ProgramState;

struct AboutCommandServices {
    ui::MessageService* messages = nullptr;
    ui::FolderDialog* folderDialog = nullptr;
    // Builds every table in a folder, replacing what is there.
    std::function<void(const QString& folder)> createAllTables = {};
    // Closes the data module's datasets and its connection.
    std::function<void()> disconnect = {};
    // Ends the program from the running window.
    std::function<void()> endProgram = {};
    FolderMoveHooks moveHooks = {};
};

class AboutCommands {
public:
    static constexpr const char* kOpenCaption = "Select/Create Varnel Bill of Lading Data Folder";
    static constexpr const char* kOpenTitle = "Varnel Bill of Lading Data Folder";
    static constexpr const char* kNoFilesQuestion =
        "Files do not exist in the selected folder.  Would you like to create a new set of Bill of Lading files?";
    static constexpr const char* kNotBuilt =
        "Files do not exist in the folder. And you have chosen not to build them, so we will close the program";
    static constexpr const char* kRerun = "Application will close.  Please re-run.";
    static constexpr const char* kNoKey = "Unable to create key! Exiting.";
    static constexpr const char* kMoveCaption = "Select the folder to move the Varnel Bill of Lading Data files to:";
    static constexpr const char* kMoveTitle = "Varnel Bill of Lading Data files move:";
    static constexpr const char* kNoLocation = "New location not selected.  Please re-run.";
    static constexpr const char* kMoved = "Data files have been moved.  Please re-run to acccess the new location.";

    AboutCommands(ProgramState& state, AboutCommandServices services) : state_(state), services_(std::move(services)) {}

    // "Open/Create Database".
    void openOrCreate();
    // "Move Current Database Folder to New Location".
    void moveFolder();

private:
    bool storeFolder(const QString& folder);
    void end();

    ProgramState& state_;
    AboutCommandServices services_;
};

}  // namespace ladex
