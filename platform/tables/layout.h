// Field types, index tags and table layouts of the table files.
#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace tables {

enum class FieldType {
    Char,       // text of at most `width` characters, trailing blanks trimmed, never NULL
    Integer,    // 32-bit signed
    ShortInt,   // 16-bit signed
    Double,     // 8-byte floating point
    CurDouble,  // money amount, 8-byte floating point
    Numeric,    // decimal number of `width` characters with `decimals` decimals (64-bit integer when 0)
    Logical,    // true, false or NULL (not yet written)
    Date,       // ISO text YYYY-MM-DD
    Time,       // HH:MM:SS
    AutoInc,    // assigned on insert, never written by the program
    Memo,       // text of any length
    Blob        // bytes of any length
};

struct FieldDef {
    QString name;
    FieldType type = FieldType::Char;
    int width = 0;     // Char and Numeric; 0 where the type has a fixed size
    int decimals = 0;  // Numeric
};

struct IndexTag {
    QString name;
    QStringList fields;  // compound key, compared left to right
    bool unique = false;
};

struct TableLayout {
    QString name;  // table name as the system spells it ("BOLH", "um", "rbTable")
    QVector<FieldDef> fields;
    QVector<IndexTag> tags;

    int fieldIndex(const QString& field) const;  // case-insensitive, -1 when absent
};

// "Char", "Integer", ... as stored in a table file and shown in messages.
QString fieldTypeName(FieldType type);
// Parses a type name without regard to case ("char", "logical", "numeric", ...); false when unknown.
bool parseFieldType(const QString& text, FieldType* type);
// "Char 10", "Numeric 19,0", "Logical" ...
QString describeField(const FieldDef& field);

// Builds a field-definition shorthand used by the layout tables.
inline FieldDef charField(const QString& name, int width) {
    return {name, FieldType::Char, width, 0};
}

}  // namespace tables
