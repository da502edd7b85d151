// The configuration of the bill report for each output, as data: from the switches of the shipper
// (CTRL) and of the system (sys), the captions record (lbls), the bill and the output, a list of
// element changes (visible, place, size, caption, font size, bold, colours, check style), applied
// to the report by element name. Every routine is a plain function of its inputs; the print dialog,
// the main window and the shipper setup call them and apply what they return.
#pragma once

#include "platform/report/element.h"

#include <QColor>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>
#include <optional>

namespace report {
class Report;
}

namespace ladex {

struct ElementChange {
    QString name;
    std::optional<bool> visible;
    std::optional<double> left;
    std::optional<double> top;
    std::optional<double> width;
    std::optional<QString> caption;  // fixed text; a wrapping memo flows it into its box
    std::optional<double> fontSize;
    std::optional<bool> bold;
    std::optional<QColor> color;
    std::optional<QColor> background;
    std::optional<report::CheckStyle> checkStyle;
    std::optional<bool> checked;
    std::optional<QString> displayFormat;
    std::optional<QString> field;  // the bill field a bar code or a number encodes / prints

    bool operator==(const ElementChange&) const = default;
};

// An ordered list of changes; a later change of an element adds to (and overrides) an earlier one.
class BolChanges {
public:
    // The change record of an element (created at the end when new).
    ElementChange& operator[](const QString& name);
    const ElementChange* find(const QString& name) const;
    const QVector<ElementChange>& list() const { return list_; }
    bool isEmpty() const { return list_.isEmpty() && !letterPaper && !leftMargin && !bottomMargin; }

    void show(std::initializer_list<const char*> names, bool visible = true);
    void hide(std::initializer_list<const char*> names) { show(names, false); }
    void setLeft(std::initializer_list<const char*> names, double left);
    // Moves elements whose left this list already sets; for any other, `designLeft` is the base.
    void moveRight(std::initializer_list<const char*> names, double by);
    void setFontSize(std::initializer_list<const char*> names, double points);
    // Adds every change of another list after these.
    void append(const BolChanges& other);

    // The paper and margins (inches), when the list sets them.
    std::optional<bool> letterPaper;
    std::optional<double> leftMargin;
    std::optional<double> bottomMargin;

private:
    QVector<ElementChange> list_;
    QHash<QString, int> index_;
};

// Applies changes to the report by element name; a name the report lacks throws
// report::ReportError (a fault of the rules, found by the tests).
void applyChanges(report::Report& report, const BolChanges& changes);

// The output a per-bill configuration is for.
enum class BolOutput { Print, Pdf, Preview };

// What the rules read.
struct BolInputs {
    QVariantMap ctrl;  // the current shipper (CTRL)
    QVariantMap sys;   // the system record (sys)
    QVariantMap lbls;  // the captions record (lbls)
    QVariantMap bill;  // the current bill (BOLH)
    bool blindShipment = false;
    // The main window's entry texts the before-print rules measure.
    QString route;
    QString specialInstructions;
    QString bolMessage;
};

namespace bolconfig {

// The detail texts whose size prcmakedtlfont10/9 set.
const QStringList& detailTexts();
// The elements the bill report designs white.
QStringList whiteElements();

// Display rules run when the print dialog shows: the shipper's display rules, and on plain paper
// the detail grid and paper.
BolChanges printsetup(const BolInputs& in);
BolChanges displayRules(const BolInputs& in);
// Where the configuration of every output of a bill starts, whatever the outputs before it set:
// each element a bill's output rules change back as designed, or as the shipper's display rules
// set it where they decide it too. The parts of a pre-printed form are left to resetprintform.
// printRules, pdfRules, previewRules and blankForm begin with it.
BolChanges outputStart(const BolInputs& in);
// Detail grid and paper.
BolChanges prcsetprintgrid(const BolInputs& in);
BolChanges prcmakedtlfont10();
BolChanges prcmakedtlfont9();
// The per-bill rules 1 to 7 of the Print path on plain paper (rule 7.4 excluded: perCopy).
BolChanges printRules(const BolInputs& in);
// The rules applied before each copy (8 to 14) with the copy caption and number.
BolChanges perCopy(const BolInputs& in, int copy);
// The configuration of pre-printed forms and its undo.
BolChanges prePrinted(const BolInputs& in);
BolChanges resetprintform(const BolInputs& in);
// The per-bill configuration of Print to PDF (resetprintform first, then prcsetprintgrid last).
BolChanges pdfRules(const BolInputs& in);
// The e-mailed PDF: pdfRules, with the bill-to caption naming the shipper for every term but third
// party, and the carrier caption at 3.825 in for every printed number other than the bill number.
BolChanges emailRules(const BolInputs& in);
// The per-bill configuration of the preview (prcsetprintgrid last).
BolChanges previewRules(const BolInputs& in);
// The rules of the report's before-print event.
BolChanges beforePrint(const BolInputs& in);
// The blank form: every bill-data element hidden, then prcsetprintgrid, the detail hidden again;
// with `defaults`, the shipper's filled defaults printed by their labels.
BolChanges blankForm(const BolInputs& in, bool defaults);
// Whether the shipper has any default the blank form can print.
bool hasBlankDefaults(const QVariantMap& ctrl);
// The shipper setup's rule: CFlag06 "Y" shows the PRO bar code and hides the SCAC bar code, its
// caption and the logo.
BolChanges prcCFlag06(const QVariantMap& ctrl);
// The bill field that names the printed number ("1" HBOLNO, "2" HOurOrderNo, "3" HCustOrderNo,
// "4" HCarrierNo).
QString printedNumberField(const QString& showBolNo);

// The captions of the bill-to block.
inline constexpr char kBillToShipper[] = "SEND FREIGHT BILL TO: (if different than SHIPPER above)";
inline constexpr char kBillToConsignee[] = "SEND FREIGHT BILL TO: (if different than CONSIGNEE above)";
inline constexpr char kBillToShipperLower[] = "SEND FREIGHT BILL TO: (if different than shipper above)";
inline constexpr char kBillToThirdParty[] = "THIRD PARTY FREIGHT CHARGES BILL TO";
inline constexpr char kRemitCod[] = "Remit C.O.D. (if different than shipper above)";

}  // namespace bolconfig

}  // namespace ladex
