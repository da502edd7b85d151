// An import: the rows of a reader written through a dataset, one record each (so the dataset's
// new-record defaults and its master link apply), with the mapping's columns converted from the
// fixed format; an empty cell leaves the value the new record was given. The run stops at the first problem row; the
// rows written before it stay.
#pragma once

#include "platform/exchange/mapping.h"
#include "platform/exchange/rows.h"

#include <functional>
#include <optional>

namespace tables {
class Dataset;
}

namespace exchange {

struct ImportProblem {
    qint64 row = 0;  // the data row of the source, from 1
    QString column;  // the source column; empty when the record as a whole was refused
    QString reason;
    // "Row 3, column Date: "31/31/2026" is not a date (M/D/YYYY)".
    QString text() const;
};

struct ImportResult {
    qint64 rowsWritten = 0;
    qint64 valuesShortened = 0;  // texts longer than their field, stored cut to its width
    std::optional<ImportProblem> problem;
    bool cancelled = false;
};

// `progress` is told the rows read so far and returns false to stop after the current row.
// Throws ExchangeError only when the mapping names a column or field that does not exist.
ImportResult importRows(RowReader& reader, const Mapping& mapping, tables::Dataset& dataset,
                        const std::function<bool(qint64)>& progress = {});

}  // namespace exchange
