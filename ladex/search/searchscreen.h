// What the two bill search screens share: a read-only grid over a query with its filter row, the
// navigator beside the Close button, the menus File (Close), Edit (Refresh F5, Clear Filter Esc)
// and a Help menu kept hidden until it has an item to show; a double click (or Enter) on a row
// brings that row's bill into the main window and closes the screen; the grid's layout is kept for
// the user when the screen closes. Each screen gives its columns, its query and what it adds.
#pragma once

#include "ladex/search/billfinder.h"
#include "platform/system/settings.h"
#include "platform/ui/menu.h"

#include <QByteArray>
#include <QDialog>
#include <QHash>

class QAction;

namespace ui {
class MessageService;
class QueryGrid;
class QueryNavigator;
}  // namespace ui

namespace ladex {

class TDM;

struct SearchScreenSetup {
    const char* objectName;    // "fmLookup"
    const char* caption;       // "Look Up BOL"
    const char* placement;     // the form tag its position and size are kept under
    const char* helpItem;      // the object name of the Help menu's Help item
    const char* numberField;   // the row's bill number
    const char* shipperField;  // the row's shipper number
    const sys::Setting<QByteArray>* layout;
};

class SearchScreen : public QDialog {
    Q_OBJECT
public:
    ~SearchScreen() override;

    ui::QueryGrid* grid() const { return grid_; }
    ui::QueryNavigator* navigator() const { return navigator_; }
    QWidget* control(const QString& name) const { return controls_.value(name); }
    // A menu item by its object name: "Close1", "RefreshData1", "ClearFilter1", the Help items and
    // those a screen adds.
    QAction* menuItem(const QString& name) const { return actions_.value(name); }

    // ---- commands ----
    // What the screen does when it is first shown.
    virtual void FormShow() = 0;
    void grdSearchDBTableView1DblClick();
    void RefreshData1Click();
    void ClearFilter1Click();

    void done(int result) override;

protected:
    SearchScreen(TDM& dm, ui::MessageService& messages, const SearchScreenSetup& setup, QWidget* parent);

    // Lays the screen out once the grid has its source and columns: the menus with `extraMenus`
    // between Edit and Help, the grid, and under it the navigator, `besideNavigator`, then Close.
    void assemble(const ui::Menu& extraMenus, const QList<QWidget*>& besideNavigator, const QSize& size);
    // Closes the grid's rows; a screen whose query dies with it calls it first.
    void closeGrid();
    bool run(const std::function<void()>& command);
    void addControl(QWidget* control);

    void showEvent(QShowEvent* event) override;

    TDM& dm_;
    ui::MessageService& messages_;
    BillFinder finder_;
    ui::QueryGrid* grid_ = nullptr;
    ui::QueryNavigator* navigator_ = nullptr;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QAction*> actions_;

private:
    SearchScreenSetup setup_;
    bool shown_ = false;
    bool closing_ = false;
    bool gridClosed_ = false;
};

}  // namespace ladex
