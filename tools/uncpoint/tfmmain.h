// The one form of uncpoint: shows the stored data-folder location, lets the user choose a folder
// or key one in, and stores it on Exit.
#pragma once

#include "workstationlocation.h"

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace sys {
class Settings;
}
namespace ui {
class FolderDialog;
class MessageService;
}  // namespace ui

namespace uncpoint {

class Tfmmain : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kPlacementGroup = "uncpoint";
    static constexpr const char* kDialogTitle = "Select/Create Varnel Bill of Lading Data Folder";

    Tfmmain(sys::Settings& settings, ui::MessageService& messages, ui::FolderDialog& folders,
            QWidget* parent = nullptr);

    // The form's handlers, also run by its buttons and menus.
    void FormShow();
    void btnSetClick();
    void ManuallykeyintheUNCpath1Click();
    void btnExitClick();

    QLineEdit* ladex = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblerror = nullptr;
    QPushButton* btnSet = nullptr;
    QPushButton* btnExit = nullptr;
    QAction* browseButton = nullptr;  // the button at the right end of the edit
    QAction* SettheDatabaseLocation1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* ManuallykeyintheUNCpath1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void restorePlacement();
    void savePlacement();
    void showError(const QString& text);

    sys::Settings& settings_;
    ui::FolderDialog& folders_;
    WorkstationLocation location_;
    QString dialogStart_;
    bool shown_ = false;
};

}  // namespace uncpoint
