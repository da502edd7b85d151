// The about box "About": the program's name and version, the data folder and how many bills and
// lines it holds, the web link, and its commands: the data-folder menu of the folder label (open or
// create another folder, move this one; for administrators) and the support report (right-click
// menu, Ctrl+Alt+F10). Made once at start-up and shown without blocking, centred on the screen.
#pragma once

#include "ladex/about/aboutcommands.h"
#include "platform/system/settings.h"

#include <QDialog>
#include <QHash>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace tables {
class Database;
}
namespace ui {
class FolderDialog;
class MessageService;
}  // namespace ui

namespace ladex {

class SupportReport;
class TDM;

// The maker's web page; the link is hidden while it is empty (the default).
inline const sys::Setting<QString> kHomePage{"Web/HomePage"};

struct BillCounts {
    qint64 bills = 0;
    qint64 lines = 0;
};
// The records of the bill tables, all shippers', counted on the connection.
BillCounts countBills(tables::Database& db);

// Whether a link may be opened in the browser: http and https only.
bool isWebAddress(const QString& address);

struct AboutBoxContext {
    TDM* dm = nullptr;
    ProgramState* state = nullptr;
    ui::MessageService* messages = nullptr;
    ui::FolderDialog* folderDialog = nullptr;
    std::function<void(const QString& folder)> createAllTables = {};
    std::function<void()> endProgram = {};
    // Whether this user may change where the data lives (administrators; anyone without password
    // security).
    std::function<bool()> mayChangeFolder = {};
    std::function<void(const QString& address)> openUrl = {};  // default: the desktop's browser
};

class TfmAboutBox : public QDialog {
    Q_OBJECT
public:
    static constexpr const char* kCaption = "About";
    static constexpr const char* kFolderHint = "Current database files location.";
    static constexpr const char* kOpenHint = "This will either Create a new Database or Open an existing one.";
    static constexpr const char* kMoveHint = "This will move the data files folder for this program to a new location.";

    explicit TfmAboutBox(AboutBoxContext context, QWidget* parent = nullptr);
    ~TfmAboutBox() override;

    // Shows the box without blocking, with the counts and the folder read anew.
    void showAbout();

    // The commands, as the menus run them.
    void mnucreateopendbClick();
    void MoveCurrentDatabase1Click();
    void btnshotClick();

    QLabel* label(const QString& name) const;
    QAction* menuItem(const QString& name) const { return items_.value(name); }
    QMenu* folderMenu() const { return folderMenu_; }
    SupportReport& supportReport() { return *report_; }
    AboutCommands& commands() { return commands_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    AboutBoxContext context_;
    AboutCommands commands_;
    std::unique_ptr<SupportReport> report_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, QAction*> items_;
    QMenu* folderMenu_ = nullptr;
    QMenu* shotMenu_ = nullptr;
    QPushButton* ok_ = nullptr;
};

}  // namespace ladex
