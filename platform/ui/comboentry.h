// An editable combo box made as QComboBox::setEditable makes one, less what the box does not use
// until it is dropped down or typed in: Qt's own list of the items (a list view in a popup frame,
// which Qt builds the first time the list is asked for) and the completer over the items. Building
// both for every box made a screen of a few combos open measurably slower. A look-up combo, whose
// list is the program's own, never has either; a box of fixed items takes Qt's inline completer
// over its items the first time it takes the focus or a key.
#pragma once

class QComboBox;
class QLineEdit;

namespace ui {

class ComboEntry {
public:
    // Gives a box that is not yet editable its entry field (the box's palette, no completer);
    // returns the field.
    static QLineEdit* makeEditable(QComboBox* combo);
    // The completer an editable box has by default (inline, without regard to letter case, over
    // the box's items), added when the box or its field first takes the focus, a key or typed
    // input.
    static void completeItemsWhenUsed(QComboBox* combo);
    // The same at once (the box is being used).
    static void completeItems(QComboBox* combo);
};

}  // namespace ui
