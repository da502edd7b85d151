// Seals one password in the data folder given, as a second workstation would, and prints the
// stored form; or with "open", opens a stored form and prints the status number and the password.
// Arguments: folder password | open folder stored.
#include "platform/mail/passwordvault.h"

#include <cstdio>
#include <cstring>
#include <exception>

int main(int argc, char** argv) {
    try {
        if (argc == 4 && std::strcmp(argv[1], "open") == 0) {
            const auto opened = mail::PasswordVault(QString::fromLocal8Bit(argv[2])).open(QString::fromLatin1(argv[3]));
            std::printf("%d %s\n", int(opened.status), opened.password.toUtf8().constData());
            return 0;
        }
        if (argc != 3) return 2;
        const QString sealed =
            mail::PasswordVault(QString::fromLocal8Bit(argv[1])).seal(QString::fromLocal8Bit(argv[2]));
        std::printf("%s\n", sealed.toLatin1().constData());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
