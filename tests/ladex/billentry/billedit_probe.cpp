// A second workstation working on one bill of the data folder given:
//   billedit_probe hold <folder> <bill number> <shipper number>
//     puts the bill's header into edit, prints "holding" and keeps it so until its input closes;
//   billedit_probe change <folder> <bill number> <shipper number> <field> <value>
//     writes the value into the header field, posts it and prints "changed".
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (!((command == "hold" && argc == 5) || (command == "change" && argc == 7))) {
        std::cerr << "usage: billedit_probe hold <folder> <bill> <shipper>\n"
                     "       billedit_probe change <folder> <bill> <shipper> <field> <value>\n";
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[2]);
        const qint64 bill = std::stoll(argv[3]);
        const QString shipper = QString::fromLocal8Bit(argv[4]);

        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        dm.dbbolh.open();
        if (!dm.dbbolh.locate({"HBOLNO", "HShipperNo"}, {bill, shipper})) throw std::runtime_error("no such bill");
        dm.dbbolh.edit();
        if (command == "hold") {
            std::cout << "holding" << std::endl;
            std::string line;
            while (std::getline(std::cin, line)) {}
            dm.dbbolh.cancel();
        } else {
            dm.dbbolh.setValue(QString::fromLocal8Bit(argv[5]), QString::fromLocal8Bit(argv[6]));
            dm.dbbolh.post();
            std::cout << "changed" << std::endl;
        }
        dm.disconnect();
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
