// The one form of upgrader: the folder of the Version 5.xx files, the folder of the current ones,
// the warning, and the conversion's status and progress. Its decisions are the conversion's.
#pragma once

#include <QHash>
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

namespace upgrader {

inline constexpr const char* kProgramTitle = "Varnel BOL Data Conversion Program v5.xx - 10.x";
inline constexpr const char* kFormCaption = "Conversion of Data Files from 5.xx - 10.xx";
inline constexpr const char* kAllConverted = "All Files Converted";
// Where a version-5 installation keeps its files; shown on the form, and the source folder's
// preset where that path can exist.
inline constexpr const char* kVersion5Folder = "C:\\Program Files\\Varnel Bill of Lading 5\\data";

class Tfmmain : public QMainWindow {
    Q_OBJECT
public:
    Tfmmain(sys::Settings& settings, ui::MessageService& messages, ui::FolderDialog& folders,
            QWidget* parent = nullptr);

    // The form's handlers, also run by its buttons.
    void FormShow();
    void btnConvertClick();
    void btnExitClick();
    bool running() const { return running_; }

    // A control or label by its object name.
    QWidget* control(const QString& name) const { return controls_.value(name); }

    QLineEdit* pathFrom = nullptr;
    QLineEdit* pathTo = nullptr;
    QAction* browseFrom = nullptr;
    QAction* browseTo = nullptr;
    QLabel* lblStatus = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QPushButton* btnConvert = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseFolder(QLineEdit* edit, const QString& title);

    sys::Settings& settings_;
    ui::MessageService& messages_;
    ui::FolderDialog& folders_;
    QHash<QString, QWidget*> controls_;
    bool shown_ = false;
    bool running_ = false;
};

}  // namespace upgrader
