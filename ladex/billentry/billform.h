// The bill's form on the main window: the header controls with their captions (built by the form
// builder from the header's declarations and placed by its placement data), the shipper's logo,
// the status and function-key captions, and the line grid with its columns. It is built with the
// window and bound when the window gets its data module. `BillFormParts` keeps every part by its
// object name, so that the window, the display configuration and the user levels reach them.
#pragma once

#include "platform/ui/gridcolumn.h"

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
    // The carrier row and the placard row close up when the switches hide their fields.
    PackedRowLayout* carrierRow = nullptr;
    PackedRowLayout* placardRow = nullptr;

    // Keeps a widget under its object name.
    void add(QWidget* widget, const QString& name);
};

namespace billform {

// The header, the logo and the captions of the status row as the window's central widget; a
// look-up's "Add/Modify" runs `addModify`.
void buildHeader(QMainWindow& window, BillFormParts& parts, const std::function<void()>& addModify);
// The line grid between the header and the status row.
void buildGrid(QMainWindow& window, BillFormParts& parts, const std::function<void()>& addModify);
// Binds the header to the bill, its captions to the captions record, its look-ups to their lists,
// the logo to the shipper and the grid to the bill's lines.
void bind(TDM& dm, BillFormParts& parts);

}  // namespace billform

}  // namespace ladex
