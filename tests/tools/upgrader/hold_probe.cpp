// A second program for the conversion tests: holds one table of a data folder open until its input
// closes.
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"

#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) return 64;
    try {
        tables::Database db(QString::fromLocal8Bit(argv[1]));
        tables::Table t(db, QString::fromLocal8Bit(argv[2]));
        t.open(std::strcmp(argv[3], "exclusive") == 0 ? tables::ShareMode::Exclusive : tables::ShareMode::Shared);
        std::cout << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        return 0;
    } catch (const tables::TableError& e) {
        std::cout << "error " << e.what() << std::endl;
        return 2;
    }
}
