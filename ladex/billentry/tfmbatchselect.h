// The batch selection screen: the current shipper's new and marked bills in one grid, where the
// user marks ("CD" ticked) or unmarks bills for batch printing one by one, all at once, or none.
// Every mark is written at once by BatchSelection; closing moves the main window to its last bill.
#pragma once

#include "ladex/billentry/batchselection.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QAction;
class QPushButton;

namespace ui {
class DbGrid;
class DbNavigator;
class MessageService;
}  // namespace ui

namespace ladex {

class TDM;

class Tfmbatchselect : public QDialog {
    Q_OBJECT
public:
    Tfmbatchselect(TDM& dm, ui::MessageService& messages, QWidget* parent = nullptr);
    ~Tfmbatchselect() override;

    BatchSelection& rules() { return rules_; }
    ui::DbGrid* grid() const { return grid_; }
    ui::DbNavigator* navigator() const { return navigator_; }
    QPushButton* closeButton() const { return closeButton_; }
    // A menu item by its object name: "Close1", "ClearSelections1", "SelectAll1", "Help1", "About1".
    QAction* menuItem(const QString& name) const { return actions_.value(name); }

    // ---- commands ----
    // The "CD" box of the current row clicked: the bill is marked or unmarked at once.
    void toggleCurrent();
    void selectAll();
    void clearSelections();

    void done(int result) override;

signals:
    void aboutRequested();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a command; an error of the table layer is shown and the rows read again.
    void run(const std::function<void()>& command);

    TDM& dm_;
    ui::MessageService& messages_;
    BatchSelection rules_;
    ui::DbGrid* grid_ = nullptr;
    ui::DbNavigator* navigator_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    QHash<QString, QAction*> actions_;
    bool closing_ = false;
};

}  // namespace ladex
