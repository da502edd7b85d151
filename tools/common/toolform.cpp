/*
 * Builds the parts that every companion form shares. Buttons are made by name and then laid into
 * one centred row. The two menus are added to the form's menu bar, and their actions are returned
 * so the form can connect them. The Help and About commands go through the message service.
 * Placing the form and shading its background both work on a form that already exists.
 */
#include "toolform.h"

#include "platform/ui/messageservice.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMainWindow>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

namespace tools {

namespace {
constexpr int kButtonGap = 24;
}

QPushButton* formButton(const QString& caption, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    return button;
}

// Stretches on both sides centre the buttons, and the gap goes only between them: for two buttons
// the row is stretch, first, 24, second, stretch.
QHBoxLayout* centredButtonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    bool first = true;
    for (QPushButton* button : buttons) {
        if (!first) row->addSpacing(kButtonGap);
        row->addWidget(button);
        first = false;
    }
    row->addStretch(1);
    return row;
}

// The menu bar owns the menu and its actions; the struct only points at them so the form can
// connect the command and Exit.
FileMenu addFileMenu(QMainWindow& form, const QString& command) {
    FileMenu file;
    file.menu = form.menuBar()->addMenu(QStringLiteral("&File"));
    file.command = file.menu->addAction(command);
    file.menu->addSeparator();
    file.exit = file.menu->addAction(QStringLiteral("E&xit"));
    return file;
}

HelpMenu addHelpMenu(QMainWindow& form) {
    QMenu* menu = form.menuBar()->addMenu(QStringLiteral("&Help"));
    HelpMenu help;
    help.help = menu->addAction(QStringLiteral("&Help"));
    help.about = menu->addAction(QStringLiteral("&About..."));
    return help;
}

void inform(ui::MessageService& messages, const char* text) {
    messages.show(ui::MessageType::Information, QString::fromLatin1(text), ui::Button::Ok);
}

void centreOnScreen(QWidget& form) {
    // Without a primary screen the form keeps its place. Otherwise its centre goes to the centre
    // of the screen's free area, so the form must be sized first.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        form.move(screen->availableGeometry().center() - form.rect().center());
}

void paintShade(QWidget& form) {
    QPainter p(&form);
    // The gradient runs down the form's full height, from navy at the top to silver at the foot.
    QLinearGradient shade(0, 0, 0, form.height());
    shade.setColorAt(0, QColor(0, 0, 128));
    shade.setColorAt(1, QColor(192, 192, 192));
    p.fillRect(form.rect(), shade);
}

}  // namespace tools
