// "Load Order Information": one imported sales order, found by its number as it is typed, made
// into a bill ("Load Bill"); also the import of a file of orders (File > "Load Import Sales Data
// File") and the view of the import file.
#pragma once

#include <QDialog>
#include <QHash>
#include <memory>

class QAction;
class QLineEdit;
class QPushButton;

namespace ladex {

class OrderCommands;
class OrderImport;

class Tfmloadsales : public QDialog {
    Q_OBJECT
public:
    Tfmloadsales(OrderCommands& commands, QWidget* parent = nullptr);
    ~Tfmloadsales() override;

    // The import of a file into the import file, the pass and the creation step.
    void LoadImportDataFile();
    void eSearchOrdersChange();
    void eSearchOrdersAfterSearch();
    // The bill of the order typed; the form closes when one was made. Returns its number, 0 for none.
    qint64 btnLoadClick();
    void ShowImportRecords1Click();
    void Exit1Click();

    QLineEdit* eSearchOrders() const { return eSearchOrders_; }
    QPushButton* btnLoad() const { return btnLoad_; }
    QPushButton* btnClose() const { return btnClose_; }
    // "LoadImportDataFile1", "Exit1", "ShowImportRecords1", "Help1", "About1".
    QAction* menuItem(const QString& name) const { return items_.value(name); }

    static const QString kCaption;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void hideLoad();

    OrderCommands& commands_;
    std::unique_ptr<OrderImport> import_;
    QHash<QString, QAction*> items_;
    QLineEdit* eSearchOrders_ = nullptr;
    QPushButton* btnLoad_ = nullptr;
    QPushButton* btnClose_ = nullptr;
};

}  // namespace ladex
