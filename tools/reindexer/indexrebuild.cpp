/*
 * Rebuilds the indexes of a data folder's tables in a fixed order and reports the result as an
 * Outcome. run connects to the folder and opens every planned table exclusively before changing
 * any. Only then does it ask each held table to rebuild itself with the index tags of its layout,
 * reporting the plan's progress position after each one. The first failure fills failedTable and
 * message and returns, and completed is set only when every table is done. holdsBillHeader is the
 * check a caller makes on a folder before starting.
 */
#include "indexrebuild.h"

#include "common/tablelayouts.h"
#include "platform/tables/database.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"

#include <QDir>
#include <QFileInfo>
#include <memory>
#include <vector>

namespace reindexer {

// Thirteen tables, each with the progress position reached once it is done. The positions rise
// from 15 to 95, so this plan never moves the bar to 100. The static list is built once and shared
// by every call, so positions taken from it by index stay valid.
const QVector<PlannedTable>& rebuildPlan() {
    static const QVector<PlannedTable> plan{
        {QStringLiteral("BOLH"), 15}, {QStringLiteral("BOLD"), 20},   {QStringLiteral("CTRL"), 25},
        {QStringLiteral("sicd"), 30}, {QStringLiteral("IMPBOL"), 35}, {QStringLiteral("CARR"), 45},
        {QStringLiteral("cons"), 55}, {QStringLiteral("delt"), 65},   {QStringLiteral("desc"), 75},
        {QStringLiteral("FLPW"), 80}, {QStringLiteral("plac"), 85},   {QStringLiteral("thir"), 90},
        {QStringLiteral("um"), 95}};
    return plan;
}

bool holdsBillHeader(const QString& folder) {
    // A blank or whitespace-only path, or one that is not an existing folder, is rejected before
    // the table layer is asked.
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) return false;
    return tables::tableExists(folder, QStringLiteral("BOLH"));
}

IndexRebuild::Outcome IndexRebuild::run(const QString& folder, const Progress& progress) {
    Outcome outcome;
    tables::Database db;
    try {
        // A connect failure returns at once with the layer's message and an empty failedTable, so
        // callers cannot count on failedTable being set after a stop.
        db.connect(folder);
    } catch (const tables::TableError& e) {
        outcome.message = e.message();
        return outcome;
    }
    // Messages name the table's file as the database maps it, not the plan's name.
    auto fileName = [&](const QString& table) { return QFileInfo(db.tableFile(table)).fileName(); };

    // Every table for exclusive use first: one that is held elsewhere changes nothing.
    std::vector<std::unique_ptr<tables::Table>> held;
    for (const PlannedTable& p : rebuildPlan()) {
        // held owns each opened table until run returns, so every table stays held for the whole
        // rebuild.
        auto table = std::make_unique<tables::Table>(db, p.table);
        try {
            table->open(tables::ShareMode::Exclusive);
        } catch (const tables::TableError& e) {
            // Any open failure returns before the first rebuild, and the tables opened so far are
            // destroyed with held.
            outcome.failedTable = p.table;
            switch (e.kind()) {
                case tables::TableError::Kind::Locked:
                    outcome.message = QStringLiteral(
                                          "Table %1 is in use by another program or workstation.\n\nMake sure all "
                                          "Users are logged off the system, then click Re-Build again. No table has "
                                          "been changed.")
                                          .arg(fileName(p.table));
                    break;
                case tables::TableError::Kind::NotFound:
                    outcome.message = QStringLiteral("Table %1 does not exist in %2. No table has been changed.")
                                          .arg(fileName(p.table), QDir::toNativeSeparators(folder));
                    break;
                default:
                    outcome.message = QStringLiteral("Table %1 cannot be opened: %2\n\nNo table has been changed.")
                                          .arg(fileName(p.table), e.message());
            }
            return outcome;
        }
        held.push_back(std::move(table));
    }

    // Work folders that an interrupted rebuild of earlier versions of this tool left behind (the
    // table layer clears its own): no other rebuild can be under way while every table is held here.
    const QDir dataFolder(db.folder());
    for (const QString& stale :
         dataFolder.entryList({QStringLiteral(".reindex-*")}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        QDir(dataFolder.filePath(stale)).removeRecursively();

    // held was filled in plan order and any failed open returned, so held[i] is always the table
    // of rebuildPlan()[i].
    for (std::size_t i = 0; i < held.size(); ++i) {
        const PlannedTable& p = rebuildPlan()[int(i)];
        try {
            held[i]->rebuild(common::tableLayout(p.table).tags);
        } catch (const tables::TableError& e) {
            outcome.failedTable = p.table;
            outcome.message =
                e.kind() == tables::TableError::Kind::KeyViolation
                    ? QStringLiteral(
                          "%1\n\nCorrect the duplicate records, then run the Re-Build again. The table %2 "
                          "has been left as it was.")
                          .arg(e.message(), fileName(p.table))
                    : QStringLiteral("Table %1 could not be rebuilt: %2\n\nThe table has been left as it was.")
                          .arg(fileName(p.table), e.message());
            return outcome;
        }
        // rebuilt counts only finished tables, so after a later failure it tells how many earlier
        // tables were already changed.
        ++outcome.rebuilt;
        // The callback is optional and runs on the thread that called run. It gets the plan's
        // position, for example 45 after the sixth table.
        if (progress) progress(p.progress);
    }
    outcome.completed = true;
    return outcome;
}

}  // namespace reindexer
