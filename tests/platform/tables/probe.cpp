// A second program for the sharing tests: holds a table open, takes counter numbers, dies in the
// middle of a transaction, holds a record in edit or a table in a read, changes or deletes a
// record or several, holds the turn to write, saves numbered bills, gives a table another layout.
#include "platform/tables/connection.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/transaction.h"
#include "platform/tables/unitofwork.h"

#include <QDate>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 3) return 64;
    const std::string cmd = argv[1];
    const QString folder = QString::fromLocal8Bit(argv[2]);
    try {
        tables::Database db(folder);
        if (cmd == "hold" && argc == 5) {
            tables::Table t(db, QString::fromLocal8Bit(argv[3]));
            t.open(std::strcmp(argv[4], "exclusive") == 0 ? tables::ShareMode::Exclusive : tables::ShareMode::Shared);
            std::cout << "ready" << std::endl;
            std::string line;
            std::getline(std::cin, line);  // hold until the test closes our input
            return 0;
        }
        if (cmd == "numbers" && argc == 4) {
            const int count = std::atoi(argv[3]);
            for (int i = 0; i < count; ++i)
                std::cout << db.incrementCounter("CTRL", "CNxtBolNo", "Cshpno", "1") << '\n';
            std::cout.flush();
            return 0;
        }
        // The first record of a table (in natural order) in edit, until our input closes.
        if (cmd == "edit" && argc == 4) {
            tables::Dataset ds(db, QString::fromLocal8Bit(argv[3]));
            ds.open();
            ds.edit();
            std::cout << "ready" << std::endl;
            std::string line;
            std::getline(std::cin, line);
            return 0;
        }
        // A record given by its number in edit, until our input closes.
        if (cmd == "editrecord" && argc == 5) {
            tables::Dataset ds(db, QString::fromLocal8Bit(argv[3]));
            ds.open();
            if (!ds.gotoBookmark(std::atoll(argv[4]))) return 3;
            ds.edit();
            std::cout << "ready" << std::endl;
            std::string line;
            std::getline(std::cin, line);
            return 0;
        }
        // Whether the first record can be put into edit now.
        if (cmd == "tryedit" && argc == 4) {
            tables::Dataset ds(db, QString::fromLocal8Bit(argv[3]));
            ds.open();
            ds.edit();
            ds.cancel();
            std::cout << "edited" << std::endl;
            return 0;
        }
        // Changes a field of the first record and posts it.
        if (cmd == "change" && argc == 6) {
            tables::Dataset ds(db, QString::fromLocal8Bit(argv[3]));
            ds.open();
            ds.edit();
            ds.setValue(QString::fromLocal8Bit(argv[4]), QString::fromLocal8Bit(argv[5]));
            ds.post();
            std::cout << "done" << std::endl;
            return 0;
        }
        // Deletes the first record through its dataset.
        if (cmd == "delete" && argc == 4) {
            tables::Dataset ds(db, QString::fromLocal8Bit(argv[3]));
            ds.open();
            ds.deleteRecord();
            std::cout << "done" << std::endl;
            return 0;
        }
        // Deletes every bill header by a statement, past any dataset.
        if (cmd == "purge") {
            tables::Query q(db, QStringLiteral("DELETE FROM bolh"));
            q.execSql();
            std::cout << "done" << std::endl;
            return 0;
        }
        // Deletes the bill headers of the given numbers ("deletebills"), or changes the consignee,
        // the last field of their key ("rekeybills"), by statements past any dataset.
        if ((cmd == "deletebills" || cmd == "rekeybills") && argc >= 4) {
            tables::Query q(db, cmd == "deletebills"
                                    ? QStringLiteral("DELETE FROM bolh WHERE HBOLNO = :n")
                                    : QStringLiteral("UPDATE bolh SET HConsignedto = :c WHERE HBOLNO = :n"));
            for (int i = 3; i < argc; ++i) {
                q.setParam(QStringLiteral("n"), std::atoi(argv[i]));
                if (cmd == "rekeybills") q.setParam(QStringLiteral("c"), QStringLiteral("CHANGED %1").arg(argv[i]));
                q.execSql();
            }
            std::cout << "done" << std::endl;
            return 0;
        }
        // Holds a read of the table open (a shared lock of the engine) until our input closes.
        if (cmd == "read" && argc == 4) {
            tables::Connection c(db.tableFile(QString::fromLocal8Bit(argv[3])), QString::fromLocal8Bit(argv[3]));
            c.begin(false);
            c.scalar(QStringLiteral("SELECT count(*) FROM ") + tables::quoteId(tables::recordTableName(argv[3])));
            std::cout << "ready" << std::endl;
            std::string line;
            std::getline(std::cin, line);
            c.rollback();
            return 0;
        }
        // Holds the turn to write in the folder (a write transaction over the counter table) until
        // our input closes.
        if (cmd == "turn") {
            tables::Transaction tx(db, {"CTRL"});
            std::cout << "ready" << std::endl;
            std::string line;
            std::getline(std::cin, line);
            tx.commit();
            return 0;
        }
        // Saves bills one by one, each numbered by the counter in the same unit of work, and
        // prints each number once its bill is saved; "quiet" keeps every real-time signal from
        // the program, as a program may that uses them for itself.
        if (cmd == "bills" && (argc == 4 || (argc == 5 && std::strcmp(argv[4], "quiet") == 0))) {
            if (argc == 5) {
                sigset_t all;
                sigemptyset(&all);
                for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&all, s);
                pthread_sigmask(SIG_BLOCK, &all, nullptr);
            }
            tables::Dataset header(db, "BOLH");
            header.open();
            std::cout << "begin" << std::endl;
            for (int i = 0, count = std::atoi(argv[3]); i < count; ++i) {
                tables::UnitOfWork work(db, {"CTRL", "BOLH"}, {&header});
                const qint64 n = db.incrementCounter("CTRL", "CNxtBolNo", "Cshpno", "1");
                header.append();
                header.setValue("HBOLNO", n);
                header.setValue("HShipperNo", "1");
                header.post();
                work.commit();
                std::cout << n << std::endl;
            }
            return 0;
        }
        // Gives the counter table another layout: "widen" its name field to 60 through restructure,
        // "retag" it (its tags rebuilt: a unique one on the number and one on the name), "recreate"
        // it (deleted and made anew with the name field 50 wide), or change its stored name field
        // to 30 wide as a program outside the layer would, by a statement on the file.
        if (cmd == "relayout" && argc == 4) {
            const std::string kind = argv[3];
            if (kind == "widen" || kind == "retag") {
                tables::Table t(db, "CTRL");
                t.open(tables::ShareMode::Exclusive);
                if (kind == "widen")
                    t.restructure({"CoName,CoName,char,60"});
                else
                    t.rebuild({{"SDFT", {"Cshpno"}, true}, {"CONAME", {"CoName"}, false}});
            } else if (kind == "recreate") {
                tables::deleteTableFiles(folder, "CTRL");
                tables::createTable(folder, {"CTRL",
                                             {{"Cshpno", tables::FieldType::Char, 10},
                                              {"CoName", tables::FieldType::Char, 50},
                                              {"CNxtBolNo", tables::FieldType::Integer}},
                                             {{"SDFT", {"Cshpno"}, false}}});
            } else if (kind == "outside") {
                tables::Connection c(db.tableFile("CTRL"), "CTRL");
                c.run(QStringLiteral("UPDATE adt_fields SET width = 30 WHERE name = 'CoName'"));
            } else {
                return 64;
            }
            std::cout << "done" << std::endl;
            return 0;
        }
        if (cmd == "crash") {
            tables::Dataset header(db, "BOLH");
            tables::Dataset lines(db, "BOLD");
            header.open();
            lines.open();
            tables::Transaction tx(db, {"BOLH", "BOLD"});
            for (int i = 0; i < 200; ++i) {
                header.append();
                header.setValue("HBOLNO", 5000 + i);
                header.setValue("HShipperNo", "1");
                header.setValue("HConsignedto", QString(40, QChar('X')));
                header.post();
                lines.append();
                lines.setValue("DBolNo", 5000 + i);
                lines.setValue("DShipperNo", "1");
                lines.setValue("DDesc", QString(75, QChar('Y')));
                lines.post();
            }
            std::cout << "ready" << std::endl;
            for (;;) pause();  // killed here, before the commit
        }
    } catch (const tables::TableError& e) {
        std::cout << "error " << int(e.kind()) << ' ' << e.what() << std::endl;
        return 2;
    }
    return 64;
}
