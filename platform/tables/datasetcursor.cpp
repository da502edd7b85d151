// Dataset: the cursor. Rows are read through the active index tag in batches (read-ahead) and
// decoded field by field when asked for; every move runs on the index, never over the table.
#include "connection.h"
#include "datasetparts.h"

#include <QDate>
#include <QMetaMethod>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <optional>
#include <sqlite3.h>

namespace tables {

using datasetsql::addCondition;

// ---------------------------------------------------------------- reading rows

void Dataset::clearRecord() {
    // The values of an empty record, made once for the fields and shared by every empty record.
    if (blank_.serial != fieldsSerial_ || blank_.values.size() != fields_.size()) {
        blank_.values.fill(QVariant(), fields_.size());
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_[i].type == FieldType::Char) blank_.values[i] = QString(QLatin1String(""));
        blank_.serial = fieldsSerial_;
    }
    values_ = blank_.values;
    decoded_.fill(true, fields_.size());
    decodedAny_ = true;
    raw_ = Row();
    keyValues_.clear();
    keysValid_ = true;
    rowid_ = 0;
    modified_ = false;
}

namespace {
// The cells of the largest batch read ahead.
constexpr int kBatchCells = 65536;
// A coarse monotonic clock in milliseconds: cheap enough to ask at every step.
qint64 coarseMs() {
    timespec ts{};
#ifdef CLOCK_MONOTONIC_COARSE
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
#else
    clock_gettime(CLOCK_MONOTONIC, &ts);
#endif
    return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}
}  // namespace

// Each column is taken once as the statement holds it (sqlite3_column_value) and read from there:
// one look-up of the column instead of one per property asked. The connection is used by one
// thread only, which is what reading a column's value this way asks for. The cells go to `out`
// (room for every column after the rowid); text and blob bytes are appended to `data`, so a batch
// costs no allocation per record once its buffers have grown.
void Dataset::readCells(sqlite3_stmt* stmt, int columns, Cell* out, Bytes& data) {
    const std::size_t start = data.size();
    for (int i = 0; i < columns; ++i) {
        sqlite3_value* v = sqlite3_column_value(stmt, i + 1);
        Cell& c = out[i];
        const int type = sqlite3_value_type(v);
        c.type = type;
        if (type == SQLITE_INTEGER) {
            c.integer = sqlite3_value_int64(v);
        } else if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
            const char* p = type == SQLITE_TEXT ? reinterpret_cast<const char*>(sqlite3_value_text(v))
                                                : static_cast<const char*>(sqlite3_value_blob(v));
            const int length = sqlite3_value_bytes(v);
            c.span = {int(data.size() - start), length};
            if (length > 0) data.append(p, std::size_t(length));
        } else if (type == SQLITE_FLOAT) {
            c.real = sqlite3_value_double(v);
        }
    }
}

QVariant Dataset::cellValue(const Cell& c, const char* bytes) {
    switch (c.type) {
        case SQLITE_INTEGER:
            return QVariant(c.integer);
        case SQLITE_FLOAT:
            return QVariant(c.real);
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(bytes + c.span.offset, c.span.length));
        case SQLITE_BLOB:
            return QVariant(QByteArray(bytes + c.span.offset, c.span.length));
        default:
            return {};
    }
}

void Dataset::setCurrent(sqlite3_stmt* stmt, const std::shared_ptr<const Projection>& projection) {
    raw_.rowid = sqlite3_column_int64(stmt, 0);
    raw_.batch = nullptr;
    const int width = sqlite3_column_count(stmt) - 1;
    raw_.cells.assign(std::size_t(width), Cell());
    raw_.data.clear();
    readCells(stmt, width, raw_.cells.data(), raw_.data);
    if (raw_.projection != projection) raw_.projection = projection;
    tookCurrent();
}

// The record in raw_ is now the current one: no field of it converted yet.
inline void Dataset::tookCurrent() {
    rowid_ = raw_.rowid;
    if (decodedAny_ || decoded_.size() != fields_.size()) {
        decoded_.fill(false, fields_.size());
        decodedAny_ = false;
    }
    if (values_.size() != fields_.size()) values_.resize(fields_.size());
    keysValid_ = false;
    seenChanges_ = *changes_;
}

