// Internal to the table layer: what the translation units of Dataset share (the cursor's SQL
// text, the range and filter values of a query).
#pragma once

#include "dataset.h"

#include <QString>
#include <QVariantList>

namespace tables {

struct Dataset::Where {
    QVariantList params;  // values for the conditions of whereSql_
    bool none = false;    // a master without a current record: nothing matches
};

namespace datasetsql {
// Joins a condition onto a WHERE clause.
void addCondition(QString& where, const QString& condition);
// The fields a program's filter compares with "= ?" when the filter is a plain list of conditions
// joined by AND (no OR, no parentheses, no literals): the fields an index may lead with to find
// the filter's records without a scan. Empty for any other filter.
QStringList equalityFields(const QString& condition);
}  // namespace datasetsql

}  // namespace tables
