/*
 * Creates, opens, checks and changes table files kept as SQLite databases. Each file holds its
 * records table, three metadata tables (adt_table, adt_fields, adt_tags) and one index per tag. A
 * Table works through a Database it does not own: open takes a lock and a reading registration
 * from it, and every change first passes requireExclusive. After a change, reloadLayout drops the
 * cached layout and noteChange reports the change. Rebuild and rewrite end reading and forget the
 * table, then hand the file to writeThroughWorkFile. That call fills a work file and returns the
 * change counter under which the table file was read. The free functions create, find, delete,
 * count and copy tables by folder and name.
 */
#include "table.h"

#include "connection.h"
#include "tablelock.h"
#include "writeback.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <sqlite3.h>
#include <unistd.h>

namespace tables {

namespace {

// Gives the schema-qualified reference to a table's records table, with the schema and the
// records-table name each passed through quoteId.
QString layoutTable(const QString& schema, const QString& table) {
    return quoteId(schema) + QLatin1Char('.') + quoteId(recordTableName(table));
}

// Throws InvalidArgument at the first problem, so later checks assume the earlier ones passed.
// Field names are compared lower-cased, so "Price" and "PRICE" clash. A Char field needs a width
// above zero, at most one AutoInc field is allowed, and every tag field must resolve through
// fieldIndex. indexSql relies on that last rule.
void validateLayout(const TableLayout& layout) {
    // The lambda always throws, so each `if (...) bad(...)` stops validation there.
    auto bad = [&](const QString& why) {
        throw TableError(TableError::Kind::InvalidArgument, layout.name,
                         QStringLiteral("Layout of %1: %2").arg(layout.name, why));
    };
    if (layout.name.isEmpty()) bad(QStringLiteral("no table name"));
    requireTableName(layout.name);
    if (layout.fields.isEmpty()) bad(QStringLiteral("no fields"));
    QSet<QString> names;
    int autoIncs = 0;
    for (const FieldDef& f : layout.fields) {
        if (f.name.isEmpty()) bad(QStringLiteral("a field without a name"));
        if (names.contains(f.name.toLower())) bad(QStringLiteral("field %1 appears twice").arg(f.name));
        names.insert(f.name.toLower());
        if (f.type == FieldType::Char && f.width <= 0) bad(QStringLiteral("Char field %1 without a width").arg(f.name));
        if (f.type == FieldType::AutoInc) ++autoIncs;
    }
    if (autoIncs > 1) bad(QStringLiteral("more than one AutoInc field"));
    for (const IndexTag& t : layout.tags) {
        if (t.name.isEmpty() || t.fields.isEmpty()) bad(QStringLiteral("an index tag without a name or fields"));
        for (const QString& f : t.fields)
            if (layout.fieldIndex(f) < 0) bad(QStringLiteral("tag %1 names the unknown field %2").arg(t.name, f));
    }
}

// Each column is spelled as the layout names it, not as the tag does, by looking the tag's field
// up with fieldIndex. This requires every tag field to be known, which validateLayout checks. A
// unique tag over two fields yields "CREATE UNIQUE INDEX schema.index ON records(col1,col2)".
QString indexSql(const QString& schema, const QString& table, const TableLayout& layout, const IndexTag& tag) {
    QStringList cols;
    for (const QString& f : tag.fields) cols << quoteId(layout.fields[layout.fieldIndex(f)].name);
    return QStringLiteral("CREATE %1INDEX %2.%3 ON %4(%5)")
        .arg(tag.unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(schema), quoteId(tagIndexName(tag.name)),
             quoteId(recordTableName(table)), cols.join(QLatin1Char(',')));
}

// Fields of an index key never hold NULL, so that navigation by key sees every record.
void fillKeyNulls(Connection& c, const QString& schema, const TableLayout& layout) {
    // A set, so a field used by several tags gets one SET clause.
    QSet<int> keyFields;
    for (const IndexTag& t : layout.tags)
        for (const QString& f : t.fields) keyFields.insert(layout.fieldIndex(f));
    // One pass over the records for every such field at once.
    QStringList sets, nulls;
    QVariantList values;
    // Sorting fixes the order of the clauses and of the ?N parameter numbers for a given layout.
    QList<int> ordered = keyFields.values();
    std::sort(ordered.begin(), ordered.end());
    for (int i : std::as_const(ordered)) {
        const FieldDef& f = layout.fields[i];
        if (f.type == FieldType::Char) continue;
        // Asks toStorage for the stored form of an absent value. A field for which that gives an
        // invalid QVariant has no empty value to fill and is left out.
        const QVariant empty = toStorage(f, QVariant(), true);
        if (!empty.isValid()) continue;
        const QString col = quoteId(f.name);
        values << empty;
        // Parameters are numbered by position in `values`. Two fields A and B give "A =
        // coalesce(A, ?1), B = coalesce(B, ?2) WHERE A IS NULL OR B IS NULL". The coalesce keeps
        // A's value in a record where only B was NULL.
        sets << QStringLiteral("%1 = coalesce(%1, ?%2)").arg(col).arg(values.size());
        nulls << col + QStringLiteral(" IS NULL");
    }
    // No key field with an empty value to fill means no UPDATE at all.
    if (sets.isEmpty()) return;
    c.run(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
              .arg(layoutTable(schema, layout.name), sets.join(QStringLiteral(", ")), nulls.join(QStringLiteral(" OR "))),
          values);
}

// Replaces every metadata row, so the stored description always matches `layout` exactly. pos
// counts from 1 in layout order, and a tag's fields are stored joined with ';'. It runs inside the
// caller's transaction, which createSchema, restructure and addIndex each open beforehand.
void writeMetadata(Connection& c, const TableLayout& layout) {
    c.exec(QStringLiteral("DELETE FROM adt_fields; DELETE FROM adt_tags;"));
    for (int i = 0; i < layout.fields.size(); ++i) {
        const FieldDef& f = layout.fields[i];
        c.run(QStringLiteral("INSERT INTO adt_fields(pos, name, type, width, decimals) VALUES(?,?,?,?,?)"),
              {i + 1, f.name, fieldTypeName(f.type), f.width, f.decimals});
    }
    for (int i = 0; i < layout.tags.size(); ++i) {
        const IndexTag& t = layout.tags[i];
        c.run(QStringLiteral("INSERT INTO adt_tags(pos, name, fields, uniq) VALUES(?,?,?,?)"),
              {i + 1, t.name, t.fields.join(QLatin1Char(';')), t.unique ? 1 : 0});
    }
}

QString createRecordsSql(const QString& schema, const QString& sqlName, const TableLayout& layout) {
    QStringList cols;
    for (const FieldDef& f : layout.fields) cols << columnDefinition(f);
    return QStringLiteral("CREATE TABLE %1.%2(%3)")
        .arg(quoteId(schema), quoteId(sqlName), cols.join(QStringLiteral(", ")));
}

// The layer's own tables and the records table of a layout in a new file, with the tags' indexes
// when `withTags`, in one transaction.
void createSchema(Connection& c, const TableLayout& layout, bool withTags) {
    // Everything below runs in one transaction, so a failure leaves the new file with none of the
    // tables.
    c.begin(true);
    try {
        c.exec(
            QStringLiteral("CREATE TABLE adt_table(name TEXT NOT NULL, format INTEGER NOT NULL);"
                           "CREATE TABLE adt_fields(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, type TEXT NOT NULL,"
                           " width INTEGER NOT NULL, decimals INTEGER NOT NULL);"
                           "CREATE TABLE adt_tags(pos INTEGER PRIMARY KEY, name TEXT NOT NULL, fields TEXT NOT NULL, "
                           "uniq INTEGER NOT NULL);"));
        c.run(QStringLiteral("INSERT INTO adt_table(name, format) VALUES(?, ?)"), {layout.name, kTableFormat});
        // The file's own number: a file made anew under the same name is never taken for this one.
        c.exec(QStringLiteral("PRAGMA user_version = %1").arg(newFileIdentity()));
        // The records table takes the table's own records name in main. fillRebuiltFile's work
        // file uses this too.
        c.exec(createRecordsSql(QStringLiteral("main"), recordTableName(layout.name), layout));
        if (withTags)
            for (const IndexTag& t : layout.tags) c.exec(indexSql(QStringLiteral("main"), layout.name, layout, t));
        // Metadata is written last, after every CREATE has succeeded.
        writeMetadata(c, layout);
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

// A function-local static, so the hook exists on first use whatever the order of static
// initialisation. It is empty until setRecordCopyHook sets it, and fillRebuiltFile calls it only
// when set.
std::function<void(const QString&, RecordCopy)>& recordCopyHook() {
    static std::function<void(const QString&, RecordCopy)> hook;
    return hook;
}

// The columns of a records table as the engine declares them, in order: name, type, NOT NULL,
// default and key, one text each.
QStringList declaredColumns(Connection& c, const QString& schema, const QString& records) {
    QStringList columns;
    sqlite3_stmt* st = c.prepare(QStringLiteral(
        "SELECT name, type, \"notnull\", quote(dflt_value), pk FROM pragma_table_info(?1, ?2) ORDER BY cid"));
    StatementReset reset(st);
    bindValues(st, {records, schema});
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList parts;
        for (int i = 0; i < 5; ++i) parts << columnValue(st, i).toString();
        columns << parts.join(QLatin1Char('|'));
    }
    return columns;
}

// Fills a work file with the records of a table file for a rebuild: read in physical order without
// using any index, every value kept (AutoInc numbers and the next number to give too), the record
// counts compared, then the tags' indexes built from the copied records. Returns the table file's
// change counter under which it was read.
//
// With `whole` allowed, the records come over whole: one INSERT ... SELECT * that the engine
// carries out by moving each stored record as it is, without taking it apart into values. It is
// taken only where the numbers of the records come over unchanged by it: the work file's records
// table is declared exactly as the table file's, and either an AutoInc field is the record number
// or the records are numbered 1 to their count without a gap (the engine numbers records that come
// over whole and have no number field of their own afresh from 1). Otherwise, and on a second try
// after a whole copy that failed, every value is copied with the record's number; `byValue` then
// tells that it was.
quint32 fillRebuiltFile(const QString& workFile, const QString& tableFile, const TableLayout& stored,
                        const TableLayout& fresh, int busyTimeoutMs, bool whole, bool* byValue) {
    Connection w(workFile, fresh.name, true);
    w.setBusyTimeout(busyTimeoutMs);
    // The work file is of no use after a crash: it needs no journal, from its first page on.
    w.exec(QStringLiteral(
        "PRAGMA main.journal_mode = OFF; PRAGMA main.synchronous = OFF; PRAGMA main.cache_size = -65536;"));
    // Tags are left out here. Their indexes are built at the end, from the copied records, after
    // fillKeyNulls.
    createSchema(w, fresh, false);
    w.attach(tableFile, QStringLiteral("old"));
    const QString records = recordTableName(fresh.name);
    const QString target = layoutTable(QStringLiteral("main"), fresh.name);
    const QString source = layoutTable(QStringLiteral("old"), stored.name);
    bool autoInc = false;
    QStringList columns;
    // Columns come from the stored layout. The fresh layout differs from it only in its tags (see
    // rebuild), so the same names fit both tables.
    for (const FieldDef& f : stored.fields) {
        columns << quoteId(f.name);
        if (f.type == FieldType::AutoInc) autoInc = true;
    }
    // The record numbers stay: an AutoInc field is the record number itself.
    if (!autoInc) columns.prepend(QStringLiteral("rowid"));
    const QString list = columns.join(QLatin1Char(','));

    // Other writers of the table file wait while its records are read.
    w.begin(true);
    quint32 seen = 0;
    try {
        seen = fileChangeCounter(w.handle(), "old");
        // NOT INDEXED makes the count a full scan of the records, so a damaged index cannot change
        // it.
        auto countHeld = [&] {
            return w.scalar(QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(source)).toLongLong();
        };
        qint64 held = -1;
        // The whole copy is kept only when the two records tables are declared alike and the
        // numbering survives. Records numbered 1, 2, 3 with held = 3 qualify. Records numbered 1,
        // 2, 5 with held = 3 do not (max 5 ≠ 3) and go by value. An empty table stays whole,
        // having nothing to renumber.
        if (whole) {
            held = countHeld();
            whole = declaredColumns(w, QStringLiteral("main"), records) ==
                    declaredColumns(w, QStringLiteral("old"), recordTableName(stored.name));
            if (whole && !autoInc && held > 0) {
                const qint64 first =
                    w.scalar(QStringLiteral("SELECT min(rowid) FROM %1 NOT INDEXED").arg(source)).toLongLong();
                const qint64 last =
                    w.scalar(QStringLiteral("SELECT max(rowid) FROM %1 NOT INDEXED").arg(source)).toLongLong();
                whole = first == 1 && last == held;
            }
        }
        *byValue = !whole;
        if (recordCopyHook()) recordCopyHook()(fresh.name, whole ? RecordCopy::Whole : RecordCopy::ByValue);
        if (whole)
            w.exec(QStringLiteral("INSERT INTO %1 SELECT * FROM %2").arg(target, source));
        else
            w.exec(QStringLiteral("INSERT INTO %1(%2) SELECT %2 FROM %3 NOT INDEXED ORDER BY rowid")
                       .arg(target, list, source));
        // The number of rows the INSERT just made, compared below with the records counted in the
        // table file.
        const qint64 copied = sqlite3_changes64(w.handle());
        // The by-value path has not counted yet. A count made for the whole-copy test is reused.
        if (held < 0) held = countHeld();
        // The table file may have no sqlite_sequence table, in which case its sequence counts as
        // 0. Delete and insert are used instead of an update, so the row is right whether or not
        // main already has one. Old seq 120 with records copied up to 100 sets main's seq to 120,
        // and the next AutoInc number is then 121.
        if (autoInc) {
            // The next AutoInc number continues where the table file's would have.
            const bool oldHasSequence =
                w.scalar(QStringLiteral("SELECT count(*) FROM old.sqlite_master WHERE name = 'sqlite_sequence'"))
                    .toInt() > 0;
            const qint64 oldSeq =
                oldHasSequence
                    ? w.scalar(QStringLiteral("SELECT seq FROM old.sqlite_sequence WHERE name = ?"), {records})
                          .toLongLong()
                    : 0;
            const qint64 newSeq =
                w.scalar(QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = ?"), {records}).toLongLong();
            if (oldSeq > newSeq) {
                w.run(QStringLiteral("DELETE FROM main.sqlite_sequence WHERE name = ?"), {records});
                w.run(QStringLiteral("INSERT INTO main.sqlite_sequence(name, seq) VALUES(?, ?)"), {records, oldSeq});
            }
        }
        // Damaged is the kind rebuild watches for to retry value by value. The rollback below
        // leaves the work file without the partial copy.
        if (copied != held)
            throw TableError(TableError::Kind::Damaged, fresh.name,
                             QStringLiteral("Table %1 could not be rebuilt: %2 of its %3 records could be read")
                                 .arg(fresh.name)
                                 .arg(copied)
                                 .arg(held));
        w.commit();
    } catch (...) {
        w.rollback();
        throw;
    }
    // Detached only after the commit, once nothing more is read from the table file.
    w.detach(QStringLiteral("old"));

    fillKeyNulls(w, QStringLiteral("main"), fresh);
    for (const IndexTag& tag : fresh.tags) {
        const QByteArray sql = indexSql(QStringLiteral("main"), fresh.name, fresh, tag).toUtf8();
        // Run directly rather than through w.exec, so that a constraint failure can be told apart
        // from other errors and reported as KeyViolation.
        const int rc = sqlite3_exec(w.handle(), sql.constData(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) continue;
        const int code = sqlite3_extended_errcode(w.handle());
        // Masking the extended code with 0xff gives the primary result code, so every kind of
        // constraint failure lands here.
        if ((code & 0xff) != SQLITE_CONSTRAINT)
            w.fail(code, QStringLiteral("The index %1 cannot be built").arg(tag.name));
        // A unique tag over records that share a key: the first such key is named.
        QStringList keyColumns;
        for (const QString& f : tag.fields) keyColumns << quoteId(f);
        const QString keys = keyColumns.join(QLatin1Char(','));
        QStringList shown;
        {
            // Finds one key held by more than one record. If none is found, the error names no
            // key.
            sqlite3_stmt* st = w.prepare(
                QStringLiteral("SELECT %1 FROM %2 GROUP BY %1 HAVING count(*) > 1 LIMIT 1").arg(keys, target));
            StatementReset reset(st);
            if (sqlite3_step(st) == SQLITE_ROW)
                for (int i = 0; i < sqlite3_column_count(st); ++i)
                    shown << QLatin1Char('"') + columnValue(st, i).toString() + QLatin1Char('"');
        }
        throw TableError(TableError::Kind::KeyViolation, fresh.name,
                         QStringLiteral("The index %1 of table %2 cannot be built: more than one record holds the key "
                                        "%3.")
                             .arg(tag.name, fresh.name, shown.join(QStringLiteral(", "))));
    }
    return seen;
}

// Deletes index files (".adi", any letter case) of a table that the former engine left in the folder.
void deleteStaleIndexFiles(const QString& folder, const QString& table) {
    // completeBaseName is everything before the last dot. "Cust.ADI" matches the table "cust",
    // while "cust.old.adi" (base "cust.old") does not.
    const QDir dir(folder);
    for (const QString& n : dir.entryList(QDir::Files)) {
        const QFileInfo fi(n);
        if (fi.suffix().compare(QLatin1String("adi"), Qt::CaseInsensitive) == 0 &&
            fi.completeBaseName().compare(table, Qt::CaseInsensitive) == 0)
            QFile::remove(dir.filePath(n));
    }
}

// A parsed field-list change. With add false, oldName names the field that `field` replaces. With
// add true, oldName stays empty.
struct FieldChange {
    bool add = true;
    QString oldName;
    FieldDef field;
};

// Tries the change form first: at least four parts with a type name third. "old,new,T,10,2", with
// T a name parseFieldType accepts, renames and retypes old with width 10 and 2 decimals. Otherwise
// the type must be second: "name,T,10" adds a field. A text fitting neither form throws
// InvalidArgument.
FieldChange parseChange(const QString& table, const QString& text) {
    const QStringList p = text.split(QLatin1Char(','));
    auto bad = [&] {
        return TableError(TableError::Kind::InvalidArgument, table,
                          QStringLiteral("Cannot read the field change \"%1\"").arg(text));
    };
    // A missing part gives `fallback`. A part present but not a whole number throws.
    auto number = [&](int i, int fallback) {
        if (i >= p.size()) return fallback;
        bool ok = false;
        const int v = p[i].trimmed().toInt(&ok);
        if (!ok) throw bad();
        return v;
    };
    FieldType type;
    FieldChange c;
    // "old,new,type,width[,decimals]" changes a field; "name,type,width[,decimals]" adds one.
    if (p.size() >= 4 && parseFieldType(p[2], &type)) {
        c.add = false;
        c.oldName = p[0].trimmed();
        c.field = {p[1].trimmed(), type, number(3, 0), number(4, 0)};
    } else if (p.size() >= 2 && parseFieldType(p[1], &type)) {
        c.field = {p[0].trimmed(), type, number(2, 0), number(3, 0)};
    } else {
        throw bad();
    }
    if (c.field.name.isEmpty()) throw bad();
    // Widths of fixed-size types in field-list texts ("logical,1", "memo,9") are not widths.
    if (c.field.type != FieldType::Char && c.field.type != FieldType::Numeric) c.field.width = 0;
    if (c.field.type != FieldType::Numeric) c.field.decimals = 0;
    return c;
}

void requireWritableFolder(const QString& folder, const QString& table) {
    // access tests write permission for the real user id. A folder this process cannot write stops
    // the make or remove before any lock is taken.
    if (::access(QFile::encodeName(folder).constData(), W_OK) != 0)
        throw TableError(TableError::Kind::ReadOnly, table,
                         QStringLiteral("The data folder %1 can only be read here: table %2 cannot be made or removed")
                             .arg(folder, table));
}

// Strips trailing "/" and "\" but never the last character: "/data//" becomes "/data", and "/"
// stays "/".
QString withSeparator(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QLatin1Char('\\')))) f.chop(1);
    return f;
}

}  // namespace

// Holds `db` by reference, so the Database must outlive the Table.
Table::Table(Database& db, const QString& name) : db_(db), name_(name) {}
Table::~Table() {
    // Only reading is ended explicitly. lock_ releases itself as a member when the Table is
    // destroyed.
    endReading();
}

void Table::open(ShareMode mode, const QVector<FieldDef>& expected, bool keepReading) {
    // Closing first drops any earlier lock and reading registration, so open can be called again
    // on an open Table.
    close();
    auto lock = db_.lock(name_, mode);
    reading_ = db_.beginReading(name_);
    // Ends the reading registration if anything below throws. On success it ends it too, unless
    // keepReading is set.
    struct EndOnThrow {
        Table* table;
        bool keep;
        ~EndOnThrow() {
            if (!keep) table->endReading();
        }
    } end{this, false};
    TableLayout layout = db_.layout(name_);
    // Only fields named in `expected` are checked, and fields beyond them are ignored. Width
    // counts only for Char and decimals only for Numeric. An expected Numeric with 2 decimals
    // against a stored one with 3 is a LayoutMismatch.
    for (const FieldDef& e : expected) {
        const int i = layout.fieldIndex(e.name);
        if (i < 0)
            throw TableError(TableError::Kind::LayoutMismatch, name_,
                             QStringLiteral("Field %1 not found in table %2").arg(e.name, name_));
        const FieldDef& f = layout.fields[i];
        const bool sameType = f.type == e.type && (f.type != FieldType::Char || f.width == e.width) &&
                              (f.type != FieldType::Numeric || f.decimals == e.decimals);
        if (!sameType)
            throw TableError(TableError::Kind::LayoutMismatch, name_,
                             QStringLiteral("Field %1 of table %2 is %3, expected %4")
                                 .arg(e.name, name_, describeField(f), describeField(e)));
    }
    // The lock is kept only after every check passes. On a throw the local `lock` goes out of
    // scope and the Table stays closed.
    lock_ = std::move(lock);
    mode_ = mode;
    layout_ = layout;
    end.keep = keepReading;
}

void Table::endReading() noexcept {
    if (!reading_) return;
    // Cleared before the call, so each beginReading is matched by at most one endReading.
    reading_ = false;
    db_.endReading(name_);
}

void Table::close() {
    endReading();
    lock_.reset();
}

void Table::requireExclusive(const char* what) const {
    if (!isOpen() || mode_ != ShareMode::Exclusive)
        throw TableError(TableError::Kind::InvalidState, name_,
                         QStringLiteral("Table %1 must be open exclusively to %2").arg(name_, QLatin1String(what)));
    // Being open exclusively is not enough: the Database must also allow the table to be written.
    db_.requireWritable(name_);
}

void Table::reloadLayout() {
    // Forgetting drops the Database's cached layout, so the layout is read again from the file as
    // it is now.
    db_.forget(name_);
    layout_ = db_.layout(name_);
}

qint64 Table::recordCount() {
    if (!isOpen())
        throw TableError(TableError::Kind::InvalidState, name_, QStringLiteral("Table %1 is not open").arg(name_));
    // route gives the connection and schema under which this table's file is reached.
    const Database::Route r = db_.route(name_);
    return r.connection->scalar(QStringLiteral("SELECT count(*) FROM ") + layoutTable(r.schema, name_)).toLongLong();
}

void Table::restructure(const QStringList& changes) {
    requireExclusive("change its layout");
    TableLayout next = layout_;
    bool rebuild = false;
    QVector<FieldChange> parsed;
    // Maps each current field name, lower-cased, to the stored column its data comes from. A
    // rename of A to B, then of B to C, ends with "c" mapped to A. A field added later under the
    // name A finds no entry and starts empty.
    QHash<QString, QString> renamed;  // new name (lower) -> old name
    for (int i = 0; i < next.fields.size(); ++i) renamed.insert(next.fields[i].name.toLower(), next.fields[i].name);
    for (const QString& text : changes) {
        const FieldChange c = parseChange(name_, text);
        if (c.add) {
            if (next.fieldIndex(c.field.name) >= 0)
                throw TableError(TableError::Kind::InvalidArgument, name_,
                                 QStringLiteral("Table %1 already has the field %2").arg(name_, c.field.name));
            next.fields.append(c.field);
            // Adding only ordinary fields needs just ALTER TABLE ADD COLUMN. An added AutoInc
            // field forces a copy into a new records table.
            if (c.field.type == FieldType::AutoInc) rebuild = true;
        } else {
            const int i = next.fieldIndex(c.oldName);
            if (i < 0)
                throw TableError(TableError::Kind::InvalidArgument, name_,
                                 QStringLiteral("Table %1 has no field %2").arg(name_, c.oldName));
            const int clash = next.fieldIndex(c.field.name);
            if (clash >= 0 && clash != i)
                throw TableError(TableError::Kind::InvalidArgument, name_,
                                 QStringLiteral("Table %1 already has the field %2").arg(name_, c.field.name));
            // take removes the old key, so a name freed by a rename no longer maps to the old
            // column.
            const QString source = renamed.take(next.fields[i].name.toLower());
            // Tags follow the rename, so validateLayout and indexSql see the new field name.
            for (IndexTag& t : next.tags)
                for (QString& f : t.fields)
                    if (f.compare(next.fields[i].name, Qt::CaseInsensitive) == 0) f = c.field.name;
            next.fields[i] = c.field;
            renamed.insert(c.field.name.toLower(), source);
            rebuild = true;
        }
        parsed.append(c);
    }
    // Everything is checked before anything is written. A bad change list throws with the file
    // untouched.
    validateLayout(next);

    Connection& c = *db_.route(name_).connection;
    const QString records = recordTableName(name_);
    c.begin(true);
    try {
        if (!rebuild) {
            for (const FieldChange& ch : parsed)
                c.exec(
                    QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteId(records), columnDefinition(ch.field)));
        } else {
            // A leftover table of this name is dropped first, so CREATE TABLE cannot fail on it.
            const QString temp = records + QStringLiteral("$new");
            c.exec(QStringLiteral("DROP TABLE IF EXISTS ") + quoteId(temp));
            c.exec(createRecordsSql(QStringLiteral("main"), temp, next));
            QStringList targets, sources;
            for (const FieldDef& f : next.fields) {
                const QString old = renamed.value(f.name.toLower());
                // A field without a source, or one that becomes AutoInc without having been
                // AutoInc, is left out of the copy.
                if (old.isEmpty() || (f.type == FieldType::AutoInc &&
                                      layout_.fields[layout_.fieldIndex(old)].type != FieldType::AutoInc))
                    continue;  // an added field starts empty; a new AutoInc is numbered by the engine
                targets << quoteId(f.name);
                sources << conversionExpression(old, f);
            }
            // Records go over in the order of their old record numbers, each value passed through
            // conversionExpression into the new field's form.
            c.exec(QStringLiteral("INSERT INTO %1(%2) SELECT %3 FROM %4 ORDER BY rowid")
                       .arg(quoteId(temp), targets.join(QLatin1Char(',')), sources.join(QLatin1Char(',')),
                            quoteId(records)));
            c.exec(QStringLiteral("DROP TABLE ") + quoteId(records));
            c.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteId(temp), quoteId(records)));
            // Dropping the old records table dropped its indexes with it, so key NULLs are filled
            // and every tag's index is created anew.
            fillKeyNulls(c, QStringLiteral("main"), next);
            for (const IndexTag& t : next.tags) c.exec(indexSql(QStringLiteral("main"), name_, next, t));
        }
        writeMetadata(c, next);
        c.commit();
    } catch (...) {
        c.rollback();
        // The rollback restores the file. Reloading discards any layout the Database cached
        // meanwhile.
        reloadLayout();
        throw;
    }
    reloadLayout();
    db_.noteChange(name_);
}

