/*
 * Builds the bill report once and handles its layout events. The constructor sets a portrait
 * Letter page in inches with two-pass layout and printer output, registers six pipelines over the
 * data module's datasets with the lines following the bill as master, adds the three bands and the
 * designed elements, and hooks the footer, detail and bar-code events to the member handlers.
 * setLetterPaper couples the paper with whether the detail band stretches, and applyPaperSwitch
 * chooses it from the system record. The handlers read the row being laid out through the
 * pipelines and change elements by name.
 */
#include "ladex/printing/ppbol.h"

#include "common/codes.h"
#include "ladex/startup/programstate.h"
#include "ladex/startup/tdm.h"
#include "platform/report/code39.h"
#include "platform/report/datasetpipeline.h"

#include <algorithm>
#include <memory>

namespace ladex {

namespace {

// The widest narrow bar of the bill's bar codes; narrower when the data needs it to fit the box.
constexpr double kNarrowBar = 0.01;  // inches

}  // namespace

BolReport::BolReport(TDM& dm, ProgramState& state) : dm_(dm), state_(state), report_(kReportName) {
    report::PageSetup& page = report_.pageSetup();
    page.unit = report::Unit::Inch;
    page.setPaper(report::Paper::Letter);
    page.orientation = report::Orientation::Portrait;
    page.setMargins(0.25, 0.25, 0.15, 0.15);
    page.documentName = QString::fromLatin1(kDocumentName);
    page.bin = QStringLiteral("Default");
    report_.setTwoPass(true);
    report_.setDevice(report::Device::Printer);
    // Print to file is a standing option here; print() turns it off on its own copy of the options
    // so copies go to printers.
    report_.printOptions().printToFileAllowed = true;

    using Records = report::Pipeline::Records;
    report::Pipeline& bill =
        report_.addPipeline(std::make_unique<report::DatasetPipeline>(kBillPipeline, dm_.dbbolh, Records::CurrentOnly));
    // The lines follow the bill through the dataset's own master range (HBOLNO, HShipperNo).
    report::Pipeline& lines =
        report_.addPipeline(std::make_unique<report::DatasetPipeline>(kLinesPipeline, dm_.dbbold, Records::All));
    // The lines pipeline reads all of dbbold but follows the bill pipeline as master, so each bill
    // prints only its own lines.
    lines.setMaster(&bill);
    report_.addPipeline(std::make_unique<report::DatasetPipeline>(kShipperPipeline, dm_.dbctrl, Records::CurrentOnly));
    report_.addPipeline(std::make_unique<report::DatasetPipeline>(kCaptionsPipeline, dm_.dblbls, Records::CurrentOnly));
    report_.addPipeline(std::make_unique<report::DatasetPipeline>(kLegalPipeline, dm_.dblegl, Records::CurrentOnly));
    report_.addPipeline(std::make_unique<report::DatasetPipeline>(kDefaultsPipeline, dm_.dbDft, Records::CurrentOnly));
    // The lines are the report's data, so the detail band repeats once per line of the bill, at
    // most 30 rows a page.
    report_.setDataPipeline(kLinesPipeline);

    report_.addBand(report::BandKind::PageHeader, kHeaderBand, kHeaderHeight);
    report::Band& detail = report_.addBand(report::BandKind::Detail, kDetailBand, kDetailHeight);
    detail.setMaxRowsPerPage(kDetailRowsPerPage);
    report::Band& footer = report_.addBand(report::BandKind::PageFooter, kFooterBand, kFooterHeight);
    report_.addElements(ppbolElements());

    footer.setBeforePrint([this](report::Band&) { ppFooterBand1BeforePrint(); });
    detail.setBeforePrint([this](report::Band&) { ppdescGetText(); });
    detail.setAfterPrint([this](report::Band&) { ppDetailBand1AfterPrint(); });
    // Only elements present at this point get the fitting hook: all four Code 39 elements of the
    // table (SCAC, BOL, PRO and carrier number).
    for (report::Element* e : report_.elements())
        if (e->kind() == report::ElementKind::Barcode39)
            e->setBeforePrint([this](report::Element& barcode) { fitBarcode(barcode); });
}

void BolReport::setLetterPaper(bool letter) {
    report_.pageSetup().setPaper(letter ? report::Paper::Letter : report::Paper::Legal);
    // Letter keeps the detail band at its fixed height; Legal lets it stretch.
    report_.band(kDetailBand).setStretch(!letter);
}

bool BolReport::letterPaper() const {
    return report_.pageSetup().paper == report::Paper::Letter;
}

void BolReport::applyPaperSwitch() {
    // Letter unless the system record is open with the switch written and false; only that case
    // gives Legal.
    const bool letter = !dm_.dbsys.isOpen() || dm_.dbsys.isNull(common::sysflag::kLetterPaper) ||
                        dm_.dbsys.asBool(common::sysflag::kLetterPaper);
    setLetterPaper(letter);
}

void BolReport::ppFooterBand1BeforePrint() {
    const QString supplied = report_.fieldValue(kBillPipeline, "HPlacardsSupplied").toString();
    report::Element& caption = report_.element("pplblPlacards2");
    // Exact comparisons: "n", "y" or a blank leave the caption as the previous footer left it.
    if (supplied == QLatin1String("N"))
        caption.setText(kSuppliedByShipper);
    else if (supplied == QLatin1String("Y"))
        caption.setText(kSuppliedByDriver);
}

void BolReport::ppdescGetText() {
    // Only an exact "X" is hazardous; both elements are set on every row, so a bold row never
    // leaves the next row bold.
    const bool hazardous = report_.fieldValue(kLinesPipeline, "DHM").toString() == QLatin1String("X");
    report_.element("ppdesc").setBold(hazardous);
    report_.element("pphm").setBold(hazardous);
}

void BolReport::ppDetailBand1AfterPrint() {
    ++state_.DetailLinesPrinted;
}

void BolReport::fitBarcode(report::Element& barcode) {
    const QString value =
        barcode.isBound() ? report_.fieldValue(barcode.pipelineName(), barcode.fieldName()).toString() : barcode.text();
    const QString data = report::Code39::encodable(value);
    const double units = report::Code39::symbolWidth(data, 1.0, barcode.ratio());
    // The narrow bar that makes the symbol fill the box, capped at kNarrowBar: a 1.02 in box and a
    // symbol of 204 narrow units give 0.005 in; 51 units would give 0.02, capped to 0.01. With
    // nothing encodable (0 units) the bar stays 0.01 and no division is made.
    barcode.setNarrowBar(units > 0 ? std::min(kNarrowBar, barcode.width() / units) : kNarrowBar);
}

}  // namespace ladex
