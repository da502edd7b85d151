// A second workstation creating bills: opens the data folder given, says "ready", waits for "go",
// then creates bills of the first shipper with the New command, printing each bill's number on a
// line of its own.
//   billnumbering_probe <folder> <count>
#include "ladex/billentry/billcommands.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: billnumbering_probe <folder> <count>\n";
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        const int count = std::stoi(argv[2]);

        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        for (tables::Dataset* ds : {&dm.dbsys, &dm.dbctrl, &dm.dbbolh, &dm.dbbold}) ds->open();
        if (!dm.dbsys.first() || !dm.dbctrl.locate({"Cshpno"}, {"1"})) throw std::runtime_error("no shipper 1");
        ladex::BillCommands commands(dm, state, messages);

        std::cout << "ready" << std::endl;
        std::string go;
        if (!std::getline(std::cin, go) || go != "go") return 3;
        for (int i = 0; i < count; ++i) {
            const qint64 n = commands.procNEWBOLrec();
            if (n <= 0 || dm.dbbolh.asInt("HBOLNO") != n) throw std::runtime_error("no bill created");
            std::cout << n << std::endl;
        }
        if (!messages.shown().empty()) throw std::runtime_error("unexpected message");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