void Table::pack() {
    requireExclusive("pack it");
    // VACUUM cannot run inside a transaction, so it is issued on its own.
    db_.route(name_).connection->exec(QStringLiteral("VACUUM"));
}

// Tag indexes are dropped and created again after key NULLs are filled, while the layer's helper
// indexes, found by name prefix in sqlite_master, are rebuilt in place with REINDEX. It all
// happens in one transaction.
void Table::reindex() {
    requireExclusive("rebuild its indexes");
    Connection& c = *db_.route(name_).connection;
    c.begin(true);
    try {
        for (const IndexTag& t : layout_.tags)
            c.exec(QStringLiteral("DROP INDEX IF EXISTS ") + quoteId(tagIndexName(t.name)));
        fillKeyNulls(c, QStringLiteral("main"), layout_);
        for (const IndexTag& t : layout_.tags) c.exec(indexSql(QStringLiteral("main"), name_, layout_, t));
        // The layer's own indexes beside the tags are rebuilt as well.
        QStringList helpers;
        {
            sqlite3_stmt* st = c.prepare(QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'index' AND substr(name, 1, length(?1)) = ?1"));
            StatementReset reset(st);
            bindValues(st, {QString::fromLatin1(kHelperIndexPrefix)});
            while (sqlite3_step(st) == SQLITE_ROW) helpers << columnValue(st, 0).toString();
        }
        for (const QString& h : std::as_const(helpers)) c.exec(QStringLiteral("REINDEX ") + quoteId(h));
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
    reloadLayout();
}

void Table::rebuild(const QVector<IndexTag>& tags) {
    requireExclusive("rebuild it");
    TableLayout fresh = layout_;
    // Only the tags change. The new set is validated before the file is touched.
    fresh.tags = tags;
    validateLayout(fresh);
    // `stored` keeps the layout the file has now for reading it, while `fresh` is the layout the
    // work file gets.
    const TableLayout stored = layout_;
    // Reading is ended and the cached layout forgotten before the file is replaced through the
    // work file.
    endReading();
    db_.forget(name_);
    const QString file = db_.tableFile(name_);
    const int wait = db_.busyTimeout();
    try {
        writeThroughWorkFile(file, name_, db_.folder(), wait, [&](const QString&, const QString& workFile) {
            bool byValue = false;
            try {
                // The first try allows a whole copy. fillRebuiltFile sets byValue before copying,
                // so a Damaged error from a whole copy arrives with byValue false.
                return fillRebuiltFile(workFile, file, stored, fresh, wait, true, &byValue);
            } catch (const TableError& e) {
                // A table file that could not be read for a whole copy, or moved whole, is read once
                // more value by value, which says what it cannot read, into a work file made anew.
                if (e.kind() != TableError::Kind::Damaged || byValue) throw;
                // The first try already committed the layer's tables into the work file. Without
                // removing it, createSchema would fail on them.
                QFile::remove(workFile);
                return fillRebuiltFile(workFile, file, stored, fresh, wait, false, &byValue);
            }
        });
    } catch (...) {
        reloadLayout();
        throw;
    }
    // Runs only after success: stale ".adi" files of the former engine go once the new indexes are
    // in the file.
    deleteStaleIndexFiles(db_.folder(), name_);
    reloadLayout();
    db_.noteChange(name_);
}

void Table::rewrite(const std::function<void(const QString& copyFolder)>& change) {
    requireExclusive("change it through a copy");
    endReading();
    db_.forget(name_);
    const QString file = db_.tableFile(name_);
    const int wait = db_.busyTimeout();
    try {
        writeThroughWorkFile(file, name_, db_.folder(), wait, [&](const QString& workFolder, const QString& workFile) {
            // The callback edits a full copy of the table file inside the work folder. The change
            // counter under which the copy was read is returned to writeThroughWorkFile.
            const quint32 seen = copyTableFile(file, name_, workFile, wait);
            change(workFolder);
            return seen;
        });
    } catch (...) {
        reloadLayout();
        throw;
    }
    reloadLayout();
    db_.noteChange(name_);
}

void Table::empty() {
    requireExclusive("empty it");
    Connection& c = *db_.route(name_).connection;
    c.begin(true);
    try {
        c.exec(QStringLiteral("DELETE FROM ") + quoteId(recordTableName(name_)));
        // sqlite_sequence exists only when some table of the file uses AUTOINCREMENT. Removing
        // this table's row makes AutoInc numbering start again from 1.
        if (c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='sqlite_sequence'")).toInt() > 0)
            c.run(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {recordTableName(name_)});
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
    db_.noteChange(name_);
}

void Table::addIndex(const IndexTag& tag) {
    requireExclusive("add an index");
    TableLayout next = layout_;
    // Tag names are compared without regard to letter case, as layout checks do.
    for (const IndexTag& t : next.tags)
        if (t.name.compare(tag.name, Qt::CaseInsensitive) == 0)
            throw TableError(TableError::Kind::InvalidArgument, name_,
                             QStringLiteral("Table %1 already has the index %2").arg(name_, tag.name));
    next.tags.append(tag);
    validateLayout(next);
    Connection& c = *db_.route(name_).connection;
    c.begin(true);
    try {
        // Key NULLs are filled over the whole layout, the new tag included, before its index is
        // created, so no record is left outside the index.
        fillKeyNulls(c, QStringLiteral("main"), next);
        c.exec(indexSql(QStringLiteral("main"), name_, next, tag));
        writeMetadata(c, next);
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
    reloadLayout();
}

// Validates the layout, checks that the folder exists and can be written, then holds the table's
// exclusive lock while it checks that the table does not exist and creates it. Two programs
// creating the same table cannot both succeed.
void createTable(const QString& folder, const TableLayout& layout) {
    validateLayout(layout);
    const QString dirPath = withSeparator(folder);
    if (!QFileInfo(dirPath).isDir())
        throw TableError(TableError::Kind::NotFound, layout.name,
                         QStringLiteral("The folder %1 does not exist").arg(folder));
    requireWritableFolder(dirPath, layout.name);
    TableLock hold(dirPath, layout.name, ShareMode::Exclusive);
    if (tableExists(dirPath, layout.name))
        throw TableError(TableError::Kind::InvalidArgument, layout.name,
                         QStringLiteral("Table %1 already exists").arg(layout.name));
    const QDir dir(dirPath);
    const QString finalPath = dir.filePath(layout.name.toLower() + QStringLiteral(".adt"));
    // The temporary name carries the process id, so programs creating tables at the same time
    // never share a work file. Leftovers of an earlier run under the same id are removed first.
    const QString tempPath = finalPath + QStringLiteral(".new-%1").arg(::getpid());
    QFile::remove(tempPath);
    QFile::remove(tempPath + QStringLiteral("-journal"));
    try {
        // The connection lives only inside this block, so the file is closed before the rename.
        Connection c(tempPath, layout.name, true);
        createSchema(c, layout, true);
    } catch (const TableError& e) {
        QFile::remove(tempPath);
        // A KeyViolation while creating is reported as Io. Every other kind is kept, with the
        // message prefixed.
        throw TableError(e.kind() == TableError::Kind::KeyViolation ? TableError::Kind::Io : e.kind(), layout.name,
                         QStringLiteral("Table %1 could not be created: %2").arg(layout.name, e.message()));
    }
    // The file appears under its name only when it is complete.
    if (!QFile::rename(tempPath, finalPath)) {
        QFile::remove(tempPath);
        throw TableError(TableError::Kind::Io, layout.name,
                         QStringLiteral("Table %1 could not be created in %2").arg(layout.name, folder));
    }
}

// The lower-case name, the form createTable writes, is tried first. Otherwise any letter case
// matches: "Cust.ADT" counts for "cust".
bool tableExists(const QString& folder, const QString& table) {
    requireTableName(table);
    const QString lower = table.toLower() + QStringLiteral(".adt");
    const QDir dir(withSeparator(folder));
    if (QFileInfo::exists(dir.filePath(lower))) return true;
    for (const QString& n : dir.entryList(QDir::Files))
        if (n.compare(lower, Qt::CaseInsensitive) == 0) return true;
    return false;
}

bool deleteTableFiles(const QString& folder, const QString& table) {
    requireTableName(table);
    const QString dirPath = withSeparator(folder);
    const QDir dir(dirPath);
    // Only an existing table requires a writable folder and its exclusive lock. For an absent one
    // this just sweeps matching files.
    if (tableExists(dirPath, table)) requireWritableFolder(dirPath, table);
    std::unique_ptr<TableLock> hold;
    if (tableExists(dirPath, table)) hold = std::make_unique<TableLock>(dirPath, table, ShareMode::Exclusive);
    bool all = true;
    // Removes ".adt", ".adm" and ".adi" files whose name before the last dot equals the table's in
    // any letter case. Returns false if any removal failed, and true when nothing matched.
    for (const QString& n : dir.entryList(QDir::Files)) {
        const QFileInfo fi(n);
        const QString suffix = fi.suffix().toLower();
        if (fi.completeBaseName().compare(table, Qt::CaseInsensitive) != 0) continue;
        if (suffix != QLatin1String("adt") && suffix != QLatin1String("adm") && suffix != QLatin1String("adi"))
            continue;
        if (!QFile::remove(dir.filePath(n))) all = false;
    }
    return all;
}

qint64 countRecords(const QString& folder, const QString& table) {
    // Opens its own Database and shared Table. The lock goes when `t` is destroyed on return.
    Database db(folder);
    Table t(db, table);
    t.open(ShareMode::Shared);
    return t.recordCount();
}

// Whether every stored value of field `from` is already in the stored form of field `to`, so that a
// copy takes it as it is.
static bool storedAlike(const FieldDef& from, const FieldDef& to) {
    if (from.type != to.type) return false;
    switch (to.type) {
        case FieldType::Char:
            return from.width <= to.width;
        case FieldType::Numeric:
            return from.decimals == to.decimals && from.width <= to.width;
        default:
            return true;
    }
}

void setRecordCopyHook(std::function<void(const QString& table, RecordCopy how)> hook) {
    recordCopyHook() = std::move(hook);
}

void copyContents(Database& source, const QString& sourceTable, Database& target, const QString& targetTable,
                  CopyMode mode) {
    // Copying onto the same table is refused, with the folder compared as given and the name
    // without regard to letter case.
    if (source.folder() == target.folder() && sourceTable.compare(targetTable, Qt::CaseInsensitive) == 0)
        throw TableError(TableError::Kind::InvalidArgument, targetTable,
                         QStringLiteral("A table cannot be copied onto itself"));
    // Both tables are locked Shared, so other programs may still read and write them while the
    // records are appended.
    auto sourceLock = source.lock(sourceTable, ShareMode::Shared);
    auto targetLock = target.lock(targetTable, ShareMode::Shared);
    target.requireWritable(targetTable);
    const TableLayout from = source.layout(sourceTable);
    const TableLayout to = target.layout(targetTable);
    QStringList targets, sources;
    // Builds the target and source column lists. AutoInc target fields are skipped and numbered by
    // the engine. Target fields without a source stay out of the INSERT.
    for (int i = 0; i < to.fields.size(); ++i) {
        const FieldDef& f = to.fields[i];
        if (f.type == FieldType::AutoInc) continue;  // numbered anew
        int s = -1;
        // ByPosition pairs the i-th target field with the i-th source field. Skipped AutoInc
        // fields still count in i, so positions never shift.
        if (mode == CopyMode::ByPosition)
            s = i < from.fields.size() ? i : -1;
        else
            s = from.fieldIndex(f.name);
        if (s < 0) continue;
        targets << quoteId(f.name);
        const FieldDef& old = from.fields[s];
        sources << (storedAlike(old, f) ? quoteId(old.name) : conversionExpression(old.name, f));
    }
    // A connection of its own on the target file, with the source file attached as "src", so the
    // copy is one INSERT ... SELECT across the two files.
    Connection c(target.tableFile(targetTable), targetTable);
    c.attach(source.tableFile(sourceTable), QStringLiteral("src"));
    c.begin(true);
    try {
        // Records are appended in the source's record-number order, and existing target records
        // stay. With no matching field nothing is inserted, but key NULLs are still filled.
        if (!targets.isEmpty())
            c.exec(QStringLiteral("INSERT INTO %1(%2) SELECT %3 FROM %4 ORDER BY rowid")
                       .arg(layoutTable(QStringLiteral("main"), targetTable), targets.join(QLatin1Char(',')),
                            sources.join(QLatin1Char(',')), layoutTable(QStringLiteral("src"), sourceTable)));
        fillKeyNulls(c, QStringLiteral("main"), to);
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
    target.noteChange(targetTable);
}

}  // namespace tables
