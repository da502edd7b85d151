#include "dataset.h"

#include "connection.h"
#include "recordlock.h"
#include "tablelock.h"

#include <QDate>
#include <QSet>
#include <sqlite3.h>

namespace tables {

struct Dataset::Where {
    QVariantList params;  // values for the conditions of whereSql_
    bool none = false;    // a master without a current record: nothing matches
};

namespace {
// Joins a condition onto a WHERE clause.
void addCondition(QString& where, const QString& condition) {
    if (condition.isEmpty()) return;
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QLatin1Char('(') + condition +
             QLatin1Char(')');
}
}  // namespace

namespace {
QString likePattern(const QString& userPattern) {
    QString p;
    for (const QChar c : userPattern) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_')) p += QLatin1Char('\\');
        p += c == QLatin1Char('*') ? QLatin1Char('%') : c;
    }
    return p;
}
}  // namespace

Dataset::Dataset(Database& db, const QString& tableName, QObject* parent)
    : QObject(parent), db_(db), tableName_(tableName) {}

Dataset::~Dataset() {
    if (master_) master_->details_.removeAll(QPointer<Dataset>(this));
}

void Dataset::setFields(const QVector<FieldDef>& fields) {
    if (isOpen())
        throw TableError(TableError::Kind::InvalidState, tableName_,
                         QStringLiteral("Close the dataset before changing its fields"));
    fields_ = fields;
    fieldsGiven_ = !fields.isEmpty();
}

const TableLayout& Dataset::layout() const {
    requireOpen("read its layout");
    return table_->layout();
}

int Dataset::fieldIndex(const QString& field) const {
    // Loops ask for the same few names over and over: remember where each was found.
    NameSlot& slot = nameSlots_[(quintptr(field.constData()) >> 4) & 7];
    if (slot.data == field.constData() && slot.size == field.size() && slot.index < fields_.size() &&
        QStringView(fields_[slot.index].name) == QStringView(field))
        return slot.index;
    auto it = fieldByName_.constFind(field);  // the spelling of the file, without a copy
    if (it != fieldByName_.cend()) {
        slot = {field.constData(), field.size(), *it};
        return *it;
    }
    return fieldByName_.value(field.toLower(), -1);
}

int Dataset::requireField(const QString& field) const {
    const int i = fieldIndex(field);
    if (i < 0)
        throw TableError(TableError::Kind::InvalidArgument, tableName_,
                         QStringLiteral("Field %1 is not a field of dataset %2").arg(field, tableName_));
    return i;
}

void Dataset::requireOpen(const char* what) const {
    if (state_ == State::Inactive)
        throw TableError(TableError::Kind::InvalidState, tableName_,
                         QStringLiteral("Dataset %1 is closed: cannot %2").arg(tableName_, QLatin1String(what)));
}

void Dataset::requireBrowse(const char* what) {
    requireOpen(what);
    settleDetails();
    if (state_ == State::Edit || state_ == State::Insert) {
        if (modified_)
            post();
        else
            cancel();
    }
}

QString Dataset::qualifiedTable(const QString& schema) const {
    return quoteId(schema) + QLatin1Char('.') + quoteId(recordTableName(tableName_));
}

QString Dataset::selectList(const Projection& projection) const {
    QStringList cols{QStringLiteral("rowid")};
    for (const QString& f : tagFields_) cols << quoteId(f);
    for (int i : projection.fields) cols << quoteId(fields_[i].name);
    return cols.join(QLatin1Char(','));
}

std::shared_ptr<const Dataset::Projection> Dataset::projection(bool learned) {
    if (!learned || !used_.contains(true)) {
        if (!fullProjection_) {
            auto p = std::make_shared<Projection>();
            p->full = true;
            for (int i = 0; i < fields_.size(); ++i) {
                p->cellOf << tagFields_.size() + i;
                p->fields << i;
            }
            fullProjection_ = p;
        }
        return fullProjection_;
    }
    if (!learnedProjection_ || usedGrew_) {
        auto p = std::make_shared<Projection>();
        p->cellOf.fill(-1, fields_.size());
        for (int i = 0; i < fields_.size(); ++i) {
            if (!used_[i]) continue;
            p->cellOf[i] = tagFields_.size() + p->fields.size();
            p->fields << i;
        }
        p->full = p->fields.size() == fields_.size();
        learnedProjection_ = p;
        usedGrew_ = false;
        // Statement texts of the former projection go with it.
        for (auto it = sqlCache_.begin(); it != sqlCache_.end();)
            it = (it.key() & (quint64(1) << 31)) ? sqlCache_.erase(it) : std::next(it);
    }
    return learnedProjection_;
}

QString Dataset::orderBy(bool descending) const {
    const QString dir = descending ? QStringLiteral(" DESC") : QString();
    QStringList parts;
    for (const QString& f : tagFields_) parts << quoteId(f) + dir;
    parts << QStringLiteral("rowid") + dir;
    return QStringLiteral(" ORDER BY ") + parts.join(QLatin1Char(','));
}

