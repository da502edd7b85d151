// The shut-down service on its own (a test program of its own: once it has run, the program is ending):
// every pending edit is posted, a post the table refuses is cancelled and logged while the rest
// goes on, and every dataset closes with the connection.
#include "ladex/setup/programshutdown.h"
#include "platform/system/settings.h"
#include "platform/ui/messageservice.h"
#include "tests/support/seededfolder.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(ProgramShutdown, postsWhatItCanLogsWhatTheTableRefusesAndClosesEverything) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sys::Settings::useFolder(dir.filePath("settings"));
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm(state, messages);
    testsupport::seedFolder(dm, dir.path());
    testsupport::openBillEntryDatasets(dm);

    // A carrier whose name another carrier has: the table's unique tag refuses it.
    ASSERT_TRUE(dm.dbCarrier.first());
    const QString taken = dm.dbCarrier.asString("ACarrier");
    dm.dbCarrier.append();
    dm.dbCarrier.setValue("ACarrier", taken);
    // A pending bill header before it, a pending system switch after it in the order.
    dm.dbbolh.append();
    dm.dbbolh.setValue("HShipperNo", "1");
    dm.dbbolh.setValue("HBOLNO", 1500);
    dm.dbbolh.setValue("HDate", QDate(2024, 5, 6));
    dm.dbbolh.setValue("HConsignedto", "PENDING HEADER");
    dm.dbsys.edit();
    dm.dbsys.setValue("qflag1", "Y");
    dm.dbsys.setValue("qversion", "99.99");

    testing::internal::CaptureStderr();
    ladex::ProgramShutdown::endProgram(&dm, {&dm.dbctrl, &dm.dbbold, &dm.dbbolh, &dm.dbCarrier});
    const std::string log = testing::internal::GetCapturedStderr();

    EXPECT_FALSE(dm.connected());
    for (tables::Dataset* ds : dm.datasets()) EXPECT_FALSE(ds->isOpen()) << ds->tableName().toStdString();
    EXPECT_TRUE(QString::fromStdString(log).contains("post of carr refused", Qt::CaseInsensitive)) << log;

    tables::Database db(dir.path());
    tables::Dataset bolh(db, "BOLH");
    bolh.open();
    ASSERT_TRUE(bolh.locate({"HBOLNO"}, {1500}));
    EXPECT_EQ(bolh.asString("HConsignedto"), "PENDING HEADER");
    tables::Dataset sys(db, "sys");
    sys.open();
    EXPECT_EQ(sys.asString("qversion"), "99.99") << "the shut-down went on after the refusal";
    tables::Dataset carr(db, "CARR");
    carr.open();
    int named = 0;
    for (bool more = carr.first(); more; more = carr.next()) named += carr.asString("ACarrier") == taken;
    EXPECT_EQ(named, 1);
}

}  // namespace
