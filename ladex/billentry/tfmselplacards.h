// The placard selection "Select up to 3 Placards": three rows of placard and UN code on the
// current bill, picked from the placard file (PlacardSelection holds the rules). Opened modally by
// the main window's "Placards" button; whatever was posted stays, there is no cancel. The form
// frees itself when closed and keeps its placement.
#pragma once

#include "ladex/billentry/placardselection.h"
#include "ladex/masterdata/masterscreen.h"

#include <QDialog>
#include <QHash>

class QAction;

namespace ui {
class LookupCombo;
}

namespace ladex {

class TfmSelPlacards : public QDialog {
    Q_OBJECT
public:
    explicit TfmSelPlacards(const MasterContext& context, QWidget* parent = nullptr);

    static const QString kCaption;
    static const QString kInstruction;
    static const QString kClearHint;

    QWidget* control(const QString& name) const { return controls_.value(name); }
    QAction* menuItem(const QString& name) const { return actions_.value(name); }
    ui::LookupCombo* placardBox(int row) const { return boxes_[row - 1]; }
    PlacardSelection& rules() { return rules_; }

    // "Maintain Placards File": the placard screen, then the lists read the file again.
    void MaintainPlacardsFile1Click();

private:
    void add(QWidget* w, const QString& name);
    void rowChosen(int row);
    void rowLeft(int row);

    MasterContext context_;
    PlacardSelection rules_;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QAction*> actions_;
    ui::LookupCombo* boxes_[PlacardSelection::kRows] = {};
    bool typed_[PlacardSelection::kRows] = {};
};

}  // namespace ladex
