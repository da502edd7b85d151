/*
 * Turns each command of the form into its checks, its question, its work on BillPurge, a pack and
 * its messages, and ends it through finish(). formShow() opens the tables and picks the dates, and
 * run() needs them open. Once a command's question is answered Yes, run() always ends in finish(),
 * whether the work completed or threw. finish() closes the tables before offering to start the
 * other program. Table errors and any std::exception become messages here, so the form only sees
 * true or false.
 */
#include "purgerules.h"

#include "platform/system/launcher.h"
#include "platform/tables/tableerror.h"
#include "platform/ui/messageservice.h"

#include <exception>

namespace sweeper {

// The texts are built once, on first use. NonDated breaks out of the switch to the return below
// it, and that return also answers any value outside the four cases.
const CommandText& commandText(Command command) {
    static const CommandText permanent{"Are you sure you want to Permanently Purge these records?",
                                       "Total Percent of file Permanantly Purged!", text::kPurged};
    static const CommandText temporary{"Are you sure you want to Temporarily Purge these records?",
                                       "Total Percent of file Temporarily Purged!", text::kPurged};
    static const CommandText restore{"Are you sure you want to Restore these records?",
                                     "Percent of Temp. Purged file Restored!", text::kRestored};
    static const CommandText undated{"Are you sure you want to Permanently Purge the Non-Dated records?",
                                     "Percent of non-dated records Purged!", text::kUndatedPurged};
    switch (command) {
        case Command::Permanent:
            return permanent;
        case Command::Temporary:
            return temporary;
        case Command::Restore:
            return restore;
        case Command::NonDated:
            break;
    }
    return undated;
}

namespace {

// A table error that names no table is worded as "Table of the bills". A locked table gets its own
// text, and any other kind gets the layer's message after the name.
QString openFailure(const tables::TableError& e) {
    const QString table = e.table().isEmpty() ? QStringLiteral("of the bills") : e.table();
    if (e.kind() == tables::TableError::Kind::Locked)
        return QStringLiteral(
                   "Table %1 is in use by Varnel Bill of Lading or another program or workstation: no records "
                   "can be purged or restored now.\n\nClose Varnel Bill of Lading on every workstation, then "
                   "start this program again.")
            .arg(table);
    return QStringLiteral("Table %1 cannot be opened: %2\n\nNo records can be purged or restored.")
        .arg(table, e.message());
}

// Empty when nothing was held back. heldBack lists at most the first ten, so a count above the
// list's size appends ", ...": with 14 held back, ten names are shown and then the ellipsis.
QString heldBackText(const BillPurge::Result& r) {
    if (r.heldBackCount == 0) return {};
    QString names = r.heldBack.join(QStringLiteral(", "));
    if (r.heldBackCount > r.heldBack.size()) names += QStringLiteral(", ...");
    return QStringLiteral(
               "\n\n%1 archived bill(s) stay in the archive with their lines, since their bill numbers are in "
               "use again for their shippers (bill/shipper): %2")
        .arg(r.heldBackCount)
        .arg(names);
}

}  // namespace

PurgeRules::PurgeRules(ui::MessageService& messages, sys::Launcher& launcher)
    : messages_(messages), launcher_(launcher) {}

// An empty or negative total, and a done at or past the total, both read as 100. The product is
// taken in qint64 and truncated, so 37 done of 400 gives 3700 / 400 = 9.
int PurgeRules::percent(qint64 done, qint64 total) {
    if (total <= 0 || done >= total) return 100;
    return int(100 * done / total);
}

// Both dates start on today, so they hold a value even when the folder setting is empty or the
// tables fail to open.
PurgeRules::Shown PurgeRules::formShow(const QString& folderSetting) {
    Shown shown;
    shown.folder = folderSetting.trimmed();
    shown.to = today();
    shown.from = shown.to;
    if (shown.folder.isEmpty()) {
        messages_.show(ui::MessageType::Error, QString::fromLatin1(text::kNoFolder), ui::Button::Ok);
        return shown;
    }
    try {
        purge_.open(shown.folder);
        const QDate earliest = purge_.earliestDate();
        if (earliest.isValid()) shown.from = earliest;
    } catch (const tables::TableError& e) {
        purge_.close();
        messages_.show(ui::MessageType::Error, openFailure(e), ui::Button::Ok);
    } catch (const std::exception& e) {
        purge_.close();
        messages_.show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
    shown.commandsEnabled = purge_.isOpen();
    return shown;
}

bool PurgeRules::run(Command command, const QDate& from, const QDate& to, const View& view) {
    // Without open tables, nothing is asked or shown and the form stays.
    if (!purge_.isOpen()) return false;
    const bool ranged = command == Command::Permanent || command == Command::Temporary;
    // Only the two ranged commands read the dates; Restore and NonDated run whatever the fields
    // hold.
    if (ranged && (!from.isValid() || !to.isValid())) {
        messages_.show(ui::MessageType::Error, QString::fromLatin1(text::kNoDates), ui::Button::Ok);
        return false;
    }
    if (ranged && from > to) {
        messages_.show(ui::MessageType::Error, QString::fromLatin1(text::kFromAfterTo), ui::Button::Ok);
        return false;
    }
    const CommandText& t = commandText(command);
    if (messages_.show(ui::MessageType::Warning, QString::fromLatin1(t.question), ui::Button::Yes | ui::Button::No) !=
        ui::Button::Yes)
        return false;

    if (view.showProgress) view.showProgress(QString::fromLatin1(t.caption));
    if (view.setProgress) view.setProgress(0);
    // The lambda keeps view by reference, which holds because it is only called from the commands
    // below, while run() is still running.
    const BillPurge::Progress progress = [&view](qint64 done, qint64 total) {
        if (view.setProgress) view.setProgress(percent(done, total));
    };
    const bool restoring = command == Command::Restore;
    BillPurge::Result result;
    // done separates completed work from a thrown command. Only completed work is packed and gets
    // the completion message.
    bool done = false;
    try {
        switch (command) {
            case Command::Permanent:
            case Command::Temporary:
                result = purge_.purgeRange(from, to, command == Command::Temporary, progress);
                break;
            case Command::Restore:
                result = purge_.restore(progress);
                break;
            case Command::NonDated:
                result = purge_.purgeUndated(progress);
                break;
        }
        done = true;
    } catch (const std::exception& e) {
        // Whatever stopped the work, its transaction was rolled back on the way out.
        messages_.show(
            ui::MessageType::Error,
            QStringLiteral("%1\n\n%2")
                .arg(QString::fromUtf8(e.what()), restoring ? QStringLiteral("No records have been restored: "
                                                                             "every table is as it was.")
                                                            : QStringLiteral("No records have been purged: every "
                                                                             "table is as it was.")),
            ui::Button::Ok);
    }
    if (done) {
        // The space of the deleted records is given back once the work is stored.
        const QStringList deletedFrom = restoring ? QStringList{QStringLiteral("PRGH"), QStringLiteral("PRGD")}
                                                  : QStringList{QStringLiteral("BOLH"), QStringLiteral("BOLD")};
        // A failed pack is only a warning, because the command has already completed, so the
        // message still says the records were purged or restored.
        try {
            purge_.pack(deletedFrom);
        } catch (const std::exception& e) {
            messages_.show(ui::MessageType::Warning,
                           QStringLiteral("The records have been %1, but the space they took could not be given "
                                          "back: %2")
                               .arg(restoring ? QStringLiteral("restored") : QStringLiteral("purged"),
                                    QString::fromUtf8(e.what())),
                           ui::Button::Ok);
        }
        if (view.setProgress) view.setProgress(100);
        // heldBackText adds nothing when the result counts no held-back bills.
        messages_.show(ui::MessageType::Information, QString::fromLatin1(t.completed) + heldBackText(result),
                       ui::Button::Ok);
    }
    // Only the non-dated purge hides the bar here; after the other commands it stays shown until
    // the form closes.
    if (command == Command::NonDated && view.hideProgress) view.hideProgress();
    // Reached after a failed command too, so run() returns true and the form closes either way
    // once the question was answered Yes.
    finish();
    return true;
}

// The tables are closed before the question, whatever the answer. Only Yes starts the program,
// with no arguments, and a failed start shows the launcher's error text.
void PurgeRules::finish() {
    purge_.close();
    if (messages_.show(ui::MessageType::Confirmation, QString::fromLatin1(text::kReturnQuestion),
                       ui::Button::Yes | ui::Button::No) != ui::Button::Yes)
        return;
    QString error;
    if (!launcher_.start(QStringLiteral("ladex"), {}, &error))
        messages_.show(ui::MessageType::Error, QStringLiteral("ladex could not be started: %1").arg(error),
                       ui::Button::Ok);
}

void PurgeRules::help() {
    messages_.show(ui::MessageType::Information, QString::fromLatin1(text::kHelp), ui::Button::Ok);
}

}  // namespace sweeper
