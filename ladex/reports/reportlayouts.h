// The eleven date-range report layouts, as data on the report layer: paper, bands, groups, columns
// with their captions and fields, page furniture and totals, bound to the data module's datasets
// through named pipelines. A run fills the heading labels (applyHeadings) and picks the device.
#pragma once

#include "ladex/reports/reportselection.h"
#include "platform/report/report.h"

#include <QString>
#include <memory>

namespace ladex {

class TDM;

namespace reports {

// Pipeline names the elements bind to.
namespace pipe {
inline constexpr char kByDate[] = "ppDBboldate";          // dbbolhbydate
inline constexpr char kLinesByDate[] = "ppDBboldbydate";  // dbboldbydate, the lines of its header
inline constexpr char kByConsignee[] = "ppDBbolhcons";    // dbbolhbycons
inline constexpr char kMainBills[] = "ppDBPipeline1";     // dbbolh
inline constexpr char kShipper[] = "ppShipper";           // dbctrl, its current record
inline constexpr char kCaptions[] = "ppDBlbls";           // dblbls
inline constexpr char kProductivity[] = "ppDBbolquery";   // dbbolquery
inline constexpr char kLotLines[] = "ppDBBOLDLOTS";       // dbboldlots
inline constexpr char kLotHeaders[] = "ppDBBOLHLOTS";     // dbbolhlots, the header of the current lot line
inline constexpr char kProducts[] = "ppDBbolhlotsqry";    // dbbolhlotsqry
}  // namespace pipe

// The layout's name for a code ("ppDailyManifest" for "1").
QString layoutName(const QString& code);

// Builds the layout of a code over the data module's datasets.
std::unique_ptr<report::Report> buildLayout(const QString& code, TDM& dm);

// Fills the heading labels of a layout and sets the choices a run makes (the PRO or trailer
// column of "6", the group field of "11").
void applyHeadings(report::Report& report, const QString& code, const Headings& headings);

// The page-header items the workbook of code "4A" leaves out.
const QStringList& shipping2HeaderItems();

// The workbook of a layout: the texts of each printing of a band as a row, in the columns of the
// detail band's elements (left to right); page headers from the first page and page footers from
// the last only. A layout without records gives its captions. Written whole or not at all.
void exportWorkbook(report::Report& report, const QString& path);

// A text element of a report layout (inches), in a font of the given size.
report::ElementDef textElement(const QString& name, const QString& band, double x, double y, double w, double h,
                               const QString& text, report::Align align = report::Align::Left, double size = 9,
                               bool bold = false);

}  // namespace reports
}  // namespace ladex
