// Dataset: changes of many records in one run (the upper-casing of a table after an import). The
// records are read in record-number order a unit at a time; each changed record is written by one
// prepared UPDATE of the fields that differ, guarded by the values that were read, so that a record
// another program changed meanwhile is read again within the write instead of being overwritten.
#include "connection.h"
#include "datasetparts.h"
#include "recordlock.h"
#include "tablelock.h"

#include <sqlite3.h>

#include <QSet>

#include <limits>
#include <memory>
#include <new>

namespace tables {

struct Dataset::Change {
    using Stored = std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>;
    qint64 rowid = 0;
    QVector<QVariant> read;      // the values as read
    QVector<QVariant> values;    // the values `change` left
    std::vector<Stored> stored;  // the values as the file held them when read, byte for byte
};

namespace {

// Bit k of a mask stands for the k-th field of a run; a run over more fields writes all of them.
constexpr int kMaskFields = 62;

// Steps a write and tells how many records it changed.
int stepWrite(Connection& c, sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        c.fail(sqlite3_extended_errcode(c.handle()), QStringLiteral("Write failed"));
    return sqlite3_changes(c.handle());
}

// Locks records as runs of consecutive record numbers (`count` records, the i-th numbered
// rowidAt(i), in ascending order), each run at once. Empty when another program holds one of
// them: then nothing of them is held.
template <class RowidAt>
std::vector<std::unique_ptr<RecordRunLock>> lockRuns(const QString& folder, const QString& table, std::size_t count,
                                                     RowidAt rowidAt) {
    std::vector<std::unique_ptr<RecordRunLock>> runs;
    for (std::size_t i = 0; i < count;) {
        std::size_t j = i + 1;
        while (j < count && rowidAt(j) == rowidAt(j - 1) + 1) ++j;
        runs.push_back(std::make_unique<RecordRunLock>(folder, table, rowidAt(i), rowidAt(j - 1)));
        if (!runs.back()->held()) return {};
        i = j;
    }
    return runs;
}

// Ends a write this run began itself, on the way out of a failure: what was written before it is
// kept when the commit takes it. False when the commit was refused and nothing was kept.
bool keepWrittenAfterFailure(Connection& c) {
    try {
        c.commit();
        return true;
    } catch (const TableError&) {
        c.rollback();
        return false;
    }
}

// Commits a write this run began itself; a refused commit rolls it back and is thrown.
void commitOrRollBack(Connection& c) {
    try {
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

}  // namespace

qint64 Dataset::changeRecords(const QVector<FieldHandle>& handles,
                              const std::function<bool(QVector<QVariant>& values)>& change, int batch) {
    requireBrowse("change records");
    db_.requireWritable(tableName_);
    batch = qMax(1, batch);
    QVector<int> fields;
    for (const FieldHandle& h : handles) {
        const int i = h.owner_ == this && h.serial_ == fieldsSerial_ ? h.index_ : requireField(h.name_);
        if (fields_[i].type == FieldType::AutoInc)
            throw TableError(TableError::Kind::InvalidArgument, tableName_,
                             QStringLiteral("Field %1 is numbered by the engine").arg(fields_[i].name));
        fields << i;
    }
    const Where w = baseWhere();
    qint64 written = 0;
    if (!fields.isEmpty() && !w.none) {
        const Database::Route r = db_.route(tableName_);
        QStringList cols;
        for (int i : std::as_const(fields)) cols << quoteId(fields_[i].name);
        QString where = whereSql_;
        datasetsql::addCondition(where, QStringLiteral("rowid > ?"));
        const QString readSql = QStringLiteral("SELECT rowid,%1 FROM %2%3 ORDER BY rowid LIMIT ?")
                                    .arg(cols.join(QLatin1Char(',')), qualifiedTable(r.schema), where);
        const int params = int(w.params.size());
        qint64 after = 0;
        std::vector<Change> changes;
        std::vector<Change> read;
        for (bool more = true; more;) {
            changes.clear();
            read.clear();
            {
                sqlite3_stmt* st = r.connection->prepare(readSql);
                StatementReset reset(st);
                bindValues(st, w.params);
                sqlite3_bind_int64(st, params + 1, after);
                sqlite3_bind_int(st, params + 2, batch);
                int rc;
                while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                    Change& c = read.emplace_back();
                    c.rowid = sqlite3_column_int64(st, 0);
                    c.read.resize(fields.size());
                    c.stored.reserve(std::size_t(fields.size()));
                    for (int k = 0; k < fields.size(); ++k) {
                        c.read[k] = fromStorage(fields_[fields[k]], columnValue(st, k + 1));
                        c.stored.emplace_back(sqlite3_value_dup(sqlite3_column_value(st, k + 1)), sqlite3_value_free);
                        if (!c.stored.back()) throw std::bad_alloc();
                    }
                }
                if (rc != SQLITE_DONE)
                    r.connection->fail(sqlite3_extended_errcode(r.connection->handle()), QStringLiteral("Read failed"));
            }
            // `change` runs with no statement of the unit open: it may read and write as it likes.
            more = int(read.size()) == batch;
            if (!read.empty()) after = read.back().rowid;
            for (Change& c : read) {
                c.values = c.read;
                if (change(c.values)) changes.push_back(std::move(c));
            }
            if (!changes.empty()) written += writeChangeUnit(r, fields, changes, change);
        }
    }
    first();
    return written;
}

// Writes one unit of changed records in one write (the caller's transaction, when one covers the
// table). A refusal commits the records written before it and is thrown.
qint64 Dataset::writeChangeUnit(const Database::Route& r, const QVector<int>& fields, std::vector<Change>& changes,
                                const std::function<bool(QVector<QVariant>& values)>& change) {
    requireCurrentMasterRecord();
    const int n = int(fields.size());
    Connection& c = *r.connection;
    // The statements by the fields they write, and whether they compare what was read; each is
    // prepared once in the unit (the connection keeps it while the unit runs).
    QHash<quint64, sqlite3_stmt*> statements;
    const auto statement = [&](quint64 mask, bool guarded) {
        const quint64 key = mask << 1 | quint64(guarded);
        auto it = statements.constFind(key);
        if (it != statements.cend()) {
            sqlite3_reset(*it);
            sqlite3_clear_bindings(*it);
            return *it;
        }
        QStringList sets, guards;
        for (int k = 0; k < n; ++k) {
            const QString col = quoteId(fields_[fields[k]].name);
            if (n > kMaskFields || mask >> k & 1) sets << col + QStringLiteral(" = ?");
            if (guarded) guards << QStringLiteral(" AND ") + col + QStringLiteral(" IS ?");
        }
        sqlite3_stmt* st =
            c.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?%3")
                          .arg(qualifiedTable(r.schema), sets.join(QLatin1Char(',')), guards.join(QString())));
        statements.insert(key, st);
        return st;
    };
    // Writes the fields of a change that differ from what was read; whether the record was there
    // (with, when guarded, the values that were read).
    const auto write = [&](const Change& ch, bool guarded) {
        quint64 mask = 0;
        for (int k = 0; k < n; ++k)
            if (!(ch.values[k] == ch.read[k])) mask |= quint64(1) << qMin(k, 63);
        if (mask == 0) return true;
        sqlite3_stmt* st = statement(n > kMaskFields ? ~quint64(0) : mask, guarded);
        StatementReset reset(st);
        int p = 0;
        for (int k = 0; k < n; ++k)
            if (n > kMaskFields || mask >> k & 1) {
                const int i = fields[k];
                bindValue(st, ++p, toStorage(fields_[i], ch.values[k], isKeyField_[i]));
            }
        sqlite3_bind_int64(st, ++p, ch.rowid);
        if (guarded)
            for (int k = 0; k < n; ++k) sqlite3_bind_value(st, ++p, ch.stored[std::size_t(k)].get());
        return stepWrite(c, st) > 0;
    };
    // The fields of a record as the file holds them now; false when it is gone.
    const auto reread = [&](Change& ch) {
        QStringList cols;
        for (int k = 0; k < n; ++k) cols << quoteId(fields_[fields[k]].name);
        sqlite3_stmt* st = c.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                         .arg(cols.join(QLatin1Char(',')), qualifiedTable(r.schema)));
        StatementReset reset(st);
        sqlite3_bind_int64(st, 1, ch.rowid);
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_DONE) return false;
        if (rc != SQLITE_ROW) c.fail(sqlite3_extended_errcode(c.handle()), QStringLiteral("Read failed"));
        for (int k = 0; k < n; ++k) ch.read[k] = fromStorage(fields_[fields[k]], columnValue(st, k));
        return true;
    };

    const bool own = !c.inTransaction();
    std::unique_ptr<WriteTurn> turn;
    if (own) {
        turn = std::make_unique<WriteTurn>(db_.folder(), db_.busyTimeout());
        c.begin(true);
    }
    // Several records in one statement: every field of the run written, those that did not change
    // with the bytes that were read, each record only where the file still holds what was read;
    // the statement gives back the records it wrote.
    const auto writeMany = [&](std::size_t from, std::size_t count) {
        const QString table = qualifiedTable(r.schema);
        QStringList rows, sets, guards;
        QString marks = QStringLiteral("(?");
        for (int k = 0; k < 2 * n; ++k) marks += QStringLiteral(",?");
        marks += QLatin1Char(')');
        for (std::size_t i = 0; i < count; ++i) rows << marks;
        for (int k = 0; k < n; ++k) {
            const QString col = quoteId(fields_[fields[k]].name);
            sets << QStringLiteral("%1 = v.column%2").arg(col).arg(k + 2);
            guards << QStringLiteral(" AND w.%1 IS v.column%2").arg(col).arg(n + k + 2);
        }
        sqlite3_stmt* st = c.prepare(
            QStringLiteral("UPDATE %1 AS w SET %2 FROM (VALUES %3) AS v WHERE w.rowid = "
                           "v.column1%4 RETURNING rowid")
                .arg(table, sets.join(QLatin1Char(',')), rows.join(QLatin1Char(',')), guards.join(QString())));
        StatementReset reset(st);
        int p = 0;
        for (std::size_t i = from; i < from + count; ++i) {
            const Change& ch = changes[i];
            sqlite3_bind_int64(st, ++p, ch.rowid);
            for (int k = 0; k < n; ++k) {
                const int f = fields[k];
                if (ch.values[k] == ch.read[k])
                    sqlite3_bind_value(st, ++p, ch.stored[std::size_t(k)].get());
                else
                    bindValue(st, ++p, toStorage(fields_[f], ch.values[k], isKeyField_[f]));
            }
            for (int k = 0; k < n; ++k) sqlite3_bind_value(st, ++p, ch.stored[std::size_t(k)].get());
        }
        QSet<qint64> done;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) done.insert(sqlite3_column_int64(st, 0));
        if (rc != SQLITE_DONE) c.fail(sqlite3_extended_errcode(c.handle()), QStringLiteral("Write failed"));
        return done;
    };
    // The records of the unit as runs of consecutive record numbers, each locked at once.
    const auto runs = lockRuns(db_.folder(), tableName_, changes.size(),
                               [&changes](std::size_t i) { return changes[i].rowid; });
    const bool allHeld = changes.empty() || !runs.empty();
    // Bound values per statement stay well below the engine's limit.
    const std::size_t perStatement = std::size_t(qMax(1, 30000 / (1 + 2 * n)));

    qint64 written = 0;
    try {
        if (allHeld) {
            for (std::size_t from = 0; from < changes.size(); from += perStatement) {
                const std::size_t count = qMin(perStatement, changes.size() - from);
                QSet<qint64> done;
                bool together = true;
                try {
                    done = writeMany(from, count);
                } catch (const TableError&) {
                    // A record the file refuses (a key another record has): the statement wrote
                    // nothing, so its records go one at a time, those before the refused one kept.
                    if (!c.inTransaction()) throw;
                    together = false;
                }
                for (std::size_t i = from; i < from + count; ++i) {
                    Change& ch = changes[i];
                    if (together ? !done.contains(ch.rowid) : !write(ch, true)) {
                        // Changed or deleted by another program since it was read: as it is now,
                        // within this write.
                        if (!reread(ch)) continue;
                        ch.values = ch.read;
                        if (!change(ch.values)) continue;
                        write(ch, false);
                    }
                    ++written;
                }
            }
        }
        // Records another program holds in edit somewhere in the unit: one at a time, so that the
        // run ends at the held record with the ones before it written.
        if (!allHeld)
            for (Change& ch : changes) {
                // A record another program holds in edit is not written under it.
                const RecordLock hold(db_.folder(), tableName_, ch.rowid);
                if (!write(ch, true)) {
                    // Changed or deleted by another program since it was read: as it is now, within
                    // this write.
                    if (!reread(ch)) continue;
                    ch.values = ch.read;
                    if (!change(ch.values)) continue;
                    write(ch, false);
                }
                ++written;
            }
    } catch (...) {
        if (own && !keepWrittenAfterFailure(c)) written = 0;
        if (written) db_.noteChange(tableName_);
        throw;
    }
    if (own) commitOrRollBack(c);
    if (written) db_.noteChange(tableName_);
    return written;
}

