#include "querygridmodel.h"

#include "fieldtext.h"
#include "platform/tables/connection.h"
#include "platform/tables/query.h"
#include "platform/tables/tableerror.h"

#include <QDate>
#include <QFont>
#include <QMetaObject>
#include <algorithm>
#include <limits>
#include <mutex>

namespace ui {

namespace {
// What opening the query in the opposite order costs, in rows the query would step instead: below
// this many rows from the query's window the query itself reads on.
constexpr qint64 kOpeningCost = 1000;
// The rows read at once, before the count: about what the query reads in one go (a screen or two).
constexpr qint64 kFirstRows = 64;
}  // namespace

// The count's rows as its thread leaves them, for the run that asked for them.
struct QueryGridModel::Pending {
    std::mutex mutex;
    quint64 generation = 0;
    bool ready = false;
    QVector<tables::Query::Rows> results;
};

QueryGridModel::QueryGridModel(QObject* parent) : QAbstractTableModel(parent) {}

QueryGridModel::~QueryGridModel() {
    cancelCount();
}

void QueryGridModel::setSource(tables::Query* query, const QString& baseSql, const QVector<tables::FieldDef>& fields,
                               const QStringList& order) {
    cancelCount();
    beginResetModel();
    reverse_.reset();
    counted_ = true;
    segment_.clear();
    query_ = query;
    baseSql_ = baseSql;
    fields_ = fields;
    order_ = order;
    groups_.clear();
    for (int c = 0; c < columns_.size(); ++c) columnFields_[c] = fieldOf(columns_[c].field);
    columnResult_.fill(-1);
    dataRows_ = rows_ = 0;
    endResetModel();
}

void QueryGridModel::setColumns(const QVector<GridColumn>& columns) {
    beginResetModel();
    columns_ = columns;
    columnFields_.clear();
    columnResult_.clear();
    for (const GridColumn& c : columns_) {
        columnFields_ << fieldOf(c.field);
        columnResult_ << resultColumn(c.field);
    }
    endResetModel();
}

int QueryGridModel::resultColumn(const QString& field) const {
    if (!query_ || !query_->isOpen()) return -1;
    const auto exact = resultColumns_.constFind(field);
    if (exact != resultColumns_.cend()) return *exact;
    const QStringList& names = query_->columnNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int QueryGridModel::columnOf(const QString& field) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString QueryGridModel::title(int column) const {
    const GridColumn& c = columns_[column];
    return c.title.isEmpty() ? c.field : c.title;
}

void QueryGridModel::columnsChanged() {
    if (!columns_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

void QueryGridModel::setLeadColumn(int column) {
    if (column == lead_) return;
    lead_ = column;
    if (rows_ > 0 && !columns_.isEmpty() && !groupField_.isEmpty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, int(columns_.size()) - 1));
}

tables::FieldDef QueryGridModel::fieldOf(const QString& field) const {
    for (const tables::FieldDef& f : fields_)
        if (f.name.compare(field, Qt::CaseInsensitive) == 0) return f;
    return tables::FieldDef{field, tables::FieldType::Char, 0, 0};
}

// ---------------------------------------------------------------- what the rows are

void QueryGridModel::setFilter(const QString& field, const QString& pattern) {
    for (int i = 0; i < filters_.size(); ++i)
        if (filters_[i].first.compare(field, Qt::CaseInsensitive) == 0) {
            if (pattern.isEmpty())
                filters_.remove(i);
            else
                filters_[i].second = pattern;
            return;
        }
    if (!pattern.isEmpty()) filters_.append({field, pattern});
}

QString QueryGridModel::filter(const QString& field) const {
    for (const auto& f : filters_)
        if (f.first.compare(field, Qt::CaseInsensitive) == 0) return f.second;
    return {};
}

void QueryGridModel::clearFilters() {
    filters_.clear();
}

bool QueryGridModel::setCondition(const QString& field, const QVariant& value) {
    const auto declared = std::find_if(fields_.cbegin(), fields_.cend(), [&](const tables::FieldDef& f) {
        return f.name.compare(field, Qt::CaseInsensitive) == 0;
    });
    if (declared == fields_.cend()) return false;
    conditionField_ = declared->name;
    conditionValue_ = value;
    return true;
}

void QueryGridModel::clearCondition() {
    conditionField_.clear();
    conditionValue_ = QVariant();
}

void QueryGridModel::setSort(const QString& field, Qt::SortOrder order) {
    sortField_ = field;
    sortOrder_ = order;
}

void QueryGridModel::setGroup(const QString& field) {
    groupField_ = field;
}

// Field names in the SQL come only from the declared fields (a name no field has is left out);
// every value the user typed is a bound parameter.
QString QueryGridModel::where() const {
    QStringList conditions;
    if (!conditionField_.isEmpty()) conditions << tables::quoteId(conditionField_) + QStringLiteral(" = :qgc");
    for (int i = 0; i < filters_.size(); ++i) {
        const tables::FieldDef def = fieldOf(filters_[i].first);
        // A text field's filter is matched by the query layer's own reading of the bytes, which
        // folds plain ASCII without converting the value; other fields compare their shown text.
        if (def.type == tables::FieldType::Char || def.type == tables::FieldType::Memo)
            conditions << QStringLiteral("adt_textmatch(:qgf%1, %2)").arg(i).arg(tables::quoteId(def.name));
        else
            conditions << tables::filterCondition(def, QStringLiteral(":qgf%1").arg(i));
    }
    return conditions.isEmpty() ? QString() : QStringLiteral("\nWHERE ") + conditions.join(QStringLiteral(" AND "));
}

void QueryGridModel::bind(tables::Query& query) const {
    if (!conditionField_.isEmpty()) query.setParam(QStringLiteral("qgc"), conditionValue_);
    for (int i = 0; i < filters_.size(); ++i) query.setParam(QStringLiteral("qgf%1").arg(i), filters_[i].second);
}

QString QueryGridModel::orderBy(bool reversed) const {
    QStringList parts;
    auto dir = [reversed](Qt::SortOrder o) {
        return (o == Qt::DescendingOrder) != reversed ? QStringLiteral(" DESC") : QString();
    };
    if (!groupField_.isEmpty()) {
        const Qt::SortOrder o =
            sortField_.compare(groupField_, Qt::CaseInsensitive) == 0 ? sortOrder_ : Qt::AscendingOrder;
        parts << tables::quoteId(fieldOf(groupField_).name) + dir(o);
    }
    if (!sortField_.isEmpty() && sortField_.compare(groupField_, Qt::CaseInsensitive) != 0)
        parts << tables::quoteId(fieldOf(sortField_).name) + dir(sortOrder_);
    for (const QString& f : order_) parts << tables::quoteId(f) + dir(Qt::AscendingOrder);
    return parts.isEmpty() ? QString() : QStringLiteral("\nORDER BY ") + parts.join(QLatin1Char(','));
}

QString QueryGridModel::sql() const {
    return baseSql_ + where() + orderBy();
}

QString QueryGridModel::reverseSql() const {
    return baseSql_ + where() + orderBy(true);
}

QString QueryGridModel::countSql() const {
    return QStringLiteral("SELECT count(*) FROM (%1)").arg(baseSql_ + where());
}

QString QueryGridModel::groupSql() const {
    if (groupField_.isEmpty()) return {};
    const QString g = tables::quoteId(fieldOf(groupField_).name);
    const Qt::SortOrder o = sortField_.compare(groupField_, Qt::CaseInsensitive) == 0 ? sortOrder_ : Qt::AscendingOrder;
    return QStringLiteral("SELECT %1, count(*) FROM (%2) GROUP BY %1 ORDER BY %1%3")
        .arg(g, baseSql_ + where(), o == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString());
}

void QueryGridModel::reload() {
    open(false, kFirstRows);
}

void QueryGridModel::reloadAtTail(int rows) {
    open(true, std::max(rows, 1));
}

void QueryGridModel::open(bool atTail, qint64 rows) {
    if (!query_) return;
    cancelCount();
    beginResetModel();
    groups_.clear();
    segment_.clear();
    counted_ = true;
    tail_ = headEnded_ = false;
    headRead_ = tailRead_ = 0;
    dataRows_ = rows_ = 0;
    reverse_.reset();
    reverseFailed_ = false;
    try {
        query_->setSql(sql());
        bind(*query_);
        // The query reads no row in opening: at the last rows, none of its own until one nearer
        // the first is wanted (the rows come through the query in the opposite order, a screen of
        // them); at the first rows, once the count has started beside them.
        query_->open(tables::Query::FirstRows::Unread);
        resultColumns_.clear();
        const QStringList& names = query_->columnNames();
        for (int i = int(names.size()) - 1; i >= 0; --i) resultColumns_.insert(names[i], i);
        for (int c = 0; c < columns_.size(); ++c) columnResult_[c] = resultColumn(columns_[c].field);
        tables::Query* back = atTail ? reverse(rows) : nullptr;
        if (back) {
            const qint64 known = back->knownCount();
            if (known >= 0) {
                // The whole result was read in opening it: counted and grouped from the rows held.
                dataRows_ = known;
                takeCount(known, groupsOfHeld(known));
            } else {
                counted_ = false;
                tail_ = true;
                segment_ = readTail(rows);
                for (const Entry& e : std::as_const(segment_)) tailRead_ += e.group ? 0 : 1;
                rows_ = segment_.size();
                startCount();
            }
            // Moving up from here reads as much at a time as from the first rows.
            back->setReadAhead(0);
        } else {
            // A long result is counted on another thread while its first rows are read here: the
            // count starts first, and goes when the first read reaches the end of the result.
            const bool whole = query_->knownCount() >= 0;  // read whole in opening (in a transaction)
            if (!whole) startCount();
            if (!whole && !counting_) {
                // Counted at once on the query's own connection: the rows are read as they are shown.
            } else if (whole || (query_->moveTo(0), query_->knownCount() >= 0)) {
                // The whole result was read at once: counted and grouped from the rows held.
                cancelCount();
                const qint64 known = query_->knownCount();
                takeCount(known, groupsOfHeld(known));
            } else {
                counted_ = false;
                segment_ = readHead(kFirstRows);
                for (const Entry& e : std::as_const(segment_)) headRead_ += e.group ? 0 : 1;
                rows_ = segment_.size();
            }
        }
    } catch (...) {
        cancelCount();
        groups_.clear();
        segment_.clear();
        counted_ = true;
        tail_ = false;
        dataRows_ = rows_ = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

void QueryGridModel::cancelCount() {
    ++generation_;
    counting_.reset();  // interrupts the count and waits for its thread
    pending_.reset();
}

void QueryGridModel::startCount() {
    QStringList sqls{countSql()};
    if (!groupField_.isEmpty()) sqls << groupSql();
    auto pending = std::make_shared<Pending>();
    pending->generation = generation_;
    // The model waits for the thread before it goes: it outlives every call of this.
    QueryGridModel* self = this;
    counting_ = query_->selectAside(sqls, [pending, self](QVector<tables::Query::Rows> results) {
        {
            std::lock_guard<std::mutex> hold(pending->mutex);
            pending->results = std::move(results);
            pending->ready = true;
        }
        QMetaObject::invokeMethod(
            self, [self] { self->applyPending(); }, Qt::QueuedConnection);
    });
    if (counting_) {
        pending_ = pending;
        return;
    }
    // Inside a transaction the query's own connection counts, at once.
    const qint64 rows = query_->selectBeside(sqls.first()).value(0).value(0).toLongLong();
    takeCount(rows, sqls.size() > 1 ? query_->selectBeside(sqls[1]) : tables::Query::Rows());
}

void QueryGridModel::waitForCount() {
    if (counting_) counting_->wait();
    applyPending();
}

void QueryGridModel::applyPending() {
    if (!pending_) return;
    QVector<tables::Query::Rows> results;
    {
        std::lock_guard<std::mutex> hold(pending_->mutex);
        if (!pending_->ready || pending_->generation != generation_) return;
        results = std::move(pending_->results);
    }
    pending_.reset();
    counting_.reset();
    const qint64 rows = results.value(0).value(0).value(0).toLongLong();
    const tables::Query::Rows groups = results.value(1);
    const qint64 held = segment_.size();
    const bool atTop = tail_;
    // The rows held stand where the count puts them: after them (the first rows held) or before
    // them (the last ones) the rest are inserted.
    qint64 total = rows;
    if (!groupField_.isEmpty()) total += groups.size();
    const qint64 added = total - held;
    if (added < 0 || total > std::numeric_limits<int>::max()) {
        // The tables changed between the reads: the rows are laid out anew.
        beginResetModel();
        takeCount(rows, groups);
        endResetModel();
    } else {
        if (added > 0) {
            if (atTop)
                beginInsertRows({}, 0, int(added - 1));
            else
                beginInsertRows({}, int(held), int(total - 1));
        }
        takeCount(rows, groups);
        if (added > 0) endInsertRows();
        if (!groups_.isEmpty() && !columns_.isEmpty())
            emit dataChanged(index(0, 0), index(rowCount() - 1, int(columns_.size()) - 1));
    }
    emit countApplied();
}

void QueryGridModel::takeCount(qint64 rows, const QVector<QVector<QVariant>>& groups) {
    counted_ = true;
    segment_.clear();
    tail_ = false;
    groups_.clear();
    dataRows_ = rows_ = rows;
    if (groupField_.isEmpty()) return;
    // The groups in the order of the rows, each with its number of rows.
    const tables::FieldDef field = fieldOf(groupField_);
    qint64 at = 0;
    for (const QVector<QVariant>& row : groups) {
        Group group{tables::fromStorage(field, row.value(0)), row.value(1).toLongLong(), at};
        at += group.count + 1;
        groups_ << group;
    }
    rows_ = at;
}

QVector<QVector<QVariant>> QueryGridModel::groupsOfHeld(qint64 rows) const {
    QVector<QVector<QVariant>> groups;
    const int column = resultColumn(groupField_);
    if (groupField_.isEmpty() || column < 0) return groups;
    // The rows come ordered by the group's field first: a group is a run of equal values. Its
    // value as stored, as the statement of the groups gives it.
    const tables::FieldDef field = fieldOf(groupField_);
    for (qint64 r = 0; r < rows; ++r) {
        // The rows are held by the query, or by the one in the opposite order when that read them.
        tables::Query* cursor = cursorOn(r);
        if (!cursor) break;
        const QVariant v = cursor->value(column);
        if (groups.isEmpty() || tables::fromStorage(field, groups.last()[0]) != v)
            groups.append({tables::toStorage(field, v, false), 0});
        groups.last()[1] = groups.last()[1].toLongLong() + 1;
    }
    return groups;
}

// The next `rows` data rows from the first, a group row before each new value of the group.
QVector<QueryGridModel::Entry> QueryGridModel::readHead(qint64 rows) const {
    QVector<Entry> entries;
    const int column = groupField_.isEmpty() ? -1 : resultColumn(groupField_);
    QVariant before;
    if (column >= 0 && headRead_ > 0 && query_->moveTo(headRead_ - 1)) before = query_->value(column);
    for (qint64 r = headRead_; r < headRead_ + rows; ++r) {
        if (!query_->moveTo(r)) break;
        if (column >= 0) {
            const QVariant v = query_->value(column);
            if (r == 0 || v != before) entries.append({-1, true, v});
            before = v;
        }
        entries.append({r, false, {}});
    }
    return entries;
}

// The `rows` data rows above the last ones held, in the grid's order, a group row before each row
// whose value differs from the one above it (or that has none above it).
QVector<QueryGridModel::Entry> QueryGridModel::readTail(qint64 rows) const {
    QVector<Entry> entries;
    tables::Query* back = reverse();
    if (!back) return entries;
    const int column = groupField_.isEmpty() ? -1 : resultColumn(groupField_);
    qint64 top = tailRead_;
    while (top < tailRead_ + rows && back->moveTo(top)) ++top;
    for (qint64 b = top - 1; b >= tailRead_; --b) {
        if (column >= 0) {
            back->moveTo(b);
            const QVariant v = back->value(column);
            if (!back->moveTo(b + 1) || back->value(column) != v) entries.append({-1, true, v});
        }
        entries.append({b, false, {}});
    }
    return entries;
}

tables::Query* QueryGridModel::reverse(qint64 firstRows) const {
    if (!reverse_ && !reverseFailed_ && query_ && query_->isOpen()) {
        // A grid paints from here: a query that cannot be opened leaves the rows to the query
        // itself, which reads them the long way.
        try {
            auto reverse = std::make_unique<tables::Query>(query_->database(), reverseSql());
            bind(*reverse);
            reverse->setReadAhead(firstRows);
            reverse->open();
            reverse_ = std::move(reverse);
        } catch (const tables::TableError&) {
            reverseFailed_ = true;
        }
    }
    return reverse_.get();
}

void QueryGridModel::showTail() {
    if (counted_ || tail_) return;
    if (!reverse()) {
        waitForCount();
        return;
    }
    beginResetModel();
    tail_ = true;
    headRead_ = tailRead_ = 0;
    segment_ = readTail(kFirstRows);
    for (const Entry& e : std::as_const(segment_)) tailRead_ += e.group ? 0 : 1;
    rows_ = segment_.size();
    endResetModel();
}

void QueryGridModel::showHead() {
    if (counted_ || !tail_) return;
    beginResetModel();
    tail_ = headEnded_ = false;
    headRead_ = tailRead_ = 0;
    segment_ = readHead(kFirstRows);
    for (const Entry& e : std::as_const(segment_)) headRead_ += e.group ? 0 : 1;
    rows_ = segment_.size();
    endResetModel();
}

int QueryGridModel::extendTail(int rows) {
    if (counted_ || !tail_ || rows <= 0) return 0;
    const QVector<Entry> more = readTail(std::max<qint64>(rows, kFirstRows));
    if (more.isEmpty()) return 0;
    beginInsertRows({}, 0, int(more.size()) - 1);
    segment_ = more + segment_;
    for (const Entry& e : more) tailRead_ += e.group ? 0 : 1;
    rows_ = segment_.size();
    endInsertRows();
    return int(more.size());
}

bool QueryGridModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !counted_ && !tail_ && !headEnded_;
}

void QueryGridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    const QVector<Entry> more = readHead(kFirstRows);
    qint64 data = 0;
    for (const Entry& e : more) data += e.group ? 0 : 1;
    if (data < kFirstRows) headEnded_ = true;
    if (more.isEmpty()) return;
    beginInsertRows({}, int(segment_.size()), int(segment_.size() + more.size()) - 1);
    segment_ += more;
    headRead_ += data;
    rows_ = segment_.size();
    endInsertRows();
}

void QueryGridModel::close() {
    cancelCount();
    beginResetModel();
    reverse_.reset();
    // The query is left as it was given: closed, with its own text.
    if (query_) query_->setSql(baseSql_);
    columnResult_.fill(-1);
    groups_.clear();
    segment_.clear();
    counted_ = true;
    tail_ = false;
    dataRows_ = rows_ = 0;
    endResetModel();
}

bool QueryGridModel::isOpen() const {
    return query_ && query_->isOpen();
}

// ---------------------------------------------------------------- rows

qint64 QueryGridModel::dataRowCount() const {
    if (counted_) return dataRows_;
    return tail_ ? tailRead_ : headRead_;
}

int QueryGridModel::groupOf(qint64 row) const {
    if (!counted_ || groups_.isEmpty() || row < 0 || row >= rows_) return -1;
    auto it = std::upper_bound(groups_.cbegin(), groups_.cend(), row,
                               [](qint64 r, const Group& g) { return r < g.firstRow; });
    return int(it - groups_.cbegin()) - 1;
}

qint64 QueryGridModel::resultRow(qint64 row) const {
    if (row < 0 || row >= rows_) return -1;
    if (groups_.isEmpty()) return row;
    const int g = groupOf(row);
    if (g < 0 || row == groups_[g].firstRow) return -1;
    // Rows before this group's, plus the place inside it.
    return row - g - 1;
}

bool QueryGridModel::isGroupRow(int row) const {
    if (!counted_) return row >= 0 && row < segment_.size() && segment_[row].group;
    const int g = groupOf(row);
    return g >= 0 && groups_[g].firstRow == row;
}

tables::Query* QueryGridModel::cursorOn(qint64 row) const {
    if (row < 0 || !query_ || !query_->isOpen()) return nullptr;
    const qint64 forward = query_->stepsTo(row);
    const qint64 back = dataRows_ - 1 - row;  // the row's place in the opposite order
    if (forward > 0 && back >= 0 && !reverseFailed_) {
        const qint64 backward = reverse_ ? reverse_->stepsTo(back) : back + 1 + kOpeningCost;
        if (backward < forward && reverse()) return reverse_->moveTo(back) ? reverse_.get() : nullptr;
    }
    return query_->moveTo(row) ? query_ : nullptr;
}

tables::Query* QueryGridModel::cursorAt(int row) const {
    if (counted_) return cursorOn(resultRow(row));
    if (row < 0 || row >= segment_.size() || segment_[row].group) return nullptr;
    tables::Query* cursor = tail_ ? reverse() : query_;
    return cursor && cursor->moveTo(segment_[row].row) ? cursor : nullptr;
}

QVariant QueryGridModel::value(int row, const QString& field) const {
    if (isGroupRow(row)) {
        if (field.compare(groupField_, Qt::CaseInsensitive) != 0) return {};
        return counted_ ? groups_[groupOf(row)].value : segment_[row].value;
    }
    const int column = resultColumn(field);
    tables::Query* cursor = column < 0 ? nullptr : cursorAt(row);
    return cursor ? cursor->value(column) : QVariant();
}

int QueryGridModel::dataRowAtOrAfter(int row) const {
    for (int r = std::max(row, 0); r < rows_; ++r)
        if (!isGroupRow(r)) return r;
    return -1;
}

int QueryGridModel::dataRowAtOrBefore(int row) const {
    for (int r = std::min<qint64>(row, rows_ - 1); r >= 0; --r)
        if (!isGroupRow(r)) return r;
    return -1;
}

QVector<int> QueryGridModel::groupRows() const {
    QVector<int> rows;
    if (!counted_) {
        for (int r = 0; r < segment_.size(); ++r)
            if (segment_[r].group) rows << r;
        return rows;
    }
    rows.reserve(groups_.size());
    for (const Group& g : groups_) rows << int(g.firstRow);
    return rows;
}

int QueryGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(std::min<qint64>(rows_, std::numeric_limits<int>::max()));
}

int QueryGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant QueryGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= columns_.size()) return {};
    const tables::FieldDef& def = columnFields_[index.column()];
    if (isGroupRow(index.row())) {
        if (role == Qt::DisplayRole && index.column() == lead_) {
            const int gc = columnOf(groupField_);
            const QString name = gc >= 0 ? title(gc) : groupField_;
            // Before the count a group row shows its value alone.
            if (!counted_)
                return QStringLiteral("%1 : %2").arg(
                    name, FieldText::toText(fieldOf(groupField_), segment_[index.row()].value));
            const Group& g = groups_[groupOf(index.row())];
            return QStringLiteral("%1 : %2 (%3)")
                .arg(name, FieldText::toText(fieldOf(groupField_), g.value))
                .arg(g.count);
        }
        if (role == Qt::FontRole) {
            QFont font;
            font.setBold(true);
            return font;
        }
        return {};
    }
    switch (role) {
        case Qt::DisplayRole: {
            const int column = columnResult_[index.column()];
            tables::Query* cursor = column < 0 ? nullptr : cursorAt(index.row());
            return FieldText::toText(def, cursor ? cursor->value(column) : QVariant());
        }
        case Qt::TextAlignmentRole:
            return int(FieldText::isNumeric(def.type) ? Qt::AlignRight | Qt::AlignVCenter
                                                      : Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

Qt::ItemFlags QueryGridModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant QueryGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal) return section >= 0 && section < columns_.size() ? title(section) : QVariant();
    return QString();
}

}  // namespace ui

#include "moc_querygridmodel.cpp"
