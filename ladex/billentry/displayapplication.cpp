/*
 * Pushes a DisplayState and the restrictions of a user level onto the main window's widgets,
 * actions and line-grid columns, the bill-line dataset's fields and the print setup's bill report.
 * applyDisplay works in a fixed order (report elements, controls, menu items, grid columns,
 * dataset orders, caption) and ends by re-running the level stored in level_, so a level's
 * disabling wins over whatever the state just set. A name with no matching part is reported once
 * through noteUnknown and collected in appliedUnknownNames_, while unknownNames checks a state
 * beforehand without touching anything. Without setDataModule, grid columns, pick lists and
 * in-grid look-ups are left alone.
 */
#include "ladex/billentry/displayapplication.h"

#include "common/codes.h"
#include "ladex/billentry/billform.h"
#include "ladex/billentry/billselection.h"
#include "ladex/billentry/mainwindowcontrols.h"
#include "ladex/billentry/packedrowlayout.h"
#include "ladex/printing/bolconfig.h"
#include "ladex/printing/printcommands.h"
#include "ladex/printing/tfmprintsetup.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/lookupcombo.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace ladex {

DisplayApplication::DisplayApplication(QWidget& window, BillFormParts& parts, PrintCommands& printing)
    : window_(window), parts_(parts), printing_(printing) {}

void DisplayApplication::setDataModule(TDM* dm, BillSelection* selection) {
    dm_ = dm;
    selection_ = selection;
}

void DisplayApplication::applyDisplay(const DisplayState& s) {
    applyReportElements(s);
    // The controls are a QHash, whose iteration order is unspecified, so no control's result may
    // depend on another's being applied first.
    for (auto it = s.controls.cbegin(); it != s.controls.cend(); ++it) applyControl(it.key(), it.value());
    for (auto it = s.menuItems.cbegin(); it != s.menuItems.cend(); ++it) applyMenuItem(it.key(), it.value());
    applyGridColumns(s);
    if (selection_)
        for (const QString& name : selection_->chooseDatasets(s.datasets)) noteUnknown(name);
    // An unset caption leaves the title as it is.
    if (s.windowCaption) window_.setWindowTitle(*s.windowCaption);
    // The level's restrictions hold for the whole run, whatever the display configuration shows.
    if (!level_.isEmpty()) applyUserLevel(level_);
}

bool DisplayApplication::applyControl(const QString& name, const ControlState& c) {
    // A name that findLineEditor knows is an in-grid editor. Its settings go into every grid
    // column bound to its field and reach the grid only when setColumns next runs, in
    // applyGridColumns or applyLevel. It counts as applied even when no column carries that field.
    if (const LineColumn* line = findLineEditor(name)) {
        // An editor of the line grid.
        for (ui::GridColumn& col : parts_.gridColumns) {
            if (col.field != QLatin1String(line->field)) continue;
            if (c.maxLength) col.maxLength = *c.maxLength;
            if (c.userButtonCaption) col.lookup.userButtonCaption = *c.userButtonCaption;
            if (c.upperCase) setGridEditorUpperCase(col, *c.upperCase);
            // Showing the drop-down binds the column's look-up to the dataset named in the
            // editor's declaration, and hiding it clears the dataset; this step is skipped without
            // a data module.
            if (c.dropDownVisible && dm_)
                col.lookup.dataset = *c.dropDownVisible
                                         ? BillSelection::dataset(*dm_, QString::fromLatin1(line->lookup.dataset))
                                         : nullptr;
        }
        return true;
    }
    QWidget* w = parts_.widgets.value(name);
    if (!w) {
        noteUnknown(name);
        return false;
    }
    if (c.visible) w->setVisible(*c.visible);
    if (c.enabled) w->setEnabled(*c.enabled);
    // readOnly is applied after enabled. So for a widget that is neither a QLineEdit nor has a
    // readOnly property, readOnly true disables it and readOnly false enables it, whatever enabled
    // said.
    if (c.readOnly) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(*c.readOnly);
        else if (w->metaObject()->indexOfProperty("readOnly") >= 0)
            w->setProperty("readOnly", *c.readOnly);
        else
            w->setEnabled(!*c.readOnly);
    }
    // Only labels and buttons take a caption; any other widget ignores it.
    if (c.caption) {
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(*c.caption);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->setText(*c.caption);
    }
    if (c.hint) {
        w->setToolTip(*c.hint);
        w->setStatusTip(*c.hint);
    }
    // The packed rows place a control where the display configuration says; elsewhere the
    // header grid places it and a width is the least the control takes.
    for (PackedRowLayout* row : {parts_.carrierRow, parts_.placardRow})
        if (row->hasWidget(w)) row->setLeft(w, c.left);
    // The width is a minimum, so a layout may still widen the control.
    if (c.width) w->setMinimumWidth(*c.width);
    if (c.maxLength) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setMaxLength(*c.maxLength);
        else if (auto* l = qobject_cast<ui::LookupCombo*>(w))
            l->setMaxLength(*c.maxLength);
    }
    if (c.upperCase) {
        if (auto* e = qobject_cast<ui::DbEdit*>(w))
            e->setUpperCase(*c.upperCase);
        else if (auto* l = qobject_cast<ui::LookupCombo*>(w))
            l->setUpperCase(*c.upperCase);
    }
    // Looked up again by name in parts_.lookups, so a widget that is not a registered look-up
    // ignores this.
    if (c.dropDownVisible) setPickListOn(name, *c.dropDownVisible);
    if (c.userButtonCaption)
        if (auto* l = qobject_cast<ui::LookupCombo*>(w)) l->setUserButtonCaption(*c.userButtonCaption);
    return true;
}

