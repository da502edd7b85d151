// The maintenance screens of the master files as data, one declaration per screen: class and form
// name, caption, the data module's dataset, placement tag, grid columns with their titles, filter
// row, the field New Record focuses, the navigator's buttons, the edit fields in tab order and the
// menu entries beyond the common ones. One screen class builds every screen from these
// declarations; what a screen does beyond them is named by its hooks.
#pragma once

#include "platform/ui/dbnavigator.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace tables {
class Dataset;
}

namespace ladex {

class TDM;
// A dataset of the data module.
using TdmDataset = tables::Dataset TDM::*;

// One column of a look-up list: field, width in characters and title.
struct MasterLookupColumn {
    const char* field;
    int width;
    const char* title;
};

struct MasterField {
    enum class Kind {
        Edit,     // data-aware line edit
        WebLink,  // line edit whose text opens as a web address
        Number,   // whole number kept to every digit
        Check,    // check box with its own checked and unchecked values
        Lookup,   // look-up combo on another dataset of the data module
        Combo,    // drop-down list that also takes typed text
        Display,  // disabled, takes no focus (a field of another dataset)
        Button    // a push button that runs a command of the screen (no field); taken by the mouse,
                  // not by Tab or Enter
    };
    const char* name;
    const char* label = "";  // empty: no label of its own
    const char* field = "";
    Kind kind = Kind::Edit;
    bool upperCase = true;
    int maxLength = 0;  // the most characters typed; 0: the field's width (the smaller of the two applies)
    const char* hint = "";
    TdmDataset dataset = nullptr;  // nullptr: the screen's dataset
    bool sameRow = false;          // stands right of the field before it
    const char* heading = "";      // a caption over this field and those after it on the screen
    const char* checked = "";      // check boxes: the value when ticked
    const char* unchecked = "";
    TdmDataset lookupDataset = nullptr;  // look-ups: the list's dataset and field, its columns
    const char* lookupField = "";
    QVector<MasterLookupColumn> lookupColumns = {};
    const char* dialogCaption = "";
    bool userButton = false;    // the list's "Add/Modify" button
    bool autoDropDown = false;  // the list drops down as the user types
    QStringList items = {};     // combos
    bool visible = true;        // at design time (the label follows unless labelVisible says otherwise)
    bool labelVisible = true;
    const char* caption = "";  // buttons: the text on the button
};

struct MasterColumn {
    const char* field;
    const char* title = "";  // empty: the dataset's display label
};

// A menu entry beyond File > Close, Edit > New Record and Delete Record, and Help.
struct MasterMenuItem {
    const char* menu;  // the top menu's caption ("Edit" is the screen's Edit menu)
    const char* name;
    const char* caption;
    const char* shortcut = "";
    bool visible = true;  // false: built hidden until the form it opens exists
};

// What a screen does beyond the common part.
enum class MasterHooks {
    None,
    Consignees,    // special-instruction field, deliver-to menu by qflag39, clear filter
    DeliverTos,    // consignee shown unless qflag35, the focus to eName after every navigator button
    Carriers,      // check-digit test on Close, whole-number PRO fields, Remove All, clear filter, web link,
                   // the tracking-link setup
    Descriptions,  // the switches adapt the screen when shown
    ThirdParties,  // New Record inserts at the current position
};

struct MasterScreenDecl {
    const char* className;  // Tfmmntconsignment
    const char* formName;   // fmmntconsignment
    const char* caption;
    TdmDataset dataset;
    const char* tag;  // placement tag
    QVector<MasterColumn> columns = {};
    bool filterRow = false;
    const char* newField;  // the field New Record (and the navigator's Insert) focuses
    QVector<ui::DbNavigator::Button> navigator = {};
    bool insertFocusesNew = true;
    const char* editMenu = "Edit";  // the Edit menu's caption
    const char* closeButton = "btnClose";
    QVector<MasterField> fields = {};  // in tab order
    QVector<MasterMenuItem> menus = {};
    MasterHooks hooks = MasterHooks::None;
    const char* navigatorHint = "";
};

// The nine screens.
const QVector<MasterScreenDecl>& masterScreens();
const MasterScreenDecl* findMasterScreen(const QString& className);

// The entries of the consignee's default terms combo.
const QStringList& consigneeTermsItems();

}  // namespace ladex
