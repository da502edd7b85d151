// A workstation deleting a shipper that stops inside the delete: opens the data folder given,
// makes the shipper current and deletes it with its bills; once the bills are gone but before the
// work is committed it prints "inside" and waits for a line on its input (a test kills it there).
// Without the stop it prints "deleted".
//   shipperdelete_probe <folder> <shipper number> [stop]
#include "ladex/setup/shipperrules.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: shipperdelete_probe <folder> <shipper number> [stop]\n";
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        const QString shipper = QString::fromLocal8Bit(argv[2]);
        const bool stop = argc == 4;

        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        for (tables::Dataset* ds : {&dm.dbctrl, &dm.dbbolh, &dm.dbbold}) ds->open();
        if (!dm.dbctrl.locate({"Cshpno"}, {shipper})) throw std::runtime_error("no such shipper");
        ladex::ShipperRules rules(dm, state, messages);
        rules.deleteShipperRecords([stop](ladex::ShipperRules::DeleteStage stage) {
            if (!stop || stage != ladex::ShipperRules::DeleteStage::BillsDeleted) return;
            std::cout << "inside" << std::endl;
            std::string line;
            std::getline(std::cin, line);
        });
        dm.disconnect();
        std::cout << "deleted" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
