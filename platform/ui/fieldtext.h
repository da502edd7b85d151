// The text a field shows in an entry control or a grid cell, and the value a typed text gives.
#pragma once

#include "platform/tables/layout.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace ui {

class FieldText {
public:
    // Dates as MM/dd/yyyy, money with two decimals, Numeric with its decimals, an empty text for
    // NULL; Blob fields show no text.
    static QString toText(const tables::FieldDef& field, const QVariant& value);
    // The value for a typed text: empty text is NULL (Char: ""); numbers take "." as the decimal
    // point and "," as a group separator; dates take M/d/yyyy, M/d/yy (years below 50 are 20xx),
    // MMddyyyy and yyyy-MM-dd. No value (nullopt) when the text is not one of the field's type.
    static std::optional<QVariant> fromText(const tables::FieldDef& field, const QString& text);
    static bool isNumeric(tables::FieldType type);
    // The most characters a field takes when typed; 0 when unlimited.
    static int maxLength(const tables::FieldDef& field);
    static QDate parseDate(const QString& text);
    // Whether a field value is a check box's checked value: on a Logical field by truth, else
    // the text without regard to case or surrounding blanks.
    static bool isChecked(const tables::FieldDef& field, const QVariant& value, const QString& checkedValue);
};

}  // namespace ui
