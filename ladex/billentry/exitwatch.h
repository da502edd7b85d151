// The Exit event of a control: a step that runs when the focus leaves the control for another
// control of the window (not when a list, a dialog or another window takes it for a while).
// The control's text has reached its field by then.
#pragma once

#include <functional>

class QWidget;

namespace ladex {

void onExit(QWidget* control, std::function<void()> step);

}  // namespace ladex
