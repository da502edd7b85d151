// A second program for the purge tests.
//   hold <folder> <table> <shared|exclusive>: holds the table open until its input closes.
//   temporary <folder> <batch>: archives every dated bill in batches of <batch>; after the first
//   batch it says "batch <bills done>" and waits, inside the transaction, for its input.
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "tools/sweeper/billpurge.h"

#include <QDate>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5 && argc != 4) return 64;
    try {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        if (std::strcmp(argv[1], "hold") == 0 && argc == 5) {
            tables::Database db(folder);
            tables::Table t(db, QString::fromLocal8Bit(argv[3]));
            t.open(std::strcmp(argv[4], "exclusive") == 0 ? tables::ShareMode::Exclusive : tables::ShareMode::Shared);
            std::cout << "ready" << std::endl;
            std::string line;
            std::getline(std::cin, line);
            return 0;
        }
        if (std::strcmp(argv[1], "temporary") == 0 && argc == 4) {
            sweeper::BillPurge purge;
            purge.setBatchSize(std::atoll(argv[3]));
            purge.open(folder);
            purge.purgeRange(QDate(1900, 1, 1), QDate(2999, 12, 31), true, [](qint64 done, qint64) {
                if (done == 0) return;
                std::cout << "batch " << done << std::endl;
                std::string line;
                std::getline(std::cin, line);
            });
            std::cout << "done" << std::endl;
            return 0;
        }
        return 64;
    } catch (const tables::TableError& e) {
        std::cout << "error " << e.what() << std::endl;
        return 2;
    }
}
