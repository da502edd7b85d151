// The one form of reindexer: the data folder to rebuild, the warnings, and the rebuild's progress.
#pragma once

#include <QMainWindow>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace sys {
class Settings;
}
namespace ui {
class FolderDialog;
class MessageService;
}  // namespace ui

namespace reindexer {

// Shown in lblerror when the folder fails holdsBillHeader.
inline constexpr const char* kNoFiles = "Files do not exist in the selected folder - Try again";
inline constexpr const char* kProcessing = "   Processing Request";
// Shown in lblprogress after a completed run; kStopped is shown after any other run.
inline constexpr const char* kCompleted = "Re-Index Completed - Click Exit";
inline constexpr const char* kStopped = "   Re-Index Stopped";
inline constexpr const char* kHelpText =
    "Sorry, ther is no Help file associated with this application.  Please \n"
    "check the Main applications help file for assistance.";
inline constexpr const char* kAboutText = "Varnel Bill of Lading Index Re-Build Program\nVersion 9.00";

class Tfmrebld : public QMainWindow {
    Q_OBJECT
public:
    Tfmrebld(sys::Settings& settings, ui::MessageService& messages, ui::FolderDialog& folders,
             QWidget* parent = nullptr);

    void FormShow();
    void Button1Click();
    void btnCloseClick();
    void Help2Click();
    void About1Click();
    // True from the start of a rebuild until its thread has ended.
    bool running() const { return running_; }

    QLineEdit* pathFrom = nullptr;
    QAction* browse = nullptr;
    QLabel* lblerror = nullptr;
    // Range 0 to 100, fed the plan's positions during a run and set to 100 on completion.
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblprogress = nullptr;
    // Hidden once a rebuild completes.
    QPushButton* Button1 = nullptr;
    QPushButton* btnClose = nullptr;
    // Disabled while a rebuild runs; btnClose and Exit1 are disabled together with it.
    QAction* ReBuildIndexes1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Help2 = nullptr;
    QAction* About1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseFolder();
    void setExitEnabled(bool on);

    sys::Settings& settings_;
    ui::MessageService& messages_;
    ui::FolderDialog& folders_;
    // Makes FormShow run on the first show only.
    bool shown_ = false;
    // While set, closing the window is ignored and a second Button1Click returns at once.
    bool running_ = false;
};

}  // namespace reindexer
