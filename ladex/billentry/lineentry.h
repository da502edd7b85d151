// The line entry of the main window: the item fills of the line grid (a description or product
// ID chosen or keyed), every completed cell stored at once, F2 to the description dialog, the item
// dialogs' "Add/Modify" to the description screen; and the header's pick-list fields (double
// click and F2 open their list, leaving one shows its drop-down button while its pick list is on).
#pragma once

#include "ladex/masterdata/masterscreen.h"
#include "platform/ui/gridcolumn.h"

#include <QHash>
#include <QObject>
#include <QVector>
#include <functional>
#include <memory>

namespace ui {
class DbGrid;
class LookupCombo;
class MessageService;
}  // namespace ui

namespace ladex {

class BillTotals;
class ItemFill;
class PickListFields;
class TDM;
struct ProgramState;

// What the line entry works with on the main window.
struct LineEntryWindow {
    QWidget* window;
    ui::DbGrid* grid;
    QVector<ui::GridColumn>& columns;  // the grid's columns as the window keeps them
    const QHash<QString, ui::LookupCombo*>& lookups;
    ui::MessageService& controlMessages;
    std::function<void(const QString&)> showError;
    // After a refused step: the window moves off a bill that another workstation deleted.
    std::function<void()> leaveDeletedBill;
    std::function<MasterContext()> masterContext;
    std::function<void(const QString& control, bool on)> setPickListOn;
};

class LineEntry : public QObject {
public:
    LineEntry(TDM& dm, ProgramState& state, BillTotals& totals, LineEntryWindow window);
    ~LineEntry() override;

    ItemFill& itemFill() { return *itemFill_; }

protected:
    // Double click, F2 and exit of the header pick-list fields.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a step of the line entry; an error of the table layer is shown.
    void runLineStep(const std::function<void()>& step);
    void lineLookupChosen(const QString& field);
    void lineColumnExited(const QString& field);
    void lineFunctionKey(int key);
    // "Add/Modify" of the item dialogs: the description screen, shown over the dialog.
    void showDescriptionScreen();
    void openPickList(const QString& control);

    TDM* dm_;
    ProgramState& state_;
    BillTotals* totals_;
    QWidget* window_;
    ui::DbGrid* grdDetail_;
    QVector<ui::GridColumn>& gridColumns_;
    const QHash<QString, ui::LookupCombo*>& lookups_;
    ui::MessageService& controlMessages_;
    std::function<void(const QString&)> showError;
    std::function<void()> leaveDeletedBill;
    std::function<MasterContext()> masterContext;
    std::function<void(const QString&, bool)> setPickListOn;
    std::unique_ptr<ItemFill> itemFill_;
    std::unique_ptr<PickListFields> pickListFields_;
};

}  // namespace ladex
