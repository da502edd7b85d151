/*
 * Converts between typed text and field values. fromText parses by field type, returning nullopt
 * and an optional message when the text cannot be a value, while toText uses the table layer's
 * shown form. The range, decimals and length helpers serve parsing and the editors. isChecked
 * compares a field value with a check box's checked text.
 */
#include "fieldtext.h"

#include "platform/tables/connection.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <limits>

namespace ui {

using tables::FieldDef;
using tables::FieldType;

namespace {

// Fills the message only when the caller gave a place for it, and always returns nullopt so
// callers can return its result directly.
std::optional<QVariant> fail(QString* error, const QString& message) {
    if (error) *error = message;
    return std::nullopt;
}

QString notANumber(const FieldDef& field, const QString& text) {
    return QStringLiteral("\"%1\" is not a number; %2 takes numbers only.").arg(text.trimmed(), field.name);
}

}  // namespace

bool FieldText::isWholeNumber(const FieldDef& field) {
    return field.type == FieldType::Integer || field.type == FieldType::ShortInt || field.type == FieldType::AutoInc ||
           (field.type == FieldType::Numeric && field.decimals == 0);
}

// The range follows the storage width: ShortInt 16 bits, Integer and AutoInc 32, and every other
// type, whole Numeric included, the full 64-bit range.
qint64 FieldText::minimum(const FieldDef& field) {
    switch (field.type) {
        case FieldType::ShortInt:
            return std::numeric_limits<qint16>::min();
        case FieldType::Integer:
        case FieldType::AutoInc:
            return std::numeric_limits<qint32>::min();
        default:
            return std::numeric_limits<qint64>::min();
    }
}

qint64 FieldText::maximum(const FieldDef& field) {
    switch (field.type) {
        case FieldType::ShortInt:
            return std::numeric_limits<qint16>::max();
        case FieldType::Integer:
        case FieldType::AutoInc:
            return std::numeric_limits<qint32>::max();
        default:
            return std::numeric_limits<qint64>::max();
    }
}

// Decimals used when typing: 0 for whole numbers, a Numeric's declared count, 6 for a CurDouble
// declaring none, and -1 for other types declaring none.
int FieldText::typedDecimals(const FieldDef& field) {
    if (isWholeNumber(field)) return 0;
    switch (field.type) {
        case FieldType::Numeric:
            return field.decimals;
        case FieldType::CurDouble:
            return field.decimals > 0 ? field.decimals : 6;
        default:
            return field.decimals > 0 ? field.decimals : -1;
    }
}

bool FieldText::isNumeric(FieldType type) {
    switch (type) {
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::AutoInc:
        case FieldType::Numeric:
        case FieldType::Double:
        case FieldType::CurDouble:
            return true;
        default:
            return false;
    }
}

int FieldText::maxLength(const FieldDef& field) {
    switch (field.type) {
        case FieldType::Char:
            return field.width;
        case FieldType::Date:
            return 10;
        case FieldType::Time:
            return 8;
        case FieldType::Numeric:
            // For example, a Numeric of width 8 allows 9 typed characters.
            return field.width > 0 ? field.width + 1 : 0;  // room for the sign
        default:
            return 0;
    }
}

QString FieldText::toText(const FieldDef& field, const QVariant& value) {
    // One form for the grid, the edits and the table layer's filters, which compare with it.
    return tables::shownText(field, value);
}

QDate FieldText::parseDate(const QString& input) {
    const QString text = input.trimmed();
    static const QRegularExpression slashed(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    // ISO is tried first; its four-digit year at the start cannot match the month-first forms.
    QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = slashed.match(text);
    // The packed form reads eight digits as two of month, two of day and four of year.
    if (!m.hasMatch()) m = packed.match(text);
    if (!m.hasMatch()) return {};
    int year = m.captured(3).toInt();
    // Two-digit years below 50 land in the 2000s and the rest in the 1900s: 49 gives 2049, 50
    // gives 1950.
    if (m.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    // Both remaining forms are month first; an impossible month or day yields an invalid QDate,
    // which fromText reports as not a valid date.
    return QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
}

std::optional<QVariant> FieldText::fromText(const FieldDef& field, const QString& text, QString* error) {
    const QString t = text.trimmed();
    switch (field.type) {
        case FieldType::Char:
        case FieldType::Memo:
            // Char and Memo keep the text untrimmed, with its spaces as typed.
            return QVariant(text);
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::AutoInc:
        case FieldType::Numeric:
        case FieldType::Double:
        case FieldType::CurDouble: {
            // Blank numeric text becomes an invalid QVariant, clearing the field instead of
            // failing.
            if (t.isEmpty()) return QVariant();
            QString plain = t;
            // Commas and one leading dollar sign are dropped, so "$1,250" is read as 1250.
            plain.remove(QLatin1Char(','));
            if (plain.startsWith(QLatin1Char('$'))) plain.remove(0, 1);
            if (isWholeNumber(field)) {
                // Read as an integer: a double holds no more than 15 digits exactly.
                // A point followed by zeros only is still a whole number.
                static const QRegularExpression digits(QStringLiteral("^([-+]?[0-9]+)([.]0*)?$"));
                const QRegularExpressionMatch m = digits.match(plain);
                if (!m.hasMatch()) return fail(error, notANumber(field, text));
                bool ok = false;
                // Only the digits before the point are converted. For example, "40000.00" in a
                // ShortInt captures 40000, above 32767, and is reported out of range. Digits
                // beyond 64 bits make toLongLong fail and are reported the same way.
                const qint64 n = m.captured(1).toLongLong(&ok);
                if (!ok || n < minimum(field) || n > maximum(field))
                    return fail(error,
                                QStringLiteral("%1 is out of range for %2: it takes whole numbers from %3 to %4.")
                                    .arg(t, field.name)
                                    .arg(minimum(field))
                                    .arg(maximum(field)));
                return QVariant(n);
            }
            static const QRegularExpression decimal(QStringLiteral("^[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)$"));
            if (!decimal.match(plain).hasMatch()) return fail(error, notANumber(field, text));
            bool ok = false;
            // The C locale keeps the point as the decimal separator whatever the system locale.
            const double d = QLocale::c().toDouble(plain, &ok);
            if (!ok || !std::isfinite(d))
                return fail(error, QStringLiteral("%1 is out of range for %2.").arg(t, field.name));
            return QVariant(d);
        }
        case FieldType::Logical: {
            if (t.isEmpty()) return QVariant();
            const QString u = t.toUpper();
            // Matching is case-insensitive after upper-casing, so "t", "Yes" and "no" are all
            // accepted.
            if (u == QLatin1String("T") || u == QLatin1String("TRUE") || u == QLatin1String("Y") ||
                u == QLatin1String("YES"))
                return QVariant(true);
            if (u == QLatin1String("F") || u == QLatin1String("FALSE") || u == QLatin1String("N") ||
                u == QLatin1String("NO"))
                return QVariant(false);
            return fail(error, QStringLiteral("\"%1\" is not True or False.").arg(t));
        }
        case FieldType::Date: {
            if (t.isEmpty()) return QVariant();
            const QDate d = parseDate(t);
            if (!d.isValid()) return fail(error, QStringLiteral("\"%1\" is not a valid date.").arg(t));
            return QVariant(d);
        }
        case FieldType::Time: {
            if (t.isEmpty()) return QVariant();
            // Seconds are optional and the hour may have one digit: "9:05" reads as 09:05:00.
            QTime tm = QTime::fromString(t, QStringLiteral("H:mm:ss"));
            if (!tm.isValid()) tm = QTime::fromString(t, QStringLiteral("H:mm"));
            if (!tm.isValid()) return fail(error, QStringLiteral("\"%1\" is not a valid time.").arg(t));
            return QVariant(tm);
        }
        case FieldType::Blob:
            return fail(error, QStringLiteral("%1 takes no typed value.").arg(field.name));
    }
    // Reached only for a field type the switch does not list.
    return std::nullopt;
}

bool FieldText::isChecked(const FieldDef& field, const QVariant& value, const QString& checkedValue) {
    if (field.type == FieldType::Logical) {
        // The checked text is parsed as a Logical, so "Y" and "true" both mean true; a null or
        // invalid field value is never checked.
        const std::optional<QVariant> wanted = fromText(field, checkedValue);
        return value.isValid() && !value.isNull() && wanted && wanted->isValid() && value.toBool() == wanted->toBool();
    }
    // Other types compare trimmed text case-insensitively: a Char holding " y " matches a checked
    // value of "Y".
    return value.toString().trimmed().compare(checkedValue.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace ui