// The one place where the description column's case setting reaches the grid: its editor and
// its look-up keep the typed case when the shipper's switch says so.
void DisplayApplication::setGridEditorUpperCase(ui::GridColumn& column, bool upperCase) {
    // Only the column's flag is set; it takes effect when the columns are next handed to the grid.
    column.upperCase = upperCase;
}

bool DisplayApplication::hasControl(const QString& name) const {
    return parts_.widgets.contains(name) || findLineEditor(name) != nullptr;
}

void DisplayApplication::noteUnknown(const QString& name) {
    // Each name warns once for the life of this object, however often display states name it.
    if (appliedUnknownNames_.contains(name)) return;
    appliedUnknownNames_ << name;
    qWarning("main window: no control, editor, menu item or dataset named \"%s\"", qPrintable(name));
}

// Checks controls, menu items, datasets and grid columns, appending each missing name in that
// order; nothing is applied or warned about.
QStringList DisplayApplication::unknownNames(const DisplayState& state) const {
    QStringList unknown;
    for (auto it = state.controls.cbegin(); it != state.controls.cend(); ++it)
        if (!hasControl(it.key())) unknown << it.key();
    for (auto it = state.menuItems.cbegin(); it != state.menuItems.cend(); ++it)
        if (!parts_.actions.contains(it.key())) unknown << it.key();
    const QStringList datasets = BillSelection::datasetNames();
    for (auto it = state.datasets.cbegin(); it != state.datasets.cend(); ++it)
        if (!datasets.contains(it.key())) unknown << it.key();
    for (auto it = state.columns.cbegin(); it != state.columns.cend(); ++it) {
        bool found = false;
        // A column name must match a line column's field exactly, including case.
        for (const LineColumn& c : lineColumns()) found = found || it.key() == QLatin1String(c.field);
        if (!found) unknown << it.key();
    }
    return unknown;
}

QStringList DisplayApplication::unknownNames(const LevelRestrictions& restrictions) const {
    QStringList unknown;
    for (auto it = restrictions.controls.cbegin(); it != restrictions.controls.cend(); ++it)
        if (!hasControl(it.key())) unknown << it.key();
    for (auto it = restrictions.menuItems.cbegin(); it != restrictions.menuItems.cend(); ++it)
        if (!parts_.actions.contains(it.key())) unknown << it.key();
    return unknown;
}

// A pick-list field offers its list only while the pick list is switched on; otherwise it is a
// plain entry.
void DisplayApplication::setPickListOn(const QString& control, bool on) {
    ui::LookupCombo* l = parts_.lookups.value(control);
    const ui::ControlDecl* c = findHeaderControl(control);
    // Nothing happens without the combo, its header declaration or a data module.
    if (!l || !c || !dm_) return;
    ui::LookupSetup setup = l->lookup();
    tables::Dataset* list = on ? BillSelection::dataset(*dm_, QString::fromLatin1(c->lookup.dataset)) : nullptr;
    // An unchanged dataset leaves the combo's look-up untouched.
    if (setup.dataset == list) return;
    setup.dataset = list;
    l->setLookup(setup);
}

bool DisplayApplication::applyMenuItem(const QString& name, const ControlState& c) {
    QAction* a = parts_.actions.value(name);
    if (!a) {
        noteUnknown(name);
        return false;
    }
    if (c.visible) a->setVisible(*c.visible);
    if (c.enabled) a->setEnabled(*c.enabled);
    if (c.caption) a->setText(*c.caption);
    // An action's hint goes to its status tip only.
    if (c.hint) a->setStatusTip(*c.hint);
    return true;
}

