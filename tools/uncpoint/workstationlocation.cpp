/*
 * Keeps the remembered data folder and the manual-entry flag, and decides what may be written to
 * the data-folder setting. load reads the stored value. choose tests a folder for the control
 * table and remembers it only on success. store checks the edit's text, asks about a missing
 * control table only under manual entry, then writes the setting. store shows its own message
 * boxes, while choose returns its text for the form to show.
 */
#include "workstationlocation.h"

#include "common/datafolder.h"
#include "platform/system/settings.h"
#include "platform/tables/table.h"
#include "platform/ui/messageservice.h"

#include <QDir>
#include <QFileInfo>

namespace uncpoint {

bool holdsControlTable(const QString& folder) {
    // The directory test comes first, so a path naming a file or nothing at all is refused before
    // the table lookup.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    return tables::tableExists(folder, QStringLiteral("ctrl"));
}

WorkstationLocation::WorkstationLocation(sys::Settings& settings, ui::MessageService& messages)
    : settings_(settings), messages_(messages) {}

QString WorkstationLocation::load() {
    remembered_ = settings_.string(common::kDataFolder.key());
    // Clearing manual entry here makes each load start in the locked state.
    manual_ = false;
    return remembered_;
}

WorkstationLocation::Choice WorkstationLocation::choose(const QString& folder) {
    Choice c;
    // The native separators are only for display; the folder as given is what gets tested.
    c.folder = QDir::toNativeSeparators(folder);
    c.found = holdsControlTable(folder);
    c.message = QString::fromLatin1(c.found ? kLocationSet : kTablesMissing);
    // A failed choice leaves remembered_ unchanged, so the next dialog still opens on the last
    // good folder.
    if (c.found) remembered_ = c.folder;
    return c;
}

bool WorkstationLocation::store(const QString& text, QString* errorLabel) {
    // After trimming, a blank edit gives an empty location: with manual entry off it is written as
    // it is, and with it on the control-table test fails and the user is asked.
    QString location = text.trimmed();
    if (!location.isEmpty()) {
        // A relative path would name another folder for each program's working folder.
        // The box takes typing only in manual entry: otherwise the message names the ways in.
        if (!QDir::isAbsolutePath(location)) {
            const QString example = QStringLiteral("(for example /mnt/server/bol)");
            const QString how =
                manual_ ? QStringLiteral(
                              "Key in the whole path of the data folder, starting at the top of the file "
                              "system %1.")
                              .arg(example)
                        : QStringLiteral(
                              "Choose the data folder with %1, or choose Edit > \"%2\" and key in its "
                              "whole path, starting at the top of the file system %3.")
                              .arg(QLatin1String(kSetLocationCaption), QLatin1String(kManualEntryCaption), example);
            messages_.show(ui::MessageType::Warning,
                           QStringLiteral("\"%1\" is not a full folder path.\n\n%2").arg(location, how),
                           ui::Button::Ok);
            return false;
        }
        // cleanPath drops doubled and trailing separators and resolves . and .., so
        // /mnt/server//bol/ is stored as /mnt/server/bol.
        location = QDir::cleanPath(location);
    }
    if (manual_ && !holdsControlTable(location)) {
        // The label is filled before the question, so the caller shows it whether the user cancels
        // or agrees.
        if (errorLabel) *errorLabel = QString::fromLatin1(kTypedTablesMissing);
        const ui::Button answer = messages_.show(ui::MessageType::Confirmation, QString::fromLatin1(kUseAnyway),
                                                 ui::Button::Yes | ui::Button::Cancel);
        if (answer != ui::Button::Yes) return false;
    }
    // A failed write becomes an error box that names the settings file; returning false keeps the
    // form open.
    if (!settings_.setValue(common::kDataFolder.key(), location)) {
        messages_.show(ui::MessageType::Error,
                       QStringLiteral("The Database location could not be stored: the settings file %1 cannot be "
                                      "written.")
                           .arg(settings_.raw().fileName()),
                       ui::Button::Ok);
        return false;
    }
    return true;
}

}  // namespace uncpoint
