// How a report goes to the printer: the print dialog and its caption, copies, collation, printing
// to a file, and the printer and paper bin (remembered per report in the user's settings).
#pragma once

#include <QString>

namespace report {

struct PrintOptions {
    bool showDialog = true;  // show the print dialog before printing
    QString dialogCaption;   // empty: the dialog's own caption
    int copies = 1;
    bool collate = true;
    bool printToFileAllowed = true;
    // The printer and bin for this job; empty: the ones remembered for the report (settings
    // "System/<report>_Printer", "System/<report>_Bin"), else the system's default printer.
    QString printerName;
    QString bin;
    // Print to this file (PDF) instead of a printer; for the dialog's "print to file".
    QString outputFile;
};

// What became of a print job.
struct PrintResult {
    bool cancelled = false;  // the user cancelled the print dialog; nothing was printed
    QString printerName;     // the printer the job went to
    int copies = 0;
    int pages = 0;
};

}  // namespace report
