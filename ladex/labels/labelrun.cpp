/*
 * Prints a run: it finds the stock's layout, builds one LabelSheet from it, then fills that sheet
 * with each planned job in turn and prints it through one shared PrintRun, adding up jobs and
 * pages.
 */
#include "ladex/labels/labelrun.h"

#include "ladex/labels/labelsheet.h"
#include "platform/report/printrun.h"

namespace ladex::labels {

LabelRunResult LabelRun::print(const LabelInputs& in, QWidget* parent) {
    LabelRunResult result;
    const LabelLayout* layout = layoutForStock(in.stock);
    if (!layout) return result;
    result.knownStock = true;

    LabelSheet sheet(*layout);
    sheet.setFromAddresses(in.fromAddresses);
    report::PrintRun run;
    if (runner_) run.setDialogRunner(runner_);
    for (const LabelJob& job : planLabels(in)) {
        sheet.fill(job);
        const report::PrintResult r = run.print(sheet.report(), sheet.options(job), parent);
        // A cancel stops the loop; jobs already sent stay counted.
        if (r.cancelled) {
            result.cancelled = true;
            break;
        }
        ++result.jobs;
        result.pages += r.pages;
    }
    run.finish();
    return result;
}

}  // namespace ladex::labels
