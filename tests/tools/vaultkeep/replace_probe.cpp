// A second program for the replacement tests: replaces tables of a data folder by the files of a
// staging folder, and kills itself with SIGKILL when the replacement reaches the step named.
#include "platform/tables/replacement.h"
#include "platform/tables/tableerror.h"

#include <csignal>
#include <iostream>

int main(int argc, char** argv) {
    if (argc < 4) return 64;
    const QString killAt = QString::fromLocal8Bit(argv[3]);
    tables::setReplacementHook([killAt](const QString& step) {
        if (step == killAt) ::raise(SIGKILL);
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
