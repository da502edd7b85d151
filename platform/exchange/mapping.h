// Which source column fills which field of the table: by the table's field names, never by the
// captions a screen shows for them.
#pragma once

#include "platform/tables/layout.h"

#include <QString>
#include <QStringList>
#include <QVector>

namespace exchange {

struct FieldMapping {
    QString column;  // the source's column name
    QString field;   // the table's field name
    bool operator==(const FieldMapping&) const = default;
};
using Mapping = QVector<FieldMapping>;

// Each column whose name is a field's name (regardless of case) onto that field.
Mapping mappingByName(const QStringList& columns, const QVector<tables::FieldDef>& fields);
// Column n onto field n, as far as both go (a file without a title row in the table's order).
Mapping mappingByPosition(const QStringList& columns, const QVector<tables::FieldDef>& fields);

}  // namespace exchange
