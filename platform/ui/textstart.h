// A line edit narrower than its text shows the text's beginning while it is not focused (a
// customer order "PO-778899" reads "PO-7...", not ")-778899"), without changing where typing goes:
// the cursor is parked at the start for the display, and goes back to the end of the text as soon
// as the user types or the control takes the focus other than by a click.
#pragma once

class QLineEdit;
class QWidget;

namespace ui {

class TextStart {
public:
    // Watches an edit (and the control it belongs to, such as a combo, which forwards its keys).
    static void install(QLineEdit* edit, QWidget* owner = nullptr);
    // Shows the beginning of the text now, unless the edit or its owner has the focus.
    static void show(QLineEdit* edit);
};

}  // namespace ui
