// A second program for the backup tests: posts bills (a header and three lines in one unit of work)
// into a data folder without pause, `count` of them or, with 0, until a line arrives on its input.
// Prints "ready" after the first bill and, at the end, "bills <n> longest <ms>": the longest time a
// bill took to post.
#include "vaultfolder.h"

#include <QElapsedTimer>
#include <iostream>
#include <poll.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    const long count = std::atol(argv[2]);
    const int first = std::atoi(argv[3]);
    try {
        tables::Database db(QString::fromLocal8Bit(argv[1]));
        qint64 longest = 0;
        long posted = 0;
        for (;;) {
            QElapsedTimer took;
            took.start();
            testing_vaultkeep::postBill(db, first + int(posted));
            longest = std::max(longest, took.elapsed());
            if (++posted == 1) std::cout << "ready" << std::endl;
            if (count > 0 && posted >= count) break;
            pollfd input{STDIN_FILENO, POLLIN, 0};
            if (count == 0 && ::poll(&input, 1, 0) > 0) break;
        }
        std::cout << "bills " << posted << " longest " << longest << std::endl;
        return 0;
    } catch (const tables::TableError& e) {
        std::cout << "error " << e.what() << std::endl;
        return 2;
    }
}
