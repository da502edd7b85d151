/*
 * Builds a frameless, always-on-top tool window whose label shows one rich-text message.
 * showMessage sets the text, resizes and recentres the window, fades it in from zero opacity only
 * when it was hidden, and restarts a single-shot timer whose timeout hides it. The label, the
 * timer and the opacity animation are children made in the constructor and shared by these steps.
 */
#include "platform/ui/alertwindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace ui {

namespace {
constexpr int kFadeInMs = 300;
constexpr int kMaxTextWidth = 480;
}  // namespace

AlertWindow::AlertWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      label_(new QLabel(this)),
      timer_(new QTimer(this)),
      fade_(new QPropertyAnimation(this, "windowOpacity", this)) {
    // It reports progress; it must not take the keyboard from the form the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("AlertWindow"));
    setAttribute(Qt::WA_StyledBackground);
    // The selector matches the object name set just above; WA_StyledBackground is what lets a
    // stylesheet paint the background and border of a plain QWidget.
    setStyleSheet(QStringLiteral("#AlertWindow { background: #ffffe1; border: 1px solid #404040; }"));

    label_->setTextFormat(Qt::RichText);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignCenter);
    label_->setMaximumWidth(kMaxTextWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(label_);

    fade_->setDuration(kFadeInMs);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);

    timer_->setSingleShot(true);
    // The window is only hidden, never closed, so it keeps opacity 1.0 from its last fade;
    // showMessage sets it back to 0.0 before showing again.
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
}

void AlertWindow::showMessage(const QString& html, int hideAfterMs) {
    label_->setText(html);
    // The window is sized before it is centred, so the centre is taken from the size of the new
    // message.
    adjustSize();
    centreOnScreen();
    // A message that replaces a visible one neither fades again nor flickers; only its text, size,
    // position and timer change.
    if (!isVisible()) {
        fade_->stop();
        setWindowOpacity(0.0);
        show();
        fade_->start();
    }
    raise();
    // Each message gets its full time, counted from when it is shown.
    timer_->start(hideAfterMs);
}

QString AlertWindow::message() const {
    return label_->text();
}

// Does nothing without a primary screen; otherwise it moves the frame so that its centre meets the
// centre of the screen's available area.
void AlertWindow::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

}  // namespace ui

#include "moc_alertwindow.cpp"
