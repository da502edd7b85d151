#include "querygridmodel.h"

#include "fieldtext.h"
#include "platform/tables/connection.h"
#include "platform/tables/query.h"
#include "platform/tables/tableerror.h"

#include <QDate>
#include <QFont>
#include <algorithm>
#include <limits>

namespace ui {

namespace {
// What opening the query in the opposite order costs, in rows the query would step instead: below
// this many rows from the query's window the query itself reads on.
constexpr qint64 kOpeningCost = 1000;
}  // namespace

QueryGridModel::QueryGridModel(QObject* parent) : QAbstractTableModel(parent) {}

QueryGridModel::~QueryGridModel() = default;

void QueryGridModel::setSource(tables::Query* query, const QString& baseSql, const QVector<tables::FieldDef>& fields,
                               const QStringList& order) {
    beginResetModel();
    reverse_.reset();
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
    if (rows_ > 0 && !columns_.isEmpty() && !groups_.isEmpty())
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

void QueryGridModel::reload() {
    if (!query_) return;
    beginResetModel();
    groups_.clear();
    dataRows_ = rows_ = 0;
    reverse_.reset();
    reverseFailed_ = false;
    try {
        query_->setSql(sql());
        bind(*query_);
        query_->open();
        resultColumns_.clear();
        const QStringList& names = query_->columnNames();
        for (int i = int(names.size()) - 1; i >= 0; --i) resultColumns_.insert(names[i], i);
        for (int c = 0; c < columns_.size(); ++c) columnResult_[c] = resultColumn(columns_[c].field);
        // Counted without the order: a sort is done once, for the rows, never for their number. On
        // the query's own connection, which has its tables open already.
        dataRows_ = query_->selectBeside(countSql()).value(0).value(0).toLongLong();
        rows_ = dataRows_;
        if (!groupField_.isEmpty()) {
            // The groups in the order of the rows, each with its number of rows.
            const tables::FieldDef field = fieldOf(groupField_);
            const QString g = tables::quoteId(field.name);
            const Qt::SortOrder o =
                sortField_.compare(groupField_, Qt::CaseInsensitive) == 0 ? sortOrder_ : Qt::AscendingOrder;
            const auto groups = query_->selectBeside(
                QStringLiteral("SELECT %1, count(*) FROM (%2) GROUP BY %1 ORDER BY %1%3")
                    .arg(g, baseSql_ + where(), o == Qt::DescendingOrder ? QStringLiteral(" DESC") : QString()));
            qint64 at = 0;
            for (const QVector<QVariant>& row : groups) {
                Group group{tables::fromStorage(field, row.value(0)), row.value(1).toLongLong(), at};
                at += group.count + 1;
                groups_ << group;
            }
            rows_ = at;
        }
    } catch (...) {
        groups_.clear();
        dataRows_ = rows_ = 0;
        endResetModel();
        throw;
    }
    endResetModel();
}

void QueryGridModel::close() {
    beginResetModel();
    reverse_.reset();
    // The query is left as it was given: closed, with its own text.
    if (query_) query_->setSql(baseSql_);
    columnResult_.fill(-1);
    groups_.clear();
    dataRows_ = rows_ = 0;
    endResetModel();
}

bool QueryGridModel::isOpen() const {
    return query_ && query_->isOpen();
}

// ---------------------------------------------------------------- rows

int QueryGridModel::groupOf(qint64 row) const {
    if (groups_.isEmpty() || row < 0 || row >= rows_) return -1;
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
    const int g = groupOf(row);
    return g >= 0 && groups_[g].firstRow == row;
}

tables::Query* QueryGridModel::cursorOn(qint64 row) const {
    if (row < 0 || !query_ || !query_->isOpen()) return nullptr;
    const qint64 forward = query_->stepsTo(row);
    const qint64 back = dataRows_ - 1 - row;  // the row's place in the opposite order
    if (forward > 0 && back >= 0 && !reverseFailed_) {
        const qint64 backward = reverse_ ? reverse_->stepsTo(back) : back + 1 + kOpeningCost;
        if (backward < forward) {
            if (!reverse_) {
                // A grid paints from here: a query that cannot be opened leaves the rows to the
                // query itself, which reads them the long way.
                try {
                    auto reverse = std::make_unique<tables::Query>(query_->database(), reverseSql());
                    bind(*reverse);
                    reverse->open();
                    reverse_ = std::move(reverse);
                } catch (const tables::TableError&) {
                    reverseFailed_ = true;
                }
            }
            if (reverse_) return reverse_->moveTo(back) ? reverse_.get() : nullptr;
        }
    }
    return query_->moveTo(row) ? query_ : nullptr;
}

QVariant QueryGridModel::value(int row, const QString& field) const {
    if (isGroupRow(row))
        return field.compare(groupField_, Qt::CaseInsensitive) == 0 ? groups_[groupOf(row)].value : QVariant();
    const int column = resultColumn(field);
    tables::Query* cursor = column < 0 ? nullptr : cursorOn(resultRow(row));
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
        const Group& g = groups_[groupOf(index.row())];
        if (role == Qt::DisplayRole && index.column() == lead_) {
            const int gc = columnOf(groupField_);
            const QString name = gc >= 0 ? title(gc) : groupField_;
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
            tables::Query* cursor = column < 0 ? nullptr : cursorOn(resultRow(index.row()));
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
