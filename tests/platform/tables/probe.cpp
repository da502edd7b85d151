// A second program for the sharing tests: holds a table open, takes counter numbers, dies in the
// middle of a transaction, holds a record in edit or a table in a read, changes or deletes a
// record.
#include "platform/tables/connection.h"
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/transaction.h"

#include <QDate>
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
