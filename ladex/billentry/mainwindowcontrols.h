// The header controls of the main window as data: one form declaration per control (name, kind,
// bound field of the bill header, caption, maximum length, case, look-up list with its columns,
// membership of the status lock) and the header's placement of each, with its caption label. The
// window builds its header with the form builder from these declarations and places it from the
// placement data; the label form and the print dialog read the same controls through the window.
// The line grid's columns are declared here too.
#pragma once

#include "platform/ui/formbuilder.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace ladex {

// Every header control of the bill, in tab order.
const QVector<ui::ControlDecl>& headerControls();
const ui::ControlDecl* findHeaderControl(const QString& name);

// Where a header control stands, and its caption label.
struct HeaderPlace {
    enum class Area {
        None,        // carried, never shown (eshpno)
        Grid,        // the header grid: caption at (row, column), the control one column right
        CarrierRow,  // the carrier row, packed from the left by the display configuration
        PlacardRow   // the hazardous-material row with the placard group
    };
    const char* control = "";
    Area area = Area::None;
    int row = 0;
    int column = 0;
    int span = 1;
    const char* label = "";         // the caption label's name, when the control has one
    const char* captionField = "";  // the lbls field that holds the caption; empty: the declared caption
    const char* labelText = "";     // a button's caption label (the declared caption is the button's own)
};
// The place of a header control by its name; a control without one is carried, never shown.
const HeaderPlace& headerPlace(const QString& control);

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
    ui::LookupDecl lookup = {};
};
// The columns of the line grid grdDetail in their default order.
const QVector<LineColumn>& lineColumns();
// The line column an in-grid editor edits ("wwDesc" edits DDesc); nullptr for another name.
const LineColumn* findLineEditor(const QString& editorName);

}  // namespace ladex
