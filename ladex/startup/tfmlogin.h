// The login form: the first form of ladex. Start-up runs when it is first shown; with password
// security on it then waits for a user name and password, and a good login runs the main window
// modally over it.
#pragma once

#include "ladex/startup/login.h"
#include "ladex/startup/programstate.h"

#include <QWidget>
#include <functional>
#include <memory>

class QLineEdit;
class QPushButton;
class QStatusBar;

namespace ui {
class MessageService;
}

namespace ladex {

class TDM;

// What a good login does with the main window.
struct LoginMainWindow {
    std::function<void()> prcSetDisplay;
    std::function<void(const QString&)> applyUserLevel;
    std::function<void()> showModal;  // returns when the main window has closed
};

class Tfmlogin : public QWidget, public LoginView {
    Q_OBJECT
public:
    explicit Tfmlogin(ProgramState& state, QWidget* parent = nullptr);
    ~Tfmlogin() override;

    // The data module, the main window and the way the program ends (the fifth press, "Exit",
    // the end of the main window); without an end, the event loop is left.
    void setLogin(TDM* dm, ui::MessageService* messages, LoginMainWindow mainWindow, std::function<void()> endProgram);

    void btnEnterClick();
    void btnCloseClick();

    QLineEdit* eUserName() const { return eUserName_; }
    QLineEdit* ePassword() const { return ePassword_; }
    QPushButton* btnEnter() const { return btnEnter_; }
    QPushButton* btnClose() const { return btnClose_; }
    QStatusBar* StatusBar1() const { return statusBar_; }
    // Whether an edit shows the error colour.
    static bool isRed(const QLineEdit* edit);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // ---- LoginView ----
    void setStatusText(const QString& text) override;
    void setEditRed(Edit edit, bool red) override;
    void focusEdit(Edit edit) override;
    void prcSetDisplay() override;
    void applyUserLevel(const QString& level) override;
    void showMainModal() override;

private:
    QLineEdit* edit(Edit which) const;
    void end();

    ProgramState& state_;
    TDM* dm_ = nullptr;
    ui::MessageService* messages_ = nullptr;
    LoginMainWindow main_;
    std::function<void()> endProgram_;
    std::unique_ptr<LoginRules> rules_;
    QLineEdit* eUserName_;
    QLineEdit* ePassword_;
    QPushButton* btnEnter_;
    QPushButton* btnClose_;
    QStatusBar* statusBar_;
};

}  // namespace ladex
