// The one form of vaultkeep: backs the data folder up into a zip archive and restores it from one.
#pragma once

#include "backuprules.h"

#include <QDate>
#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace ui {
class MessageService;
}

namespace vaultkeep {

class TfmBack : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kDialogTitle = "Select Backup Archive file Location";

    TfmBack(ui::MessageService& messages, Mode mode, const QDate& today, QWidget* parent = nullptr);

    // The form's handlers, also run by its buttons and menus.
    void FormShow();
    void Button1Click();
    void btnRestoreClick();
    void btnCloseClick();
    void efilelocationDialogExit(const QString& chosen);
    void Help2Click();
    void About1Click();

    // The save dialog of the archive name: given the title and the start folder, returns the file
    // chosen or an empty text. Tests replace it.
    std::function<QString(const QString& title, const QString& startFolder)> askArchiveName;

    QLabel* lblInstructions = nullptr;
    QLabel* lblpathfrom = nullptr;
    QLabel* lblfileandpath = nullptr;
    QLabel* lblMessage = nullptr;
    QLineEdit* efilelocation = nullptr;
    QAction* browse = nullptr;  // the folder button at the right end of the file field
    QPushButton* Button1 = nullptr;
    QPushButton* btnRestore = nullptr;
    QPushButton* btnClose = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* lblProgress = nullptr;
    QHash<QString, QAction*> menuItems;

    bool completed() const { return completed_; }
    const QString& dataFolder() const { return dataFolder_; }
    const QString& dialogFolder() const { return dialogFolder_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setProgress(int percent);
    void finishRun(const QString& text);
    void chooseArchive();

    ui::MessageService& messages_;
    Mode mode_;
    QDate today_;
    QString dataFolder_;
    QString dialogFolder_;
    bool completed_ = false;
    bool shown_ = false;
};

}  // namespace vaultkeep
