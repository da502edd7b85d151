// The nine shipping-label layouts as data, in millimetres: per layout its page, the elements of
// its first label (slot 1) by role, and per slot where that label lies (its shift from slot 1),
// its place in the fill order and the names its elements carry. One engine (LabelSheet) builds a
// report from any of them; no label is drawn twice in the tables.
#pragma once

#include "platform/report/element.h"
#include "platform/report/pagesetup.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace ladex::labels {

// What an element of a label is for. The plan fills roles; a layout names the role's element.
enum class Role {
    FromHeading,
    From1,
    From2,
    From3,
    From4,
    Separator,
    ToHeading,
    To1,
    To2,
    To3,
    To4,
    OrderHeading,
    OrderValue,
    CarrierHeading,
    CarrierName,
    ProHeading,
    ProValue,
    ProBarCode,
    BolHeading,
    BolValue,
    Pieces,
    Skids
};

// How a text element sits on its label.
enum class Anchor {
    Left,        // grows to the right from its left edge
    RightEdge,   // keeps its right edge (`extent` is the right edge, from the band's left)
    FixedWidth,  // a box of `extent` width from its left edge
};

enum class LabelFill {
    RunningSheets,   // numbered sheets, slots filled in fill order
    CopiesPlusRest,  // identical full sheets as printer copies, then one remainder sheet
    OnePerPage       // one label per page
};

struct LabelElement {
    Role role = Role::FromHeading;
    report::ElementKind kind = report::ElementKind::Text;
    QString fixedText;  // headings; empty for texts filled at print time
    double fontPt = 10;
    bool bold = false;  // bar codes: their readable text
    double left = 0;    // mm from the band's top-left corner
    double top = 0;
    Anchor anchor = Anchor::Left;
    double extent = 0;  // RightEdge: the right edge; FixedWidth: the width; Line: its length;
                        // Barcode39: the box width
    double height = 0;  // Barcode39: the box height; 0: from the font
    report::LineStyle lineStyle = report::LineStyle::Double;
    double ratio = 3.0;  // Barcode39: wide to narrow
};

struct LabelSlot {
    int fillOrder;      // 1 = the first label filled on a sheet
    double dx = 0;      // mm to the right of slot 1
    double dy = 0;      // mm below slot 1
    QStringList names;  // the element names, in the order of the layout's elements
};

struct LabelLayout {
    QString report;     // "ppShipLabel", ...
    QString stock;      // the shipper's label-stock code: "L", "2", ...
    QString stockText;  // shown on the label form
    int defaultCount = 1;
    LabelFill fill = LabelFill::OnePerPage;
    // Paper as it lies in the printer (portrait width x height, mm), orientation, margins.
    double paperWidth = 215.9;
    double paperHeight = 279.4;
    bool letter = true;
    report::Orientation orientation = report::Orientation::Portrait;
    double marginTop = 6.35, marginLeft = 6.35, marginBottom = 6.35, marginRight = 6.35;
    double bandHeight = 0;
    QString documentName;  // the spooler's document name
    bool printToFileAllowed = true;
    bool collate = true;
    QString dialogCaption;  // empty: the print dialog's own caption
    QVector<LabelElement> elements;
    QVector<LabelSlot> slotTable;

    int slotCount() const { return int(slotTable.size()); }
    // The element of a role, or nullopt when the layout has none; its index in `elements`.
    std::optional<int> indexOf(Role role) const;
    bool has(Role role) const { return indexOf(role).has_value(); }
    // The slot numbers (0-based) in fill order.
    QVector<int> slotsInFillOrder() const;
};

// The caption of the label printer's dialog on the 4x6 and 4x3 layouts.
inline const QString kLabelPrinterCaption = QStringLiteral("Shipping Labels Printer Dialog  - Select Label Printer");

// The nine layouts, in the order of the stock table.
const QVector<LabelLayout>& labelLayouts();
// The layout of a stock code or of a report name; nullptr for none.
const LabelLayout* layoutForStock(const QString& stock);
const LabelLayout* layoutNamed(const QString& report);

// The four roles of a block, in order.
inline constexpr Role kFromLines[4] = {Role::From1, Role::From2, Role::From3, Role::From4};
inline constexpr Role kToLines[4] = {Role::To1, Role::To2, Role::To3, Role::To4};

}  // namespace ladex::labels