// A record of a batch as the current one: read in place while the batch stands.
inline void Dataset::setCurrent(const Rows& rows, int r) {
    raw_.batch = &rows;
    raw_.index = r;
    raw_.rowid = rows.rowids[std::size_t(r)];
    if (raw_.projection != rows.projection) raw_.projection = rows.projection;
    tookCurrent();
}

void Dataset::ownCurrent() {
    if (!raw_.batch) return;
    const Rows& rows = *raw_.batch;
    const Cell* c = rows.cellsOf(raw_.index);
    raw_.cells.assign(c, c + rows.width);
    const char* d = rows.bytesOf(raw_.index);
    raw_.data.assign(d, d + rows.byteCount(raw_.index));
    raw_.batch = nullptr;
}

void Dataset::decode(int field) const {
    int cell = raw_.projection ? raw_.projection->cellOf.value(field, -1) : -1;
    if (cell < 0 && rowid_ != 0) {
        // Read without this field: read the whole record now.
        auto* self = const_cast<Dataset*>(this);
        const QVector<QVariant> kept = values_;
        const QVector<bool> keptDecoded = decoded_;
        if (self->fetchRow(rowid_)) {
            cell = raw_.projection->cellOf.value(field, -1);
        } else {
            values_ = kept;
            decoded_ = keptDecoded;
            decodedAny_ = true;
        }
    }
    const FieldDef& f = fields_[field];
    if (cell < 0)
        values_[field] = f.type == FieldType::Char ? QVariant(QString(QLatin1String(""))) : QVariant();
    else
        values_[field] = cellToValue(field, raw_.cellsPtr()[cell], raw_.bytes());
    decoded_[field] = true;
    decodedAny_ = true;
}

void Dataset::materialize() const {
    if (!decoded_.contains(false)) return;
    if (rowid_ != 0 && raw_.projection && !raw_.projection->full) const_cast<Dataset*>(this)->fetchRow(rowid_);
    for (int i = 0; i < fields_.size(); ++i)
        if (!decoded_.value(i, true)) decode(i);
}

// The key as the file holds it: text keeps its bytes (even bytes that are not UTF-8), so that the
// next record is sought after this very key.
QVariant Dataset::keyValue(const Cell& c, const char* bytes) {
    if (c.type == SQLITE_TEXT) return QVariant::fromValue(StoredText{QByteArray(bytes + c.span.offset, c.span.length)});
    return cellValue(c, bytes);
}

const QVariantList& Dataset::keyValues() const {
    if (keysValid_) return keyValues_;
    keyValues_.clear();
    const Projection* p = raw_.projection.get();
    if (p && p->keyed) {
        for (int cell : p->keyCells) keyValues_ << keyValue(raw_.cellsPtr()[cell], raw_.bytes());
        keysValid_ = true;
    } else if (raw_.batch == &ahead_.rows && raw_.index == ahead_.rows.size() - 1 && !ahead_.lastKey.isEmpty()) {
        keyValues_ = ahead_.lastKey;
        keysValid_ = true;
    } else if (rowid_ != 0 && !tagFields_.isEmpty()) {
        // Read without its key: the key the file holds now. A record that is gone has none.
        keysValid_ = const_cast<Dataset*>(this)->readKey(rowid_, &keyValues_);
    } else {
        keysValid_ = true;
    }
    return keyValues_;
}

bool Dataset::readKey(qint64 rowid, QVariantList* keys) {
    keys->clear();
    const Database::Route r = db_.route(tableName_);
    const quint64 key = quint64(0xFFD) | quint64(qHash(r.schema) & 0xFFFFFFFF) << 32;
    auto it = sqlCache_.constFind(key);
    if (it == sqlCache_.cend()) {
        QStringList columns;
        for (const QString& f : std::as_const(tagFields_)) columns << quoteId(f);
        it = sqlCache_.insert(key, QStringLiteral("SELECT rowid,") + columns.join(QLatin1Char(',')) +
                                       QStringLiteral(" FROM ") + qualifiedTable(r.schema) +
                                       QStringLiteral(" WHERE rowid = ?"));
    }
    sqlite3_stmt* st = r.connection->prepare(*it);
    StatementReset reset(st);
    sqlite3_bind_int64(st, 1, rowid);
    const int rc = sqlite3_step(st);
    if (rc == SQLITE_DONE) return false;
    if (rc != SQLITE_ROW)
        r.connection->fail(sqlite3_extended_errcode(r.connection->handle()), QStringLiteral("Read failed"));
    const int width = int(tagFields_.size());
    std::vector<Cell> cells(static_cast<std::size_t>(width));
    Bytes bytes;
    readCells(st, width, cells.data(), bytes);
    for (const Cell& c : cells) *keys << keyValue(c, bytes.data());
    return true;
}