void DisplayApplication::applyGridColumns(const DisplayState& s) {
    if (!dm_) return;
    tables::Dataset& bold = dm_->dbbold;
    for (auto it = s.columns.cbegin(); it != s.columns.cend(); ++it) {
        const ColumnState& c = it.value();
        // Visibility and title are set on the dbbold field itself. The width goes to the grid
        // columns, matched without regard to case; for example, "ddesc" reaches the column of
        // DDesc.
        if (c.visible) bold.setFieldVisible(it.key(), *c.visible);
        if (c.title) bold.setDisplayLabel(it.key(), *c.title);
        if (c.displayWidth)
            for (ui::GridColumn& col : parts_.gridColumns)
                if (col.field.compare(it.key(), Qt::CaseInsensitive) == 0) col.width = *c.displayWidth;
    }
    // All columns are handed over, carrying the in-grid editor settings that applyControl put into
    // them.
    parts_.grid->setColumns(parts_.gridColumns);
}

// ---------------------------------------------------------------- user levels

void DisplayApplication::applyLevel(const LevelRestrictions& r) {
    for (auto it = r.controls.cbegin(); it != r.controls.cend(); ++it) applyControl(it.key(), it.value());
    // Sent now so that the level's in-grid editor changes reach the grid before the menus are
    // handled.
    parts_.grid->setColumns(parts_.gridColumns);
    for (auto it = r.menuItems.cbegin(); it != r.menuItems.cend(); ++it) {
        applyMenuItem(it.key(), it.value());
        // A hidden item, and every item of a hidden menu, is out of reach of its shortcut too.
        if (it.value().visible.value_or(true)) continue;
        // A depth-first walk over the item and all its submenus disables each action; a name
        // without an action yields null, which is skipped.
        QList<QAction*> pending{parts_.actions.value(it.key())};
        while (!pending.isEmpty()) {
            QAction* a = pending.takeLast();
            if (!a) continue;
            a->setEnabled(false);
            if (QMenu* menu = a->menu()) pending << menu->actions();
        }
    }
}

void DisplayApplication::prcUser() {
    level_ = common::level::kUser;
    // The user and limited restrictions depend on the system switch that userResetsPrinted reads.
    applyLevel(UserLevels::prcUser(userResetsPrinted()));
}
void DisplayApplication::prcLimited() {
    level_ = common::level::kLimited;
    applyLevel(UserLevels::prcLimited(userResetsPrinted()));
}
void DisplayApplication::prcView() {
    level_ = common::level::kViewOnly;
    applyLevel(UserLevels::prcView());
    // Nothing under a hidden menu answers its key either: the bill commands of the button panel
    // and the menus are all out of reach.
    for (const char* name : {"Print1", "NewBOL1", "CopyNew1", "DeleteRecord1", "btnbatchmenuop", "BOLBatchSelections1",
                             "mnuPrintStatusReset", "TBEditLoad", "ThirdPartyBilling1", "PrintLabels1"})
        if (QAction* a = parts_.actions.value(QString::fromLatin1(name))) a->setEnabled(false);
}

void DisplayApplication::applyUserLevel(const QString& level) {
    level_ = level;
    // The administrator level keeps everything. Any level other than administrator, user or
    // limited, an unrecognized code for instance, gets the view-only restrictions.
    if (level == common::level::kAdministrator) return;
    if (level == common::level::kUser)
        prcUser();
    else if (level == common::level::kLimited)
        prcLimited();
    else
        prcView();
}

bool DisplayApplication::userResetsPrinted() const {
    // False without a data module or while dbsys is closed.
    return dm_ && dm_->dbsys.isOpen() && dm_->dbsys.asBool(common::sysflag::kUserResetsPrinted);
}

void DisplayApplication::applyReportElements(const DisplayState& s) {
    // Without a print setup the report is left as it is.
    if (!printing_.printSetup()) return;
    BolChanges changes;
    for (auto it = s.reportElements.cbegin(); it != s.reportElements.cend(); ++it) {
        // Only the visibility, caption, left and top of each element are carried into the report
        // changes.
        ElementChange& c = changes[it.key()];
        c.visible = it.value().visible;
        c.caption = it.value().caption;
        c.left = it.value().left;
        c.top = it.value().top;
    }
    applyChanges(printing_.printSetup()->ppbol(), changes);
}

}  // namespace ladex
