// The one form of sweeper: the date range, the permanent and temporary purge, the restore of the
// archive and the purge of the bills without a date, with the progress of the command under way.
// Its decisions are the purge rules'.
#pragma once

#include "purgerules.h"

#include <QHash>
#include <QMainWindow>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;

namespace sys {
class Launcher;
class Settings;
}  // namespace sys
namespace ui {
class DbDateEdit;
class MessageService;
}  // namespace ui

namespace sweeper {

class TfmPurg : public QMainWindow {
    Q_OBJECT
public:
    TfmPurg(sys::Settings& settings, ui::MessageService& messages, sys::Launcher& launcher, QWidget* parent = nullptr);
    ~TfmPurg() override;

    // The form's handlers, also run by its buttons and menus.
    void FormShow();
    void Button1Click();                      // "Permanent"
    void btnTempPurgeClick();                 // "Temporary"
    void btnrestoreClick();                   // "Restore"
    void PurgeNonDatedBOLsPermanent1Click();  // the menu's non-dated purge
    void btnCloseClick();                     // "Cancel" and "Close"
    void Help2Click();

    PurgeRules& rules() { return rules_; }
    // A control or label by its object name; a menu item by its object name.
    QWidget* control(const QString& name) const { return controls_.value(name); }
    QAction* menuItem(const QString& name) const { return items_.value(name); }

    ui::DbDateEdit* eDateFrom = nullptr;
    ui::DbDateEdit* eDateTo = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* btnTempPurge = nullptr;
    QPushButton* btnrestore = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblprogress = nullptr;
    QLabel* lbldatalocation = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void runCommand(Command command);
    void setCommandsEnabled(bool on);

    sys::Settings& settings_;
    PurgeRules rules_;
    QHash<QString, QWidget*> controls_;
    QHash<QString, QAction*> items_;
    bool shown_ = false;
    bool running_ = false;
    bool finished_ = false;
};

}  // namespace sweeper
