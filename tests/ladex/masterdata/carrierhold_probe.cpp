// A second workstation holding the carrier file open: opens CARR shared in the data folder given,
// prints "holding" and keeps it open until its standard input closes.
//   carrierhold_probe <folder>
#include "platform/tables/database.h"
#include "platform/tables/table.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: carrierhold_probe <folder>\n";
        return 2;
    }
    try {
        tables::Database db(QString::fromLocal8Bit(argv[1]));
        tables::Table carr(db, QStringLiteral("CARR"));
        carr.open(tables::ShareMode::Shared);
        std::cout << "holding" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {}
        carr.close();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
