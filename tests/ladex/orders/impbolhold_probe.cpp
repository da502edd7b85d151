// A second workstation with the import file open: opens IMPBOL of the data folder given, says
// "ready" and keeps it open until a line arrives on its input.
//   impbolhold_probe <folder>
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: impbolhold_probe <folder>\n";
        return 2;
    }
    try {
        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(QString::fromLocal8Bit(argv[1]));
        dm.dbimpbol.open();
        std::cout << "ready" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        dm.disconnect();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
