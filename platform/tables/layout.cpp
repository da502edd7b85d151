/*
 * Keeps one table that pairs each FieldType with its stored name, and reads it in both directions.
 * fieldTypeName looks a name up by type, and parseFieldType looks a type up by name, ignoring
 * case. parseFieldType also accepts a few extra spellings. describeField adds the width for Char
 * and the width and decimals for Numeric. TableLayout::fieldIndex finds a field by a linear,
 * case-insensitive search.
 */
#include "layout.h"

namespace tables {

namespace {
struct TypeName {
    FieldType type;
    const char* name;
};
// A type missing here is printed as "?", and its name cannot be parsed.
constexpr TypeName kTypeNames[] = {
    {FieldType::Char, "Char"},       {FieldType::Integer, "Integer"},     {FieldType::ShortInt, "ShortInt"},
    {FieldType::Double, "Double"},   {FieldType::CurDouble, "CurDouble"}, {FieldType::Numeric, "Numeric"},
    {FieldType::Logical, "Logical"}, {FieldType::Date, "Date"},           {FieldType::Time, "Time"},
    {FieldType::AutoInc, "AutoInc"}, {FieldType::Memo, "Memo"},           {FieldType::Blob, "Blob"},
};
}  // namespace

int TableLayout::fieldIndex(const QString& field) const {
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString fieldTypeName(FieldType type) {
    for (const auto& t : kTypeNames)
        if (t.type == type) return QString::fromLatin1(t.name);
    return QStringLiteral("?");
}

// The input is trimmed first, so " logical " parses as Logical. On false, *type is left untouched.
bool parseFieldType(const QString& text, FieldType* type) {
    const QString t = text.trimmed();
    for (const auto& n : kTypeNames) {
        if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) {
            *type = n.type;
            return true;
        }
    }
    // Other spellings the engine accepts in field-list texts.
    static const struct {
        const char* alias;
        FieldType type;
    } aliases[] = {{"string", FieldType::Char},    {"character", FieldType::Char},  {"int", FieldType::Integer},
                   {"short", FieldType::ShortInt}, {"money", FieldType::CurDouble}, {"autoinc", FieldType::AutoInc},
                   {"binary", FieldType::Blob},    {"bool", FieldType::Logical}};
    // The aliases are tried only after the stored names, so "money" parses as CurDouble and
    // "Money" does too.
    for (const auto& a : aliases) {
        if (t.compare(QLatin1String(a.alias), Qt::CaseInsensitive) == 0) {
            *type = a.type;
            return true;
        }
    }
    return false;
}

QString describeField(const FieldDef& field) {
    switch (field.type) {
        case FieldType::Char:
            return QStringLiteral("Char %1").arg(field.width);
        case FieldType::Numeric:
            // For example, width 19 and decimals 0 give "Numeric 19,0".
            return QStringLiteral("Numeric %1,%2").arg(field.width).arg(field.decimals);
        default:
            return fieldTypeName(field.type);
    }
}

}  // namespace tables
