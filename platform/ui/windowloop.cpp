#include "platform/ui/windowloop.h"

#include <QEvent>
#include <QWidget>

namespace ui {

WindowLoop::WindowLoop(QWidget* window) : window_(window) {
    if (!window) return;
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, &loop_, &QEventLoop::quit);
}

WindowLoop::~WindowLoop() {
    if (window_) window_->removeEventFilter(this);
}

void WindowLoop::exec() {
    if (!window_ || !window_->isVisible()) return;
    loop_.exec();
}

void WindowLoop::runWhileOpen(QWidget* window) {
    WindowLoop loop(window);
    loop.exec();
}

bool WindowLoop::eventFilter(QObject* watched, QEvent* event) {
    // A hide of the program's own (close, hide) ends the run; the window system's hide of a
    // minimised window, or of one on another desktop, arrives as a spontaneous event.
    if (watched == window_ && event->type() == QEvent::Hide && !event->spontaneous()) loop_.quit();
    return QObject::eventFilter(watched, event);
}

}  // namespace ui
