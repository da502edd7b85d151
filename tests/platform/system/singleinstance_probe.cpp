// A program that claims a single-instance name the moment a start signal file appears, prints
// "first" or "second", and as the first copy answers later starts until the file "<signal>.done"
// appears (or a minute has passed).
// Arguments: the program name to claim, the path of the start signal file.
#include "platform/system/singleinstance.h"

#include <QApplication>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) return 2;
    // Every probe waits for the same signal, so that the claims start at the same instant.
    while (!QFileInfo::exists(args[2])) QThread::usleep(20);
    sys::SingleInstance guard(args[1]);
    std::printf("claiming\n");
    std::fflush(stdout);
    const bool first = guard.claim();
    std::printf("%s\n", first ? "first" : "second");
    std::fflush(stdout);
    if (!first) return 0;
    // However slowly the other copies get to their check, the first one is still there to answer.
    const QString done = args[2] + QStringLiteral(".done");
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        if (QFileInfo::exists(done)) app.quit();
    });
    poll.start(20);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
