// The bill report `ppbol`: a straight bill of lading, short form, of the data module's current bill
// (header dbbolh, its lines in dbbold, the current shipper dbctrl, the captions lbls, the legal
// statement legl and the defaults DFT). A header band with the shipper, carrier, consignee,
// deliver-to, order, route, special-instruction, third party, C.O.D. and column-heading blocks; a
// detail band with one row per line of the bill, at most 30 to a page; a footer band with the totals,
// the legal and hazardous-material texts, placards, the emergency contact and the signature block.
//
// The report lives as long as the print dialog that owns it and keeps its standing settings from
// one output to the next: the dialog, the main window and the shipper setup show, hide, move and
// re-caption elements by name between outputs. What an output sets for its bill does not stay:
// the configuration of every output starts by putting those elements back (bolconfig::outputStart).
#pragma once

#include "platform/report/report.h"

#include <QString>
#include <QVector>

namespace ladex {

class TDM;
struct ProgramState;

// The element table of the bill report as designed: every named element with its band, place and
// size (inches from the band's top-left corner), font, text or field, and visibility.
const QVector<report::ElementDef>& ppbolElements();

class BolReport {
public:
    static constexpr char kReportName[] = "ppbol";
    static constexpr char kDocumentName[] = "BOL Printout";

    static constexpr char kHeaderBand[] = "ppHeaderBand1";
    static constexpr char kDetailBand[] = "ppDetailBand1";
    static constexpr char kFooterBand[] = "ppFooterBand1";
    static constexpr double kHeaderHeight = 5.3646;
    static constexpr double kDetailHeight = 0.2;
    static constexpr double kFooterHeight = 3.1979;
    static constexpr int kDetailRowsPerPage = 30;

    // The pipelines, by the names the elements' bindings use.
    static constexpr char kBillPipeline[] = "DBboldh";    // dbbolh, its current record
    static constexpr char kLinesPipeline[] = "dbbold2";   // dbbold, the lines of that bill
    static constexpr char kShipperPipeline[] = "dbbol1";  // dbctrl, the current shipper
    static constexpr char kCaptionsPipeline[] = "DBlbs";  // dblbls, its one record
    static constexpr char kLegalPipeline[] = "DBlegl";    // dblegl, its one record
    static constexpr char kDefaultsPipeline[] = "dbdft";  // dbDft, its current record

    // Captions of the placard "supplied by" element.
    static constexpr char kSuppliedByShipper[] = "SUPPLIED BY SHIPPER";
    static constexpr char kSuppliedByDriver[] = "SUPPLIED BY DRIVER";

    // Builds the report as designed. The data module's datasets are read when the report is laid
    // out; they need not be open before.
    BolReport(TDM& dm, ProgramState& state);
    BolReport(const BolReport&) = delete;
    BolReport& operator=(const BolReport&) = delete;

    report::Report& report() { return report_; }
    const report::Report& report() const { return report_; }

    // Elements by name; element() throws report::ReportError for a name the report lacks.
    report::Element& element(const QString& name) { return report_.element(name); }
    report::Element* findElement(const QString& name) const { return report_.findElement(name); }

    // Paper: Letter (11 in, the detail band of fixed height) or Legal (14 in, the detail band of
    // dynamic height).
    void setLetterPaper(bool letter);
    bool letterPaper() const;
    // The paper of the system's switch qflag42 (True: Letter; False: Legal). Not yet written, or
    // the system record not open: Letter, as designed.
    void applyPaperSwitch();

    // The current bill laid out into pages, and written to a PDF file (throws report::ReportError
    // when the file cannot be written).
    report::PageList layout() { return report_.layout(); }
    void toPdf(const QString& path) { report_.toPdf(path); }

    // ---- events of the report ----
    // Before each footer: the placard caption follows HPlacardsSupplied of the bill ("N": supplied
    // by the shipper, "Y": by the driver, anything else leaves it as it stands).
    void ppFooterBand1BeforePrint();
    // The rule of the description's text event, run before each detail row so that the row's
    // hazardous-material mark and description print alike: a line with DHM "X" prints both bold,
    // any other line both regular. The product ID keeps its font.
    void ppdescGetText();
    // After each detail row: counts it in DetailLinesPrinted (in each pass of the layout).
    void ppDetailBand1AfterPrint();

private:
    // Before each bar code: the narrow bar that lets the symbol of the data fit its box.
    void fitBarcode(report::Element& barcode);

    TDM& dm_;
    ProgramState& state_;
    report::Report report_;
};

}  // namespace ladex
