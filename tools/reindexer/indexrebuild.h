// The index rebuild of a data folder: thirteen tables, each rebuilt by the table layer with the
// index tags of its layout (its file written anew in place). Every table is taken for exclusive
// use before any changes, so a table that another program or workstation holds, or one this
// version of the program cannot read, stops the run with nothing changed. The logic of reindexer's
// one form, apart from the window.
#pragma once

#include <QString>
#include <QVector>
#include <functional>

namespace reindexer {

struct PlannedTable {
    QString table;  // as the system spells it; its file is the name in lower case with ".adt"
    int progress;   // position of the progress bar once the table is done
};

// The tables in their order of processing.
const QVector<PlannedTable>& rebuildPlan();

// Whether the folder holds a bill header table, the sign of a data folder.
bool holdsBillHeader(const QString& folder);

class IndexRebuild {
public:
    using Progress = std::function<void(int position)>;

    struct Outcome {
        bool completed = false;
        int rebuilt = 0;      // tables done, in plan order
        QString failedTable;  // the table that stopped the run
        QString message;      // what the user is told when the run stopped
    };

    // Runs the rebuild on the folder; `progress` hears the listed position after each table.
    Outcome run(const QString& folder, const Progress& progress = {});
};

}  // namespace reindexer
