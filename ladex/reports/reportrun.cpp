/*
 * Arranges the report form's inputs for each code, checks the typed period, settles the workbook's
 * file name and runs one report. ReportRunner::run refreshes the current shipper, applies a
 * ReportSelection to the data module, fills the headings from the selected data and builds the
 * layout. It then sends the layout to a workbook, to the deliver hook, to the printer or to the
 * preview. The selection is put back on every exit: by the explicit undo() when the run succeeds,
 * and by its destructor after an early return or an exception.
 */
#include "ladex/reports/reportrun.h"

#include "ladex/reports/reportlayouts.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/report/report.h"
#include "platform/ui/fieldtext.h"

#include <QFileInfo>

namespace ladex::reports {

const QStringList& arrangedNames() {
    static const QStringList names{"btnexcel",     "eDateFrom",    "eDateTo",
                                   "lblFrom",      "lblTo",        "lblPeriod",
                                   "eShipperName", "lblFor",       "chkselectedshipperonly",
                                   "lblLot",       "elotno",       "eproductcode",
                                   "eproductdesc", "lblProductID", "eConsignedto",
                                   "lblConsignee"};
    return names;
}

// Starts from the date-range form and then adjusts it for the code, so the order of the steps
// matters: code "10" removes the date inputs the defaults added, and the last step gives every
// code but "10" the From date's focus.
Arrangement arrange(const QString& c, bool print, bool productIds) {
    Arrangement a;
    a.caption = QStringLiteral("Select a Valid Date Range");
    a.shown = {"btnexcel", "eDateFrom", "eDateTo", "lblFrom", "lblTo", "lblPeriod"};
    a.runCaption = print ? QStringLiteral("Print") : QStringLiteral("Preview");
    if (c == code::kBillExport) a.runCaption = QStringLiteral("Export");
    if (c == code::kCarrierDaily) a.shown += {"eShipperName", "lblFor"};
    if (c == code::kLots) {
        a.caption = QStringLiteral("Select a Valid Lot#");
        a.shown += {"lblLot", "elotno"};
        for (const char* n : {"lblPeriod", "lblFrom", "lblTo", "eDateFrom", "eDateTo", "lblFor", "eShipperName"})
            a.shown.remove(QString::fromLatin1(n));
        a.focus = QStringLiteral("elotno");
    }
    if (c == code::kProducts) {
        a.shown += {productIds ? QStringLiteral("eproductcode") : QStringLiteral("eproductdesc"),
                    QStringLiteral("lblProductID"), QStringLiteral("eConsignedto"), QStringLiteral("lblConsignee")};
        a.productLabel = productIds ? QStringLiteral("Product ID:") : QStringLiteral("Product Description:");
    }
    if (c != code::kLots) {
        a.focus = QStringLiteral("eDateFrom");
        // Codes "5" and "9" print the current shipper's name whatever the checkbox says (see
        // headings), so the checkbox is not offered for them.
        if (c != code::kCarrierDaily && c != code::kProductivity) a.shown += QStringLiteral("chkselectedshipperonly");
    }
    return a;
}

PeriodCheck checkPeriod(const QString& c, const QString& fromText, const QString& toText) {
    if (c == code::kLots) return {};
    const QDate from = ui::FieldText::parseDate(fromText);
    const QDate to = ui::FieldText::parseDate(toText);
    auto notADate = [](const char* which, const QString& text) {
        return text.trimmed().isEmpty()
                   ? QStringLiteral("Please enter the %1 date.").arg(QLatin1String(which))
                   : QStringLiteral("The %1 date \"%2\" is not a valid date.").arg(QLatin1String(which), text);
    };
    // From is checked first, so when both dates are bad only From is reported; equal dates pass,
    // since only From after To is refused.
    if (!from.isValid()) return {notADate("From", fromText), PeriodCheck::Field::From};
    if (!to.isValid()) return {notADate("To", toText), PeriodCheck::Field::To};
    if (from > to) return {QString::fromLatin1(kFromAfterTo), PeriodCheck::Field::From};
    return {};
}

// An empty name means the dialog was cancelled and passes through. The suffix is compared
// lower-cased but kept as typed: "Jan.XLS" becomes "Jan.XLSx", "Jan" becomes "Jan.xlsx" and
// "Jan.csv" becomes "Jan.csv.xlsx".
QString workbookName(const QString& chosen) {
    if (chosen.isEmpty()) return chosen;
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == QLatin1String("xlsx")) return chosen;
    if (suffix == QLatin1String("xls")) return chosen + QLatin1Char('x');
    return chosen + QStringLiteral(".xlsx");
}

ReportRunner::ReportRunner(TDM& dm, ProgramState& state) : dm_(dm), state_(state) {}

bool ReportRunner::run(ReportRequest request, Output output, QWidget* parent) {
    // The shipper number is read afresh from the control record when it is open (otherwise the
    // last known number stands), and it overrides whatever the caller put in the request.
    if (dm_.dbctrl.isOpen()) state_.CurrentShipperNo = dm_.dbctrl.asString(QStringLiteral("Cshpno"));
    request.shipperNo = state_.CurrentShipperNo;
    if (request.code == code::kBillExport) output = Output::Excel;

    // The selection is undone when this function ends, also after an error or a cancelled dialog.
    ReportSelection selection(dm_, request);
    selection.apply();
    // Headings come after apply(), because code "6" reads the date of the first bill the filter
    // selected.
    const Headings h = headings(dm_, request);
    std::unique_ptr<report::Report> layout = buildLayout(request.code, dm_);
    // With no layout for the code the run stops here, and the selection's destructor puts the data
    // module back.
    if (!layout) return false;
    applyHeadings(*layout, request.code, h);

    if (output == Output::Excel) {
        const QString file = workbookName(askWorkbookName ? askWorkbookName() : QString());
        if (file.isEmpty()) return false;
        if (workbookChosen) workbookChosen(file);
        if (request.code == code::kShipping2)
            for (const QString& n : shipping2HeaderItems()) layout->element(n).hide();
        exportWorkbook(*layout, file);
    } else if (deliver) {
        deliver(*layout, output);
    } else if (output == Output::Print) {
        layout->print(parent);
    } else {
        layout->preview(parent, true);
    }
    selection.undo();
    return true;
}

}  // namespace ladex::reports
