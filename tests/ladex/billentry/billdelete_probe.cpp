// A second workstation deleting a bill: opens the data folder given, deletes the bill's lines and
// its header, and prints "deleted".
//   billdelete_probe <folder> <bill number> <shipper number>
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: billdelete_probe <folder> <bill number> <shipper number>\n";
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        const qint64 bill = std::stoll(argv[2]);
        const QString shipper = QString::fromLocal8Bit(argv[3]);

        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        dm.dbbolh.open();
        dm.dbbold.open();
        if (!dm.dbbolh.locate({"HBOLNO", "HShipperNo"}, {bill, shipper})) throw std::runtime_error("no such bill");
        while (dm.dbbold.first()) dm.dbbold.deleteRecord();
        dm.dbbolh.deleteRecord();
        dm.disconnect();
        std::cout << "deleted" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
