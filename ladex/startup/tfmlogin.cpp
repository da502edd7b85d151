/*
 * Builds the login form's widgets and passes its two buttons on to LoginRules, which setLogin
 * creates once it is given a data module. LoginRules reports back through the LoginView overrides
 * here: it sets the status text, colours edits red, moves focus and runs the main window through
 * the LoginMainWindow callbacks. Enter on either focused button clicks it through the event
 * filter. A ProgramEnd thrown by the rules ends the program through the supplied end callback, or
 * leaves the event loop when there is none. Any other std::exception is shown as an error message.
 */
#include "ladex/startup/tfmlogin.h"

#include "platform/ui/formbehaviour.h"
#include "platform/ui/messageservice.h"
#include "platform/ui/placementstore.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

namespace ladex {

namespace {
// setEditRed paints this colour and isRed tests for it, so the two stay in step only while both
// use this one constant.
const QColor kErrorColour(Qt::red);
}

Tfmlogin::Tfmlogin(ProgramState& state, QWidget* parent) : QWidget(parent), state_(state) {
    setObjectName(QStringLiteral("fmlogin"));
    setWindowTitle(QStringLiteral("LADEX - Log In"));
    // A tool window without border icons, on top of the other windows.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);

    auto* outer = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("Varnel Bill of Lading Log in."), this);
    heading->setObjectName(QStringLiteral("Label3"));
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    heading->setFont(bold);
    heading->setAlignment(Qt::AlignCenter);
    outer->addWidget(heading);

    auto* form = new QFormLayout;
    eUserName_ = new QLineEdit(this);
    eUserName_->setObjectName(QStringLiteral("eUserName"));
    ePassword_ = new QLineEdit(this);
    ePassword_->setObjectName(QStringLiteral("ePassword"));
    ePassword_->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("User Name:"), eUserName_);
    form->addRow(QStringLiteral("Password:"), ePassword_);
    outer->addLayout(form);

    auto* buttons = new QHBoxLayout;
    btnEnter_ = new QPushButton(QStringLiteral("Log In"), this);
    btnEnter_->setObjectName(QStringLiteral("btnEnter"));
    btnClose_ = new QPushButton(QStringLiteral("Exit"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    buttons->addStretch(1);
    buttons->addWidget(btnEnter_);
    buttons->addWidget(btnClose_);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    outer->addStretch(1);

    statusBar_ = new QStatusBar(this);
    statusBar_->setObjectName(QStringLiteral("StatusBar1"));
    statusBar_->setSizeGripEnabled(false);
    outer->addWidget(statusBar_);
    // The bottom margin is dropped so the status bar sits on the form's lower edge.
    outer->setContentsMargins(outer->contentsMargins().left(), outer->contentsMargins().top(),
                              outer->contentsMargins().right(), 0);

    // A focused button also takes Enter, as the desktop's buttons do.
    btnEnter_->installEventFilter(this);
    btnClose_->installEventFilter(this);
    connect(btnEnter_, &QPushButton::clicked, this, &Tfmlogin::btnEnterClick);
    connect(btnClose_, &QPushButton::clicked, this, &Tfmlogin::btnCloseClick);
    // Enter in an edit moves to the next control (from the password: to "Log In").
    ui::FormBehaviour::enterMovesFocus(this);

    resize(360, 200);
    // The login form keeps only its position, under "(Logon)_Left" and "(Logon)_Top".
    ui::PlacementStore::attach(this, QStringLiteral("Logon"), ui::PlacementStore::What::PositionOnly);
}

Tfmlogin::~Tfmlogin() = default;

void Tfmlogin::setLogin(TDM* dm, ui::MessageService* messages, LoginMainWindow mainWindow,
                        std::function<void()> endProgram) {
    dm_ = dm;
    messages_ = messages;
    main_ = std::move(mainWindow);
    endProgram_ = std::move(endProgram);
    // Each call replaces the rules. With a null data module there are no rules, and btnEnterClick
    // then returns without doing anything.
    rules_ = dm ? std::make_unique<LoginRules>(state_, *dm, *this) : nullptr;
}

void Tfmlogin::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Centred on the screen.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A tool window is not always activated by the window manager: the user types at once.
    raise();
    activateWindow();
    // Focus starts in the user name on every show.
    eUserName_->setFocus();
}

bool Tfmlogin::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* button = qobject_cast<QPushButton*>(watched);
        // Returning true consumes the key press. Other keys, and events on watched objects that
        // are not buttons, go on to the base filter.
        if (button && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            button->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Tfmlogin::end() {
    // endProgram_ is optional. Without it, the code leaves the event loop with code 0.
    if (endProgram_)
        endProgram_();
    else
        QCoreApplication::exit(0);
}

void Tfmlogin::btnEnterClick() {
    // No rules means no data module was set, so a press is ignored.
    if (!rules_) return;
    try {
        rules_->btnEnterClick(eUserName_->text(), ePassword_->text());
    } catch (const ProgramEnd&) {
        end();
    } catch (const std::exception& e) {
        if (messages_) messages_->show(ui::MessageType::Error, QString::fromUtf8(e.what()), ui::Button::Ok);
    }
}

void Tfmlogin::btnCloseClick() {
    // The form closes before the end callback runs.
    close();
    end();
}

bool Tfmlogin::isRed(const QLineEdit* edit) {
    // Both conditions match what setEditRed(true) sets: a red base colour and background fill.
    // Clearing the red turns fill off, so the edit reads as not red even if its palette kept a red
    // base.
    return edit->autoFillBackground() && edit->palette().color(QPalette::Base) == kErrorColour;
}

QLineEdit* Tfmlogin::edit(Edit which) const {
    // Any other Edit value yields null, and setEditRed and focusEdit then do nothing.
    return which == Edit::UserName ? eUserName_ : which == Edit::Password ? ePassword_ : nullptr;
}

void Tfmlogin::setStatusText(const QString& text) {
    statusBar_->showMessage(text);
}

void Tfmlogin::setEditRed(Edit which, bool red) {
    QLineEdit* e = edit(which);
    if (!e) return;
    // Starting from the application palette on every call means clearing restores the default
    // colours and does not keep the earlier red.
    QPalette p = QGuiApplication::palette();
    if (red) p.setColor(QPalette::Base, kErrorColour);
    e->setPalette(p);
    e->setAutoFillBackground(red);
}

void Tfmlogin::focusEdit(Edit which) {
    if (QLineEdit* e = edit(which)) e->setFocus();
}

void Tfmlogin::prcSetDisplay() {
    // Each LoginMainWindow callback is optional, and an empty one makes its forwarding call do
    // nothing.
    if (main_.prcSetDisplay) main_.prcSetDisplay();
}

void Tfmlogin::applyUserLevel(const QString& level) {
    if (main_.applyUserLevel) main_.applyUserLevel(level);
}

void Tfmlogin::showMainModal() {
    if (main_.showModal) main_.showModal();
}

}  // namespace ladex

#include "moc_tfmlogin.cpp"
