/*
 * Reports how long the session has gone without user input. The constructor either opens an X
 * connection whose screen-saver extension counts input to every program, or installs an
 * application-wide event filter that restarts a timer on each keyboard, mouse, touch or tablet
 * event. idleMilliseconds() prefers the X figure and falls back to that timer. When the X path is
 * in use no filter is installed, so a failed X query returns the time since construction.
 */
#include "platform/system/idletime.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>

#ifdef BOL_HAVE_XSS
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
// Xlib's event names are macros that would hide Qt's.
#undef KeyPress
#undef KeyRelease
#endif

namespace sys {

// A connection of our own to the X server: the screen-saver extension's idle figure is kept by
// the server for the whole session.
struct SessionIdleTime::X11 {
#ifdef BOL_HAVE_XSS
    Display* display = nullptr;
    XScreenSaverInfo* info = nullptr;

    X11() {
        display = XOpenDisplay(nullptr);
        if (!display) return;
        int eventBase = 0;
        int errorBase = 0;
        // A missing extension or a failed allocation closes the display again, so answers()
        // reports false and the caller discards this object.
        if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase) || !(info = XScreenSaverAllocInfo())) {
            XCloseDisplay(display);
            display = nullptr;
        }
    }
    ~X11() {
        if (info) XFree(info);
        if (display) XCloseDisplay(display);
    }
    bool answers() const {
        return display != nullptr;
    }
    // -1 when the server gives no figure.
    qint64 idleMilliseconds() {
        // A failed query gives -1 so the caller uses its own timer.
        if (!display || !XScreenSaverQueryInfo(display, DefaultRootWindow(display), info)) return -1;
        return qint64(info->idle);
    }
#else
    bool answers() const {
        return false;
    }
    qint64 idleMilliseconds() {
        return -1;
    }
#endif
};

SessionIdleTime::SessionIdleTime(Source source) {
    sinceInput_.start();
    bool useX = source == Source::XSession;
    // Automatic picks X only under Qt's xcb platform plugin; under Wayland or offscreen it goes
    // straight to own input.
    if (source == Source::Automatic) useX = QGuiApplication::platformName() == QLatin1String("xcb");
    if (useX) {
        x11_ = std::make_unique<X11>();
        if (!x11_->answers()) x11_.reset();
    }
    // Without a QCoreApplication no filter can be installed, and the timer then only counts from
    // construction.
    if (!x11_ && QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
}

SessionIdleTime::~SessionIdleTime() {
    if (QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(this);
}

bool SessionIdleTime::fromXSession() const {
    return x11_ != nullptr;
}

bool SessionIdleTime::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
            sinceInput_.restart();
            break;
        default:
            break;
    }
    // Returning false lets every event continue to its target.
    return false;
}

qint64 SessionIdleTime::idleMilliseconds() {
    if (x11_) {
        const qint64 ms = x11_->idleMilliseconds();
        if (ms >= 0) return ms;
    }
    return sinceInput_.elapsed();
}

qint64 SessionIdleTime::idleSeconds() {
    // Integer division rounds down: 1999 ms gives 1 second.
    return idleMilliseconds() / 1000;
}

}  // namespace sys
