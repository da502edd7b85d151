/*
 * The form shows where the settings store lies, and its Clear Settings command removes the screen
 * settings. Each command runs from both a button and a menu entry. The store's location is filled
 * in the first time the form is shown.
 */
#include "tfmmain.h"

#include "settingswipe.h"

#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tools/common/toolform.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace prefwipe {

// Lays out the menus, the instructions with a bold warning, the store's location, and the button
// row. It then connects each button and its menu entry to one handler, and sizes the form before
// centring it.
TfmMain::TfmMain(sys::Settings& settings, ui::MessageService& messages, QWidget* parent)
    : QMainWindow(parent), settings_(settings), messages_(messages) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Varnel Bill of Lading - Clear Registry Settings"));

    const tools::FileMenu file = tools::addFileMenu(*this, QStringLiteral("&Clear Settings"));
    ClearSettings1 = file.command;
    Exit1 = file.exit;
    const tools::HelpMenu help = tools::addHelpMenu(*this);
    Help2 = help.help;
    About1 = help.about;

    auto* central = new QWidget(this);
    auto* box = new QVBoxLayout(central);
    // These margins and spacing, with the stretch below, keep the labels at the top and the
    // buttons at the foot.
    box->setContentsMargins(24, 16, 24, 16);
    box->setSpacing(8);

    lblInstructions = new QLabel(QStringLiteral("Click on the Clear Settings button to Clear/Delete the saved "
                                                "Settings\nthat are being used for the Varnel Bill of Lading "
                                                "software.  "),
                                 central);
    lblInstructions->setObjectName(QStringLiteral("lblInstructions"));
    box->addWidget(lblInstructions);
    auto* warning = new QLabel(QStringLiteral("Main Application cannot be running to process."), central);
    QFont bold = warning->font();
    bold.setBold(true);
    warning->setFont(bold);
    box->addWidget(warning);
    box->addSpacing(8);
    box->addWidget(new QLabel(QStringLiteral("Location of Registry Settings to be Cleared:"), central));
    lblpathfrom = new QLabel(central);
    lblpathfrom->setObjectName(QStringLiteral("lblpathfrom"));
    // The location can be selected with the mouse so that it can be copied.
    lblpathfrom->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblpathfrom->setFrameShape(QFrame::StyledPanel);
    box->addWidget(lblpathfrom);
    box->addStretch(1);

    Button1 = tools::formButton(QStringLiteral("Clear Settings"), QStringLiteral("Button1"), central);
    btnExit = tools::formButton(QStringLiteral("Exit"), QStringLiteral("btnExit"), central);
    box->addLayout(tools::centredButtonRow({Button1, btnExit}));
    setCentralWidget(central);

    // Button1 and the Clear Settings menu entry run the same handler, and so do btnExit and Exit.
    tools::runFrom(this, &TfmMain::Button1Click, Button1, ClearSettings1);
    tools::runFrom(this, &TfmMain::btnExitClick, btnExit, Exit1);
    connect(Help2, &QAction::triggered, this, &TfmMain::Help2Click);
    connect(About1, &QAction::triggered, this, &TfmMain::About1Click);

    // The form is sized before centreOnScreen, which uses the form's size to place it.
    resize(520, 260);
    tools::centreOnScreen(*this);
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // showEvent runs each time the form is shown, but shown_ makes FormShow run only the first
    // time.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfmMain::FormShow() {
    lblpathfrom->setText(storeLocation(settings_));
}

// If the store cannot be written, the error names the settings file and the form stays open. On
// success the message says the program will close, and the form then closes.
void TfmMain::Button1Click() {
    if (!wipeScreenSettings(settings_)) {
        messages_.show(ui::MessageType::Error,
                       QStringLiteral("The stored settings could not be cleared: the settings file %1 cannot be "
                                      "written.")
                           .arg(storeLocation(settings_)),
                       ui::Button::Ok);
        return;
    }
    messages_.show(ui::MessageType::Information, QString::fromLatin1(kCleared), ui::Button::Ok);
    close();
}

void TfmMain::btnExitClick() {
    close();
}

void TfmMain::Help2Click() {
    tools::inform(messages_, kHelpText);
}

void TfmMain::About1Click() {
    tools::inform(messages_, kAboutText);
}

}  // namespace prefwipe

#include "moc_tfmmain.cpp"
