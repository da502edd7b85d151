// The one data format of exchanged files, whatever the workstation's regional settings say:
// dates M/D/YYYY ("/", four-digit years, no leading zeros written), times H:MM:SS, thousands ",",
// decimals ".", currency "$", booleans "True" and "False". Whole numbers are read as 64-bit
// integers, never through a floating-point value, so every digit of a 19-digit number stays.
#pragma once

#include "platform/tables/layout.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>

namespace exchange {

std::optional<QDate> parseDate(QStringView text);
std::optional<QTime> parseTime(QStringView text);
std::optional<bool> parseBool(QStringView text);
// Optional sign and "$", digits with "," between groups of three.
std::optional<qint64> parseInteger(QStringView text);
std::optional<double> parseDecimal(QStringView text);

QString formatDate(const QDate& date);
QString formatTime(const QTime& time);
QString formatBool(bool value);
QString formatDecimal(double value);

// A cell of a source file as the value of a field. Empty text is an empty value (NULL for the
// types that have one). On failure: nullopt and the reason in *reason. A text longer than a
// Char field's width is kept whole here and counted in *shortened, since the table stores it cut.
std::optional<QVariant> fieldValue(const tables::FieldDef& field, const QString& text, QString* reason,
                                   bool* shortened = nullptr);
// A stored value as the text the files carry.
QString fieldText(const tables::FieldDef& field, const QVariant& value);

}  // namespace exchange
