// Behaviour shared by the forms: Enter moves to the next control in tab order (the key is
// swallowed), the focused entry control turns silver and back to the window colour when left,
// and the errors of a form's data-aware controls go to one message service.
#pragma once

#include <QColor>

class QWidget;

namespace ui {

class MessageService;

class FormBehaviour {
public:
    // clSilver
    static QColor focusColour() { return QColor(192, 192, 192); }

    // Enter in any entry control of the form (edits, combos, check boxes, date entries) moves the
    // focus on; memos, grids and buttons keep their own Enter. Controls added later are covered.
    static void enterMovesFocus(QWidget* form);
    // The same for one control only.
    static void enterMovesFocusIn(QWidget* control);
    // Leaves a control out of the form's Enter handling.
    static void keepOwnEnter(QWidget* control);
    // Moves the focus to the control after this one in tab order, as Tab does.
    static void focusNext(QWidget* from);

    // Every entry control of the form now present (not read-only) turns silver while focused.
    static void focusColourForm(QWidget* form);
    static void focusColourIn(QWidget* control);

    // Every data-aware control, grid, navigator and look-up of the form shows its table errors
    // through this service.
    static void setMessageService(QWidget* form, MessageService* messages);
};

}  // namespace ui
