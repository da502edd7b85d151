// A second workstation moving bills to another shipper: opens the data folder given, stands on
// shipper 2, says "ready", waits for "go", then moves bills first .. first + count - 1 of shipper 1
// to it one after another, printing "<old> <new>" on a line of its own for each.
//   billmove_probe <folder> <first> <count>
#include "ladex/billentry/billmove.h"
#include "ladex/startup/tdm.h"
#include "platform/tables/dataset.h"
#include "platform/ui/messageservice.h"

#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: billmove_probe <folder> <first> <count>\n";
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        const qint64 first = std::stoll(argv[2]);
        const int count = std::stoi(argv[3]);

        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        for (tables::Dataset* ds : {&dm.dbsys, &dm.dbctrl, &dm.dbbolh, &dm.dbbold}) ds->open();
        if (!dm.dbsys.first() || !dm.dbctrl.locate({"Cshpno"}, {"2"})) throw std::runtime_error("no shipper 2");
        ladex::BillMove move(dm);

        std::cout << "ready" << std::endl;
        std::string go;
        if (!std::getline(std::cin, go) || go != "go") return 3;
        for (qint64 bill = first; bill < first + count; ++bill) {
            const qint64 n = move.move(bill, QStringLiteral("1"));
            if (n <= 0) throw std::runtime_error("bill not moved");
            std::cout << bill << ' ' << n << std::endl;
        }
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
