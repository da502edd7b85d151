// Ends ladex from a running window: whatever is open (a modal dialog, a message box, the main
// window over the login form) returns from its own event loop, every window closes, the pending
// edits of the data module are posted, every dataset closes and the connection goes, and the
// program leaves its event loop with status 0. No exception leaves it; a post the table refuses
// is cancelled and its reason written to the program's log (standard error), and the shut-down
// goes on.
#pragma once

#include <QVector>

namespace tables {
class Dataset;
}

namespace ladex {

class TDM;

class ProgramShutdown {
public:
    // `postFirst`: datasets whose pending edits are posted, and which close, before all the others.
    static void endProgram(TDM* dm, const QVector<tables::Dataset*>& postFirst = {});
    // Whether an end is under way (a window closing during it need not ask anything).
    static bool ending();

    // Posts a pending insert or edit; a refused post is cancelled and logged. Never throws.
    static void postPending(tables::Dataset& dataset) noexcept;
    static void postAndClose(tables::Dataset& dataset) noexcept;
};

}  // namespace ladex
