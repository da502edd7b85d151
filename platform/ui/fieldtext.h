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
    // point and "," as a group separator; whole numbers (Integer, ShortInt, Numeric without
    // decimals) are read as integers, exactly, and must lie in the type's range; dates take
    // M/d/yyyy, M/d/yy (years below 50 are 20xx), MMddyyyy and yyyy-MM-dd. No value (nullopt)
    // when the text is not one of the field's type; `error` then says why, in words for the user.
    static std::optional<QVariant> fromText(const tables::FieldDef& field, const QString& text,
                                            QString* error = nullptr);
    static bool isNumeric(tables::FieldType type);
    // Integer, ShortInt, AutoInc and Numeric without decimals.
    static bool isWholeNumber(const tables::FieldDef& field);
    // The range a whole-number field holds: ShortInt 16-bit, Integer and AutoInc 32-bit, Numeric
    // 64-bit.
    static qint64 minimum(const tables::FieldDef& field);
    static qint64 maximum(const tables::FieldDef& field);
    // The decimals a typed number may carry: Numeric its declared decimals, CurDouble six, Double
    // its declared decimals when it has any; -1 when unlimited, 0 for whole numbers.
    static int typedDecimals(const tables::FieldDef& field);
    // The most characters a field takes when typed; 0 when unlimited.
    static int maxLength(const tables::FieldDef& field);
    static QDate parseDate(const QString& text);
    // Whether a field value is a check box's checked value: on a Logical field by truth, else
    // the text without regard to case or surrounding blanks.
    static bool isChecked(const tables::FieldDef& field, const QVariant& value, const QString& checkedValue);
};

}  // namespace ui
