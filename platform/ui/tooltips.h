// The balloon hints of the whole program: a switch that turns every tool tip off (and on again).
// While off, one filter on the application swallows the tool-tip requests, so no widget shows its
// hint however it was set; status tips are not affected.
#pragma once

namespace ui {

class ToolTips {
public:
    static void setEnabled(bool enabled);
    static bool isEnabled();
};

}  // namespace ui
