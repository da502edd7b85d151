// The main window's entries of the order import: File > Import/Export > Import > "BOL Import file
// load" (the import, the pass and the creation step) and Edit > "Load Sales Orders" (F6, shown with
// the sales-order switch), which with the label "F6 - Load Bill" opens the loader. The forms are
// made for each request and free themselves when closed.
#pragma once

#include "ladex/orders/orderimport.h"
#include "platform/ui/menu.h"

#include <QStringList>
#include <functional>
#include <memory>

class QDialog;
class QWidget;
class QWizard;

namespace ladex {

class TDM;
struct ProgramState;

class OrderCommands {
public:
    OrderCommands(QWidget& window, ProgramState& state, ui::MessageService& messages);

    void setDataModule(TDM* dm) { dm_ = dm; }
    void setNumbers(OrderNumbers* numbers) { numbers_ = numbers; }
    // Runs after bills were made, the main window standing on the last of them.
    void setBillsMade(std::function<void()> done) { billsMade_ = std::move(done); }
    // Tests: how the wizard and the forms run (empty: exec), and what each new OrderImport gets
    // before it works (a clock, a failure).
    void setExecWizard(std::function<int(QWizard&)> run) { execWizard_ = std::move(run); }
    void setExecForm(std::function<int(QDialog&)> run) { execForm_ = std::move(run); }
    void setImportHook(std::function<void(OrderImport&)> hook) { importHook_ = std::move(hook); }

    // File > Import/Export > Import > "BOL Import file load".
    ui::MenuItem bolImportItem();
    // Edit > "Load Sales Orders" (F6), hidden until the main window shows it.
    ui::MenuItem loadSalesOrdersItem();

    // The loader, modal over the window (F6, the label).
    void openLoader();
    // The import from File > Import: the loader made unseen only to run it.
    void importFromMainWindow();

    // ---- for the forms
    // The import of a file into IMPBOL, the upper-case pass and the creation step over `owner`.
    void LoadImportDataFile(QWidget* owner);
    std::unique_ptr<OrderImport> makeImport();
    int exec(QDialog& form);
    TDM* dataModule() const { return dm_; }
    ui::MessageService& messages() { return messages_; }
    void billsMade();

    // The formats the wizard offers, in order.
    static const QStringList& importFormats();
    static const QString kPresetName;
    static const QString kWizardCaption;

private:
    QWidget& window_;
    ProgramState& state_;
    ui::MessageService& messages_;
    TDM* dm_ = nullptr;
    OrderNumbers* numbers_ = nullptr;
    std::function<void()> billsMade_;
    std::function<int(QWizard&)> execWizard_;
    std::function<int(QDialog&)> execForm_;
    std::function<void(OrderImport&)> importHook_;
};

}  // namespace ladex
