// Seals one password in the data folder given, as a second workstation would, and prints the
// stored form. Arguments: folder password.
#include "platform/mail/passwordvault.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    try {
        const QString sealed =
            mail::PasswordVault(QString::fromLocal8Bit(argv[1])).seal(QString::fromLocal8Bit(argv[2]));
        std::printf("%s\n", sealed.toLatin1().constData());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
