/*
 * Rebuilds one table file by writing a fresh copy in a work folder beside it and renaming that
 * copy over the original. rebuildTableFile has the table layer create the empty file with the
 * wanted tags and drops those indexes. It then copies the records from the attached old file in
 * one transaction, carries over the AutoInc sequence, compares the record counts, and builds the
 * indexes, turning a unique-key clash into a message that names a shared key. Sql wraps the raw
 * SQLite connection and turns each failed statement into a RebuildError, and WorkFolder removes
 * the work folder on every way out. The fresh file is synced before the rename, and the folder
 * after it.
 */
#include "tablerebuild.h"

#include "platform/tables/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace reindexer {

namespace {

// Makes an SQL identifier by doubling inner double quotes and wrapping the result in quotes, so
// a"b becomes "a""b".
QString quoteId(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// A plain SQLite connection to the fresh file, with the old file attached while records are copied.
class Sql {
public:
    Sql(const QString& path, const QString& table) : table_(table) {
        // Without SQLITE_OPEN_CREATE the file must already exist; here it is the file that
        // createTable wrote.
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
        if (rc != SQLITE_OK) fail(QStringLiteral("open the fresh file"));
        // A locked file is retried for up to 30 seconds before a statement fails as busy.
        sqlite3_busy_timeout(db_, 30000);
    }
    ~Sql() { sqlite3_close(db_); }
    Sql(const Sql&) = delete;
    Sql& operator=(const Sql&) = delete;

    // Steps until the statement stops giving rows. It returns SQLITE_OK on completion or else the
    // error code, without throwing, so a caller can react to one particular error.
    int exec(const QString& sql, const QVariantList& params = {}) {
        sqlite3_stmt* st = prepare(sql, params);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {}
        sqlite3_finalize(st);
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }
    void run(const QString& sql, const QVariantList& params = {}) {
        // The throwing form of exec: the failing statement's text goes into the message.
        if (exec(sql, params) != SQLITE_OK) fail(sql);
    }
    // Every row of a query, each as its columns' values.
    QVector<QVariantList> rows(const QString& sql, const QVariantList& params = {}) {
        sqlite3_stmt* st = prepare(sql, params);
        QVector<QVariantList> result;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            QVariantList row;
            for (int i = 0; i < sqlite3_column_count(st); ++i) {
                // Anything other than an integer, a float or NULL is read as UTF-8 text, blobs
                // included. The byte count is asked after the text, so it measures that text form.
                switch (sqlite3_column_type(st, i)) {
                    case SQLITE_INTEGER:
                        row << QVariant(qint64(sqlite3_column_int64(st, i)));
                        break;
                    case SQLITE_FLOAT:
                        row << QVariant(sqlite3_column_double(st, i));
                        break;
                    case SQLITE_NULL:
                        row << QVariant();
                        break;
                    default:
                        row << QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                                          sqlite3_column_bytes(st, i)));
                }
            }
            result << row;
        }
        sqlite3_finalize(st);
        // The statement is finalized before a step error is thrown, so it is not left open.
        if (rc != SQLITE_DONE) fail(sql);
        return result;
    }
    QVariant scalar(const QString& sql, const QVariantList& params = {}) {
        const auto r = rows(sql, params);
        // No row, or a row without columns, gives an invalid QVariant, which reads as 0 for the
        // count and seq values below.
        return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
    }
    [[noreturn]] void fail(const QString& what) const {
        // Every error names the table file, the step or statement that failed, and SQLite's last
        // message on this connection.
        throw RebuildError(QStringLiteral("Table %1 could not be rebuilt (%2): %3")
                               .arg(table_, what, QString::fromUtf8(sqlite3_errmsg(db_))));
    }
    sqlite3* handle() const { return db_; }

private:
    sqlite3_stmt* prepare(const QString& sql, const QVariantList& params) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) fail(sql);
        for (int i = 0; i < params.size(); ++i) {
            const QVariant& v = params[i];
            // Parameters bind by position from 1. An invalid or null QVariant binds NULL, Int and
            // LongLong bind as 64-bit integers, and every other type binds its string form.
            if (!v.isValid() || v.isNull())
                sqlite3_bind_null(st, i + 1);
            else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
                sqlite3_bind_int64(st, i + 1, v.toLongLong());
            else
                sqlite3_bind_text(st, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        return st;
    }

    sqlite3* db_ = nullptr;
    QString table_;
};

// The one table of a table file that holds its records (beside the layout's own tables).
QString recordsTable(Sql& sql, const QString& schema) {
    // Tables whose names start with adt_ or sqlite_ are skipped. ESCAPE makes the underscore
    // literal; in LIKE a bare _ matches any character and would also skip a name such as adtx.
    const auto names = sql.rows(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' AND name NOT "
                                               "LIKE 'adt\\_%' ESCAPE '\\' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'")
                                    .arg(quoteId(schema)));
    // Zero or several remaining tables throw rather than guess which one holds the records.
    if (names.size() != 1) sql.fail(QStringLiteral("the file does not hold one table of records"));
    return names.first().first().toString();
}

