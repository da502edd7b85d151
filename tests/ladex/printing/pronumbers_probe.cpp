// A second workstation drawing PRO numbers: opens the data folder given, writes its own bills of
// the carrier given, says "ready", waits for "go" and then draws a PRO number for each bill,
// printing each number drawn on a line of its own. Like a workstation on a slow network share,
// it pauses between reading the carrier record for a draw and writing it back, so that draws of
// several programs overlap.
//   pronumbers_probe <folder> <carrier> <first bill number> <count>
#include "ladex/printing/pronumbers.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QDate>
#include <QThread>
#include <QVector>
#include <exception>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: pronumbers_probe <folder> <carrier> <first bill number> <count>\n";
        return 2;
    }
    try {
        const QString folder = QString::fromLocal8Bit(argv[1]);
        const QString carrier = QString::fromLocal8Bit(argv[2]);
        const int firstBill = std::stoi(argv[3]);
        const int count = std::stoi(argv[4]);

        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        for (tables::Dataset* ds : {&dm.dbsys, &dm.dbctrl, &dm.dbbolh, &dm.dbCarrier}) ds->open();
        dm.dbctrl.first();

        QVector<qint64> bills;
        for (int i = 0; i < count; ++i) {
            dm.dbbolh.append();
            dm.dbbolh.setValue("HBOLNO", firstBill + i);
            dm.dbbolh.setValue("HShipperNo", dm.dbctrl.asString("Cshpno"));
            dm.dbbolh.setValue("HDate", QDate(2026, 3, 2));
            dm.dbbolh.setValue("HCarrierName", carrier);
            dm.dbbolh.post();
            bills << dm.dbbolh.bookmark();
        }
        std::cout << "ready" << std::endl;
        std::string go;
        if (!std::getline(std::cin, go) || go != "go") return 3;

        QObject::connect(&dm.dbCarrier, &tables::Dataset::stateChange, [&dm] {
            if (dm.dbCarrier.state() == tables::Dataset::State::Edit) QThread::msleep(3);
        });
        ladex::ProNumbers pro(dm, messages);
        for (qint64 bill : bills) {
            if (!dm.dbbolh.gotoBookmark(bill)) throw std::runtime_error("bill not found");
            const QString drawn = pro.proloadForCurrentBill();
            if (drawn.isEmpty()) throw std::runtime_error("no PRO number drawn");
            std::cout << drawn.toStdString() << std::endl;
        }
        if (!messages.shown().empty()) throw std::runtime_error("unexpected message");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
}
