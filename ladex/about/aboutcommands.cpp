/*
 * Carries out the about box's two folder commands against the shared ProgramState and the injected
 * services. Each command first reads the stored folder into DataFolderSetting, then asks for a
 * folder, acts on it, and stores the result through storeFolder. Every return path calls end, so
 * the command finishes by stopping the program, and the next start reads whatever setting was
 * stored.
 */
#include "ladex/about/aboutcommands.h"

#include "common/datafolder.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/startup.h"
#include "platform/system/settings.h"
#include "platform/system/userfolders.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/folderdialog.h"
#include "platform/ui/messageservice.h"

#include <QDir>

namespace ladex {

namespace {
QString text(const char* latin1) {
    return QString::fromLatin1(latin1);
}
}  // namespace

// endProgram is optional; without it, end does nothing and the command simply returns to its
// caller.
void AboutCommands::end() {
    if (services_.endProgram) services_.endProgram();
}

// Refuses when the settings store is read-only, before any write is tried, and also when
// kDataFolder.set fails. Both cases show the same error box, and which button the user presses is
// not read.
bool AboutCommands::storeFolder(const QString& folder) {
    if (!sys::Settings().isWritable() || !common::kDataFolder.set(folder)) {
        services_.messages->show(ui::MessageType::Error, text(kNoKey), ui::Button::Ok | ui::Button::Cancel);
        return false;
    }
    return true;
}

void AboutCommands::openOrCreate() {
    state_.DataFolderSetting = common::kDataFolder.get();
    QString chosen =
        services_.folderDialog->chooseFolder(text(kOpenCaption), text(kOpenTitle), state_.DataFolderSetting);
    // A cancelled dialog gives an empty path, which falls back to the default data folder instead
    // of ending the command.
    if (chosen.isEmpty()) chosen = Startup::defaultDataFolder();
    chosen = QDir::cleanPath(chosen);
    // A folder without data files is built from scratch once the user confirms. OverwriteTables is
    // set before the question is asked, so it stays true even when the user declines.
    if (!holdsDataFiles(chosen)) {
        state_.OverwriteTables = true;
        if (!services_.messages->confirm(text(kNoFilesQuestion))) {
            services_.messages->error(text(kNotBuilt));
            end();
            return;
        }
        QDir().mkpath(chosen);
        try {
            services_.createAllTables(chosen);
        } catch (const tables::TableError&) {
            // The creators have shown which table could not be made; the stored folder stays.
            end();
            return;
        }
    }
    state_.DataFolderSetting = chosen;
    if (storeFolder(chosen)) services_.messages->information(text(kRerun));
    end();
}

void AboutCommands::moveFolder() {
    state_.DataFolderSetting = common::kDataFolder.get();
    // The connection is closed before the move because moveDataFolder opens every table
    // exclusively and would be refused while this program still holds them.
    if (services_.disconnect) services_.disconnect();
    const QString chosen =
        services_.folderDialog->chooseFolder(text(kMoveCaption), text(kMoveTitle), sys::commonDocumentsFolder());
    if (chosen.isEmpty()) {
        services_.messages->information(text(kNoLocation));
        end();
        return;
    }
    // A store that cannot be written would leave the moved files where no start finds them.
    if (!sys::Settings().isWritable()) {
        services_.messages->show(ui::MessageType::Error, text(kNoKey), ui::Button::Ok | ui::Button::Cancel);
        end();
        return;
    }
    // The stored setting is untouched until the move has succeeded, so a refused or failed move
    // leaves the next start on the old folder.
    const FolderMove move = moveDataFolder(state_.DataFolderSetting, chosen, services_.moveHooks);
    if (!move.moved()) {
        services_.messages->error(move.problem);
        end();
        return;
    }
    state_.DataFolderSetting = move.newLocation;
    if (storeFolder(move.newLocation)) services_.messages->information(text(kMoved));
    end();
}

}  // namespace ladex
