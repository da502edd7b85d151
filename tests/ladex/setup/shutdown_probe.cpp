// A ladex workstation left alone: the main window over a data folder with the inactivity watch on,
// an idle time past three hours, a changed bill header not posted and a message box open. The
// countdown runs faster than a second per tick. Prints what it saw and ends with the program's
// exit status.
//     shutdown_probe <data folder> <settings folder> [milliseconds per tick]
#include "ladex/billentry/tfmmain.h"
#include "ladex/setup/inactivity.h"
#include "ladex/setup/tfmshutdown.h"
#include "platform/system/idletime.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tests/support/seededfolder.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    QApplication app(argc, argv);
    sys::Settings::useFolder(QString::fromLocal8Bit(argv[2]));

    ladex::ProgramState state;
    state.UserLevel = QStringLiteral("A");
    ui::DialogMessageService messages;
    ladex::Tfmmain fmmain(state);
    ladex::TDM DM(state, messages);
    fmmain.setDataModule(&DM);
    DM.connectTo(QString::fromLocal8Bit(argv[1]));
    DM.dbsys.open();
    testsupport::openBillEntryDatasets(DM);
    DM.dbflpw.open();
    fmmain.initmain();

    ladex::Tfmshutdown fmshutdown(state, &DM);
    const int tick = argc > 3 ? std::atoi(argv[3]) : 5;
    fmshutdown.Timer2()->setInterval(tick);
    sys::ScriptedIdleTime idle;
    idle.seconds = 10801;
    ladex::InactivityWatch watch(idle, fmshutdown);
    fmmain.setInactivityWatch([&] { watch.Timer1Timer(); });
    fmmain.Timer1()->setInterval(tick);

    int lowest = 30;
    QObject::connect(fmshutdown.Timer2(), &QTimer::timeout,
                     [&] { lowest = std::min(lowest, state.ShutdownCountdown); });
    QTimer::singleShot(0, [&] {
        std::printf("watch running: %d\n", fmmain.Timer1()->isActive());
        DM.dbbolh.edit();
        DM.dbbolh.setValue(QStringLiteral("HConsignedto"), QStringLiteral("LEFT UNPOSTED"));
        std::printf("bill in edit: %lld\n", DM.dbbolh.asInt(QStringLiteral("HBOLNO")));
        std::fflush(stdout);
        messages.show(ui::MessageType::Information, QStringLiteral("Nobody is here to answer this."), ui::Button::Ok);
        std::printf("message box returned\n");
        std::fflush(stdout);
    });
    fmmain.show();
    const int code = app.exec();

    QStringList open;
    for (tables::Dataset* ds : DM.datasets())
        if (ds->isOpen()) open << ds->tableName();
    std::printf("lowest count: %d\n", lowest);
    std::printf("open tables: %s\n", qPrintable(open.join(QLatin1Char(' '))));
    std::printf("connected: %d\n", DM.connected());
    return code;
}