bool syncFile(const QString& path, bool folder) {
    // A folder is opened read-only with O_DIRECTORY and a file read-write; fsync on a folder makes
    // a rename inside it durable.
    const int fd = ::open(QFile::encodeName(path).constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) return false;
    // Returns false when the open or the fsync fails; the descriptor is closed either way.
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// Removes the work folder of a rebuild on every way out.
class WorkFolder {
public:
    explicit WorkFolder(const QString& folder)
        : path_(QDir(folder).filePath(QStringLiteral(".reindex-%1").arg(QCoreApplication::applicationPid()))) {
        // A leftover folder with the same process id is cleared first, so the fresh file never
        // sits among older contents.
        QDir(path_).removeRecursively();
        if (!QDir().mkpath(path_))
            throw RebuildError(QStringLiteral("The folder %1 cannot be written: no room for the rebuilt tables")
                                   .arg(QDir::toNativeSeparators(folder)));
    }
    // On success the fresh file has already been renamed away. On any throw it is removed here
    // along with the folder, leaving the table file as it was.
    ~WorkFolder() { QDir(path_).removeRecursively(); }
    const QString& path() const { return path_; }

private:
    QString path_;
};

}  // namespace

void rebuildTableFile(const QString& folder, const QString& tableFile, const tables::TableLayout& stored,
                      const QVector<tables::IndexTag>& tags) {
    const QString fileName = QFileInfo(tableFile).fileName();
    // Created first, so that every later throw, the table layer's included, removes the work.
    WorkFolder work(folder);

    // The fresh file through the table layer, so that it carries the layout with its tags; the
    // tags' indexes are dropped again and built once the records are in.
    tables::TableLayout fresh = stored;
    // Only the tags differ from the stored layout; the name and fields are kept.
    fresh.tags = tags;
    tables::createTable(work.path(), fresh);
    // The path is derived from the layout name: a table named ABC is looked for as abc.adt in the
    // work folder.
    const QString freshPath = QDir(work.path()).filePath(fresh.name.toLower() + QStringLiteral(".adt"));
    if (!QFileInfo::exists(freshPath))
        throw RebuildError(
            QStringLiteral("Table %1 could not be rebuilt: the fresh file was not written").arg(fileName));

    {
        // The block closes this connection before the fsync and the rename below.
        Sql sql(freshPath, fileName);
        // The fresh file is not under its name until it is complete: no journal is needed.
        sql.run(QStringLiteral("PRAGMA journal_mode = OFF"));
        // A crash with these settings can only damage the fresh file in the work folder, never the
        // table file.
        sql.run(QStringLiteral("PRAGMA synchronous = OFF"));
        // A negative cache size is in KiB, so 65536 gives a 64 MiB page cache for the copy and the
        // index builds.
        sql.run(QStringLiteral("PRAGMA cache_size = -65536"));
        const auto indexes = sql.rows(QStringLiteral(
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid"));
        // Below, the i-th index is paired with the i-th tag, so the counts must match and the
        // indexes must have been created in tag order.
        if (indexes.size() != tags.size())
            sql.fail(QStringLiteral("%1 indexes for %2 tags").arg(indexes.size()).arg(tags.size()));
        // Dropped so that the copy fills only the table; each index is then built once over all
        // records, and a duplicate key shows up as one constraint error. The CREATE text stays in
        // indexes.
        for (const QVariantList& index : indexes) sql.run(QStringLiteral("DROP INDEX ") + quoteId(index[0].toString()));

        // The old path is bound as a parameter, so quotes in the path need no escaping.
        sql.run(QStringLiteral("ATTACH DATABASE ? AS old"), {tableFile});
        const QString target = quoteId(recordsTable(sql, QStringLiteral("main")));
        const QString source = QStringLiteral("old.") + quoteId(recordsTable(sql, QStringLiteral("old")));

        bool autoInc = false;
        QStringList columns;
        for (const tables::FieldDef& f : stored.fields) {
            columns << quoteId(f.name);
            if (f.type == tables::FieldType::AutoInc) autoInc = true;
        }
        // The record numbers stay: an AutoInc field is the record number itself.
        if (!autoInc) columns.prepend(QStringLiteral("rowid"));
        const QString list = columns.join(QLatin1Char(','));

        sql.run(QStringLiteral("BEGIN"));
        // NOT INDEXED makes SQLite scan the old table rather than read through any of the old
        // file's indexes, and ORDER BY rowid keeps the physical order.
        sql.run(QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %3 NOT INDEXED ORDER BY rowid")
                    .arg(target, list, source));
        if (autoInc) {
            // The next AutoInc number continues where the old file's would have.
            const bool oldHasSequence =
                sql.scalar(QStringLiteral("SELECT count(*) FROM old.sqlite_master WHERE name = 'sqlite_sequence'"))
                    .toInt() > 0;
            const QString name = recordsTable(sql, QStringLiteral("main"));
            // Looked up by the fresh table's name; a missing row in the old sequence also reads as
            // 0.
            const qint64 oldSeq =
                oldHasSequence
                    ? sql.scalar(QStringLiteral("SELECT seq FROM old.sqlite_sequence WHERE name = ?"), {name})
                          .toLongLong()
                    : 0;
            const qint64 newSeq =
                sql.scalar(QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = ?"), {name}).toLongLong();
            // The sequence is only raised, never lowered. For example, old records 1 to 10 with 11
            // and 12 deleted leave old seq 12, while the copy makes new seq 10. So 12 is written,
            // and the next number given is 13.
            if (oldSeq > newSeq) {
                // Delete then insert, because sqlite_sequence has no unique key on name to replace
                // on.
                sql.run(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ?"), {name});
                sql.run(QStringLiteral("INSERT INTO main.sqlite_sequence(name, seq) VALUES(?, ?)"), {name, oldSeq});
            }
        }
        const qint64 copied = sql.scalar(QStringLiteral("SELECT count(*) FROM ") + target).toLongLong();
        // Both counts are taken inside the transaction, the old one again without indexes, so a
        // short copy is rolled back and nothing is committed.
        const qint64 held = sql.scalar(QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(source)).toLongLong();
        if (copied != held) {
            sql.run(QStringLiteral("ROLLBACK"));
            throw RebuildError(QStringLiteral("Table %1 could not be rebuilt: %2 of its %3 records were copied. The "
                                              "table has been left as it was.")
                                   .arg(fileName)
                                   .arg(copied)
                                   .arg(held));
        }
        sql.run(QStringLiteral("COMMIT"));
        // Detached before the indexes are built, so the old file is no longer open on this
        // connection.
        sql.run(QStringLiteral("DETACH DATABASE old"));

        for (int i = 0; i < indexes.size(); ++i) {
            // Each index is recreated from its saved CREATE statement. exec returns the code
            // instead of throwing, so a unique clash can be explained.
            const int rc = sql.exec(indexes[i][1].toString());
            if (rc == SQLITE_OK) continue;
            // The mask keeps the primary code, so extended constraint codes count as constraint
            // errors too; any other error throws naming the tag.
            if ((rc & 0xff) != SQLITE_CONSTRAINT) sql.fail(QStringLiteral("index %1").arg(tags[i].name));
            // A unique tag over records that share a key: name the first such key.
            QStringList keyColumns;
            for (const QString& f : tags[i].fields) keyColumns << quoteId(f);
            const QString keys = keyColumns.join(QLatin1Char(','));
            const auto duplicate =
                sql.rows(QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING count(*) > 1 LIMIT 1").arg(keys, target));
            QStringList shown;
            if (!duplicate.isEmpty())
                for (const QVariant& v : duplicate.first()) shown << QLatin1Char('"') + v.toString() + QLatin1Char('"');
            throw RebuildError(QStringLiteral("The index %1 of table %2 cannot be built: more than one record holds "
                                              "the key %3.\n\nCorrect the duplicate records, then run the Re-Build "
                                              "again. The table has been left as it was.")
                                   .arg(tags[i].name, fileName, shown.join(QStringLiteral(", "))));
        }
    }

    // Complete on disk before it takes the old file's name.
    if (!syncFile(freshPath, false))
        throw RebuildError(
            QStringLiteral("Table %1 could not be rebuilt: the fresh file cannot be written to disk").arg(fileName));
    // rename replaces the table file in one step, so the name always points either to the old file
    // or to the complete fresh one.
    if (::rename(QFile::encodeName(freshPath).constData(), QFile::encodeName(tableFile).constData()) != 0)
        throw RebuildError(QStringLiteral("Table %1 could not be replaced by its rebuilt file").arg(fileName));
    // Makes the rename itself durable. Its result is not checked, because the table has already
    // been replaced.
    syncFile(folder, true);
}

void deleteStaleIndexFiles(const QString& folder, const QString& table) {
    const QDir dir(folder);
    // Matches names in any letter case: for table bolh, both BOLH.ADI and bolh.adi are removed.
    // completeBaseName keeps every dot but the last, so a.b.adi compares as a.b.
    for (const QString& n : dir.entryList(QDir::Files)) {
        const QFileInfo fi(n);
        if (fi.suffix().compare(QLatin1String("adi"), Qt::CaseInsensitive) == 0 &&
            fi.completeBaseName().compare(table, Qt::CaseInsensitive) == 0)
            QFile::remove(dir.filePath(n));
    }
}

}  // namespace reindexer
