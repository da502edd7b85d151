#include "platform/exchange/importer.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"

namespace exchange {

QString ImportProblem::text() const {
    if (column.isEmpty()) return QStringLiteral("Row %1: %2").arg(row).arg(reason);
    return QStringLiteral("Row %1, column %2: %3").arg(row).arg(column, reason);
}

ImportResult importRows(RowReader& reader, const Mapping& mapping, tables::Dataset& dataset,
                        const std::function<bool(qint64)>& progress) {
    struct Target {
        int column;
        tables::FieldDef field;
    };
    const QStringList columns = reader.columns();
    QVector<Target> targets;
    for (const FieldMapping& m : mapping) {
        const int c = columns.indexOf(m.column);
        if (c < 0) throw ExchangeError(QStringLiteral("The source has no column \"%1\".").arg(m.column));
        const tables::FieldDef* def = nullptr;
        for (const tables::FieldDef& f : dataset.fields())
            if (f.name.compare(m.field, Qt::CaseInsensitive) == 0) def = &f;
        if (!def) throw ExchangeError(QStringLiteral("The table has no field \"%1\".").arg(m.field));
        targets.push_back({c, *def});
    }

    ImportResult result;
    QStringList row;
    qint64 number = 0;
    try {
        while (reader.next(row)) {
            ++number;
            dataset.append();
            qint64 shortened = 0;
            for (const Target& t : targets) {
                const QString text = t.column < row.size() ? row[t.column] : QString();
                // An empty cell leaves what the new record was given (its defaults, its link).
                if (text.isEmpty() && !dataset.isNull(t.field.name)) continue;
                QString reason;
                bool cut = false;
                const std::optional<QVariant> v = fieldValue(t.field, text, &reason, &cut);
                if (!v) {
                    dataset.cancel();
                    result.problem = ImportProblem{number, columns[t.column], reason};
                    return result;
                }
                try {
                    dataset.setValue(t.field.name, *v);
                } catch (const tables::TableError& e) {
                    dataset.cancel();
                    result.problem = ImportProblem{number, columns[t.column], e.message()};
                    return result;
                }
                if (cut) ++shortened;
            }
            try {
                dataset.post();
            } catch (const tables::TableError& e) {
                dataset.cancel();
                result.problem = ImportProblem{number, {}, e.message()};
                return result;
            }
            ++result.rowsWritten;
            result.valuesShortened += shortened;
            if (progress && !progress(number)) {
                result.cancelled = true;
                return result;
            }
        }
    } catch (const ExchangeError& e) {
        dataset.cancelPending();
        result.problem = ImportProblem{number + 1, {}, e.message()};
    } catch (const tables::TableError& e) {
        // append() refused (a read-only folder, a table another program holds).
        dataset.cancelPending();
        result.problem = ImportProblem{number, {}, e.message()};
    }
    return result;
}

}  // namespace exchange
