// The bill's form on the main window: the header controls with their captions (built by the form
// builder from the header's declarations and placed by its placement data), the shipper's logo,
// the status and function-key captions, and the line grid with its columns. It is built with the
// window and bound when the window gets its data module. `BillFormParts` keeps every part by its
// object name, so that the window, the display configuration and the user levels reach them.
#pragma once

#include "platform/ui/gridcolumn.h"
#include "platform/ui/widgetgroup.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <functional>

class QAction;
class QMainWindow;
class QWidget;

namespace ui {
class DbGrid;
class DbImage;
class DbNavigator;
class LookupCombo;
}  // namespace ui

namespace ladex {

class PackedRowLayout;
class TDM;

struct BillFormParts {
    QHash<QString, QWidget*> widgets;  // controls, captions, buttons and the grid by object name
    QHash<QString, QAction*> actions;  // the menu items by object name
    QHash<QString, ui::LookupCombo*> lookups;
    QVector<ui::GridColumn> gridColumns;
    ui::DbGrid* grid = nullptr;
    ui::DbImage* coLogo = nullptr;
    ui::DbNavigator* navigator = nullptr;
    // The carrier row and the placard row close up when the switches hide their fields.
    PackedRowLayout* carrierRow = nullptr;
    PackedRowLayout* placardRow = nullptr;
    // What a printed bill locks (the bill commands' list: controls and menu items by name), and
    // the placard boxes with their captions, shown as the bill's status says.
    ui::WidgetGroup statusLock{QStringLiteral("status lock")};
    ui::WidgetGroup placardChecks{QStringLiteral("placard checks")};

    // Keeps a widget under its object name.
    void add(QWidget* widget, const QString& name);
    // The text an edit or a combo of the form shows; empty for another part.
    QString text(const char* name) const;
};

namespace billform {

// The header, the logo and the captions of the status row as the window's central widget; a
// look-up's "Add/Modify" runs `addModify`.
void buildHeader(QMainWindow& window, BillFormParts& parts, const std::function<void()>& addModify);
// The line grid between the header and the status row.
void buildGrid(QMainWindow& window, BillFormParts& parts, const std::function<void()>& addModify);
// The button panel under the status row: Batch, Print, New, Exit and the navigator; the window
// connects the buttons' commands.
void buildButtons(QMainWindow& window, BillFormParts& parts);
// Binds the header to the bill, its captions to the captions record, its look-ups to their lists,
// the logo to the shipper, the grid to the bill's lines and the navigator to the bills, and makes
// the status lock and the placard group (the menu items must be built).
void bind(TDM& dm, BillFormParts& parts);

}  // namespace billform

}  // namespace ladex
