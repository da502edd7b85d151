// Moving a data folder, with everything in it, into another folder, where it keeps its own name.
// Every table of the folder is taken for exclusive use first, so no program or workstation has it
// open while it moves. On one file system the folder is renamed in one step; across file systems
// it is copied beside its new place, checked (each file's size, every table opens) and only then
// put in place and removed from the old one. A move that does not complete leaves the old folder
// as it was and no partial copy behind.
#pragma once

#include <QString>
#include <functional>

namespace ladex {

struct FolderMove {
    enum class Outcome { Moved, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    QString newLocation = {};  // the chosen folder + the data folder's name, no trailing separator
    QString problem = {};      // why it did not move, for the user

    bool moved() const { return outcome == Outcome::Moved; }
};

struct FolderMoveHooks {
    // Called before each file is copied (path relative to the data folder); returning false fails
    // the copy there, as a full disk would.
    std::function<bool(const QString& relativePath)> beforeCopy = {};
    // Copies even where one rename would do, as across file systems.
    bool alwaysCopy = false;
};

// The new place of `dataFolder` when moved into `chosenFolder`.
QString movedLocation(const QString& dataFolder, const QString& chosenFolder);

FolderMove moveDataFolder(const QString& dataFolder, const QString& chosenFolder, const FolderMoveHooks& hooks = {});

}  // namespace ladex
