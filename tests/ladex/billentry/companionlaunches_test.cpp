// The main window hands the work over to a companion program: each command starts its program by
// absolute path from the program folder with its argument and the window closes; before the purge
// the edits reach the tables and every table is let go; before the reset no setting is written
// again; a program that cannot be started changes nothing.
#include "tests/support/mainwindow.h"
#include "tests/support/seededfolder.h"
#include "ladex/billentry/companionlaunches.h"
#include "ladex/billentry/tfmmain.h"
#include "ladex/startup/tdm.h"
#include "platform/system/launcher.h"
#include "platform/system/settings.h"
#include "platform/tables/database.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/dbgriddelegate.h"
#include "platform/ui/messageservice.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using ladex::Companion;
using ladex::CompanionLaunches;

class Launches : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir().mkpath(programs()));
        ASSERT_TRUE(QDir().mkpath(dataFolder()));
        sys::Settings::useFolder(dir.filePath("settings"));
        testsupport::seedFolder(dm, dir.filePath("data"));
        testsupport::openBillEntryDatasets(dm);
        for (int number : {1001, 1002}) {
            testsupport::appendRecord(dm.dbbolh, {{"HShipperNo", "1"},
                                                  {"HBOLNO", number},
                                                  {"HDate", QDate(2024, 3, 1)},
                                                  {"HCarrierName", "FIRST CARRIER"},
                                                  {"HFlag01", "A"}});
            testsupport::appendRecord(
                dm.dbbold, {{"DBolNo", number}, {"DShipperNo", "1"}, {"DQty", 4}, {"DUM", "PLT"}, {"DWeight", 1200}});
        }
    }

    void TearDown() override {
        sys::Settings::resumeWrites();
        window.reset();
        dm.disconnect();
    }

    QString programs() const { return dir.filePath("bin"); }
    QString dataFolder() const { return dir.filePath("data"); }

    // A stand-in for a companion program: it writes the path it was started by and its arguments,
    // one a line, into "<name>.started" beside the programs.
    void installProgram(const QString& name) {
        const QString path = QDir(programs()).filePath(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"$0.tmp\" && mv \"$0.tmp\" \"$0.started\"\n");
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    // What the program was started with: its path, then its arguments; empty until it has run.
    QStringList startedWith(const QString& name, bool wait = true) const {
        const QString record = QDir(programs()).filePath(name + ".started");
        if (wait) (void)QTest::qWaitFor([&] { return QFile::exists(record); }, 10000);
        QFile file(record);
        if (!file.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        lines.removeLast();
        return lines;
    }

    ladex::Tfmmain& open() {
        window = testsupport::openMainWindow(state, dm, messages);
        window->companionLaunches().setLauncher(&launcher);
        return *window;
    }

    // Opens the weight cell of the bill's line and types into it, without Enter.
    void typeIntoWeight(const char* text) {
        ui::DbGrid* grid = window->grdDetail();
        grid->setFocus();
        grid->setCurrentField(QStringLiteral("DWeight"));
        grid->view()->edit(grid->view()->currentIndex());
        QWidget* cell = grid->findChild<ui::DbGridDelegate*>()->openEditor();
        auto* editor = qobject_cast<QLineEdit*>(cell);
        if (!editor && cell) editor = cell->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
    }
    void typeCarrier(const char* carrier) {
        dm.dbbolh.edit();
        dm.dbbolh.setValue("HCarrierName", carrier);
    }

    // The bill and its line as stored, read through a connection of their own.
    QVariant stored(const char* table, const char* key, const char* field) const {
        tables::Database other;
        other.connect(dataFolder());
        tables::Dataset ds(other, QString::fromLatin1(table));
        ds.open();
        if (!ds.locate({QString::fromLatin1(key)}, {1002})) return {};
        return ds.value(QString::fromLatin1(field));
    }
    // Whether another program could take the bill tables for itself now.
    bool billTablesFree() const {
        tables::Database other;
        other.connect(dataFolder());
        try {
            for (const char* table : {"BOLH", "BOLD"}) {
                tables::Dataset ds(other, QString::fromLatin1(table));
                ds.setExclusive(true);
                ds.open();
            }
        } catch (const std::exception&) {
            return false;
        }
        return true;
    }

    QTemporaryDir dir;
    sys::ProcessLauncher launcher{dir.filePath("bin")};
    ladex::ProgramState state;
    ui::ScriptedMessageService messages;
    ladex::TDM dm{state, messages};
    std::unique_ptr<ladex::Tfmmain> window;
};

const struct {
    const char* item;
    const char* program;
    QStringList arguments;
} kCommands[] = {
    {"BackupSaveDataFilestoArchives1", "vaultkeep", {"B"}},
    {"Restore1", "vaultkeep", {"R"}},
    {"Purge1", "sweeper", {}},
    {"TBItem2", "prefwipe", {"B"}},
};

TEST_F(Launches, EachCommandStartsItsProgramFromTheProgramFolderAndTheWindowCloses) {
    for (const auto& c : kCommands) {
        SCOPED_TRACE(c.item);
        QFile::remove(QDir(programs()).filePath(QString::fromLatin1(c.program) + ".started"));
        installProgram(c.program);
        sys::Settings::resumeWrites();
        sys::Settings().remove(QStringLiteral("System"));
        if (!dm.connected()) {
            dm.connectTo(dataFolder());
            dm.dbsys.open();
            testsupport::openBillEntryDatasets(dm);
        }
        ladex::Tfmmain& w = open();
        ASSERT_TRUE(w.isVisible());
        w.menuItem(c.item)->trigger();
        EXPECT_EQ(startedWith(c.program),
                  QStringList{QDir(programs()).filePath(QString::fromLatin1(c.program))} + c.arguments);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(messages.shown().empty());
        // Closing keeps the window's placement, except when the stored settings are handed to prefwipe.
        const bool reset = QLatin1String(c.program) == QLatin1String("prefwipe");
        EXPECT_EQ(sys::Settings().contains(QStringLiteral("System/(Main)_Left")), !reset);
        EXPECT_EQ(sys::Settings::writesStopped(), reset);
    }
}

TEST_F(Launches, ThePurgeStoresTheEditsThenLetsEveryTableGoBeforeSweeperStarts) {
    installProgram("sweeper");
    ladex::Tfmmain& w = open();
    ASSERT_EQ(dm.dbbolh.asInt("HBOLNO"), 1002);
    typeCarrier("TYPED CARRIER");
    typeIntoWeight("777");
    ASSERT_FALSE(billTablesFree());

    QStringList events;
    QObject::connect(&dm.dbbolh, &tables::Dataset::afterPost, [&] { events << "posted BOLH"; });
    QObject::connect(&dm.dbbold, &tables::Dataset::afterPost, [&] { events << "posted BOLD"; });
    const QList<QPair<tables::Dataset*, QString>> named{{&dm.dbctrl, "dbctrl"},
                                                        {&dm.dbConsigned, "dbConsigned"},
                                                        {&dm.dbCarrier, "dbCarrier"},
                                                        {&dm.dbbold, "dbbold"},
                                                        {&dm.dbbolhbydate, "dbbolhbydate"},
                                                        {&dm.dbbolh, "dbbolh"},
                                                        {&dm.dbClass, "dbClass"},
                                                        {&dm.dbDesc, "dbDesc"},
                                                        {&dm.dbThirdParty, "dbThirdParty"},
                                                        {&dm.dbplac, "dbplac"},
                                                        {&dm.dbDelto, "dbDelto"},
                                                        {&dm.dbUM, "dbUM"},
                                                        {&dm.dblbls, "dblbls"},
                                                        {&dm.dbDft, "dbDft"}};
    for (tables::Dataset* ds : dm.datasets()) {
        QString name = QStringLiteral("another dataset");
        for (const auto& [d, n] : named)
            if (d == ds) name = n;
        QObject::connect(ds, &tables::Dataset::stateChange, [&events, ds, name] {
            if (!ds->isOpen()) events << "closed " + name;
        });
    }
    w.menuItem("Purge1")->trigger();
    ASSERT_EQ(startedWith("sweeper").size(), 1);

    // The header and the line are posted, then the datasets the bill entry works on close in their
    // order, then the others.
    const QStringList first{"closed dbctrl",       "closed dbConsigned", "closed dbCarrier", "closed dbbold",
                            "closed dbbolhbydate", "closed dbbolh",      "closed dbClass",   "closed dbDesc",
                            "closed dbThirdParty", "closed dbplac",      "closed dbDelto",   "closed dbUM",
                            "closed dblbls",       "closed dbDft"};
    const qsizetype firstClose = events.indexOf(QStringLiteral("closed dbctrl"));
    ASSERT_GE(firstClose, 0) << events.join(", ").toStdString();
    EXPECT_TRUE(events.mid(0, firstClose).contains("posted BOLH")) << events.join(", ").toStdString();
    EXPECT_TRUE(events.mid(0, firstClose).contains("posted BOLD")) << events.join(", ").toStdString();
    QStringList closes = events.mid(firstClose);
    QStringList inOrder;
    for (const QString& e : closes)
        if (first.contains(e)) inOrder << e;
    // dbbolhbydate and dbDft may not have been open: those that were close in the order.
    QStringList expected;
    for (const QString& e : first)
        if (closes.contains(e)) expected << e;
    EXPECT_EQ(inOrder, expected);
    EXPECT_EQ(closes.mid(0, expected.size()), expected) << events.join(", ").toStdString();
    for (tables::Dataset* ds : dm.datasets()) EXPECT_FALSE(ds->isOpen()) << ds->tableName().toStdString();
    EXPECT_FALSE(dm.connected());
    EXPECT_TRUE(billTablesFree());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(stored("BOLH", "HBOLNO", "HCarrierName").toString(), "TYPED CARRIER");
    EXPECT_EQ(stored("BOLD", "DBolNo", "DWeight").toDouble(), 777.0);
}

// A missing program is named with the reason before anything is given up: the window, its tables,
// the edits being typed and the settings store stay as they were.
TEST_F(Launches, AProgramThatCannotBeStartedIsNamedAndNothingCloses) {
    ladex::Tfmmain& w = open();
    typeCarrier("STILL TYPING");
    for (const auto& c : kCommands) {
        SCOPED_TRACE(c.item);
        const std::size_t before = messages.shown().size();
        w.menuItem(c.item)->trigger();
        ASSERT_EQ(messages.shown().size(), before + 1);
        const QString path = QDir(programs()).filePath(QString::fromLatin1(c.program));
        EXPECT_EQ(messages.shown().back().text,
                  CompanionLaunches::cannotStartMessage(c.program, path + " does not exist"));
        EXPECT_EQ(messages.shown().back().text,
                  QString::fromLatin1(c.program) + " could not be started: " + path + " does not exist");
        EXPECT_EQ(messages.shown().back().type, ui::MessageType::Error);
        EXPECT_TRUE(w.isVisible());
        EXPECT_TRUE(dm.connected());
        EXPECT_TRUE(dm.dbbolh.isOpen() && dm.dbbold.isOpen() && dm.dbctrl.isOpen());
        EXPECT_EQ(dm.dbbolh.state(), tables::Dataset::State::Edit);
        EXPECT_EQ(dm.dbbolh.asString("HCarrierName"), "STILL TYPING");
        EXPECT_FALSE(sys::Settings::writesStopped());
    }
    EXPECT_EQ(stored("BOLH", "HBOLNO", "HCarrierName").toString(), "FIRST CARRIER");
}

}  // namespace
