// A run of labels: the plan's jobs printed through one print run on the stock's layout. The first
// job shows the print dialog (with the label printer's caption on the 4x6 and 4x3 layouts); every
// later job goes where that dialog sent the first, into the same file when a file was chosen.
// Cancelling the first dialog ends the run with nothing printed; the next run asks again.
#pragma once

#include "ladex/labels/labelplan.h"

#include <QPrintDialog>
#include <functional>

class QWidget;

namespace ladex::labels {

struct LabelRunResult {
    bool knownStock = false;  // the stock is one of the nine
    bool cancelled = false;   // the dialog (or the run) was cancelled
    int jobs = 0;             // print jobs sent
    int pages = 0;            // pages printed (copies not counted)
};

class LabelRun {
public:
    // Tests: answers the print dialog instead of the user.
    void setDialogRunner(std::function<bool(QPrintDialog&)> runner) { runner_ = std::move(runner); }

    LabelRunResult print(const LabelInputs& in, QWidget* parent = nullptr);

private:
    std::function<bool(QPrintDialog&)> runner_;
};

}  // namespace ladex::labels
