// A screen's controls as data, and the one builder that makes them. A `ControlDecl` names a
// control, the field it edits and how (its kind), its caption and hint, its widths and letter case,
// a check box's values, a list's entries (or coded entries), a spin box's range, a look-up, its place
// on a screen of several columns and whether the screen's lock takes it. A
// `FormBuilder` makes the widget of a declaration, binds it to its dataset (the form's own, or one
// it names), labels it, and keeps every control it made by name. What a control does beyond its
// binding (a command, a rule run on a typed value) the screen connects to the widget the builder
// returns.
#pragma once

#include "platform/ui/lookupsetup.h"

#include <QHash>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>

class QFormLayout;
class QLabel;
class QWidget;

namespace tables {
class Dataset;
}

namespace ui {

enum class ControlKind {
    Edit,         // a line edit of the field
    Display,      // a line edit that shows the field and takes no focus and no typing
    WholeNumber,  // a line edit of a whole number
    Password,     // write-only: never bound, never shows what is stored; the screen takes what is typed
    Memo,         // a text of several lines
    Check,        // a check box with its own checked and unchecked values
    Combo,        // a drop-down list of entries that also takes typed text
    Choice,       // a drop-down list of entries, not bound: the screen stores the choice
    Date,         // a date edit
    Lookup,       // a look-up combo on another dataset, with its list dialog
    Button,       // a push button (no field): the screen connects its command
    Spin,         // a spin box of whole numbers from `minimum` to `maximum`: bound to its field when it
                  // names one, else the screen reads it
    Text,         // a label that shows the caption (no field)
    Option,       // a check box with the caption as its own text, not bound: the screen reads it
    Entry,        // a line edit, not bound: the screen reads it
    TypedChoice,  // a drop-down list of entries that also takes typed text, not bound
    ReadOnly,     // a line edit that shows the field and takes focus but no typing
    Carried,      // a line edit never shown and out of use: it only carries its field
    PickList,     // a look-up built without its list: the screen offers the list while it is switched on
    CodedList,    // a drop-down list of named entries, each storing its code; takes no typed text
    Number,       // a whole number from `minimum` to `maximum`, checked as typed: a text it refuses is not
                  // stored, and leaving the control says why (through the message service of the link)
    Decimal,      // a number with decimals, checked as typed like `Number`
    LinkedList,   // a coded list written through the field's link: a refused write says why, and the
                  // list signals `chosen` once the code is written
    LinkedSpin,   // a spin box from `minimum` to `maximum` written through the field's link; an empty
                  // field takes the value spun to
    Image,        // the picture held in the field (a logo); the screen adds the commands that change it
};

// One column of a look-up's list: field, width in characters (0: the field's) and title.
struct LookupColumnDecl {
    const char* field;
    int width = 0;
    const char* title = "";
};

struct LookupDecl {
    const char* dataset = "";  // the list's dataset, by the name the form's datasets answer to
    const char* field = "";
    QVector<LookupColumnDecl> columns = {};
    const char* dialogCaption = "";
    bool userButton = false;       // the list dialog's "Add/Modify" button
    bool autoDropDown = false;     // the list drops down as the user types
    bool dialogFromFirst = false;  // F2 opens the list on its first record, whatever the box holds
    bool caseSensitive = false;    // the search counts letter case
    const char* title = "";        // the look-up field's column title where no column gives one
};

// One entry of a coded list: as the list shows it and as the field stores it.
struct CodedEntry {
    const char* shown;
    const char* stored;
};

struct ControlDecl {
    const char* name;
    ControlKind kind = ControlKind::Edit;
    const char* field = "";
    const char* dataset = "";  // empty: the form's own dataset
    const char* caption = "";  // the label's text; a button's own text
    const char* hint = "";
    int width = 0;      // designed width in average characters; 0: as the layout gives
    int maxLength = 0;  // the most characters typed; 0: the field's width (the smaller applies)
    bool upperCase = false;
    const char* checked = "";  // check boxes: the stored values (empty: the field type's own)
    const char* unchecked = "";
    QVector<const char*> entries = {};  // combos
    LookupDecl lookup = {};
    bool visible = true;
    bool locked = false;             // one of the controls the screen's lock disables
    bool focusColour = false;        // turns silver while focused (where the form does not colour every control)
    QVector<CodedEntry> codes = {};  // coded lists
    int minimum = 0;                 // spin boxes: the range
    int maximum = 0;
    bool autoDefault = false;  // buttons: Enter presses the button while it has the focus
    // Where a screen of more than one column of rows, or of several controls in a row, places it.
    int column = 0;            // the column of rows (0: the first)
    bool sameRow = false;      // stands right of the control before it
    const char* heading = "";  // a caption over this control and those after it
    const char* text = "";     // a button's own text where its caption labels it (empty: the caption)
};

class FormBuilder {
public:
    // The datasets a declaration names, by name; nullptr for a name it does not know.
    using Datasets = std::function<tables::Dataset*(QLatin1StringView name)>;

    FormBuilder(QWidget* form, tables::Dataset* own, Datasets others = {});

    // The "Add/Modify" button of look-up lists runs this with the control's declaration.
    void setUserButton(std::function<void(const ControlDecl&)> run) { userButton_ = std::move(run); }

    // Makes the control, binds it and keeps it under its name; parented to the form.
    QWidget* build(const ControlDecl& control);
    // Builds each control with its caption as a row of the layout, in order; the tab order
    // follows. A button, a text or an option shows its own caption and takes the whole row. Returns the last control
    // built (nullptr for none).
    QWidget* addRows(QFormLayout* layout, const QVector<ControlDecl>& controls);
    // The caption label of a control ("lbl_<name>", its buddy the control).
    QLabel* label(const ControlDecl& control, QWidget* widget);

    QWidget* control(const QString& name) const { return controls_.value(name); }
    const QHash<QString, QWidget*>& controls() const { return controls_; }
    // The controls declared `locked`, in the order built.
    const QList<QWidget*>& locked() const { return locked_; }

    // The most characters an edit takes: the smaller of a declared limit and the control's own
    // (the field's width), either 0 when there is none. With neither (a number field), the edit's
    // own maximum: a limit of 0 would take nothing at all.
    static int typedLimit(int declared, int own);

private:
    tables::Dataset* datasetOf(const char* name) const;

    QWidget* form_;
    tables::Dataset* own_;
    Datasets others_;
    std::function<void(const ControlDecl&)> userButton_;
    QHash<QString, QWidget*> controls_;
    QList<QWidget*> locked_;
};

}  // namespace ui
