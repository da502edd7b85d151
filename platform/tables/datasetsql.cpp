// The SQL text of a dataset's cursor: select lists, orderings, key comparisons, and the
// projection of the fields a query reads. Values never enter the text; they are bound.
#include "connection.h"
#include "datasetparts.h"

#include <QRegularExpression>

namespace tables {

namespace datasetsql {

void addCondition(QString& where, const QString& condition) {
    if (condition.isEmpty()) return;
    where += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QLatin1Char('(') + condition +
             QLatin1Char(')');
}

QStringList equalityFields(const QString& condition) {
    static const QRegularExpression unsafe(QStringLiteral("[()'\\[\\]`]|\\b(OR|BETWEEN|CASE)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression conjunction(QStringLiteral("\\bAND\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression equality(
        QStringLiteral("^\\s*(\"?)([A-Za-z_][A-Za-z0-9_]*)\\1\\s*==?\\s*\\?\\s*$"));
    QStringList fields;
    if (condition.contains(unsafe)) return fields;
    for (const QString& part : condition.split(conjunction)) {
        const QRegularExpressionMatch m = equality.match(part);
        if (m.hasMatch()) fields << m.captured(2);
    }
    return fields;
}

}  // namespace datasetsql

QString Dataset::qualifiedTable(const QString& schema) const {
    return quoteId(schema) + QLatin1Char('.') + quoteId(recordTableName(tableName_));
}

QString Dataset::selectList(const Projection& projection) const {
    QString list = QStringLiteral("rowid");
    list.reserve(16 * (tagFields_.size() + projection.fields.size() + 1));
    if (projection.tagFirst)
        for (const QString& f : tagFields_) list += QLatin1Char(',') + quoteId(f);
    for (int i : projection.fields) list += QLatin1Char(',') + quoteId(fields_[i].name);
    return list;
}

std::shared_ptr<const Dataset::Projection> Dataset::projection(bool learned) {
    // The fields for which `read` holds, each in a cell of its own. With the tag first, the tag's
    // columns take the first cells and a field of the tag is read once, in the tag's cell; else a
    // field of the tag is read only when asked for, like any other.
    auto build = [this](auto read, bool tagFirst) {
        auto p = std::make_shared<Projection>();
        p->tagFirst = tagFirst;
        p->cellOf.fill(-1, fields_.size());
        int cells = 0;
        const int lead = tagFirst ? int(tagFields_.size()) : 0;
        for (int i = 0; i < fields_.size(); ++i) {
            if (!read(i)) continue;
            ++cells;
            const int inTag = tagFirst ? int(tagFields_.indexOf(fields_[i].name)) : -1;
            if (inTag >= 0) {
                p->cellOf[i] = inTag;
                continue;
            }
            p->cellOf[i] = lead + int(p->fields.size());
            p->fields << i;
        }
        p->full = cells == fields_.size();
        p->keyed = true;
        for (int k = 0; k < tagFields_.size(); ++k) {
            int cell = k;
            if (!tagFirst) {
                const int f = fieldIndex(tagFields_[k]);
                cell = f < 0 ? -1 : p->cellOf[f];
            }
            p->keyCells << cell;
            p->keyed = p->keyed && cell >= 0;
        }
        return p;
    };
    if (!learned || !used_.contains(true) || !used_.contains(false)) {
        if (!fullProjection_) fullProjection_ = build([](int) { return true; }, true);
        return fullProjection_;
    }
    if (!learnedProjection_ || usedGrew_) {
        learnedProjection_ = build([this](int i) { return used_[i]; }, false);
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
            // The records whose key shares its first n fields with the given key and follows it in
            // field n: a range of the tag's index that the engine walks without testing each record.
            for (int i = 0; i < n; ++i) parts << quoteId(tagFields_[i]) + QStringLiteral(" = ?");
            parts << quoteId(tagFields_[n]) + cmp + QStringLiteral("?");
            return parts.join(QStringLiteral(" AND "));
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

}  // namespace tables