QString Dataset::keyTuple() const {
    QStringList cols;
    for (const QString& f : tagFields_) cols << quoteId(f);
    return QLatin1Char('(') + cols.join(QLatin1Char(',')) + QLatin1Char(')');
}

// ---------------------------------------------------------------- set-up

void Dataset::setIndexName(const QString& tag) {
    indexName_ = tag;
    if (!isOpen()) return;
    requireBrowse("change its index");
    const TableLayout& l = table_->layout();
    materialize();
    tagFields_.clear();
    tagDefs_.clear();
    tagKeysDistinct_ = false;
    if (!tag.isEmpty()) {
        const IndexTag* found = nullptr;
        for (const IndexTag& t : l.tags)
            if (t.name.compare(tag, Qt::CaseInsensitive) == 0) found = &t;
        if (!found)
            throw TableError(TableError::Kind::InvalidArgument, tableName_,
                             QStringLiteral("Table %1 has no index %2").arg(tableName_, tag));
        tagKeysDistinct_ = found->unique;
        for (const QString& f : found->fields) {
            const FieldDef& def = l.fields[l.fieldIndex(f)];
            tagFields_ << def.name;
            tagDefs_ << def;
            if (def.type == FieldType::AutoInc) tagKeysDistinct_ = true;
        }
    }
    shapeChanged();
    if (rowid_ != 0 && !fetchRow(rowid_)) first();
}

void Dataset::setMasterSource(Dataset* master, const QStringList& masterFields) {
    if (master_) {
        disconnect(master_, nullptr, this, nullptr);
        master_->details_.removeAll(QPointer<Dataset>(this));
    }
    master_ = master;
    if (master_) master_->details_.append(QPointer<Dataset>(this));
    masterFields_ = masterFields;
    shapeChanged();
    if (master_) {
        connect(master_, &Dataset::afterScroll, this, &Dataset::syncWithMaster);
        connect(master_, &Dataset::afterPost, this, &Dataset::syncWithMaster);
        connect(master_, &Dataset::stateChange, this, &Dataset::syncWithMaster);
        connect(master_, &QObject::destroyed, this, [this] { master_ = nullptr; });
    }
    syncWithMaster();
}

// A detail's pending record belongs to the master record it was typed on: it is posted (or, when
// the user changed nothing, cancelled) while the master still stands on that record.
void Dataset::settleDetails() {
    const QList<QPointer<Dataset>> details = details_;
    for (const QPointer<Dataset>& d : details) {
        if (!d || (d->state_ != State::Edit && d->state_ != State::Insert)) continue;
        if (d->modified_)
            d->post();
        else
            d->cancel();
    }
}

void Dataset::syncWithMaster() {
    if (!isOpen() || state_ != State::Browse) return;
    // A post of the master that leaves its key as it was leaves the detail where it stands.
    const Where w = baseWhere();
    if (!w.none && rowid_ != 0 && w.params == masterSeen_) return;
    masterSeen_ = w.none ? QVariantList() : w.params;
    first();
}

void Dataset::setRange(const QVariantList& keyStart) {
    range_ = keyStart;
    rangeSet_ = true;
    shapeChanged();
    if (isOpen()) first();
}

void Dataset::clearRange() {
    range_.clear();
    rangeSet_ = false;
    shapeChanged();
    if (isOpen()) first();
}

void Dataset::setFilter(const QString& condition, const QVariantList& params) {
    filter_ = condition;
    filterParams_ = params;
    shapeChanged();
    if (isOpen()) first();
}

void Dataset::setFieldFilter(const QString& field, const QString& pattern) {
    if (pattern.isEmpty())
        fieldFilters_.remove(field.toLower());
    else
        fieldFilters_.insert(field.toLower(), pattern);
    shapeChanged();
    if (isOpen()) first();
}

void Dataset::clearFilter() {
    filter_.clear();
    filterParams_.clear();
    fieldFilters_.clear();
    shapeChanged();
    if (isOpen()) first();
}

void Dataset::shapeChanged() {
    sqlCache_.clear();
    fullProjection_.reset();
    learnedProjection_.reset();
    dropAhead();
    whereSql_.clear();
    if (!table_) return;
    const int ranged = master_ ? int(masterFields_.size()) : rangeSet_ ? int(range_.size()) : 0;
    if (ranged > tagFields_.size())
        throw TableError(TableError::Kind::InvalidArgument, tableName_,
                         QStringLiteral("The range of %1 has more fields than its index").arg(tableName_));
    for (int i = 0; i < ranged; ++i) addCondition(whereSql_, quoteId(tagFields_[i]) + QStringLiteral(" = ?"));
    if (!filter_.isEmpty()) addCondition(whereSql_, filter_);
    const TableLayout& l = table_->layout();
    for (auto it = fieldFilters_.cbegin(); it != fieldFilters_.cend(); ++it) {
        const int lf = l.fieldIndex(it.key());
        if (lf < 0)
            throw TableError(TableError::Kind::InvalidArgument, tableName_,
                             QStringLiteral("No field %1 to filter on").arg(it.key()));
        addCondition(whereSql_, QStringLiteral("CAST(%1 AS TEXT) LIKE ? ESCAPE '\\'").arg(quoteId(l.fields[lf].name)));
    }
}

