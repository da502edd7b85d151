/*
 * Runs an import in two phases. First it resolves every mapping entry to a source column index and
 * a field handle. Then, for each source row, it appends, fills and posts one record, committing
 * the posted records in batches. A conversion, setValue or post failure cancels the current record
 * and ends the run with that row's problem, after committing the batch so far. ExchangeError and
 * TableError raised inside the loop are also turned into problems.
 */
#include "platform/exchange/importer.h"

#include "platform/exchange/exchangeerror.h"
#include "platform/exchange/fixedformat.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/unitofwork.h"

#include <memory>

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
        tables::FieldHandle handle;  // found once, for every row
    };
    const QStringList columns = reader.columns();
    QVector<Target> targets;
    for (const FieldMapping& m : mapping) {
        // Columns match by exact name and fields ignore case. Both are checked before any row is
        // read, so a bad mapping writes nothing.
        const int c = columns.indexOf(m.column);
        if (c < 0) throw ExchangeError(QStringLiteral("The source has no column \"%1\".").arg(m.column));
        const tables::FieldDef* def = nullptr;
        for (const tables::FieldDef& f : dataset.fields())
            if (f.name.compare(m.field, Qt::CaseInsensitive) == 0) def = &f;
        if (!def) throw ExchangeError(QStringLiteral("The table has no field \"%1\".").arg(m.field));
        targets.push_back({c, *def, dataset.field(def->name)});
    }

    ImportResult result;
    QStringList row;
    qint64 number = 0;
    // Rows are written in units of kBatch records, each one transaction, so that a large file is
    // not written a synchronised commit per record. Whatever ends the run commits the rows posted
    // so far, as rows written before a problem row stay; a commit that fails takes its rows back.
    constexpr qint64 kBatch = 500;
    std::unique_ptr<tables::UnitOfWork> work;
    qint64 inBatch = 0;
    const auto commitBatch = [&] {
        if (!work) return;
        // Moved out before commit so that work is null even when commit throws, and the next row
        // opens a fresh unit.
        std::unique_ptr<tables::UnitOfWork> done = std::move(work);
        const qint64 rows = inBatch;
        inBatch = 0;
        try {
            done->commit();
        } catch (const tables::TableError& e) {
            // The failed batch's rows no longer count as written. The problem is pinned to the
            // current row unless one is already recorded, as when finishWith commits after setting
            // it.
            result.rowsWritten -= rows;
            if (!result.problem) result.problem = ImportProblem{number, {}, e.message()};
        }
    };
    const auto finishWith = [&](const ImportProblem& problem) -> ImportResult {
        result.problem = problem;
        commitBatch();
        return result;
    };
    try {
        while (reader.next(row)) {
            ++number;
            if (!work)
                work = std::make_unique<tables::UnitOfWork>(dataset.database(), QStringList{dataset.tableName()},
                                                            QList<tables::Dataset*>{&dataset});
            dataset.append();
            qint64 shortened = 0;
            for (const Target& t : targets) {
                const QString text = t.column < row.size() ? row[t.column] : QString();
                // An empty cell leaves what the new record was given (its defaults, its link).
                if (text.isEmpty() && !dataset.isNull(t.handle)) continue;
                QString reason;
                bool cut = false;
                const std::optional<QVariant> v = fieldValue(t.field, text, &reason, &cut);
                if (!v) {
                    // Cancel drops the half-filled record; records posted earlier in the batch are
                    // still committed by finishWith.
                    dataset.cancel();
                    return finishWith(ImportProblem{number, columns[t.column], reason});
                }
                try {
                    dataset.setValue(t.handle, *v);
                } catch (const tables::TableError& e) {
                    dataset.cancel();
                    return finishWith(ImportProblem{number, columns[t.column], e.message()});
                }
                if (cut) ++shortened;
            }
            try {
                dataset.post();
            } catch (const tables::TableError& e) {
                dataset.cancel();
                return finishWith(ImportProblem{number, {}, e.message()});
            }
            ++result.rowsWritten;
            result.valuesShortened += shortened;
            // With 1,200 rows, commits happen after rows 500 and 1,000, and the last 200 rows are
            // committed after the loop.
            if (++inBatch == kBatch) commitBatch();
            if (progress && !progress(number)) {
                result.cancelled = true;
                commitBatch();
                return result;
            }
        }
        commitBatch();
    } catch (const ExchangeError& e) {
        dataset.cancelPending();
        // An ExchangeError is taken to come from reading the next row before number counted it,
        // hence number + 1.
        return finishWith(ImportProblem{number + 1, {}, e.message()});
    } catch (const tables::TableError& e) {
        // append() refused (a read-only folder, a table another program holds).
        dataset.cancelPending();
        return finishWith(ImportProblem{number, {}, e.message()});
    }
    return result;
}

}  // namespace exchange
