// The inactivity watch of the main window and the countdown of its warning, apart from their
// windows. The watch looks at the idle time once a second while the inactivity switch is "Y";
// more than three hours without input shows the warning, which counts 30 seconds down and then
// shuts the program down unless the user chooses "Stay Open".
#pragma once

#include "ladex/startup/programstate.h"

#include <QString>
#include <QtGlobal>

namespace sys {
class IdleTime;
}

namespace ladex {

// What the watch and the countdown drive on the warning form.
class ShutdownWarningView {
public:
    virtual ~ShutdownWarningView() = default;
    virtual bool warningVisible() const = 0;
    virtual void showWarning() = 0;  // shows the form; its show runs start()
    virtual void hideWarning() = 0;
    virtual void showSecondsLeft(const QString& text) = 0;  // Label1
    virtual void setCountdownRunning(bool running) = 0;     // Timer2
    virtual void prcshutdown() = 0;
};

class InactivityWatch {
public:
    static constexpr qint64 kIdleSecondsAllowed = 10800;

    InactivityWatch(sys::IdleTime& idle, ShutdownWarningView& warning) : idle_(idle), warning_(warning) {}

    // Whether the watch runs for this value of the inactivity switch: only for exactly "Y".
    static bool watches(const QString& inactivitySwitch);
    // One tick of Timer1.
    void Timer1Timer();

private:
    sys::IdleTime& idle_;
    ShutdownWarningView& warning_;
};

class ShutdownCountdownRules {
public:
    static constexpr int kSeconds = 30;

    ShutdownCountdownRules(ProgramState& state, ShutdownWarningView& view) : state_(state), view_(view) {}

    void FormShow();     // the warning appears
    void Timer2Timer();  // one tick of the countdown
    void btnStayOpenClick();

private:
    ProgramState& state_;
    ShutdownWarningView& view_;
};

}  // namespace ladex
