// Every decision of the first-run questionnaire apart from its window: which data folder it opens
// and what it says when it cannot, which buttons and field each page shows, how the display
// options page adapts itself, the rules a ticked or chosen switch brings with it, the logo, and what Exit stores and
// starts.
#pragma once

#include "quizpages.h"

#include "platform/tables/database.h"
#include "platform/tables/dataset.h"

#include <QString>
#include <QVariant>
#include <functional>

namespace sys {
class Launcher;
}
namespace ui {
class MessageService;
}

namespace setupquiz {

inline constexpr const char* kBlankFolder =
    "E10998 - Database Location is invalid. The path to the files is blank. - Please Re-Run the Bill of Lading "
    "program to set the database location - The current program will close.";
inline constexpr const char* kNoTables =
    "E10999 - Database Location is invalid. The BOL files do not exist in the defined location, or the program "
    "cannot access the location. - Please Re-Run the Bill of Lading program to set the database location - The "
    "current program will close.";
inline constexpr const char* kNotAPicture = "The file %1 is not a picture that can be read. The logo is unchanged.";

class Questionnaire {
public:
    Questionnaire(ui::MessageService& messages, sys::Launcher& launcher);
    ~Questionnaire();

    tables::Database AdsConnection1;
    tables::Dataset dbctrl, dblbls, dbsys, dbdft;
    // A record by the name of its dataset (record::kCtrl ...); nullptr for a name it does not know.
    tables::Dataset* dataset(QLatin1StringView name);

    // The start: the stored data folder must be set and hold the control table, else its message
    // and nothing more; then the four tables are opened shared in order, each on its first record.
    // A table that fails says so and the others are still tried. False when the program ends.
    bool openData(const QString& folderSetting);

    // What a page shows when it is shown.
    struct PageLook {
        bool back = false;
        bool next = false;
        bool exit = false;
        QString focus;  // the control that takes the focus; empty: none
    };
    static PageLook pageLook(int page);

    // The display options page as the records stand.
    struct DisplayLook {
        bool batchLabelsShown = false;
        QString batchLabelsCaption;
        bool unitOptionsShown = true;  // units of measure, two units and quantities, the hazardous mark
        QString hazmatCaption;
        QString dotRegCaption;
    };
    DisplayLook displayLook() const;
    // The screen caption of the registration number, for its label on the hazardous-material page.
    QString dotHazCaption() const;

    // A box was set by the user (already written into its field): the switches that follow from it
    // are set, and a record whose switches belong together is posted and put back into edit.
    void boxClicked(const ui::ControlDecl& box, bool ticked);
    // An entry of a list was chosen (already written into its field): the same for lists.
    void listChosen(const ui::ControlDecl& list);

    // The shipper's logo from a picture file; a file that is not a readable picture says so and
    // leaves the logo as it was. False when nothing was stored.
    bool loadLogo(const QString& file);
    void deleteLogo();

    // Exit: posts each record with unposted changes, closes the tables and, when asked, starts the
    // bill-of-lading program. False, with the tables still open, when a record could not be posted.
    bool finish(bool runProgram);
    // Closes the tables without posting (the program ends any other way).
    void closeTables();

private:
    bool run(const std::function<void()>& step);
    void postAndEdit(tables::Dataset& ds);

    ui::MessageService& messages_;
    sys::Launcher& launcher_;
};

}  // namespace setupquiz
