// What sweeper's form does, apart from the window: on show, the data folder, the four tables held
// exclusively and the dates; each command's question, progress caption, work, pack and completion
// message; and the end of every command and of Cancel: the tables closed, the offer to start ladex
// again, and the form closed.
#pragma once

#include "billpurge.h"

#include <QDate>
#include <QString>
#include <functional>

namespace sys {
class Launcher;
}
namespace ui {
class MessageService;
}

namespace sweeper {

namespace text {
inline constexpr const char* kProgramTitle = "Varnel Bill of Lading Purge Program";
inline constexpr const char* kFormCaption = "Varnel BOL System Records Purge";
inline constexpr const char* kReturnQuestion = "Return to Varnel Bill of Lading program?";
inline constexpr const char* kHelp =
    "Sorry, there is no Help associated with this program.  See main system help text.  ";
inline constexpr const char* kPurged = "All selected BOL records have been purged ";
inline constexpr const char* kUndatedPurged = "All selected BOL records have been purged";
inline constexpr const char* kRestored = "All Purged BOL records have been restored ";
inline constexpr const char* kNoFolder =
    "No data folder is set for Varnel Bill of Lading on this workstation: no records can be purged.";
inline constexpr const char* kFromAfterTo = "The From date is after the To date: no records have been purged.";
inline constexpr const char* kNoDates = "Select a date in From and in To: no records have been purged.";
}  // namespace text

enum class Command { Permanent, Temporary, Restore, NonDated };

struct CommandText {
    const char* question;
    const char* caption;  // of the progress bar
    const char* completed;
};
const CommandText& commandText(Command command);

class PurgeRules {
public:
    // What the form shows of a command under way.
    struct View {
        std::function<void(const QString& caption)> showProgress;  // the bar at 0 with its caption
        std::function<void(int percent)> setProgress;
        std::function<void()> hideProgress;
    };
    struct Shown {
        QString folder;
        QDate from;
        QDate to;
        bool commandsEnabled = false;
    };

    PurgeRules(ui::MessageService& messages, sys::Launcher& launcher);

    // The date of today; tests set their own.
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }

    // The folder from the setting, the tables opened, "From" on the earliest dated bill (today
    // when no bill has a date) and "To" today. Tables that cannot be opened are named in a
    // message, and the commands stay disabled.
    Shown formShow(const QString& folderSetting);
    bool commandsEnabled() const { return purge_.isOpen(); }

    // Runs a command. True when the command ran and the form is to close (it has already been
    // ended with finish()); false when nothing was done and the form stays.
    bool run(Command command, const QDate& from, const QDate& to, const View& view = {});
    // The end of every command and of Cancel: the tables closed, the question, ladex started on Yes.
    void finish();
    void help();

    BillPurge& purge() { return purge_; }

private:
    QDate today() const { return today_ ? today_() : QDate::currentDate(); }
    static int percent(qint64 done, qint64 total);

    ui::MessageService& messages_;
    sys::Launcher& launcher_;
    std::function<QDate()> today_;
    BillPurge purge_;
};

}  // namespace sweeper
