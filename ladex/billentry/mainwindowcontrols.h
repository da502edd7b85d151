// The header controls of the main window as data, one declaration per control: name, kind, bound
// field of the bill header, caption and its label, maximum length, case, look-up list with its
// columns, membership of the status lock and place in the header. The window builds, binds and
// locks its controls from these declarations and from nothing else; the label form and the print
// dialog read the same controls through the window.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace ladex {

// One column of a look-up list: field, width in characters and title.
struct LookupColumnDecl {
    const char* field;
    int width;
    const char* title;
};

// What a look-up control lists.
struct LookupDecl {
    const char* dataset = "";  // the data module's dataset by name ("dbCarrier", "dbuser04"); empty: none
    const char* field = "";    // the look-up field
    QVector<LookupColumnDecl> columns;
    const char* dialogCaption = "";
    // A pick list: offered only while its switch in the captions record is on.
    bool pickList = false;
    // F2 opens the list on its first record, whatever the box holds.
    bool dialogFromFirst = false;
};

// Where a control stands in the header.
struct HeaderPlace {
    enum class Area {
        None,        // carried, never shown (eshpno)
        Grid,        // the header grid: caption at (row, column), the control one column right
        CarrierRow,  // the carrier row, packed from the left by the display configuration
        PlacardRow   // the hazardous-material row with the placard group
    };
    Area area = Area::None;
    int row = 0;
    int column = 0;
    int span = 1;
};

struct HeaderControl {
    enum class Kind { Edit, ReadOnlyEdit, Date, LookupCombo, PickList, Combo, Check, Button, HiddenEdit };
    const char* name;
    Kind kind;
    const char* field = "";  // BOLH field; empty for a button
    int maxLength = 0;       // 0: the field's width
    bool upperCase = true;
    bool visible = true;            // at design time
    const char* label = "";         // the caption label's name, when the control has one
    const char* caption = "";       // fixed caption text
    const char* captionField = "";  // or the lbls field that holds the caption
    const char* hint = "";
    const char* buttonText = "";  // buttons
    const char* checked = "";     // check boxes: the value when ticked
    const char* unchecked = "";   // and when cleared
    LookupDecl lookup = {};
    bool locked = false;  // disabled by the status lock of a printed bill
    HeaderPlace place = {};
};

// Every header control of the bill, in tab order.
const QVector<HeaderControl>& headerControls();
const HeaderControl* findHeaderControl(const QString& name);

// The items of the freight-terms combo ePrepaid.
const QStringList& prepaidItems();

// The members of the status lock that are not header controls: the line grid, the output
// buttons and the Print menu item.
const QStringList& lockedOutsideHeader();

struct LineColumn {
    const char* field;
    int width;  // in characters
    const char* title;
    enum class Editor {
        Number,
        Text,
        UnitLookup,
        HazmatCheck,
        ClassLookup,
        DescLookup,
        ItemLookup,
        TotalQtyPickList
    } editor;
    const char* editorName;  // the in-grid editor the display configuration and the levels name
    LookupDecl lookup = {};
};
// The columns of the line grid grdDetail in their default order.
const QVector<LineColumn>& lineColumns();
// The line column an in-grid editor edits ("wwDesc" edits DDesc); nullptr for another name.
const LineColumn* findLineEditor(const QString& editorName);

}  // namespace ladex
