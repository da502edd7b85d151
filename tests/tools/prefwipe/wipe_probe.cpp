// A second program that clears the screen settings with prefwipe's own code, as its "Clear
// Settings" does: argv[1] is the folder of the settings store. Exit code 0 when cleared.
#include "platform/system/settings.h"
#include "tools/prefwipe/settingswipe.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    sys::Settings::useFolder(QString::fromLocal8Bit(argv[1]));
    sys::Settings settings;
    return prefwipe::wipeScreenSettings(settings) ? 0 : 1;
}