// The current record's own key and number, when it has one. A record read without its key that is
// gone meanwhile (another program deleted it) has none: the step then goes on from the nearest
// record of its batch, in the step's direction, that is still there (that record included), or
// from the end of the batch, whose key was read with it.
bool Dataset::position(bool forward, QVariantList* keys, qint64* after) {
    *after = rowid_;
    keys->clear();
    if (rowid_ == 0) return false;
    if (tagFields_.isEmpty()) return true;
    *keys = keyValues();
    if (!keys->isEmpty()) return true;
    if (raw_.batch != &ahead_.rows) return false;
    const Rows& rows = ahead_.rows;
    const int step = forward == ahead_.forward ? 1 : -1;
    for (int r = raw_.index + step; r >= 0 && r < rows.size(); r += step) {
        const qint64 id = rows.rowids[std::size_t(r)];
        if (readKey(id, keys)) {
            *after = forward ? id - 1 : id + 1;
            return true;
        }
    }
    if (step < 0 || ahead_.lastKey.isEmpty()) return false;
    *keys = ahead_.lastKey;
    *after = rows.rowids.back();
    return true;
}

int Dataset::query(Op op, int n, bool forward, bool descending, const QVariantList& params, int limit, Rows* out,
                   bool learned) {
    const Where w = baseWhere();
    if (w.none) return 0;
    const Database::Route r = db_.route(tableName_);
    const std::shared_ptr<const Projection> p = projection(learned);
    // The limit is bound: batches of every size read through one prepared statement.
    const quint64 key = quint64(op) | quint64(n) << 4 | quint64(forward) << 10 | quint64(descending) << 11 |
                        quint64(!p->full) << 31 | quint64(qHash(r.schema) & 0xFFFFFFFF) << 32;
    auto it = sqlCache_.constFind(key);
    if (it == sqlCache_.cend()) {
        QString where = whereSql_;
        addCondition(where, extraCondition(op, n, forward));
        it = sqlCache_.insert(key, QStringLiteral("SELECT ") + selectList(*p) + QStringLiteral(" FROM ") +
                                       qualifiedTable(r.schema) + where + orderBy(descending) +
                                       QStringLiteral(" LIMIT ?"));
    }
    return queryText(*it, w.params.isEmpty() ? params : w.params + params, out, p, limit);
}

int Dataset::queryText(const QString& sql, const QVariantList& params, Rows* out,
                       const std::shared_ptr<const Projection>& projection, int limit) {
    const Database::Route r = db_.route(tableName_);
    sqlite3_stmt* st = r.connection->prepare(sql);
    StatementReset reset(st);
    bindValues(st, params);
    if (limit >= 0) sqlite3_bind_int(st, int(params.size()) + 1, limit);
    int count = 0;
    int rc;
    std::size_t cellsBefore = 0;
    if (out) {
        out->width = sqlite3_column_count(st) - 1;
        if (out->projection != projection) out->projection = projection;
        cellsBefore = out->rowids.size() * std::size_t(out->width);
    }
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++count;
        if (!out) {
            setCurrent(st, projection);
            return 1;
        }
        out->rowids.push_back(sqlite3_column_int64(st, 0));
        out->starts.push_back(int(out->data.size()));
        // Room for the cells grows by doubling and is kept.
        const std::size_t at = std::size_t(count - 1) * std::size_t(out->width) + cellsBefore;
        if (out->cells.size() < at + std::size_t(out->width))
            out->cells.resize(std::max(at + std::size_t(out->width), out->cells.size() * 2));
        readCells(st, out->width, out->cells.data() + at, out->data);
    }
    if (rc != SQLITE_DONE)
        r.connection->fail(sqlite3_extended_errcode(r.connection->handle()), QStringLiteral("Read failed"));
    return count;
}

bool Dataset::fetchRow(qint64 rowid) {
    const Database::Route r = db_.route(tableName_);
    const std::shared_ptr<const Projection> p = projection(false);
    const quint64 key = quint64(0xFFF) | quint64(qHash(r.schema) & 0xFFFFFFFF) << 32;
    auto it = sqlCache_.constFind(key);
    if (it == sqlCache_.cend())
        it = sqlCache_.insert(key, QStringLiteral("SELECT ") + selectList(*p) + QStringLiteral(" FROM ") +
                                       qualifiedTable(r.schema) + QStringLiteral(" WHERE rowid = ?"));
    return queryText(*it, {rowid}, nullptr, p) > 0;
}