Dataset::Where Dataset::baseWhere() const {
    Where w;
    if (master_) {
        if (!master_->isOpen() || master_->rowid_ == 0 || master_->state_ == State::Insert) {
            w.none = true;
            return w;
        }
        for (int i = 0; i < masterFields_.size(); ++i)
            w.params << toStorage(tagDefs_[i], master_->value(masterFields_[i]), true);
    } else if (rangeSet_) {
        for (int i = 0; i < range_.size(); ++i) w.params << toStorage(tagDefs_[i], range_[i], true);
    }
    w.params += filterParams_;
    for (auto it = fieldFilters_.cbegin(); it != fieldFilters_.cend(); ++it) w.params << likePattern(it.value());
    return w;
}

// ---------------------------------------------------------------- open and close

void Dataset::open() {
    if (isOpen()) return;
    auto table = std::make_unique<Table>(db_, tableName_);
    table->open(exclusive_ ? ShareMode::Exclusive : ShareMode::Shared, fieldsGiven_ ? fields_ : QVector<FieldDef>{});
    const TableLayout& l = table->layout();
    if (!fieldsGiven_) fields_ = l.fields;
    QSet<int> keyed;
    for (const IndexTag& t : l.tags)
        for (const QString& f : t.fields) keyed.insert(l.fieldIndex(f));
    layoutIndex_.clear();
    fieldByName_.clear();
    isKeyField_.clear();
    for (int i = 0; i < fields_.size(); ++i) {
        const int li = l.fieldIndex(fields_[i].name);
        fields_[i] = l.fields[li];  // the file's spelling and declaration
        layoutIndex_ << li;
        isKeyField_ << keyed.contains(li);
        fieldByName_.insert(fields_[i].name.toLower(), i);
        fieldByName_.insert(fields_[i].name, i);
    }
    changes_ = db_.changeCounter(tableName_);
    used_.fill(false, fields_.size());
    table_ = std::move(table);
    state_ = State::Browse;
    try {
        setIndexName(indexName_);
    } catch (...) {
        close();
        throw;
    }
    seenChanges_ = *changes_;
    first();
    emit stateChange();
}

void Dataset::close() {
    if (!isOpen()) return;
    settleDetails();
    releaseEditLock();
    state_ = State::Inactive;
    table_.reset();
    clearRecord();
    emit stateChange();
}

// ---------------------------------------------------------------- reading rows

void Dataset::clearRecord() {
    values_.fill(QVariant(), fields_.size());
    for (int i = 0; i < fields_.size(); ++i)
        if (fields_[i].type == FieldType::Char) values_[i] = QString(QLatin1String(""));
    decoded_.fill(true, fields_.size());
    raw_ = Row();
    keyValues_.clear();
    keysValid_ = true;
    rowid_ = 0;
    modified_ = false;
}

Dataset::Row Dataset::readRow(sqlite3_stmt* stmt) const {
    Row row;
    row.rowid = sqlite3_column_int64(stmt, 0);
    const int n = sqlite3_column_count(stmt) - 1;
    row.cells.resize(n);
    row.data.reserve(16 * n);
    for (int i = 0; i < n; ++i) {
        Cell& c = row.cells[i];
        c.type = sqlite3_column_type(stmt, i + 1);
        switch (c.type) {
            case SQLITE_INTEGER:
                c.integer = sqlite3_column_int64(stmt, i + 1);
                break;
            case SQLITE_FLOAT:
                c.real = sqlite3_column_double(stmt, i + 1);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                const void* p = c.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_column_text(stmt, i + 1))
                                                      : sqlite3_column_blob(stmt, i + 1);
                c.length = sqlite3_column_bytes(stmt, i + 1);
                c.offset = int(row.data.size());
                row.data.append(static_cast<const char*>(p), c.length);
                break;
            }
            default:
                break;
        }
    }
    return row;
}

QVariant Dataset::cellValue(const Row& row, int cell) {
    const Cell& c = row.cells[cell];
    switch (c.type) {
        case SQLITE_INTEGER:
            return QVariant(c.integer);
        case SQLITE_FLOAT:
            return QVariant(c.real);
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(row.data.constData() + c.offset, c.length));
        case SQLITE_BLOB:
            return QVariant(row.data.mid(c.offset, c.length));
        default:
            return {};
    }
}

