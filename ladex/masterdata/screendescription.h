// The maintenance screens of the master files as data, one declaration per screen: class and form
// name, caption, the data module's dataset, placement tag, grid columns with their titles, filter
// row, the field New Record focuses, the navigator's buttons, the edit fields in tab order and the
// menu entries beyond the common ones. One screen class builds every screen from these
// declarations; what a screen does beyond them is named by its hooks.
#pragma once

#include "platform/ui/dbnavigator.h"
#include "platform/ui/formbuilder.h"

#include <QLatin1StringView>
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

// A dataset of the data module by the name a declaration gives it ("dbSI"); nullptr for a name
// the maintenance screens do not use.
tables::Dataset* masterDataset(TDM& dm, QLatin1StringView name);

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
    Carriers,      // check-digit test on Close, whole-number PRO fields, Remove All, clear filter, the web
                   // address of eWeb opened from the field, the tracking-link setup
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
    // The edit fields in tab order. Upper case unless declared otherwise; a whole number is kept to
    // every digit; a button runs a command of the screen and is taken by the mouse, not by Tab or
    // Enter. A control without caption has no label; a control designed hidden keeps its label shown.
    QVector<ui::ControlDecl> fields = {};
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
