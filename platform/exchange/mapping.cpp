/*
 * Builds column-to-field mappings for an import, either by name or by position, plus numbered
 * column names for a source without titles. AutoInc fields are never targets.
 */
#include "platform/exchange/mapping.h"

#include "platform/exchange/rows.h"

namespace exchange {

// Names count from 1: count 3 gives "Column 1", "Column 2" and "Column 3".
QStringList numberedColumns(int count) {
    QStringList names;
    for (int i = 1; i <= count; ++i) names << QStringLiteral("Column %1").arg(i);
    return names;
}

Mapping mappingByName(const QStringList& columns, const QVector<tables::FieldDef>& fields) {
    Mapping m;
    for (const QString& c : columns)
        for (const tables::FieldDef& f : fields)
            if (f.type != tables::FieldType::AutoInc && c.trimmed().compare(f.name, Qt::CaseInsensitive) == 0) {
                m.push_back({c, f.name});
                break;
            }
    return m;
}

// Stops at the shorter list. An AutoInc field at position i leaves column i unmapped rather than
// shifting later columns.
Mapping mappingByPosition(const QStringList& columns, const QVector<tables::FieldDef>& fields) {
    Mapping m;
    for (int i = 0; i < columns.size() && i < fields.size(); ++i)
        if (fields[i].type != tables::FieldType::AutoInc) m.push_back({columns[i], fields[i].name});
    return m;
}

}  // namespace exchange
