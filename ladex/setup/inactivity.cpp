/*
 * Implements the idle check and the shutdown countdown over the idle-time and warning-view objects
 * passed in, so the window code only forwards timer ticks and clicks. The countdown itself lives
 * in the shared program state.
 */
#include "ladex/setup/inactivity.h"

#include "common/codes.h"
#include "platform/system/idletime.h"

namespace ladex {

bool InactivityWatch::watches(const QString& inactivitySwitch) {
    return common::isYes(inactivitySwitch);
}

void InactivityWatch::Timer1Timer() {
    // A warning already on screen keeps counting.
    if (idle_.idleSeconds() > kIdleSecondsAllowed && !warning_.warningVisible()) warning_.showWarning();
}

void ShutdownCountdownRules::FormShow() {
    state_.ShutdownCountdown = kSeconds;
    view_.showSecondsLeft(QString::number(state_.ShutdownCountdown));
    view_.setCountdownRunning(true);
}

void ShutdownCountdownRules::Timer2Timer() {
    // Counting down from 30 shows 29 to 0 over 30 ticks. The 31st tick stops Timer2 and shuts the
    // program down.
    if (state_.ShutdownCountdown < 1) {
        view_.setCountdownRunning(false);
        view_.prcshutdown();
        return;
    }
    --state_.ShutdownCountdown;
    view_.showSecondsLeft(QString::number(state_.ShutdownCountdown));
}

void ShutdownCountdownRules::btnStayOpenClick() {
    view_.setCountdownRunning(false);
    view_.hideWarning();
}

}  // namespace ladex