void Dataset::dropAhead() {
    // The buffers of the batch are kept for the next one.
    ownCurrent();
    ahead_.rows.clear();
    ahead_.pos = 0;
    ahead_.forward = true;
    ahead_.complete = false;
    ahead_.fromEnd = false;
    ahead_.batch = 8;
    ahead_.changes = 0;
    ahead_.params.clear();
    ahead_.lastKey.clear();
    ahead_.readAtMs = -1;
}

// A batch read a moment ago, with the same range and filter values and no post since, still stands.
// Stepping on needs no check of the values: a master that moves, or a new range or filter, drops
// the batch at once; a first() or last() that would reuse it compares them.
inline bool Dataset::aheadStands(bool forward) const {
    return ahead_.forward == forward && ahead_.changes == *changes_ && ahead_.readAtMs >= 0 &&
           coarseMs() - ahead_.readAtMs < 250;
}

bool Dataset::aheadFresh(bool forward, bool compareValues) const {
    return !ahead_.rows.empty() && aheadStands(forward) && (!compareValues || ahead_.params == baseWhere().params);
}

namespace {
// Statements run under one read of a table's file (one shared lock of the engine), unless a
// transaction over the table already runs.
class Reading {
public:
    Reading(Database& db, const QString& table) : db_(db), table_(table), began_(db.beginReading(table)) {}
    ~Reading() {
        if (began_) db_.endReading(table_);
    }
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    Database& db_;
    const QString& table_;
    bool began_;
};
}  // namespace

// Reads a batch of records: from the first (or last) record, or on from the current one. A batch
// read without the active tag's columns is read under one read of the file with where it goes on
// from and the key of its last record, so that the next batch goes on from that key even when
// another program deletes the record meanwhile.
bool Dataset::fillAhead(bool forward, bool fromEnd, int batch) {
    std::optional<Reading> reading;
    if (!fromEnd && !tagFields_.isEmpty() && !projection(true)->keyed) reading.emplace(db_, tableName_);
    QVariantList keys;
    qint64 after = 0;
    // Found while the batch the current record stands in is still there.
    const bool placed = !fromEnd && position(forward, &keys, &after);
    dropAhead();
    ahead_.batch = batch;
    ahead_.forward = forward;
    ahead_.fromEnd = fromEnd;
    // Records further on are read with only the fields asked for so far.
    const int got = fromEnd  ? query(OpAll, 0, true, !forward, {}, batch, &ahead_.rows)
                    : placed ? collectAfter(forward, keys, after, batch, &ahead_.rows, true)
                             : 0;
    if (got > 0 && !tagFields_.isEmpty() && !ahead_.rows.projection->keyed)
        readKey(ahead_.rows.rowids.back(), &ahead_.lastKey);
    ahead_.complete = got < batch;
    ahead_.changes = *changes_;
    ahead_.params = baseWhere().params;
    ahead_.readAtMs = coarseMs();
    return !ahead_.rows.empty();
}

// A loop stepping over many records usually has nobody listening: the signals of a move are only
// emitted while a receiver is connected. Which are is asked again after every change of the
// connections.
void Dataset::knowListeners() {
    if (listenersKnown_) return;
    static const QMetaMethod scroll = QMetaMethod::fromSignal(&Dataset::afterScroll);
    static const QMetaMethod change = QMetaMethod::fromSignal(&Dataset::dataChange);
    static const QMetaMethod field = QMetaMethod::fromSignal(&Dataset::fieldChange);
    scrollHeard_ = isSignalConnected(scroll);
    changeHeard_ = isSignalConnected(change);
    fieldHeard_ = isSignalConnected(field);
    listenersKnown_ = true;
}

void Dataset::scrolled() {
    knowListeners();
    if (scrollHeard_) emit afterScroll();
    if (changeHeard_) emit dataChange(QString());
}

void Dataset::connectNotify(const QMetaMethod&) {
    listenersKnown_ = false;
}

void Dataset::disconnectNotify(const QMetaMethod&) {
    listenersKnown_ = false;
}

// ---------------------------------------------------------------- navigation

