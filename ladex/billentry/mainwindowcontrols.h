// The header controls of the main window as data: name, kind, bound field of the bill header,
// caption and its label, look-up list and hint, in tab order. The window builds its widgets from
// this table; the label form and the print dialog read the same controls through the window.
#pragma once

#include <QString>
#include <QVector>

namespace ladex {

struct HeaderControl {
    enum class Kind { Edit, ReadOnlyEdit, Date, LookupCombo, PickList, Combo, Check, Button, HiddenEdit };
    const char* name;
    Kind kind;
    const char* field;              // BOLH field; empty for a button
    int maxLength = 0;              // 0: the field's width
    const char* label = "";         // the caption label's name, when the control has one
    const char* caption = "";       // fixed caption text
    const char* captionField = "";  // or the lbls field that holds the caption
    const char* lookup = "";        // look-up table and field ("CARR.ACarrier", "USER04.user04", "cons.BConsID")
    const char* hint = "";
    bool upperCase = true;
    bool visible = true;
    const char* checked = "";     // check boxes: the value when ticked
    const char* unchecked = "";   // and when cleared
    const char* buttonText = "";  // buttons
};

// Every header control of the bill, in tab order.
const QVector<HeaderControl>& headerControls();
const HeaderControl* findHeaderControl(const QString& name);

// The items of the freight-terms combo ePrepaid.
const QStringList& prepaidItems();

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
};
// The columns of the line grid grdDetail in their default order.
const QVector<LineColumn>& lineColumns();

}  // namespace ladex
