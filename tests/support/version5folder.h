// A data folder of the older version 5 for the tests and benchmarks of the conversion: the tables
// that the conversion reads, each with its version-5 layout (the leading fields of the current
// one), made by the table layer and empty.
#pragma once

#include "platform/tables/table.h"
#include "tools/upgrader/conversion.h"

#include <QString>

namespace testsupport {

inline void createVersion5Tables(const QString& folder) {
    for (const upgrader::ConvertedTable& c : upgrader::conversionPlan())
        tables::createTable(folder, upgrader::version5Layout(c.table));
}

}  // namespace testsupport
