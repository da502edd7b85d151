// "View Import Records": the rows of the import file, fields 1 to 48 as columns, and Edit >
// "Clear/Empty the Import File".
#pragma once

#include <QDialog>
#include <QHash>
#include <QPair>
#include <QVector>

class QAction;
class QPushButton;

namespace ui {
class DbGrid;
}

namespace ladex {

class OrderCommands;

class Tfmviewimportbols : public QDialog {
    Q_OBJECT
public:
    Tfmviewimportbols(OrderCommands& commands, QWidget* parent = nullptr);

    void CleartheImportFile1Click();
    void btnCloseClick();

    ui::DbGrid* grid() const { return grid_; }
    QPushButton* btnClose() const { return btnClose_; }
    // "CleartheImportFile1", "Help1", "About1".
    QAction* menuItem(const QString& name) const { return items_.value(name); }

    // The grid's columns: field and title, fields 1 to 48 of the import file.
    static const QVector<QPair<QString, QString>>& columns();

private:
    OrderCommands& commands_;
    QHash<QString, QAction*> items_;
    ui::DbGrid* grid_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};

}  // namespace ladex