bool Dataset::moveToEnd(bool forward) {
    requireBrowse("move");
    bool found;
    if (aheadFresh(forward, true) && ahead_.fromEnd) {
        ahead_.pos = 0;
        found = true;
    } else {
        found = fillAhead(forward, true, 8);
    }
    if (found)
        setCurrent(ahead_.rows, ahead_.take());
    else
        clearRecord();
    return found;
}

bool Dataset::first() {
    const bool found = moveToEnd(true);
    bof_ = true;
    eof_ = !found;
    scrolled();
    return found;
}

bool Dataset::last() {
    const bool found = moveToEnd(false);
    eof_ = true;
    bof_ = !found;
    scrolled();
    return found;
}

// The records after (or before) the current one in index order: first those of an equal key (by
// record number), then those of the following keys; both searches run on the index.
int Dataset::collectAfterCurrent(bool forward, int count, Rows* out, bool learned) {
    QVariantList keys;
    qint64 after = 0;
    if (!position(forward, &keys, &after)) return 0;
    return collectAfter(forward, keys, after, count, out, learned);
}

int Dataset::collectAfter(bool forward, const QVariantList& keys, qint64 after, int count, Rows* out, bool learned) {
    if (tagFields_.isEmpty()) return query(OpStepRowid, 0, forward, !forward, {after}, count, out, learned);
    int got = 0;
    if (!tagKeysDistinct_ || after != rowid_) {
        QVariantList params = keys;
        params << after;
        got = query(OpStepEqual, 0, forward, !forward, params, count, out, learned);
    }
    // The keys after this one, nearest first: those that share all but the last field with it and
    // follow it in that field, then those that share one field fewer, down to those that follow it
    // in the first field. (One comparison of the whole key would be tested again on every record
    // the engine reads.)
    for (int n = int(tagFields_.size()) - 1; n >= 0 && (out ? got < count : got == 0); --n)
        got += query(OpStepKey, n, forward, !forward, keys.mid(0, n + 1), out ? count - got : 1, out, learned);
    return got;
}

bool Dataset::moveStep(bool forward) {
    QVariantList keys;
    qint64 after = 0;
    const bool placed = position(forward, &keys, &after);  // while the batch still stands
    dropAhead();
    return placed && collectAfter(forward, keys, after, 1, nullptr, false) > 0;
}

// Steps through records read ahead in batches, so that a loop over many records costs one
// query per batch. A batch is dropped on any other move, on any post through this connection and
// after a moment, so other programs' posts show up on the next scroll.
inline bool Dataset::stepAhead(bool forward) {
    // The step of a loop: the next record of a batch that still stands.
    if (ahead_.pos < ahead_.rows.size() && aheadStands(forward)) {
        setCurrent(ahead_.rows, ahead_.take());
        return true;
    }
    return readOn(forward);
}

bool Dataset::readOn(bool forward) {
    const bool fresh = aheadFresh(forward, false);
    if (fresh && ahead_.complete) return false;  // the batch already reached the end
    if (rowid_ == 0) return false;
    // Batches double while the loop goes on, up to about 64k cells (fewer records when each
    // record has many fields read). A batch that went stale before the loop used it up was too
    // large for the loop's pace: the next one holds what the loop used of it.
    const bool continuing = ahead_.forward == forward && !ahead_.rows.empty();
    const int most = qMax(512, kBatchCells / qMax(1, ahead_.rows.width + 1));
    int size = 8;
    if (continuing) size = ahead_.pos < ahead_.rows.size() ? qMax(8, ahead_.pos) : qMin(ahead_.batch * 2, most);
    if (!fillAhead(forward, false, size)) return false;
    setCurrent(ahead_.rows, ahead_.take());
    return true;
}

bool Dataset::next() {
    // Browsing with no detail to settle: nothing to post or cancel first.
    if (state_ != State::Browse || !details_.isEmpty()) requireBrowse("move");
    if (eof_ && rowid_ == 0) return false;
    if (stepAhead(true)) {
        bof_ = eof_ = false;
        if (!listenersKnown_ || scrollHeard_ || changeHeard_) scrolled();
        return true;
    }
    eof_ = true;
    return false;
}

bool Dataset::prior() {
    if (state_ != State::Browse || !details_.isEmpty()) requireBrowse("move");
    if (bof_ && rowid_ == 0) return false;
    if (stepAhead(false)) {
        bof_ = eof_ = false;
        if (!listenersKnown_ || scrollHeard_ || changeHeard_) scrolled();
        return true;
    }
    bof_ = true;
    return false;
}

