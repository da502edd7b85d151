// The display configuration of the main window as a model without widgets: from the switches of
// the current shipper (CTRL), of the system (sys) and of the captions record (lbls) it computes
// which controls, menu items and line columns show, their captions, hints and places, the order of
// the look-up tables, the window caption, and the standing settings of the bill report's elements.
//
// A run starts from the previous state and changes only what a matched test says: one-character
// switches are tested against "Y" and against "N" separately, so any other value keeps what the
// previous run (or the window's design) left. A thin adapter applies the state to the widgets by
// their object names; an unset attribute means "leave the widget as it is".
#pragma once

#include <QHash>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace ladex {

// What the display configuration or a user level sets on one control or menu item.
struct ControlState {
    std::optional<bool> visible;
    std::optional<bool> enabled;
    std::optional<bool> readOnly;
    std::optional<QString> caption;
    std::optional<QString> hint;
    // Pixels within the control's parent. An unset left means the window's own layout places it.
    std::optional<int> left;
    std::optional<int> width;
    std::optional<int> maxLength;
    // Typed text converted to upper case (the description editor follows a shipper switch).
    std::optional<bool> upperCase;
    // The drop-down button of a pick-list look-up, shown while its pick list is switched on.
    std::optional<bool> dropDownVisible;
    // The caption of the look-up dialog's user button ("Add/Modify").
    std::optional<QString> userButtonCaption;

    bool operator==(const ControlState&) const = default;
};

// A line column: a field of dbbold, which the grid follows.
struct ColumnState {
    std::optional<bool> visible;
    std::optional<int> displayWidth;  // characters
    std::optional<QString> title;

    bool operator==(const ColumnState&) const = default;
};

// A look-up dataset of the data module.
struct DatasetChoice {
    std::optional<QString> indexName;
    // false: the master link (master source and master fields) is cleared.
    std::optional<bool> masterLinked;

    bool operator==(const DatasetChoice&) const = default;
};

// A standing setting of an element of the bill report; positions in inches.
struct ReportElementState {
    std::optional<bool> visible;
    std::optional<QString> caption;
    std::optional<double> left;
    std::optional<double> top;

    bool operator==(const ReportElementState&) const = default;
};

// The fields the display configuration reads, as the caller read them from the current records.
// Field names match without regard to case (cFlag02 finds CFlag02).
struct DisplayInputs {
    QVariantMap ctrl;         // current shipper record (CTRL)
    QVariantMap sys;          // system record (sys)
    QVariantMap lbls;         // captions record (lbls)
    bool coLogoEmpty = true;  // the shipper's CoLogo holds no image
    int clientWidth = 0;      // the main window's client width in pixels
};

struct DisplayState {
    // Main-window widgets by object name, the grid's editors (wwDesc, wwItem, eTotalQty) included.
    QHash<QString, ControlState> controls;
    // Menu actions by object name; a separator is named after its item with "Sep" appended.
    QHash<QString, ControlState> menuItems;
    // Line columns by field name of dbbold.
    QHash<QString, ColumnState> columns;
    // dbDesc, dbConsigned, dbDelto.
    QHash<QString, DatasetChoice> datasets;
    // Elements of the bill report by name; the bill report applies them.
    QHash<QString, ReportElementState> reportElements;
    // Controls of the options screen fmDspSel that the display configuration re-captions.
    QHash<QString, ControlState> optionsScreen;
    std::optional<QString> windowCaption;
    // The shipper whose bills dbbolh shows: the bound value of shipperFilterCondition.
    std::optional<QString> shipperFilterValue;

    bool operator==(const DisplayState&) const = default;
};

class DisplayModel {
public:
    // Main windows whose client area is at most this wide pack the carrier row and the placards.
    static constexpr int kNarrowClientWidth = 634;
    // The filter of dbbolh selecting the current shipper's bills; the shipper number is bound.
    static inline const QString kShipperFilterCondition = QStringLiteral("HShipperNo = ?");
    // Shown (information, OK) when the selected shipper has no bill yet.
    static inline const QString kNoBillsMessage = QStringLiteral(
        "There are currently no records assigned to this Shipper. A New BOL record will be created for you.");
    // The description editor's design maximum length.
    static constexpr int kDescDesignMaxLength = 75;

    // The header area, menus, look-up orders, captions, the grid (by prcSetGridDisplay), the
    // report's standing settings, the window caption and the shipper filter value.
    static DisplayState prcSetDisplay(const DisplayInputs& in, const DisplayState& previous);
    // The line columns alone, by the form type qprtondot.
    static DisplayState prcSetGridDisplay(const DisplayInputs& in, const DisplayState& previous);
};

}  // namespace ladex