void Dataset::setCurrent(const Row& row) {
    raw_ = row;
    rowid_ = row.rowid;
    decoded_.fill(false, fields_.size());
    if (values_.size() != fields_.size()) values_.resize(fields_.size());
    keysValid_ = false;
    seenChanges_ = *changes_;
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
        }
    }
    const FieldDef& f = fields_[field];
    if (cell < 0) {
        values_[field] = f.type == FieldType::Char ? QVariant(QString(QLatin1String(""))) : QVariant();
    } else {
        const Cell& c = raw_.cells[cell];
        const char* text = raw_.data.constData() + c.offset;
        if (c.type == SQLITE_TEXT && (f.type == FieldType::Char || f.type == FieldType::Memo)) {
            values_[field] = QString::fromUtf8(text, c.length);
        } else if (c.type == SQLITE_TEXT && f.type == FieldType::Date && c.length == 10 && text[4] == '-' &&
                   text[7] == '-') {
            auto digits = [text](int from, int n) {
                int v = 0;
                for (int i = from; i < from + n; ++i) v = v * 10 + (text[i] - '0');
                return v;
            };
            const QDate d(digits(0, 4), digits(5, 2), digits(8, 2));
            values_[field] = d.isValid() ? QVariant(d) : QVariant();
        } else if (c.type == SQLITE_INTEGER &&
                   (f.type == FieldType::Integer || f.type == FieldType::ShortInt || f.type == FieldType::AutoInc)) {
            values_[field] = integerValue(f, c.integer);
        } else {
            values_[field] = fromStorage(f, cellValue(raw_, cell));
        }
    }
    decoded_[field] = true;
}

void Dataset::materialize() const {
    if (!decoded_.contains(false)) return;
    if (rowid_ != 0 && raw_.projection && !raw_.projection->full) const_cast<Dataset*>(this)->fetchRow(rowid_);
    for (int i = 0; i < fields_.size(); ++i)
        if (!decoded_.value(i, true)) decode(i);
}

const QVariantList& Dataset::keyValues() const {
    if (!keysValid_) {
        keyValues_.clear();
        for (int i = 0; i < tagFields_.size() && i < raw_.cells.size(); ++i) keyValues_ << cellValue(raw_, i);
        keysValid_ = true;
    }
    return keyValues_;
}

