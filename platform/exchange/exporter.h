// An export: every record a dataset shows, from its first, with every field of the dataset as a
// column, handed to a writer.
#pragma once

#include "platform/exchange/rows.h"

#include <functional>

namespace tables {
class Dataset;
}

namespace exchange {

struct ExportResult {
    qint64 rowsWritten = 0;
    qint64 replacedCharacters = 0;  // written as "?"
};

// The dataset is left on its first record. ExchangeError or tables::TableError on failure.
ExportResult exportRows(tables::Dataset& dataset, RowWriter& writer, const std::function<void(qint64)>& progress = {});

}  // namespace exchange