int Dataset::moveBy(int distance) {
    requireBrowse("move");
    int moved = 0;
    const bool forward = distance > 0;
    for (int i = 0; i < std::abs(distance); ++i) {
        if (!stepAhead(forward)) {
            (forward ? eof_ : bof_) = true;
            break;
        }
        ++moved;
        bof_ = eof_ = false;
    }
    if (moved) scrolled();
    return moved;
}

bool Dataset::isEmpty() {
    requireOpen("test for records");
    if (rowid_ != 0) return false;
    const Where w = baseWhere();
    if (w.none) return true;
    const Database::Route r = db_.route(tableName_);
    return !r.connection
                ->scalar(QStringLiteral("SELECT 1 FROM ") + qualifiedTable(r.schema) + whereSql_ +
                             QStringLiteral(" LIMIT 1"),
                         w.params)
                .isValid();
}

qint64 Dataset::recordCount() {
    requireOpen("count records");
    const Where w = baseWhere();
    if (w.none) return 0;
    const Database::Route r = db_.route(tableName_);
    return r.connection
        ->scalar(QStringLiteral("SELECT count(*) FROM ") + qualifiedTable(r.schema) + whereSql_, w.params)
        .toLongLong();
}

void Dataset::refresh() {
    requireBrowse("refresh");
    if (rowid_ == 0) {
        first();
        return;
    }
    if (fetchRow(rowid_)) {
        dropAhead();
    } else {
        // The record is gone: stand on the next one in index order, else the last.
        if (!moveStep(true) && query(OpAll, 0, true, true, {}, 1) == 0) clearRecord();
    }
    scrolled();
}

void Dataset::refreshIfStale() {
    if (state_ != State::Browse || rowid_ == 0 || !changes_ || seenChanges_ == *changes_) return;
    if (fetchRow(rowid_)) return;
    // The record went (deleted, or its insert rolled back): stand on the one that followed it,
    // else the last, rather than show values that no longer exist.
    if (!moveStep(true) && query(OpAll, 0, true, true, {}, 1) == 0) clearRecord();
    seenChanges_ = *changes_;
}

bool Dataset::findKey(const QVariantList& key) {
    requireBrowse("search");
    if (key.isEmpty() || key.size() > tagFields_.size())
        throw TableError(TableError::Kind::InvalidArgument, tableName_,
                         QStringLiteral("A key search on %1 needs 1 to %2 values of its index")
                             .arg(tableName_)
                             .arg(tagFields_.size()));
    QVariantList params;
    try {
        for (int i = 0; i < key.size(); ++i) params << toStorage(tagDefs_[i], key[i], true);
    } catch (const TableError& e) {
        if (e.kind() != TableError::Kind::OutOfRange) throw;
        return false;  // no record holds a value its field cannot hold
    }
    dropAhead();
    if (query(OpFindKey, int(key.size()), true, false, params, 1) == 0) return false;
    bof_ = eof_ = false;
    scrolled();
    return true;
}

void Dataset::findNearest(const QVariantList& key) {
    requireBrowse("search");
    if (key.isEmpty() || key.size() > tagFields_.size())
        throw TableError(TableError::Kind::InvalidArgument, tableName_,
                         QStringLiteral("A key search on %1 needs 1 to %2 values of its index")
                             .arg(tableName_)
                             .arg(tagFields_.size()));
    QVariantList params;
    try {
        for (int i = 0; i < key.size(); ++i) params << toStorage(tagDefs_[i], key[i], true);
    } catch (const TableError& e) {
        throw TableError(e.kind(), tableName_, QStringLiteral("%1: %2").arg(tableName_, e.message()));
    }
    dropAhead();
    if (query(OpNearest, int(key.size()), true, false, params, 1) > 0) {
        bof_ = eof_ = false;
        scrolled();
    } else {
        last();
    }
}

