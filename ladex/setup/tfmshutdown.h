// The inactivity warning: says the program will shut down, counts the seconds down in large type
// and offers "Stay Open". Created at start-up and shown by the main window's inactivity watch.
#pragma once

#include "ladex/setup/inactivity.h"
#include "ladex/startup/programstate.h"

#include <QMainWindow>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QAction;

namespace ladex {

class TDM;

class Tfmshutdown : public QMainWindow, public ShutdownWarningView {
    Q_OBJECT
public:
    Tfmshutdown(ProgramState& state, TDM* dm, QWidget* parent = nullptr);

    static const QString kMessage;
    static const QString kStayOpenHint;

    // Help > "&Help" and Help > "&About...": the main window's help topic and about box.
    void setHelpHandlers(std::function<void()> help, std::function<void()> about);

    // ---- ShutdownWarningView ----
    bool warningVisible() const override { return isVisible(); }
    void showWarning() override;
    void hideWarning() override { close(); }
    void showSecondsLeft(const QString& text) override;
    void setCountdownRunning(bool running) override;
    // Posts and closes every table in turn, drops the connection and ends the program.
    void prcshutdown() override;

    ShutdownCountdownRules& rules() { return rules_; }
    QTimer* Timer2() const { return timer2_; }
    QLabel* Label1() const { return label1_; }
    QPushButton* btnStayOpen() const { return btnStayOpen_; }
    QAction* Exit1() const { return exit1_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TDM* dm_;
    ShutdownCountdownRules rules_;
    QTimer* timer2_;
    QLabel* label1_;
    QPushButton* btnStayOpen_;
    QAction* exit1_;
    std::function<void()> help_;
    std::function<void()> about_;
};

}  // namespace ladex
