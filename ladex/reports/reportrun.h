// One run of a date-range report: the bills selected, the headings filled, the layout sent to the
// printer, the screen or a workbook, and the data module put back whatever happens. Also the
// arrangement of the report form's inputs for each code, apart from any widget.
#pragma once

#include "ladex/reports/reportselection.h"

#include <QSet>
#include <QString>
#include <functional>

class QWidget;

namespace report {
class Report;
}

namespace ladex {

struct ProgramState;
class TDM;

namespace reports {

enum class Output { Print, Preview, Excel };

// Which inputs of the report form show for a code, the captions and where the focus goes.
struct Arrangement {
    QString caption;       // the form's caption
    QString runCaption;    // "Print", "Preview" or "Export"
    QSet<QString> shown;   // the names of the inputs and labels shown
    QString focus;         // the input that gets the focus
    QString productLabel;  // "Product ID:" or "Product Description:" (code "11")
};
// `print`: the form prints (else it previews). `productIds`: the system switch of product IDs.
Arrangement arrange(const QString& code, bool print, bool productIds);
// Every input and label name the arrangement may show.
const QStringList& arrangedNames();

// Whether a code's period can run, from the texts of its two dates: each must be a date and From
// must not lie after To. Codes without a period always can. `message` is empty when the run may
// go on; otherwise it says what is wrong and `field` is the date to put right.
struct PeriodCheck {
    enum class Field { None, From, To };
    QString message;
    Field field = Field::None;
};
PeriodCheck checkPeriod(const QString& code, const QString& fromText, const QString& toText);
inline constexpr char kFromAfterTo[] = "The From date is after the To date.";

// The workbook's name as chosen: ".xlsx" replaces a typed ".xls" and is added when missing.
QString workbookName(const QString& chosen);
inline constexpr char kWorkbookFilter[] = "Excel Workbook (*.xlsx)";

class ReportRunner {
public:
    ReportRunner(TDM& dm, ProgramState& state);

    // The save dialog: returns the chosen file or "" when cancelled. Required for workbooks.
    std::function<QString()> askWorkbookName;
    // Called with the chosen workbook name before the export (the form shows it).
    std::function<void(const QString&)> workbookChosen;
    // Replaces printing and previewing (tests read the layout's page list here); workbooks are
    // always written.
    std::function<void(report::Report&, Output)> deliver;

    // Runs the request: `excel` is the form's "Excel" button; code "8" always exports.
    // Returns false when a workbook's save dialog was cancelled (nothing written).
    bool run(ReportRequest request, Output output, QWidget* parent = nullptr);

private:
    TDM& dm_;
    ProgramState& state_;
};

}  // namespace reports
}  // namespace ladex
