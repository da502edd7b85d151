// A second program for the replacement tests: replaces tables of a data folder by the files of a
// staging folder, and kills itself with SIGKILL when the replacement reaches the step named; with
// "garble <step>", it first spoils the second page of the table that step writes, as a write cut off
// in the middle would leave it.
#include "platform/tables/replacement.h"
#include "platform/tables/tableerror.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 4) return 64;
    QString killAt = QString::fromLocal8Bit(argv[3]);
    const bool garble = killAt.startsWith(QLatin1String("garble "));
    if (garble) killAt = killAt.mid(7);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    tables::setReplacementHook([=](const QString& step) {
        if (step != killAt) return;
        if (garble) {
            QFile file(QDir(folder).filePath(step.section(QLatin1Char(' '), 1)));
            if (file.open(QIODevice::ReadWrite) && file.seek(4096)) file.write(QByteArray(4096, '\xff'));
            file.close();
        }
        ::raise(SIGKILL);
    });
    QStringList files;
    for (int i = 4; i < argc; ++i) files << QString::fromLocal8Bit(argv[i]);
    try {
        tables::replaceTables(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), files);
        std::cout << "replaced" << std::endl;
        return 0;
    } catch (const tables::TableError& e) {
        std::cout << "error " << e.what() << std::endl;
        return 2;
    }
}
