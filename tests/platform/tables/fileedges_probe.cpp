// A second program for the tests of the folder's files:
//   super <folder>    commits a bill over BOLH and BOLD and stops inside the commit once the
//                     engine's super-journal is written, before any table points at it;
//   commit <folder>   the same, stopping once both tables are written, just before the
//                     super-journal is removed (the moment that makes the commit);
//   create <folder>   creates the table BOLX and stops while its half-made file is being written;
//   rebuild <folder>  rebuilds BOLH and stops once BOLH is locked for the reading of its records
//                     into the work file;
//   writeback <folder> rebuilds BOLH and stops once the first page of its new contents is written
//                     into bolh.adt;
//   open <folder> <table> opens a table as the unprivileged user (leaving root first, when it runs
//                     as root) and says "opened" or the error;
//   readonly <folder> opens a folder it can only read (leaving root first, when it runs as root),
//                     browses it and tries every kind of change, one line per step.
// The stopping commands say "ready" and wait to be killed.
#include "platform/tables/dataset.h"
#include "platform/tables/query.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/transaction.h"

#include <QFile>
#include <cstring>
#include <functional>
#include <grp.h>
#include <iostream>
#include <sqlite3.h>
#include <string>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------- stopping inside the engine

enum class StopAt { Nowhere, SuperJournalWritten, SuperJournalRemoved, CreationWritten, WorkLocked, TableWritten };
StopAt stopAt = StopAt::Nowhere;
bool workOpened = false;  // a table's work file has been opened

sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs stopVfs;
sqlite3_io_methods stopMethods;

struct StopFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool superJournal;
    bool creation;
    bool billHeader;  // the file bolh.adt itself
};
constexpr int kHeader = (sizeof(StopFile) + 15) / 16 * 16;

[[noreturn]] void stopHere() {
    std::cout << "ready" << std::endl;
    for (;;) pause();
}

sqlite3_file* realOf(sqlite3_file* f) {
    return reinterpret_cast<StopFile*>(f)->real;
}

int fileClose(sqlite3_file* f) {
    return realOf(f)->pMethods->xClose(realOf(f));
}
int fileRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
    return realOf(f)->pMethods->xRead(realOf(f), p, n, at);
}
int fileWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    const int rc = realOf(f)->pMethods->xWrite(realOf(f), p, n, at);
    if (stopAt == StopAt::TableWritten && reinterpret_cast<StopFile*>(f)->billHeader) stopHere();
    return rc;
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) {
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int fileSync(sqlite3_file* f, int flags) {
    const int rc = realOf(f)->pMethods->xSync(realOf(f), flags);
    const auto* s = reinterpret_cast<StopFile*>(f);
    if ((stopAt == StopAt::SuperJournalWritten && s->superJournal) ||
        (stopAt == StopAt::CreationWritten && s->creation))
        stopHere();
    return rc;
}
int fileSize(sqlite3_file* f, sqlite3_int64* size) {
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}
int fileLock(sqlite3_file* f, int level) {
    const int rc = realOf(f)->pMethods->xLock(realOf(f), level);
    if (rc == SQLITE_OK && stopAt == StopAt::WorkLocked && workOpened && level >= SQLITE_LOCK_RESERVED &&
        reinterpret_cast<StopFile*>(f)->billHeader)
        stopHere();
    return rc;
}
int fileUnlock(sqlite3_file* f, int level) {
    return realOf(f)->pMethods->xUnlock(realOf(f), level);
}
int fileCheckReserved(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int fileControl(sqlite3_file* f, int op, void* arg) {
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) {
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}
int fileDevice(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int vfsOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* s = reinterpret_cast<StopFile*>(f);
    s->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(f) + kHeader);
    const int rc = realVfs->xOpen(realVfs, name, s->real, flags, outFlags);
    if (!s->real->pMethods) {
        f->pMethods = nullptr;
        return rc;
    }
    s->superJournal = (flags & SQLITE_OPEN_SUPER_JOURNAL) != 0;
    s->creation = name && (flags & SQLITE_OPEN_MAIN_DB) && std::strstr(name, ".adt.new-");
    const std::size_t length = name ? std::strlen(name) : 0;
    const bool work = name && (flags & SQLITE_OPEN_MAIN_DB) && std::strstr(name, ".adt.work-");
    s->billHeader =
        (flags & SQLITE_OPEN_MAIN_DB) && !work && length >= 9 && std::strcmp(name + length - 9, "/bolh.adt") == 0;
    if (work) workOpened = true;
    f->pMethods = &stopMethods;
    return rc;
}

int vfsDelete(sqlite3_vfs*, const char* name, int syncDir) {
    if (stopAt == StopAt::SuperJournalRemoved && std::strstr(name, "-mj")) stopHere();
    return realVfs->xDelete(realVfs, name, syncDir);
}

void installStops(StopAt where) {
    stopAt = where;
    realVfs = sqlite3_vfs_find(nullptr);
    stopVfs = *realVfs;
    stopVfs.iVersion = realVfs->iVersion;
    stopVfs.szOsFile = kHeader + realVfs->szOsFile;
    stopVfs.zName = "stops";
    stopVfs.pNext = nullptr;
    stopVfs.xOpen = vfsOpen;
    stopVfs.xDelete = vfsDelete;
    stopMethods =
        sqlite3_io_methods{1,        fileClose,  fileRead,          fileWrite,   fileTruncate,   fileSync,   fileSize,
                           fileLock, fileUnlock, fileCheckReserved, fileControl, fileSectorSize, fileDevice, nullptr,
                           nullptr,  nullptr,    nullptr,           nullptr,     nullptr};
    sqlite3_vfs_register(&stopVfs, 1);
}

// Commits one more bill with a line over both tables; the stops end the program inside.
void commitBill(tables::Database& db) {
    tables::Dataset header(db, "BOLH");
    tables::Dataset lines(db, "BOLD");
    header.open();
    lines.open();
    tables::Transaction tx(db, {"BOLH", "BOLD"});
    header.append();
    header.setValue("HBOLNO", 900);
    header.setValue("HShipperNo", "1");
    header.post();
    lines.append();
    lines.setValue("DBolNo", 900);
    lines.setValue("DShipperNo", "1");
    lines.setValue("DDesc", "HALF WRITTEN");
    lines.post();
    tx.commit();
}

// ---------------------------------------------------------------- a folder that can only be read

void step(const char* name, const std::function<QString()>& body) {
    try {
        const QString result = body();
        std::cout << name << " ok " << result.toStdString() << std::endl;
    } catch (const tables::TableError& e) {
        std::cout << name << " error " << int(e.kind()) << ' ' << e.what() << std::endl;
    }
}

// Root reads and writes anywhere: the folder is used as the unprivileged user.
bool leaveRoot() {
    if (::geteuid() != 0) return true;
    if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) {
        std::cout << "cannot leave root" << std::endl;
        return false;
    }
    return true;
}

