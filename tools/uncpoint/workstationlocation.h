// Where this workstation's user finds the data folder: the value "ladex" of the "Databases" group
// of the user's settings store, the same value ladex reads at start-up. The logic of the one form
// of uncpoint, apart from the window.
#pragma once

#include <QString>

namespace sys {
class Settings;
}
namespace ui {
class MessageService;
}

namespace uncpoint {

// The captions of the two ways to give a location, which the messages name.
inline constexpr const char* kSetLocationCaption = "Set Location";
inline constexpr const char* kManualEntryCaption = "Manually key in the UNC path.";
inline constexpr const char* kTablesMissing =
    "Database Files do not exist in the selected folder - To build them here, run the Bill of Lading Software. "
    "Otherwise, click to Set Location again.";
inline constexpr const char* kLocationSet = "The Database location has been set - click on Exit";
inline constexpr const char* kTypedTablesMissing = "Database Files do not exist in the selected folder.";
inline constexpr const char* kUseAnyway =
    "Varnel Bill of Lading Database files do not exist in this folder location.\n\n"
    "Do you want to use this folder location anyway?\n\n"
    "If you choose YES, then a new database will be created in this location when you run the BOL software.";

// Whether a folder holds the control table `ctrl.adt` (any letter case). An empty name is no folder.
bool holdsControlTable(const QString& folder);

class WorkstationLocation {
public:
    WorkstationLocation(sys::Settings& settings, ui::MessageService& messages);

    // When the form is shown: the stored folder (empty when none) becomes the remembered folder,
    // and manual entry is off.
    QString load();
    const QString& remembered() const { return remembered_; }

    bool manualEntry() const { return manual_; }
    void startManualEntry() { manual_ = true; }

    // The result of Set Location for the folder the dialog returned (the remembered folder again
    // when the user cancelled): what the edit and the error label show. A folder holding the
    // control table becomes the remembered folder.
    struct Choice {
        QString folder;
        QString message;
        bool found = false;
    };
    Choice choose(const QString& folder);

    // Exit: stores the edit's text. With manual entry on, a folder without the control table is
    // only stored after the user agrees. A location is cleaned and must be a full path; one that
    // is not is refused with a message that names the way to correct it (keying it in while manual
    // entry is on, otherwise Set Location or the manual-entry command).
    // Returns false when nothing was stored and the form stays open; *errorLabel then holds the
    // error label's new text (unchanged when empty).
    bool store(const QString& text, QString* errorLabel);

private:
    sys::Settings& settings_;
    ui::MessageService& messages_;
    QString remembered_;
    bool manual_ = false;
};

}  // namespace uncpoint
