// The program-wide state of ladex: one object owned by the program and handed to the forms and the
// logic, so each test starts clean.
#pragma once

#include <QString>
#include <exception>

namespace ladex {

struct ProgramState {
    QString DataFolderSetting;     // the data folder as chosen at start-up or in the about box
    bool OverwriteTables = false;  // the chosen folder held no ctrl.adt: creators replace tables
    QString DataFolder;            // the path of the open connection
    QString StartFolder;           // the folder the program started in, set by start-up: "ads.ini" and
                                   // the files of the companion programs are looked for there
    QString UserLevel;             // "A", "U", "L" or "V"
    bool LargeFonts = false;       // the screen has more than 96 dots per inch
    int LoginAttempts = 0;
    QString CurrentShipperNo;
    bool EntryInvalid = false;
    QString EmailSentTwice;  // "Y" once the first e-mail of the run went to the mail client twice
    bool ImportInProgress = false;
    bool SkipDateFocus = false;
    bool UpdateAvailable = false;
    bool PrintCancelled = false;
    int DetailLinesPrinted = 0;
    int ShutdownCountdown = 0;
};

// Thrown by a step that ends the program ("the program ends; no later step runs"). The start-up
// driver catches it, closes the tables and never enters (or at once leaves) the event loop.
class ProgramEnd : public std::exception {
public:
    const char* what() const noexcept override { return "the program ends"; }
};

}  // namespace ladex
