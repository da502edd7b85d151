/*
 * Builds a stay-on-top window with the inactivity message, a large label for the seconds left and
 * a "Stay Open" button, and leaves the countdown itself to `rules_`, which drives the window back
 * through the `ShutdownWarningView` methods. The one-second `timer2_` feeds
 * `rules_.Timer2Timer()`. The button and File > "Stay Open" both go to
 * `rules_.btnStayOpenClick()`. Each showing is centred and then reported to `rules_.FormShow()`.
 * `prcshutdown` closes the data module's queries and hands its tables to
 * `ProgramShutdown::endProgram` in a fixed order.
 */
#include "ladex/setup/tfmshutdown.h"

#include "ladex/setup/programshutdown.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/menu.h"
#include "platform/ui/placementstore.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ladex {

const QString Tfmshutdown::kMessage = QStringLiteral(
    "This program will shut down in 30 seconds because of inactivity.\n\nYour system has been inactive for an "
    "extended period of time, and to keep the data files from any possible corruption, it will close the program "
    "unless you click on the button below.");
const QString Tfmshutdown::kStayOpenHint =
    QStringLiteral("This button will reset the inactivity counter and allow the program to stay open.");

Tfmshutdown::Tfmshutdown(ProgramState& state, TDM* dm, QWidget* parent)
    : QMainWindow(parent), dm_(dm), rules_(state, *this) {
    setObjectName(QStringLiteral("fmshutdown"));
    setWindowTitle(QStringLiteral("Inactivity - Shut Down"));
    setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    auto* text = new QLabel(kMessage, central);
    text->setObjectName(QStringLiteral("Label2"));
    text->setWordWrap(true);
    label1_ = new QLabel(central);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setAlignment(Qt::AlignCenter);
    QFont big = label1_->font();
    big.setPointSize(36);
    big.setBold(true);
    label1_->setFont(big);
    btnStayOpen_ = new QPushButton(QStringLiteral("Stay Open"), central);
    btnStayOpen_->setObjectName(QStringLiteral("btnStayOpen"));
    btnStayOpen_->setToolTip(kStayOpenHint);
    layout->addWidget(text);
    layout->addWidget(label1_);
    layout->addWidget(btnStayOpen_, 0, Qt::AlignHCenter);
    setCentralWidget(central);

    QHash<QString, QAction*> items;
    // The "Stay Open" command is built without a handler; it is connected through `exit1_` below.
    ui::MenuBuilder(*this, items, ui::MenuBuilder::Keys::MenuBar)
        .build(menuBar(), {ui::submenu({}, QStringLiteral("&File"),
                                       {ui::command(QStringLiteral("Exit1"), QStringLiteral("Stay Open"))}),
                           ui::helpMenu(
                               [this] {
                                   // Both help handlers are checked because `setHelpHandlers` may
                                   // never be called, which leaves them empty.
                                   if (help_) help_();
                               },
                               [this] {
                                   if (about_) about_();
                               })});
    exit1_ = items.value(QStringLiteral("Exit1"));

    timer2_ = new QTimer(this);
    timer2_->setObjectName(QStringLiteral("Timer2"));
    // One tick per second, so each `Timer2Timer()` call stands for one second of the countdown.
    timer2_->setInterval(1000);
    connect(timer2_, &QTimer::timeout, this, [this] { rules_.Timer2Timer(); });
    connect(btnStayOpen_, &QPushButton::clicked, this, [this] { rules_.btnStayOpenClick(); });
    // The menu item and the button end in the same call, so either one resets the countdown.
    connect(exit1_, &QAction::triggered, this, [this] { rules_.btnStayOpenClick(); });

    resize(460, 260);
    ui::PlacementStore::attach(this, QStringLiteral("ShutDown"));
}

void Tfmshutdown::setHelpHandlers(std::function<void()> help, std::function<void()> about) {
    help_ = std::move(help);
    about_ = std::move(about);
}

void Tfmshutdown::showWarning() {
    show();
    raise();
    activateWindow();
}

void Tfmshutdown::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Centred on the screen each time it appears.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // Puts the frame's centre on the available area's centre. For example, an area of 1920 by
        // 1040 at the origin has its centre at (959, 519); a 460 by 260 frame then moves to (729,
        // 389).
        move(area.center() - QPoint(frameGeometry().width() / 2, frameGeometry().height() / 2));
    }
    // The rules are told of the showing only after the window is in place.
    rules_.FormShow();
}

void Tfmshutdown::showSecondsLeft(const QString& text) {
    label1_->setText(text);
}

void Tfmshutdown::setCountdownRunning(bool running) {
    if (running)
        timer2_->start();
    else
        timer2_->stop();
}

void Tfmshutdown::prcshutdown() {
    // Without a data module there are no tables to close, so only the program is ended.
    if (!dm_) {
        ProgramShutdown::endProgram(nullptr);
        return;
    }
    TDM& dm = *dm_;
    // The total queries and the report dataset go first, then the bill, shipper and master tables
    // with their pending edits, then the rest; the system tables last.
    dm.QrySumWeight.close();
    // Both queries are closed here directly; they are not among the tables passed below.
    dm.SumQuery.close();
    ProgramShutdown::endProgram(
        dm_, {&dm.dbbolhbydate, &dm.dbctrl, &dm.dbbold, &dm.dbbolh, &dm.dbConsigned, &dm.dbCarrier, &dm.dbClass,
              &dm.dbDesc, &dm.dbThirdParty, &dm.dbplac, &dm.dbDelto, &dm.dbUM});
}

}  // namespace ladex

#include "moc_tfmshutdown.cpp"
