// "Varnel Bill of Lading - BOL Creation Step": after an import, whether to make the bills of every
// imported order now ("YES") or to leave the orders in the import file for the loader ("NO").
#pragma once

#include <QDialog>
#include <QHash>

class QAction;
class QPushButton;

namespace ladex {

class OrderCommands;

class Tfmimpbolcreation : public QDialog {
    Q_OBJECT
public:
    Tfmimpbolcreation(OrderCommands& commands, QWidget* parent = nullptr);

    void btnYesClick();
    void btnNoClick();
    void ViewImportedRecords1Click();

    QPushButton* btnYes() const { return btnYes_; }
    QPushButton* btnNo() const { return btnNo_; }
    // A menu item by its object name: "Close1", "ViewImportedRecords1", "Help1", "About1".
    QAction* menuItem(const QString& name) const { return items_.value(name); }

    static const QString kCaption;
    static const QString kQuestion;
    static const QStringList& explanation();

private:
    OrderCommands& commands_;
    QHash<QString, QAction*> items_;
    QPushButton* btnYes_ = nullptr;
    QPushButton* btnNo_ = nullptr;
};

}  // namespace ladex
