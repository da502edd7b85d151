// What the display configuration and the user levels decide, applied to the main window: the
// state of each header control, in-grid editor and menu item by name, the grid's columns, the
// datasets' orders, the window's caption and the display rows of the bill report. A level's
// restrictions hold for the whole run, whatever a later display configuration shows.
#pragma once

#include "ladex/billentry/displaymodel.h"
#include "ladex/billentry/userlevels.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace ui {
struct GridColumn;
}

namespace ladex {

struct BillFormParts;
class BillSelection;
class PrintCommands;
class TDM;

class DisplayApplication {
public:
    DisplayApplication(QWidget& window, BillFormParts& parts, PrintCommands& printing);

    void setDataModule(TDM* dm, BillSelection* selection);

    void applyDisplay(const DisplayState& state);
    // The display rows of the bill report, applied to the print dialog's report.
    void applyReportElements(const DisplayState& state);

    // The procedure of a level: "U", "L" or "V"; "A" keeps everything.
    void applyUserLevel(const QString& level);
    void prcUser();
    void prcLimited();
    void prcView();

    // A pick-list field offers its list only while the pick list is switched on; otherwise it is
    // a plain entry.
    void setPickListOn(const QString& control, bool on);

    // The names of a display state or of a level's restrictions that the window has no part for
    // (a control, an in-grid editor or a menu item). Applying such a name is a fault: the names
    // met while applying are kept in appliedUnknownNames().
    QStringList unknownNames(const DisplayState& state) const;
    QStringList unknownNames(const LevelRestrictions& restrictions) const;
    const QStringList& appliedUnknownNames() const { return appliedUnknownNames_; }

private:
    bool applyControl(const QString& name, const ControlState& c);
    bool applyMenuItem(const QString& name, const ControlState& c);
    void applyGridColumns(const DisplayState& state);
    void applyLevel(const LevelRestrictions& r);
    // The in-grid description editor keeps or converts the typed case.
    void setGridEditorUpperCase(ui::GridColumn& column, bool upperCase);
    bool hasControl(const QString& name) const;
    void noteUnknown(const QString& name);
    bool userResetsPrinted() const;

    QWidget& window_;
    BillFormParts& parts_;
    PrintCommands& printing_;
    TDM* dm_ = nullptr;
    BillSelection* selection_ = nullptr;
    QString level_;  // the user level whose restrictions are in force
    QStringList appliedUnknownNames_;
};

}  // namespace ladex
