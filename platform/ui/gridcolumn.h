// One column of a data grid: its field, title, width in characters, visibility, display format,
// editor kind and the editor's settings.
#pragma once

#include "lookupsetup.h"

#include <QString>
#include <QStringList>

namespace ui {

struct GridColumn {
    enum class Editor {
        Text,       // as typed
        UpperCase,  // typed text in upper case
        Combo,      // editable combo with fixed items
        Lookup,     // look-up combo with its list dialog
        Check       // check box with its own checked and unchecked values
    };

    QString field;
    QString title;  // empty: the dataset's display label
    int width = 0;  // characters; 0: the field's width (at least the title's)
    bool visible = true;
    QString displayFormat;  // numbers as a format such as ".00" or "#,0.00" (see report::DisplayFormat)
    Editor editor = Editor::Text;
    // Combo and Lookup: what is typed turns upper case (Text and UpperCase editors go by their kind).
    bool upperCase = true;
    bool readOnly = false;
    int maxLength = 0;                           // 0: the field's width
    QStringList items;                           // Combo
    QString checkedValue = QStringLiteral("Y");  // Check
    QString uncheckedValue = QStringLiteral("N");
    LookupSetup lookup;  // Lookup

    static GridColumn text(const QString& field, int width, const QString& title, Editor editor = Editor::Text) {
        GridColumn c;
        c.field = field;
        c.width = width;
        c.title = title;
        c.editor = editor;
        return c;
    }
};

}  // namespace ui
