#include "tfmmain.h"

#include "settingswipe.h"

#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace prefwipe {

TfmMain::TfmMain(sys::Settings& settings, ui::MessageService& messages, QWidget* parent)
    : QMainWindow(parent), settings_(settings), messages_(messages) {
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Varnel Bill of Lading - Clear Registry Settings"));

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    ClearSettings1 = file->addAction(QStringLiteral("&Clear Settings"));
    file->addSeparator();
    Exit1 = file->addAction(QStringLiteral("E&xit"));
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    Help2 = help->addAction(QStringLiteral("&Help"));
    About1 = help->addAction(QStringLiteral("&About..."));

    auto* central = new QWidget(this);
    auto* box = new QVBoxLayout(central);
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
    lblpathfrom->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblpathfrom->setFrameShape(QFrame::StyledPanel);
    box->addWidget(lblpathfrom);
    box->addStretch(1);

    auto* buttons = new QHBoxLayout;
    Button1 = new QPushButton(QStringLiteral("Clear Settings"), central);
    Button1->setObjectName(QStringLiteral("Button1"));
    btnExit = new QPushButton(QStringLiteral("Exit"), central);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    buttons->addStretch(1);
    buttons->addWidget(Button1);
    buttons->addSpacing(24);
    buttons->addWidget(btnExit);
    buttons->addStretch(1);
    box->addLayout(buttons);
    setCentralWidget(central);

    connect(Button1, &QPushButton::clicked, this, &TfmMain::Button1Click);
    connect(ClearSettings1, &QAction::triggered, this, &TfmMain::Button1Click);
    connect(btnExit, &QPushButton::clicked, this, &TfmMain::btnExitClick);
    connect(Exit1, &QAction::triggered, this, &TfmMain::btnExitClick);
    connect(Help2, &QAction::triggered, this, &TfmMain::Help2Click);
    connect(About1, &QAction::triggered, this, &TfmMain::About1Click);

    resize(520, 260);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TfmMain::FormShow() {
    lblpathfrom->setText(storeLocation(settings_));
}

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
    messages_.show(ui::MessageType::Information, QString::fromLatin1(kHelpText), ui::Button::Ok);
}

void TfmMain::About1Click() {
    messages_.show(ui::MessageType::Information, QString::fromLatin1(kAboutText), ui::Button::Ok);
}

}  // namespace prefwipe