bool Dataset::locate(const QStringList& fields, const QVariantList& values, bool caseInsensitive, bool partial) {
    requireBrowse("search");
    if (fields.size() != values.size() || fields.isEmpty())
        throw TableError(TableError::Kind::InvalidArgument, tableName_,
                         QStringLiteral("Locate needs one value per field"));
    const TableLayout& l = table_->layout();
    QStringList conds;
    QVariantList params;
    for (int i = 0; i < fields.size(); ++i) {
        const int li = l.fieldIndex(fields[i]);
        if (li < 0)
            throw TableError(TableError::Kind::InvalidArgument, tableName_,
                             QStringLiteral("No field %1 in %2").arg(fields[i], tableName_));
        const FieldDef& f = l.fields[li];
        const QString col = quoteId(f.name);
        if (f.type == FieldType::Char || f.type == FieldType::Memo) {
            QString v = toStorage(FieldDef{f.name, FieldType::Char, f.type == FieldType::Char ? f.width : 1 << 30, 0},
                                  values[i], false)
                            .toString();
            // Case is folded in every script; a prefix is one of whole characters (a character
            // outside the basic plane too) and may hold a NUL.
            const QString side = caseInsensitive ? foldedColumn(f) : col;
            if (caseInsensitive) v = foldCase(v);
            if (partial) {
                conds << QStringLiteral("adt_starts(%1, ?)").arg(side);
                params << v;
            } else {
                conds << side + QStringLiteral(" = ?");
                params << v;
            }
        } else {
            QVariant sv;
            try {
                sv = toStorage(f, values[i], false);
            } catch (const TableError& e) {
                if (e.kind() != TableError::Kind::OutOfRange) throw;
                return false;  // no record holds a value its field cannot hold
            }
            conds << col + QStringLiteral(" IS ?");
            params << sv;
        }
    }
    const Where w = baseWhere();
    if (w.none) return false;
    QString where = whereSql_;
    addCondition(where, conds.join(QStringLiteral(" AND ")));
    const Database::Route r = db_.route(tableName_);
    dropAhead();
    const std::shared_ptr<const Projection> p = projection(false);
    if (queryText(QStringLiteral("SELECT ") + selectList(*p) + QStringLiteral(" FROM ") + qualifiedTable(r.schema) +
                      where + orderBy(false) + QStringLiteral(" LIMIT 1"),
                  w.params + params, nullptr, p) == 0)
        return false;
    bof_ = eof_ = false;
    scrolled();
    return true;
}

bool Dataset::gotoBookmark(qint64 bookmark) {
    requireBrowse("move");
    dropAhead();
    if (!fetchRow(bookmark)) return false;
    bof_ = eof_ = false;
    scrolled();
    return true;
}

// The records beside the current one that the batch just read ahead already holds, in the
// direction asked, nearest first: all `count` of them, or fewer when the batch reached that end
// of the records. False when the batch cannot answer (gone stale, read with some fields only, the
// current record not taken from it, too few records in it): the peek then reads.
bool Dataset::peekAhead(int count, bool forward, std::vector<int>* rows) const {
    const Rows& batch = ahead_.rows;
    if (rowid_ == 0 || raw_.batch != &batch || raw_.index != ahead_.pos - 1 || !batch.projection ||
        !batch.projection->full || !aheadFresh(ahead_.forward, false))
        return false;
    // The batch runs from the current record on in its own direction; behind the current record
    // it holds the records taken before it, and nothing before the first when it was read from
    // the end of the records.
    const int current = raw_.index;
    const bool along = forward == ahead_.forward;
    const int available = along ? batch.size() - current - 1 : current;
    const bool reachesEnd = along ? ahead_.complete : ahead_.fromEnd;
    if (available < count && !reachesEnd) return false;
    const int n = std::min(count, available);
    for (int k = 1; k <= n; ++k) rows->push_back(along ? current + k : current - k);
    return true;
}

QVector<QVariantList> Dataset::peek(int count, bool forward) {
    requireOpen("read records");
    QVector<QVariantList> result;
    if (count <= 0) return result;
    auto convert = [this, &result](const Rows& rows, int r) {
        QVariantList values;
        values.reserve(fields_.size());
        for (int i = 0; i < fields_.size(); ++i)
            values << fromStorage(fields_[i], cellValue(rows.cellsOf(r)[rows.projection->cellOf[i]], rows.bytesOf(r)));
        result << values;
    };
    std::vector<int> held;
    if (peekAhead(count, forward, &held)) {
        for (int r : held) convert(ahead_.rows, r);
        return result;
    }
    Rows rows;
    if (rowid_ == 0)
        query(OpAll, 0, true, !forward, {}, count, &rows);
    else
        collectAfterCurrent(forward, count, &rows);
    for (int r = 0; r < rows.size(); ++r) convert(rows, r);
    return result;
}

}  // namespace tables
