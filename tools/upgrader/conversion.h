// The conversion of a version-5 data folder into a data folder of the current version, apart from
// the window. A version-5 folder is a folder of table files whose layouts are the leading fields of
// the current ones. Seventeen tables of the current folder are built anew from it in a staging
// folder inside the current folder and then written in together by the table layer's replacement
// of a set of tables: a refusal or a failure at any table leaves the current folder as it was.
// Every other table of the current folder keeps its contents.
#pragma once

#include "platform/tables/layout.h"

#include <QString>
#include <QVector>
#include <functional>

namespace upgrader {

// How a table of the current folder is filled from its version-5 table.
enum class Fill {
    ByPosition,    // field i from field i, with typed values; AutoInc fields are numbered anew
    ByName,        // the engine's copy of the contents: fields of equal names
    SystemRecord,  // the one system record: see systemRecord()
};

struct ConvertedTable {
    QString table;  // as the system spells it
    int oldFields;  // fields of its version-5 layout
    Fill fill;
    QString status;  // the status line once it is converted
    int progress;    // the progress bar once it is converted
};

// The tables in their order of conversion.
const QVector<ConvertedTable>& conversionPlan();

// The version-5 layout of a table of the plan: its leading fields, with the index tags of the
// current layout whose fields all lie among them. Throws std::out_of_range for another table.
tables::TableLayout version5Layout(const QString& table);

// Whether the folder holds a bill header table, the sign of a data folder.
bool holdsBillHeader(const QString& folder);

// The mark of the staging folders in the current folder (".upgrader-stage-XXXXXX").
inline constexpr const char* kStagingMark = ".upgrader-stage-";

inline constexpr const char* kNoFiles = "Files do not exist in this folder.  Try again.";

class Conversion {
public:
    // The status text and the bar's position after each table.
    using Progress = std::function<void(const QString& status, int position)>;

    enum class Focus { None, From, To };

    struct Outcome {
        bool completed = false;
        QString message;  // what the user is told when nothing was converted
        Focus focus = Focus::None;
        QString failedTable;  // the table that stopped the run, if one did
    };

    // Converts the version-5 folder `from` into the current folder `to`. Never throws.
    Outcome run(const QString& from, const QString& to, const Progress& progress = {});
};

}  // namespace upgrader