qint64 Dataset::changeTexts(const QVector<FieldHandle>& handles, TextChange change, int batch) {
    requireBrowse("change records");
    db_.requireWritable(tableName_);
    batch = qMax(1, batch);
    TextChangeRun run;
    run.change = change;
    for (const FieldHandle& h : handles) {
        const int i = h.owner_ == this && h.serial_ == fieldsSerial_ ? h.index_ : requireField(h.name_);
        if (fields_[i].type != FieldType::Char && fields_[i].type != FieldType::Memo)
            throw TableError(TableError::Kind::InvalidArgument, tableName_,
                             QStringLiteral("Field %1 holds no text").arg(fields_[i].name));
        run.fields << fields_[i];
    }
    const Where w = baseWhere();
    qint64 written = 0;
    if (!run.fields.isEmpty() && change && !w.none) {
        const Database::Route r = db_.route(tableName_);
        Connection& c = *r.connection;
        const QString table = qualifiedTable(r.schema);
        // Each field as the change leaves it; a record is written when one of them differs. The
        // layer's own values are named parameters ($adt...), the range's and filters' are the
        // numbered ones in their order.
        QStringList sets, differs;
        for (int k = 0; k < run.fields.size(); ++k) {
            const QString col = quoteId(run.fields[k].name);
            const QString changed = QStringLiteral("adt_change($adtRun,%1,%2)").arg(k).arg(col);
            sets << col + QStringLiteral(" = ") + changed;
            differs << col + QStringLiteral(" IS NOT ") + changed;
        }
        QString where = whereSql_;
        datasetsql::addCondition(where, QStringLiteral("rowid > $adtAfter"));
        // The last record of a unit: the batch-th record after the previous unit.
        const QString unitEndSql = QStringLiteral("SELECT rowid FROM ") + table + where +
                                   QStringLiteral(" ORDER BY rowid LIMIT 1 OFFSET $adtSkip");
        datasetsql::addCondition(where, QStringLiteral("rowid <= $adtEnd"));
        datasetsql::addCondition(where, differs.join(QStringLiteral(" OR ")));
        const QString changedSql =
            QStringLiteral("SELECT rowid FROM ") + table + where + QStringLiteral(" ORDER BY rowid");
        const QString setSql =
            QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QLatin1Char(','));
        const QString unitSql = setSql + where;
        const QString oneSql = setSql + QStringLiteral(" WHERE rowid = $adtRow");
        struct Marks {
            qint64 after = 0;
            qint64 end = 0;
            qint64 skip = 0;
            qint64 row = 0;
        } marks;
        const auto bind = [&](sqlite3_stmt* st) {
            const int count = sqlite3_bind_parameter_count(st);
            int next = 0;
            for (int p = 1; p <= count; ++p) {
                const char* name = sqlite3_bind_parameter_name(st, p);
                if (!name || qstrncmp(name, "$adt", 4) != 0)
                    bindValue(st, p, w.params.value(next++));
                else if (qstrcmp(name, "$adtRun") == 0)
                    sqlite3_bind_pointer(st, p, &run, kTextChangePointer, nullptr);
                else if (qstrcmp(name, "$adtAfter") == 0)
                    sqlite3_bind_int64(st, p, marks.after);
                else if (qstrcmp(name, "$adtEnd") == 0)
                    sqlite3_bind_int64(st, p, marks.end);
                else if (qstrcmp(name, "$adtSkip") == 0)
                    sqlite3_bind_int64(st, p, marks.skip);
                else if (qstrcmp(name, "$adtRow") == 0)
                    sqlite3_bind_int64(st, p, marks.row);
            }
        };
        std::vector<qint64> rows;
        for (bool more = true; more;) {
            requireCurrentMasterRecord();
            const bool own = !c.inTransaction();
            std::unique_ptr<WriteTurn> turn;
            if (own) {
                turn = std::make_unique<WriteTurn>(db_.folder(), db_.busyTimeout());
                c.begin(true);
            }
            qint64 unit = 0;
            try {
                {
                    sqlite3_stmt* st = c.prepare(unitEndSql);
                    StatementReset reset(st);
                    marks.skip = batch - 1;
                    bind(st);
                    const int rc = sqlite3_step(st);
                    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
                        c.fail(sqlite3_extended_errcode(c.handle()), QStringLiteral("Read failed"));
                    more = rc == SQLITE_ROW;
                    marks.end = more ? sqlite3_column_int64(st, 0) : std::numeric_limits<qint64>::max();
                }
                // The records of the unit that change, as the file holds them within this write.
                rows.clear();
                {
                    sqlite3_stmt* st = c.prepare(changedSql);
                    StatementReset reset(st);
                    bind(st);
                    int rc;
                    while ((rc = sqlite3_step(st)) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(st, 0));
                    if (rc != SQLITE_DONE) c.fail(sqlite3_extended_errcode(c.handle()), QStringLiteral("Read failed"));
                }
                // Runs of consecutive records, each locked at once.
                const auto runs =
                    lockRuns(db_.folder(), tableName_, rows.size(), [&rows](std::size_t i) { return rows[i]; });
                bool together = !runs.empty();
                if (together) {
                    try {
                        sqlite3_stmt* st = c.prepare(unitSql);
                        StatementReset reset(st);
                        bind(st);
                        unit = stepWrite(c, st);
                    } catch (const TableError&) {
                        // A record the file refuses (a key another record has): the statement
                        // wrote nothing, so its records go one at a time, those before the
                        // refused one kept.
                        if (!c.inTransaction()) throw;
                        together = false;
                    }
                }
                if (!together)
                    for (const qint64 row : rows) {
                        // A record another program holds in edit is not written under it.
                        const RecordLock hold(db_.folder(), tableName_, row);
                        sqlite3_stmt* st = c.prepare(oneSql);
                        StatementReset reset(st);
                        marks.row = row;
                        bind(st);
                        unit += stepWrite(c, st);
                    }
            } catch (...) {
                if (own && !keepWrittenAfterFailure(c)) unit = 0;
                written += unit;
                if (written) db_.noteChange(tableName_);
                throw;
            }
            if (own) commitOrRollBack(c);
            written += unit;
            if (unit) db_.noteChange(tableName_);
            marks.after = marks.end;
        }
    }
    first();
    return written;
}

// A text field of the current record as the file holds it, for writing many records out.
bool Dataset::textBytes(const FieldHandle& field, QByteArrayView* bytes) const {
    const int i = readField(field);
    const FieldType type = fields_[i].type;
    if (type != FieldType::Char && type != FieldType::Memo) return false;
    const Cell* c = pendingCell(i);
    if (!c) return false;
    if (c->type == SQLITE_TEXT) {
        *bytes = QByteArrayView(raw_.bytes() + c->span.offset, c->span.length);
        return true;
    }
    if (c->type == SQLITE_NULL) {
        *bytes = QByteArrayView();
        return true;
    }
    return false;
}

}  // namespace tables