QString Dataset::extraCondition(Op op, int n, bool forward) const {
    const QString cmp = forward ? QStringLiteral(" > ") : QStringLiteral(" < ");
    QStringList parts, marks;
    switch (op) {
        case OpAll:
            return {};
        case OpStepRowid:
            return QStringLiteral("rowid") + cmp + QStringLiteral("?");
        case OpStepEqual:
            for (const QString& f : tagFields_) parts << quoteId(f) + QStringLiteral(" IS ?");
            return parts.join(QStringLiteral(" AND ")) + QStringLiteral(" AND rowid") + cmp + QStringLiteral("?");
        case OpStepKey:
            for (int i = 0; i < tagFields_.size(); ++i) marks << QStringLiteral("?");
            return keyTuple() + cmp + QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        case OpFindKey:
            for (int i = 0; i < n; ++i) parts << quoteId(tagFields_[i]) + QStringLiteral(" = ?");
            return parts.join(QStringLiteral(" AND "));
        case OpNearest:
            for (int i = 0; i < n; ++i) {
                parts << quoteId(tagFields_[i]);
                marks << QStringLiteral("?");
            }
            return QStringLiteral("(%1) >= (%2)").arg(parts.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    }
    return {};
}

int Dataset::query(Op op, int n, bool forward, bool descending, const QVariantList& params, int limit,
                   QVector<Row>* out, bool learned) {
    const Where w = baseWhere();
    if (w.none) return 0;
    const Database::Route r = db_.route(tableName_);
    const std::shared_ptr<const Projection> p = projection(learned);
    const quint64 key = quint64(op) | quint64(n) << 4 | quint64(forward) << 10 | quint64(descending) << 11 |
                        quint64(qMin(limit, 0xFFFF)) << 12 | quint64(!p->full) << 31 |
                        quint64(qHash(r.schema) & 0xFFFFFFFF) << 32;
    auto it = sqlCache_.constFind(key);
    if (it == sqlCache_.cend()) {
        QString where = whereSql_;
        addCondition(where, extraCondition(op, n, forward));
        it = sqlCache_.insert(key, QStringLiteral("SELECT ") + selectList(*p) + QStringLiteral(" FROM ") +
                                       qualifiedTable(r.schema) + where + orderBy(descending) +
                                       QStringLiteral(" LIMIT ") + QString::number(limit));
    }
    return queryText(*it, w.params + params, out, p);
}

int Dataset::queryText(const QString& sql, const QVariantList& params, QVector<Row>* out,
                       const std::shared_ptr<const Projection>& projection) {
    const Database::Route r = db_.route(tableName_);
    sqlite3_stmt* st = r.connection->prepare(sql);
    StatementReset reset(st);
    bindValues(st, params);
    int count = 0;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        ++count;
        Row row = readRow(st);
        row.projection = projection;
        if (!out) {
            setCurrent(row);
            return 1;
        }
        out->append(std::move(row));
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
    ahead_.clear();
    aheadPos_ = 0;
    aheadBatch_ = 8;
    aheadComplete_ = false;
    aheadFromEnd_ = false;
}

// A batch read a moment ago, with the same range and filter values and no post since, still stands.
// Stepping on needs no check of the values: a master that moves, or a new range or filter, drops
// the batch at once; a first() or last() that would reuse it compares them.
bool Dataset::aheadFresh(bool forward, bool compareValues) const {
    return aheadForward_ == forward && !ahead_.isEmpty() && aheadChanges_ == *changes_ && aheadAge_.isValid() &&
           aheadAge_.elapsed() < 250 && (!compareValues || aheadParams_ == baseWhere().params);
}

// Reads a batch of records: from the first (or last) record, or on from the current one.
bool Dataset::fillAhead(bool forward, bool fromEnd, int batch) {
    ahead_.clear();
    ahead_.reserve(batch);
    aheadPos_ = 0;
    aheadBatch_ = batch;
    aheadForward_ = forward;
    aheadFromEnd_ = fromEnd;
    // Records further on are read with only the fields asked for so far.
    const int got = fromEnd ? query(OpAll, 0, true, !forward, {}, batch, &ahead_)
                            : collectAfterCurrent(forward, batch, &ahead_, true);
    aheadComplete_ = got < batch;
    aheadChanges_ = *changes_;
    aheadParams_ = baseWhere().params;
    aheadAge_.start();
    return !ahead_.isEmpty();
}

void Dataset::scrolled() {
    emit afterScroll();
    emit dataChange(QString());
}

// ---------------------------------------------------------------- navigation

bool Dataset::first() {
    requireBrowse("move");
    bool found;
    if (aheadFresh(true, true) && aheadFromEnd_) {
        aheadPos_ = 0;
        found = true;
    } else {
        found = fillAhead(true, true, 8);
    }
    if (found)
        setCurrent(ahead_[aheadPos_++]);
    else
        clearRecord();
    bof_ = true;
    eof_ = !found;
    scrolled();
    return found;
}

bool Dataset::last() {
    requireBrowse("move");
    bool found;
    if (aheadFresh(false, true) && aheadFromEnd_) {
        aheadPos_ = 0;
        found = true;
    } else {
        found = fillAhead(false, true, 8);
    }
    if (found)
        setCurrent(ahead_[aheadPos_++]);
    else
        clearRecord();
    eof_ = true;
    bof_ = !found;
    scrolled();
    return found;
}

// The records after (or before) the current one in index order: first those of an equal key (by
// record number), then those of the following keys; both searches run on the index.
int Dataset::collectAfterCurrent(bool forward, int count, QVector<Row>* out, bool learned) {
    if (rowid_ == 0) return 0;
    if (tagFields_.isEmpty()) return query(OpStepRowid, 0, forward, !forward, {rowid_}, count, out, learned);
    const QVariantList keys = keyValues();
    int got = 0;
    if (!tagKeysDistinct_) {
        QVariantList params = keys;
        params << rowid_;
        got = query(OpStepEqual, 0, forward, !forward, params, count, out, learned);
    }
    if (out ? got < count : got == 0)
        got += query(OpStepKey, 0, forward, !forward, keys, out ? count - got : 1, out, learned);
    return got;
}

bool Dataset::moveStep(bool forward) {
    dropAhead();
    return collectAfterCurrent(forward, 1, nullptr) > 0;
}

// Steps through records read ahead in batches, so that a loop over many records costs one
// query per batch. A batch is dropped on any other move, on any post through this connection and
// after a moment, so other programs' posts show up on the next scroll.
bool Dataset::stepAhead(bool forward) {
    const bool fresh = aheadFresh(forward, false);
    if (fresh && aheadPos_ < ahead_.size()) {
        setCurrent(ahead_[aheadPos_++]);
        return true;
    }
    if (fresh && aheadComplete_) return false;  // the batch already reached the end
    if (rowid_ == 0) return false;
    const bool continuing = aheadForward_ == forward && !ahead_.isEmpty();
    if (!fillAhead(forward, false, continuing ? qMin(aheadBatch_ * 2, 512) : 8)) return false;
    setCurrent(ahead_[aheadPos_++]);
    return true;
}

bool Dataset::next() {
    requireBrowse("move");
    if (eof_ && rowid_ == 0) return false;
    if (stepAhead(true)) {
        bof_ = eof_ = false;
        scrolled();
        return true;
    }
    eof_ = true;
    return false;
}

bool Dataset::prior() {
    requireBrowse("move");
    if (bof_ && rowid_ == 0) return false;
    if (stepAhead(false)) {
        bof_ = eof_ = false;
        scrolled();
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
    dropAhead();
    if (!fetchRow(rowid_)) {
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
    dropAhead();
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
    for (int i = 0; i < key.size(); ++i) params << toStorage(tagDefs_[i], key[i], true);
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
    for (int i = 0; i < key.size(); ++i) params << toStorage(tagDefs_[i], key[i], true);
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
            const QString v =
                toStorage(FieldDef{f.name, FieldType::Char, f.type == FieldType::Char ? f.width : 1 << 30, 0},
                          values[i], false)
                    .toString();
            if (partial && caseInsensitive) {
                conds << col + QStringLiteral(" LIKE ? ESCAPE '\\'");
                QString p = v;
                p.replace(QLatin1Char('\\'), QLatin1String("\\\\"))
                    .replace(QLatin1Char('%'), QLatin1String("\\%"))
                    .replace(QLatin1Char('_'), QLatin1String("\\_"));
                params << p + QLatin1Char('%');
            } else if (partial) {
                conds << QStringLiteral("substr(%1,1,?) = ?").arg(col);
                params << v.size() << v;
            } else {
                conds << col + (caseInsensitive ? QStringLiteral(" = ? COLLATE NOCASE") : QStringLiteral(" = ?"));
                params << v;
            }
        } else {
            const QVariant sv = toStorage(f, values[i], false);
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

QVector<QVariantList> Dataset::peek(int count, bool forward) {
    requireOpen("read records");
    QVector<QVariantList> result;
    if (count <= 0) return result;
    QVector<Row> rows;
    if (rowid_ == 0)
        query(OpAll, 0, true, !forward, {}, count, &rows);
    else
        collectAfterCurrent(forward, count, &rows);
    for (const Row& r : std::as_const(rows)) {
        QVariantList values;
        for (int i = 0; i < fields_.size(); ++i)
            values << fromStorage(fields_[i], cellValue(r, r.projection->cellOf[i]));
        result << values;
    }
    return result;
}

// ---------------------------------------------------------------- fields

QVariant Dataset::value(const QString& field) const {
    const int i = requireField(field);
    const_cast<Dataset*>(this)->refreshIfStale();
    if (!used_.value(i, true)) {
        used_[i] = true;
        usedGrew_ = true;
    }
    if (!decoded_.value(i, true)) decode(i);
    return values_.value(i);
}

QString Dataset::asString(const QString& field) const {
    const QVariant v = value(field);
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    return v.toString();
}
qint64 Dataset::asInt(const QString& field) const {
    return value(field).toLongLong();
}
double Dataset::asDouble(const QString& field) const {
    return value(field).toDouble();
}
bool Dataset::asBool(const QString& field) const {
    return value(field).toBool();
}
bool Dataset::isNull(const QString& field) const {
    const QVariant v = value(field);
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

void Dataset::setValue(const QString& field, const QVariant& value) {
    const int i = requireField(field);
    if (state_ != State::Edit && state_ != State::Insert)
        throw TableError(TableError::Kind::InvalidState, tableName_,
                         QStringLiteral("Dataset %1 is not in edit or insert mode").arg(tableName_));
    if (fields_[i].type == FieldType::AutoInc)
        throw TableError(TableError::Kind::InvalidArgument, tableName_,
                         QStringLiteral("Field %1 is numbered by the engine").arg(field));
    QVariant stored;
    try {
        stored = toStorage(fields_[i], value, false);
    } catch (const TableError& e) {
        throw TableError(e.kind(), tableName_, QStringLiteral("%1: %2").arg(tableName_, e.message()));
    }
    values_[i] = fromStorage(fields_[i], stored);
    if (dirty_.size() != fields_.size()) dirty_.fill(false, fields_.size());
    dirty_[i] = true;
    modified_ = true;
    emit fieldChange(fields_[i].name);
    emit dataChange(fields_[i].name);
}

// ---------------------------------------------------------------- editing

void Dataset::append() {
    requireBrowse("insert");
    materialize();
    saved_ = values_;
    savedRowid_ = rowid_;
    savedKeys_ = keyValues();  // kept for a cancel
    clearRecord();
    state_ = State::Insert;
    // A detail record starts with the key of its master's current record.
    if (master_ && master_->rowid_ != 0)
        for (int i = 0; i < masterFields_.size() && i < tagFields_.size(); ++i) {
            const int f = fieldIndex(tagFields_[i]);
            if (f >= 0 && fields_[f].type != FieldType::AutoInc)
                values_[f] = fromStorage(fields_[f], toStorage(fields_[f], master_->value(masterFields_[i]), false));
        }
    emit stateChange();
    emit newRecord(this);
    // Defaults are not the user's change: a new record left untouched is dropped on a move.
    modified_ = false;
    emit dataChange(QString());
}

void Dataset::edit() {
    requireOpen("edit");
    if (state_ != State::Browse) return;
    if (rowid_ == 0) {
        append();
        return;
    }
    // What the program has read of the record is what a post compares the file with. A record
    // that another dataset of this program deleted is not swapped for its neighbour here.
    const qint64 current = rowid_;
    refreshIfStale();
    if (rowid_ != current)
        throw TableError(TableError::Kind::RecordDeleted, tableName_,
                         QStringLiteral("The record of %1 was deleted by another user").arg(tableName_));
    materialize();
    const QVector<QVariant> seen = values_;
    auto lock = std::make_unique<RecordLock>(db_.folder(), tableName_, rowid_);
    if (!fetchRow(rowid_))
        throw TableError(TableError::Kind::RecordDeleted, tableName_,
                         QStringLiteral("The record of %1 was deleted by another user").arg(tableName_));
    materialize();
    read_ = seen;
    saved_ = values_;
    dirty_.fill(false, fields_.size());
    editLock_ = std::move(lock);
    state_ = State::Edit;
    modified_ = false;
    emit stateChange();
}

void Dataset::post() {
    requireOpen("post");
    if (state_ == State::Browse) return;
    emit beforePost();
    requireMasterRecord();
    const Database::Route r = db_.route(tableName_);
    const bool inserting = state_ == State::Insert;
    qint64 rowid = rowid_;
    if (inserting) {
        const quint64 key = quint64(0xFFE) | quint64(qHash(r.schema)) << 32;
        auto it = sqlCache_.constFind(key);
        if (it == sqlCache_.cend()) {
            QStringList cols, marks;
            for (const FieldDef& f : std::as_const(fields_)) {
                if (f.type == FieldType::AutoInc) continue;
                cols << quoteId(f.name);
                marks << QStringLiteral("?");
            }
            it = sqlCache_.insert(key, cols.isEmpty() ? QStringLiteral("INSERT INTO ") + qualifiedTable(r.schema) +
                                                            QStringLiteral(" DEFAULT VALUES")
                                                      : QStringLiteral("INSERT INTO %1(%2) VALUES(%3)")
                                                            .arg(qualifiedTable(r.schema), cols.join(QLatin1Char(',')),
                                                                 marks.join(QLatin1Char(','))));
        }
        QVariantList params;
        params.reserve(fields_.size());
        QVector<QVariant> stored = values_;
        for (int i = 0; i < fields_.size(); ++i) {
            if (fields_[i].type == FieldType::AutoInc) continue;
            params << toStorage(fields_[i], values_[i], isKeyField_[i]);
            if (isKeyField_[i]) stored[i] = fromStorage(fields_[i], params.last());  // an empty key reads as stored
        }
        r.connection->run(*it, params);
        rowid = sqlite3_last_insert_rowid(r.connection->handle());
        values_ = stored;
    } else {
        writeChanges(r);
        releaseEditLock();
    }
    db_.noteChange(tableName_);
    state_ = State::Browse;
    modified_ = false;
    // The record as written is the record as read back, unless the file holds fields beyond ours
    // in the active key; only then read it again.
    bool known = true;
    QVariantList keys;
    for (const QString& f : std::as_const(tagFields_)) {
        const int i = fieldIndex(f);
        if (i < 0) {
            known = false;
            break;
        }
        keys << (fields_[i].type == FieldType::AutoInc ? QVariant(rowid) : toStorage(fields_[i], values_[i], true));
    }
    if (known) {
        for (int i = 0; i < fields_.size(); ++i)
            if (fields_[i].type == FieldType::AutoInc) values_[i] = QVariant(rowid);
        rowid_ = rowid;
        raw_ = Row();
        decoded_.fill(true, fields_.size());
        keyValues_ = keys;
        keysValid_ = true;
        seenChanges_ = *changes_;
    } else {
        fetchRow(rowid);
    }
    bof_ = eof_ = false;
    emit stateChange();
    emit afterPost();
    emit dataChange(QString());
}

void Dataset::cancel() noexcept {
    if (state_ != State::Edit && state_ != State::Insert) return;
    const State was = state_;
    state_ = State::Browse;
    modified_ = false;
    releaseEditLock();
    if (was == State::Insert) {
        values_ = saved_;
        decoded_.fill(true, fields_.size());
        raw_ = Row();
        rowid_ = savedRowid_;
        keyValues_ = savedKeys_;
        keysValid_ = true;
        if (rowid_ == 0) clearRecord();
    } else {
        try {
            if (!fetchRow(rowid_)) first();
        } catch (...) {
            // The file cannot be read just now: show no record rather than the values of the
            // abandoned edit; the next move reads the table again.
            dropAhead();
            clearRecord();
            bof_ = eof_ = true;
        }
    }
    emit stateChange();
    emit dataChange(QString());
}

void Dataset::deleteRecord() {
    requireOpen("delete");
    settleDetails();
    if (state_ == State::Insert) {
        cancel();
        return;
    }
    if (state_ == State::Edit) cancel();
    if (rowid_ == 0)
        throw TableError(TableError::Kind::InvalidState, tableName_,
                         QStringLiteral("Dataset %1 has no record to delete").arg(tableName_));
    // A record another program holds in edit is not deleted under it.
    const RecordLock hold(db_.folder(), tableName_, rowid_);
    const Database::Route r = db_.route(tableName_);
    r.connection->run(QStringLiteral("DELETE FROM ") + qualifiedTable(r.schema) + QStringLiteral(" WHERE rowid = ?"),
                      {rowid_});
    db_.noteChange(tableName_);
    // Stand on the record that followed the deleted one, else the one before it.
    if (moveStep(true)) {
        bof_ = eof_ = false;
    } else if (moveStep(false)) {
        eof_ = true;
        bof_ = false;
    } else {
        clearRecord();
        bof_ = eof_ = true;
    }
    scrolled();
}

void Dataset::releaseEditLock() noexcept {
    editLock_.reset();
}

// A detail record is written only while the master record it belongs to exists in the table.
void Dataset::requireMasterRecord() {
    if (!master_ || !master_->isOpen()) return;
    QStringList conds;
    QVariantList params;
    for (int i = 0; i < masterFields_.size() && i < tagFields_.size(); ++i) {
        const int mine = fieldIndex(tagFields_[i]);
        const int theirs = master_->fieldIndex(masterFields_[i]);
        if (mine < 0 || theirs < 0) return;
        conds << quoteId(master_->fields_[theirs].name) + QStringLiteral(" = ?");
        params << toStorage(master_->fields_[theirs], values_[mine], master_->isKeyField_[theirs]);
    }
    if (conds.isEmpty()) return;
    const Database::Route r = master_->db_.route(master_->tableName_);
    const bool found =
        r.connection
            ->scalar(QStringLiteral("SELECT 1 FROM ") + master_->qualifiedTable(r.schema) + QStringLiteral(" WHERE ") +
                         conds.join(QStringLiteral(" AND ")) + QStringLiteral(" LIMIT 1"),
                     params)
            .isValid();
    if (!found)
        throw TableError(TableError::Kind::MasterMissing, tableName_,
                         QStringLiteral("The record of %1 that this record of %2 belongs to no longer exists; it was "
                                        "deleted by another user")
                             .arg(master_->tableName_, tableName_));
}

// Writes the fields this edit changed, and only those, after checking in the same write
// transaction that the record still exists and that nobody changed those fields since they were
// read: another program's changes of other fields (a counter taken meanwhile) stay as they are.
void Dataset::writeChanges(const Database::Route& r) {
    QVector<int> changed;
    for (int i = 0; i < fields_.size(); ++i)
        if (dirty_.value(i, false) && fields_[i].type != FieldType::AutoInc && !(values_[i] == read_.value(i)))
            changed << i;
    QStringList cols, sets;
    QVariantList params;
    for (int i : std::as_const(changed)) {
        cols << quoteId(fields_[i].name);
        sets << quoteId(fields_[i].name) + QStringLiteral(" = ?");
        params << toStorage(fields_[i], values_[i], isKeyField_[i]);
    }
    const bool own = !changed.isEmpty() && !r.connection->inTransaction();
    if (own) r.connection->begin(true);
    try {
        sqlite3_stmt* st = r.connection->prepare(QStringLiteral("SELECT rowid%1%2 FROM %3 WHERE rowid = ?")
                                                     .arg(cols.isEmpty() ? QString() : QStringLiteral(","),
                                                          cols.join(QLatin1Char(',')), qualifiedTable(r.schema)));
        QStringList others;
        {
            StatementReset reset(st);
            bindValue(st, 1, rowid_);
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_DONE)
                throw TableError(TableError::Kind::RecordDeleted, tableName_,
                                 QStringLiteral("The record of %1 was deleted by another user").arg(tableName_));
            if (rc != SQLITE_ROW)
                r.connection->fail(sqlite3_extended_errcode(r.connection->handle()), QStringLiteral("Read failed"));
            for (int k = 0; k < changed.size(); ++k) {
                const int i = changed[k];
                if (!(fromStorage(fields_[i], columnValue(st, k + 1)) == read_.value(i))) others << fields_[i].name;
            }
        }
        if (!others.isEmpty())
            throw TableError(TableError::Kind::RecordChanged, tableName_,
                             QStringLiteral("The record of %1 was changed by another user since it was read (%2); "
                                            "your changes were not saved")
                                 .arg(tableName_, others.join(QStringLiteral(", "))));
        if (!sets.isEmpty()) {
            params << rowid_;
            r.connection->run(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                                  .arg(qualifiedTable(r.schema), sets.join(QLatin1Char(','))),
                              params);
        }
        if (own) r.connection->commit();
    } catch (...) {
        if (own) r.connection->rollback();
        throw;
    }
    for (int i : std::as_const(changed))
        if (isKeyField_[i]) values_[i] = fromStorage(fields_[i], toStorage(fields_[i], values_[i], true));
}

void Dataset::setDisplayLabel(const QString& field, const QString& label) {
    labels_.insert(field.toLower(), label);
}
QString Dataset::displayLabel(const QString& field) const {
    return labels_.value(field.toLower(), field);
}
void Dataset::setFieldVisible(const QString& field, bool visible) {
    hidden_.insert(field.toLower(), !visible);
}
bool Dataset::fieldVisible(const QString& field) const {
    return !hidden_.value(field.toLower(), false);
}

}  // namespace tables
