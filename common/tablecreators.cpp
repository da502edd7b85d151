#include "common/tablecreators.h"

#include "common/tablelayouts.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace common {

namespace {

const QString kFailureCaption = QStringLiteral("Table Creation Failure");

QString withoutTrailingSeparator(QString folder) {
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}

// A free name beside the table file for its backup: "bolh.2026-12-13-101500.adt.bak", then
// "bolh.2026-12-13-101500-2.adt.bak" and so on when a backup of the same second exists.
QString backupPath(const QString& folder, const QString& table) {
    const QDir dir(folder);
    const QString stem =
        table.toLower() + QLatin1Char('.') + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString path = dir.filePath(stem + QStringLiteral(".adt.bak"));
    for (int n = 2; QFileInfo::exists(path); ++n) path = dir.filePath(stem + QStringLiteral("-%1.adt.bak").arg(n));
    return path;
}

// Whether a table file holds records; also fails with Locked while another program has it open,
// before anything of it is touched. A file that cannot be read as a table counts as holding
// records, so that it is kept rather than deleted.
bool holdsRecords(tables::Database& db, const QString& table) {
    tables::Table probe(db, table);
    try {
        probe.open(tables::ShareMode::Exclusive);
        return probe.recordCount() > 0;
    } catch (const tables::TableError& e) {
        if (e.kind() == tables::TableError::Kind::Locked || e.kind() == tables::TableError::Kind::Busy) throw;
        return true;
    }
}

}  // namespace

namespace detail {

// Shared with the re-creators, which replace a table of an older layout in the same way.
// Makes room for a new table file of that name: a table file that holds records is renamed to a
// backup beside it, an empty one is deleted, and memo and index files of the name left over by
// the former engine are removed. Returns the backup's path, empty when nothing was kept. Throws
// the table layer's error while another program holds the table or when the file cannot be moved.
QString clearTableFiles(const QString& folder, const QString& table) {
    QString backup;
    if (tables::tableExists(folder, table)) {
        QString file;
        bool keep = false;
        {
            tables::Database db(folder);
            file = db.tableFile(table);
            keep = holdsRecords(db, table);
        }  // the probe's connection is closed before the file is moved
        if (keep) {
            backup = backupPath(folder, table);
            if (!QFile::rename(file, backup))
                throw tables::TableError(tables::TableError::Kind::Io, table,
                                         QStringLiteral("The table file %1 could not be renamed to %2")
                                             .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(backup)));
        }
    }
    // A file that cannot be deleted is passed over: the creation then fails on it by itself.
    tables::deleteTableFiles(folder, table);
    return backup;
}

}  // namespace detail

TableCreators::TableCreators(FailureReport report) : report_(std::move(report)) {}

void TableCreators::createTable(const QString& table, const QString& folder, bool overwrite) {
    const tables::TableLayout& layout = tableLayout(table);
    const QString dir = withoutTrailingSeparator(folder);
    try {
        if (!overwrite && tables::tableExists(dir, layout.name)) return;
        detail::clearTableFiles(dir, layout.name);
        tables::createTable(dir, layout);
    } catch (const tables::TableError&) {
        if (report_) report_(kFailureCaption, failureMessage(layout.name));
        throw;
    }
}

void TableCreators::CreateAllTables(const QString& folder, bool overwrite) {
    for (const QString& table : allTablesInOrder()) createTable(table, folder, overwrite);
}

void TableCreators::CreateUserTables(const QString& folder, bool overwrite) {
    for (const QString& table : pickListTables()) createTable(table, folder, overwrite);
}

const QStringList& TableCreators::allTablesInOrder() {
    static const QStringList order = [] {
        QStringList names;
        for (const tables::TableLayout& layout : allTableLayouts())
            if (layout.name != QLatin1String("RPTS")) names.append(layout.name);
        return names;
    }();
    return order;
}

QString TableCreators::failureMessage(const QString& table) {
    // The messages name the file as each creator has always spelled it: upper-case tables and the
    // report-designer tables with ".ADT", the others (pick lists included) with ".adt".
    static const QStringList upperExtension{"BOLD",    "BOLH",     "CARR",   "CTRL",  "DFT",  "EACC",
                                            "FLPW",    "IMPBOL",   "PRGD",   "PRGH",  "RPTS", "rbTable",
                                            "rbField", "rbFolder", "rbItem", "rbJoin"};
    const QString name = isKnownTable(table) ? tableLayout(table).name : table;
    const QString extension = upperExtension.contains(name) ? QStringLiteral(".ADT") : QStringLiteral(".adt");
    return QStringLiteral("Table %1%2 Could Not Be Created").arg(name, extension);
}

}  // namespace common
