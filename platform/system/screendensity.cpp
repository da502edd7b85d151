#include "platform/system/screendensity.h"

#include <QGuiApplication>
#include <QScreen>

namespace sys {

double screenDotsPerInch() {
    // Without a GUI application there is no screen to ask.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 96.0;
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

}  // namespace sys
