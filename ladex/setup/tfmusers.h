// The users screen: the users of the log-in with their passwords, levels, default shippers and
// default signers. Opened modally by the main window's "Maintain Users" and destroyed when closed.
#pragma once

#include "ladex/setup/userrules.h"
#include "ladex/startup/programstate.h"

#include <QDialog>
#include <QHash>
#include <functional>

class QAction;
class QComboBox;
class QLineEdit;
class QStandardItemModel;

namespace ui {
class DbEdit;
class DbGrid;
class DbNavigator;
class MessageService;
}  // namespace ui

namespace ladex {

class TDM;

struct UsersContext {
    TDM* dm = nullptr;
    ui::MessageService* messages = nullptr;
    std::function<void()> help;   // the main window's help topic
    std::function<void()> about;  // the about box
};

class Tfmusers : public QDialog {
    Q_OBJECT
public:
    Tfmusers(const UsersContext& context, QWidget* parent = nullptr);
    ~Tfmusers() override;

    // Moves the users to their first record, shows the screen modally and destroys it.
    static void showModal(const UsersContext& context, QWidget* parent);

    static const QString kControlFileError;
    static const QString kShipperQueryError;

    // A control, or a menu item, by its name.
    QWidget* control(const QString& name) const { return controls_.value(name); }
    QAction* menuItem(const QString& name) const { return actions_.value(name); }
    ui::DbNavigator* navigator() const { return navigator_; }
    ui::DbGrid* grid() const { return grid_; }
    UserRules& rules() { return rules_; }

    // Edit > "New User", "Delete User", "Show Passwords".
    void NewUser();
    void DeleteUser();
    void ShowPasswords();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool openShipperTables();
    void loadRecord();
    void loadShipperList();
    void focusUserName();
    // Posts a pending edit of the users; false, with the message shown, when the table refuses it.
    bool postPending();

    UsersContext context_;
    TDM& dm_;
    UserRules rules_;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QAction*> actions_;
    ui::DbEdit* eUserName_ = nullptr;
    QLineEdit* epassword_ = nullptr;
    QComboBox* eaccesslevel_ = nullptr;
    QComboBox* edftShipper_ = nullptr;
    QStandardItemModel* shippers_ = nullptr;
    ui::DbGrid* grid_ = nullptr;
    ui::DbNavigator* navigator_ = nullptr;
    bool loading_ = false;
    bool opened_ = false;
    bool closing_ = false;
};

}  // namespace ladex
