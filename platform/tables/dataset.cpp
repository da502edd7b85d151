// Dataset: set-up, ranges and filters, master and detail, open and close, field values. The
// cursor (reading rows, read-ahead, navigation) is in datasetcursor.cpp, the editing states in
// datasetediting.cpp, the SQL text in datasetsql.cpp.
#include "dataset.h"

#include "connection.h"
#include "datasetparts.h"
#include "recordlock.h"

#include <QDate>
#include <QSet>
#include <atomic>

#include <sqlite3.h>

namespace tables {

using datasetsql::addCondition;

namespace {
// Serials of datasets' field lists, unique in the process: a handle is only taken as it is by the
// very dataset and field list it was found for.
quint64 nextFieldsSerial() {
    static std::atomic<quint64> serial{0};
    return ++serial;
}

QDate isoDate(const char* text, int length) {
    if (length != 10 || text[4] != '-' || text[7] != '-') return {};
    const auto digits = [text](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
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
    fieldsSerial_ = nextFieldsSerial();
    fieldsGiven_ = !fields.isEmpty();
}

const TableLayout& Dataset::layout() const {
    requireOpen("read its layout");
    return table_->layout();
}

int Dataset::fieldIndex(const QString& field) const {
    // Loops ask for the same few names over and over: remember where each was found.
    NameSlot& slot = nameSlots_[(quintptr(field.constData()) >> 4) % kNameSlots];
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
    if (details_.isEmpty()) return;
    const QList<QPointer<Dataset>> details = details_;
    for (const QPointer<Dataset>& d : details) {
        if (d) emit d->masterLeaving();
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
        // The user compares with what the grid shows: dates as MM/DD/YYYY, letters of any script
        // without regard to case.
        addCondition(whereSql_, filterCondition(l.fields[lf]));
    }
    ensureFilterIndex(ranged);
}

// A filter that compares fields with "= ?" beside an active tag that does not lead with them
// (the last bill of one shipper in bill-number order) would scan the tag's index from its end to
// the shipper's last record, which on a shipper with few or no records is the whole table. The
// layer keeps an index of its own for that shape beside the tags: the range fields, the compared
// fields, then the rest of the tag. First, last, stepping and key searches within the filter then
// run in logarithmic time. It is made once per file, outside any transaction, and when the file
// cannot be written (read-only folder, another program holding it) the cursor goes on without it.
void Dataset::ensureFilterIndex(int ranged) {
    if (filter_.isEmpty() || !table_) return;
    const TableLayout& l = table_->layout();
    const QStringList leading = tagFields_.mid(0, ranged);
    QStringList compared;
    for (const QString& name : datasetsql::equalityFields(filter_)) {
        const int li = l.fieldIndex(name);
        if (li < 0) continue;
        const QString& field = l.fields[li].name;
        if (!compared.contains(field, Qt::CaseInsensitive) && !leading.contains(field, Qt::CaseInsensitive))
            compared << field;
    }
    if (compared.isEmpty()) return;
    const QStringList rest = tagFields_.mid(ranged);
    bool served = rest.size() >= compared.size();
    for (int i = 0; served && i < compared.size(); ++i) served = compared.contains(rest[i], Qt::CaseInsensitive);
    if (served) return;  // the tag itself leads with the compared fields
    QStringList columns = leading + compared;
    for (const QString& f : rest)
        if (!compared.contains(f, Qt::CaseInsensitive)) columns << f;
    const QString name = helperIndexName(columns);
    if (helperIndexes_.contains(name) || !db_.canWrite(tableName_)) return;
    const Database::Route r = db_.route(tableName_);
    try {
        const bool present =
            r.connection
                ->scalar(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'index' AND name = ?")
                             .arg(quoteId(r.schema)),
                         {name})
                .isValid();
        if (!present) {
            if (r.connection->inTransaction()) return;  // made on a later change of shape
            QStringList quoted;
            for (const QString& c : std::as_const(columns)) quoted << quoteId(c);
            r.connection->exec(QStringLiteral("CREATE INDEX IF NOT EXISTS %1.%2 ON %3(%4)")
                                   .arg(quoteId(r.schema), quoteId(name), quoteId(recordTableName(tableName_)),
                                        quoted.join(QLatin1Char(','))));
        }
        helperIndexes_.insert(name);
    } catch (const TableError&) {
        // Without the index the cursor is slower on large files, never wrong.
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
    for (auto it = fieldFilters_.cbegin(); it != fieldFilters_.cend(); ++it) w.params << it.value();
    return w;
}

// ---------------------------------------------------------------- open and close

void Dataset::open() {
    if (isOpen()) return;
    auto table = std::make_unique<Table>(db_, tableName_);
    // The check of the layout and the first records are read under one lock of the file. Not with
    // a filter: the index the filter may call for is made between reads.
    const bool readAtOnce = filter_.isEmpty();
    table->open(exclusive_ ? ShareMode::Exclusive : ShareMode::Shared, fieldsGiven_ ? fields_ : QVector<FieldDef>{},
                readAtOnce);
    const TableLayout& l = table->layout();
    if (!fieldsGiven_) fields_ = l.fields;
    fieldsSerial_ = nextFieldsSerial();
    QSet<int> keyed;
    for (const IndexTag& t : l.tags)
        for (const QString& f : t.fields) keyed.insert(l.fieldIndex(f));
    layoutIndex_.clear();
    fieldByName_.clear();
    isKeyField_.clear();
    for (int i = 0; i < fields_.size(); ++i) {
        const int li = fieldsGiven_ ? l.fieldIndex(fields_[i].name) : i;
        fields_[i] = l.fields[li];  // the file's spelling and declaration
        layoutIndex_ << li;
        isKeyField_ << keyed.contains(li);
        fieldByName_.insert(fields_[i].name.toLower(), i);
        fieldByName_.insert(fields_[i].name, i);
    }
    changes_ = db_.changeCounter(tableName_);
    helperIndexes_.clear();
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
    if (readAtOnce) {
        try {
            // Read now (one record: a program that steps on reads the next ones in growing
            // batches); first() below takes it.
            if (fillAhead(true, true, 1)) ahead_.batch = 4;
        } catch (...) {
            close();
            throw;
        }
        table_->endReading();
    }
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

// ---------------------------------------------------------------- fields

FieldHandle Dataset::field(const QString& name) const {
    const int i = requireField(name);
    return FieldHandle(this, fieldsSerial_, i, fields_[i].name);
}

// The field's index for a read of the current record: the record is brought up to date first,
// and the field joins those read ahead from now on.
int Dataset::readField(const QString& field) const {
    return readIndex(requireField(field));
}

int Dataset::readField(const FieldHandle& field) const {
    return readIndex(field.owner_ == this && field.serial_ == fieldsSerial_ ? field.index_ : requireField(field.name_));
}

int Dataset::readIndex(int i) const {
    if (changes_ && seenChanges_ != *changes_) const_cast<Dataset*>(this)->refreshIfStale();
    if (std::size_t(i) < std::size_t(used_.size()) && !std::as_const(used_)[i]) {
        used_[i] = true;
        usedGrew_ = true;
    }
    return i;
}

// The cell of a field of the current record that was read but not yet converted; null otherwise.
const Dataset::Cell* Dataset::pendingCell(int field) const {
    if (std::size_t(field) >= std::size_t(decoded_.size()) || std::as_const(decoded_)[field] || !raw_.projection)
        return nullptr;
    const QVector<int>& cellOf = raw_.projection->cellOf;
    const int cell = field < cellOf.size() ? cellOf[field] : -1;
    return cell < 0 ? nullptr : raw_.cellsPtr() + cell;
}

QVariant Dataset::cellToValue(int field, const Cell& c, const char* bytes) const {
    const FieldDef& f = fields_[field];
    if (c.type == SQLITE_TEXT && (f.type == FieldType::Char || f.type == FieldType::Memo))
        return QString::fromUtf8(bytes + c.span.offset, c.span.length);
    if (c.type == SQLITE_TEXT && f.type == FieldType::Date) {
        const QDate d = isoDate(bytes + c.span.offset, c.span.length);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    if (c.type == SQLITE_INTEGER &&
        (f.type == FieldType::Integer || f.type == FieldType::ShortInt || f.type == FieldType::AutoInc))
        return integerValue(f, c.integer);
    if (c.type == SQLITE_FLOAT && (f.type == FieldType::Double || f.type == FieldType::CurDouble))
        return QVariant(c.real);
    return fromStorage(f, cellValue(c, bytes));
}

// A field not yet converted is converted straight from the record as read, for this read only:
// a loop that reads each field once keeps no copy of it. The typed reads give what value()
// converted would.
QVariant Dataset::valueAt(int i) const {
    if (const Cell* c = pendingCell(i)) return cellToValue(i, *c, raw_.bytes());
    if (!decoded_.value(i, true)) decode(i);
    return values_.value(i);
}

QString Dataset::stringAt(int i) const {
    const FieldType type = fields_[i].type;
    if (const Cell* c = pendingCell(i); c && (type == FieldType::Char || type == FieldType::Memo)) {
        if (c->type == SQLITE_TEXT) return QString::fromUtf8(raw_.bytes() + c->span.offset, c->span.length);
        if (c->type == SQLITE_NULL) return QString(QLatin1String(""));
    }
    const QVariant v = valueAt(i);
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("MM/dd/yyyy"));
    return v.toString();
}

qint64 Dataset::intAt(int i) const {
    const FieldType type = fields_[i].type;
    if (const Cell* c = pendingCell(i);
        c && c->type == SQLITE_INTEGER &&
        (type == FieldType::Integer || type == FieldType::ShortInt || type == FieldType::AutoInc))
        return c->integer;
    return valueAt(i).toLongLong();
}

double Dataset::doubleAt(int i) const {
    const FieldType type = fields_[i].type;
    if (const Cell* c = pendingCell(i); c && (type == FieldType::Double || type == FieldType::CurDouble)) {
        if (c->type == SQLITE_FLOAT) return c->real;
        if (c->type == SQLITE_INTEGER) return double(c->integer);
        if (c->type == SQLITE_NULL) return 0;
    }
    return valueAt(i).toDouble();
}

bool Dataset::boolAt(int i) const {
    if (const Cell* c = pendingCell(i); c && fields_[i].type == FieldType::Logical) {
        if (c->type == SQLITE_INTEGER) return c->integer != 0;
        if (c->type == SQLITE_NULL) return false;
    }
    return valueAt(i).toBool();
}

QDate Dataset::dateAt(int i) const {
    if (const Cell* c = pendingCell(i); c && fields_[i].type == FieldType::Date) {
        if (c->type == SQLITE_TEXT) return isoDate(raw_.bytes() + c->span.offset, c->span.length);
        if (c->type == SQLITE_NULL) return {};
    }
    return valueAt(i).toDate();
}

bool Dataset::nullAt(int i) const {
    const QVariant v = valueAt(i);
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

QVariant Dataset::value(const QString& field) const {
    return valueAt(readField(field));
}
QString Dataset::asString(const QString& field) const {
    return stringAt(readField(field));
}
qint64 Dataset::asInt(const QString& field) const {
    return intAt(readField(field));
}
double Dataset::asDouble(const QString& field) const {
    return doubleAt(readField(field));
}
bool Dataset::asBool(const QString& field) const {
    return boolAt(readField(field));
}
QDate Dataset::asDate(const QString& field) const {
    return dateAt(readField(field));
}
bool Dataset::isNull(const QString& field) const {
    return nullAt(readField(field));
}

// A read through a handle of this dataset, of a field already asked for, on a record that is still
// as read and up to date: the field's cell straight away. Null for every other case, which takes
// the full path (a handle looked up by name, the field marked as asked for, a stale record read
// again, a converted or edited value).
inline const Dataset::Cell* Dataset::handleCell(const FieldHandle& h) const {
    const Projection* p = raw_.projection.get();
    if (h.owner_ != this || h.serial_ != fieldsSerial_ || !p || !changes_ || seenChanges_ != *changes_) return nullptr;
    const std::size_t i = std::size_t(h.index_);
    // While no field was converted since the step, which were need not be asked.
    if (i >= std::size_t(used_.size()) || !used_.constData()[i] || i >= std::size_t(p->cellOf.size()) ||
        (decodedAny_ && (i >= std::size_t(decoded_.size()) || decoded_.constData()[i])))
        return nullptr;
    const int cell = p->cellOf.constData()[i];
    return cell < 0 ? nullptr : raw_.cellsPtr() + cell;
}

QVariant Dataset::value(const FieldHandle& field) const {
    return valueAt(readField(field));
}
QString Dataset::asString(const FieldHandle& field) const {
    if (const Cell* c = handleCell(field); c && c->type == SQLITE_TEXT) {
        const FieldType type = fields_[field.index_].type;
        if (type == FieldType::Char || type == FieldType::Memo)
            return QString::fromUtf8(raw_.bytes() + c->span.offset, c->span.length);
    }
    return stringAt(readField(field));
}
qint64 Dataset::asInt(const FieldHandle& field) const {
    if (const Cell* c = handleCell(field); c && c->type == SQLITE_INTEGER) {
        const FieldType type = fields_[field.index_].type;
        if (type == FieldType::Integer || type == FieldType::ShortInt || type == FieldType::AutoInc) return c->integer;
    }
    return intAt(readField(field));
}
double Dataset::asDouble(const FieldHandle& field) const {
    if (const Cell* c = handleCell(field); c && c->type == SQLITE_FLOAT) {
        const FieldType type = fields_[field.index_].type;
        if (type == FieldType::Double || type == FieldType::CurDouble) return c->real;
    }
    return doubleAt(readField(field));
}
bool Dataset::asBool(const FieldHandle& field) const {
    return boolAt(readField(field));
}
QDate Dataset::asDate(const FieldHandle& field) const {
    if (const Cell* c = handleCell(field); c && c->type == SQLITE_TEXT && fields_[field.index_].type == FieldType::Date)
        return isoDate(raw_.bytes() + c->span.offset, c->span.length);
    return dateAt(readField(field));
}
bool Dataset::isNull(const FieldHandle& field) const {
    return nullAt(readField(field));
}

void Dataset::setValue(const QString& field, const QVariant& value) {
    setValueAt(requireField(field), value);
}

void Dataset::setValue(const FieldHandle& field, const QVariant& value) {
    setValueAt(field.owner_ == this && field.serial_ == fieldsSerial_ ? field.index_ : requireField(field.name_),
               value);
}

void Dataset::setValueAt(int i, const QVariant& value) {
    if (state_ != State::Edit && state_ != State::Insert)
        throw TableError(TableError::Kind::InvalidState, tableName_,
                         QStringLiteral("Dataset %1 is not in edit or insert mode").arg(tableName_));
    const FieldDef& f = std::as_const(fields_)[i];
    if (f.type == FieldType::AutoInc)
        throw TableError(TableError::Kind::InvalidArgument, tableName_,
                         QStringLiteral("Field %1 is numbered by the engine").arg(f.name));
    QVariant stored;
    try {
        stored = toStorage(f, value, false);
    } catch (const TableError& e) {
        throw TableError(e.kind(), tableName_, QStringLiteral("%1: %2").arg(tableName_, e.message()));
    }
    // A text's stored form is what the program reads of it.
    if (f.type == FieldType::Char && stored.typeId() == QMetaType::QString)
        values_[i] = std::move(stored);
    else
        values_[i] = fromStorage(f, stored);
    if (dirty_.size() != fields_.size()) dirty_.fill(false, fields_.size());
    dirty_[i] = true;
    modified_ = true;
    // A loop filling many records usually has nobody listening: the signals are only emitted
    // while a receiver is connected.
    knowListeners();
    if (fieldHeard_) emit fieldChange(f.name);
    if (changeHeard_) emit dataChange(f.name);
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

#include "moc_dataset.cpp"
