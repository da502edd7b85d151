// The data folders of the ladex benchmarks: the tables created and seeded as on a first start, then
// the bulk of one table put in with plain SQL and its indexes rebuilt afterwards. A folder that holds
// the marker of a finished build is taken as it is, so that BOL_BENCH_DIR keeps folders between runs.
#pragma once

#include "common/tablecreators.h"
#include "ladex/startup/seeding.h"
#include "ladex/startup/tdm.h"
#include "platform/ui/messageservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <sqlite3.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace bench {

inline void exec(sqlite3* db, const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        const std::string msg = err ? err : "?";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

// Builds `folder` unless a finished build is there: created and seeded, then `fill` puts its rows
// into the table file `tableFile` in one transaction, with the journal off.
inline QString buildDataFolder(const QString& folder, const char* tableFile,
                               const std::function<void(sqlite3*)>& fill) {
    if (QFileInfo::exists(QDir(folder).filePath("ready"))) return folder;
    QDir().mkpath(folder);
    common::TableCreators().CreateAllTables(folder, true);
    {
        ladex::ProgramState state;
        ui::ScriptedMessageService messages;
        ladex::TDM dm(state, messages);
        dm.connectTo(folder);
        dm.dbsys.open();
        ladex::prcloadfiledefaults(dm, "hash");
    }
    sqlite3* raw = nullptr;
    const int opened = sqlite3_open(QDir(folder).filePath(QString::fromLatin1(tableFile)).toUtf8().constData(), &raw);
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close);
    if (opened != SQLITE_OK) throw std::runtime_error(std::string("cannot open ") + tableFile);
    exec(db.get(), "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN");
    fill(db.get());
    exec(db.get(), "COMMIT; REINDEX;");
    db.reset();
    QFile ready(QDir(folder).filePath("ready"));
    ready.open(QIODevice::WriteOnly);
    return folder;
}

}  // namespace bench
