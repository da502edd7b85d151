// The parts that the forms of the companion programs share: the centred row of buttons at the foot
// of a form, the File and Help menus, the Help and About boxes, the placing in the middle of the
// screen and the shaded background.
#pragma once

#include <QAction>
#include <QObject>
#include <QPushButton>

#include <initializer_list>

class QHBoxLayout;
class QMainWindow;
class QMenu;
class QString;
class QWidget;

namespace ui {
class MessageService;
}

namespace tools {

// A button of a form, with the object name that its handlers and tests know it by.
QPushButton* formButton(const QString& caption, const QString& objectName, QWidget* parent);

// The buttons side by side, a fixed gap apart, centred in the row.
QHBoxLayout* centredButtonRow(std::initializer_list<QPushButton*> buttons);

// The "&File" menu of a form: its one command, a separator and "E&xit".
struct FileMenu {
    QMenu* menu = nullptr;
    QAction* command = nullptr;
    QAction* exit = nullptr;
};
FileMenu addFileMenu(QMainWindow& form, const QString& command);

// The "&Help" menu of a form: "&Help" and "&About...".
struct HelpMenu {
    QAction* help = nullptr;
    QAction* about = nullptr;
};
HelpMenu addHelpMenu(QMainWindow& form);

// The box of the Help and About commands: the text as information, with OK.
void inform(ui::MessageService& messages, const char* text);

// A command that a button and a menu entry both run.
template <class Form>
void runFrom(Form* form, void (Form::*handler)(), QPushButton* button, QAction* entry) {
    QObject::connect(button, &QPushButton::clicked, form, handler);
    QObject::connect(entry, &QAction::triggered, form, handler);
}

// Puts the form in the middle of the primary screen's free area.
void centreOnScreen(QWidget& form);

// Paints the form's background: navy at the top shading to silver at the foot.
void paintShade(QWidget& form);

}  // namespace tools