int openAsUser(const QString& folder, const QString& table) {
    if (!leaveRoot()) return 3;
    tables::Database db(folder);
    tables::Dataset ds(db, table);
    ds.open();
    std::cout << "opened" << std::endl;
    return 0;
}

int readOnly(const QString& folder) {
    if (!leaveRoot()) return 3;
    if (::access(QFile::encodeName(folder).constData(), W_OK) == 0) {
        std::cout << "the folder can be written" << std::endl;
        return 4;
    }
    tables::Database db(folder);
    std::cout << "readonly " << (db.readOnly() ? "yes" : "no") << std::endl;
    tables::Dataset bills(db, "BOLH");
    bills.setIndexName("HBOLNO");
    step("browse", [&] {
        bills.open();
        QStringList seen;
        for (bills.first(); !bills.eof(); bills.next()) seen << bills.asString("HBOLNO");
        bills.setFilter("HShipperNo = ?", {"1"});
        bills.last();
        return seen.join(',') + ' ' + bills.asString("HBOLNO");
    });
    step("query", [&] {
        tables::Query q(db,
                        "SELECT h.HBOLNO, count(d.DBolNo) FROM bolh h LEFT JOIN bold d ON d.DBolNo = h.HBOLNO "
                        "GROUP BY h.HBOLNO ORDER BY h.HBOLNO");
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next()) rows << q.asString("HBOLNO") + ':' + QString::number(q.value(1).toInt());
        return rows.join(',');
    });
    step("append", [&] {
        bills.append();
        return QString();
    });
    step("edit", [&] {
        bills.edit();
        return QString();
    });
    step("delete", [&] {
        bills.deleteRecord();
        return QString();
    });
    step("counter", [&] { return QString::number(db.incrementCounter("CTRL", "CNxtBolNo", "Cshpno", "1")); });
    step("transaction", [&] {
        tables::Transaction tx(db, {"BOLH", "BOLD"});
        return QString();
    });
    step("statement", [&] {
        tables::Query q(db, "UPDATE bolh SET HFlag01 = 'X'");
        return QString::number(q.execSql());
    });
    step("exclusive", [&] {
        tables::Table t(db, "BOLD");
        t.open(tables::ShareMode::Exclusive);
        return QString();
    });
    step("create", [&] {
        tables::createTable(folder, {"NEWT", {{"a", tables::FieldType::Char, 4}}, {}});
        return QString();
    });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return 64;
    const std::string cmd = argv[1];
    const QString folder = QString::fromLocal8Bit(argv[2]);
    try {
        if (cmd == "open" && argc == 4) return openAsUser(folder, QString::fromLocal8Bit(argv[3]));
        if (argc != 3) return 64;
        if (cmd == "readonly") return readOnly(folder);
        if (cmd == "super" || cmd == "commit") {
            installStops(cmd == "super" ? StopAt::SuperJournalWritten : StopAt::SuperJournalRemoved);
            tables::Database db(folder);
            commitBill(db);
            std::cout << "committed without stopping" << std::endl;
            return 5;
        }
        if (cmd == "create") {
            installStops(StopAt::CreationWritten);
            tables::createTable(folder, {"BOLX", {{"XNo", tables::FieldType::Integer}}, {}});
            std::cout << "created without stopping" << std::endl;
            return 5;
        }
        if (cmd == "rebuild" || cmd == "writeback") {
            installStops(cmd == "rebuild" ? StopAt::WorkLocked : StopAt::TableWritten);
            tables::Database db(folder);
            tables::Table t(db, "BOLH");
            t.open(tables::ShareMode::Exclusive);
            t.rebuild(t.layout().tags);
            std::cout << "rebuilt without stopping" << std::endl;
            return 5;
        }
    } catch (const tables::TableError& e) {
        std::cout << "error " << int(e.kind()) << ' ' << e.what() << std::endl;
        return 2;
    }
    return 64;
}
