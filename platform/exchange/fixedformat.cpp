/*
 * Converts between field values and cell text in the fixed exchange format, regardless of the
 * workstation's locale. Each parser trims its input, walks it with a position index and returns
 * nullopt at the first character outside its pattern. fieldValue picks the parser by field type
 * and reports why a cell fails, while fieldText turns stored values back into text through the
 * format functions.
 */
#include "platform/exchange/fixedformat.h"

#include <limits>

namespace exchange {

namespace {

using tables::FieldType;

// Reads a run of 1 to maxDigits decimal digits at pos.
std::optional<int> digits(QStringView text, qsizetype& pos, int minDigits, int maxDigits) {
    // Only ASCII digits count, since isDigit also accepts other scripts' digits. Reading stops at
    // maxDigits and leaves pos on the next character, so the caller's separator check refuses
    // extra digits: "123/4/2026" fails at the third digit.
    int value = 0;
    int n = 0;
    while (pos < text.size() && n < maxDigits && text[pos].isDigit() && text[pos].unicode() < 128) {
        value = value * 10 + (text[pos].unicode() - '0');
        ++pos;
        ++n;
    }
    if (n < minDigits) return std::nullopt;
    return value;
}

QStringView trimmed(QStringView text) {
    return text.trimmed();
}

}  // namespace

// Example: "3/7/2026" and "03/07/2026" both give 7 March 2026, "3/7/26" fails the four-digit year,
// and "2/30/2026" fails QDate's validity check.
std::optional<QDate> parseDate(QStringView text) {
    text = trimmed(text);
    qsizetype pos = 0;
    const auto m = digits(text, pos, 1, 2);
    if (!m || pos >= text.size() || text[pos] != u'/') return std::nullopt;
    ++pos;
    const auto d = digits(text, pos, 1, 2);
    if (!d || pos >= text.size() || text[pos] != u'/') return std::nullopt;
    ++pos;
    const auto y = digits(text, pos, 4, 4);
    if (!y) return std::nullopt;
    // A time may follow the date ("3/7/2026 14:05:00"); it is not part of a date field.
    if (pos < text.size()) {
        // Exactly one space must separate date and time, and the time must parse in full even
        // though its value is dropped.
        if (text[pos] != u' ' || !parseTime(text.mid(pos + 1))) return std::nullopt;
    }
    const QDate date(*y, *m, *d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Minutes and seconds need exactly two digits and the seconds may be left out, so "9:05" gives
// 09:05:00 while "9:5" fails; QTime refuses hours above 23.
std::optional<QTime> parseTime(QStringView text) {
    text = trimmed(text);
    qsizetype pos = 0;
    const auto h = digits(text, pos, 1, 2);
    if (!h || pos >= text.size() || text[pos] != u':') return std::nullopt;
    ++pos;
    const auto m = digits(text, pos, 2, 2);
    if (!m) return std::nullopt;
    int s = 0;
    if (pos < text.size()) {
        if (text[pos] != u':') return std::nullopt;
        ++pos;
        const auto sec = digits(text, pos, 2, 2);
        if (!sec || pos != text.size()) return std::nullopt;
        s = *sec;
    }
    const QTime time(*h, *m, s);
    if (!time.isValid()) return std::nullopt;
    return time;
}

std::optional<bool> parseBool(QStringView text) {
    text = trimmed(text);
    if (text.compare(u"True", Qt::CaseInsensitive) == 0) return true;
    if (text.compare(u"False", Qt::CaseInsensitive) == 0) return false;
    return std::nullopt;
}

std::optional<qint64> parseInteger(QStringView text) {
    text = trimmed(text);
    qsizetype pos = 0;
    bool negative = false;
    // The sign must come before the "$": "-$1,000" reads, "$-1,000" fails at the "-", and a sign
    // or "$" with nothing after it fails.
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) negative = text[pos++] == u'-';
    if (pos < text.size() && text[pos] == u'$') ++pos;
    if (pos >= text.size()) return std::nullopt;
    // Accumulated as a negative number, so that the smallest 64-bit value is read too.
    qint64 value = 0;
    int groupDigits = 0;
    bool grouped = false;
    bool any = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        if (c == u',') {
            // The first group may have one to three digits and every later group exactly three,
            // with the last group checked after the loop: "1,234,567" gives 1234567, while "12,34"
            // and "1234,567" fail.
            if (!any || (grouped && groupDigits != 3) || groupDigits > 3) return std::nullopt;
            grouped = true;
            groupDigits = 0;
            continue;
        }
        if (c.unicode() < '0' || c.unicode() > '9') return std::nullopt;
        const int digit = c.unicode() - '0';
        // Refuses a digit that would take value*10-digit below the 64-bit minimum, so an overflow
        // fails instead of wrapping.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10) return std::nullopt;
        value = value * 10 - digit;
        ++groupDigits;
        any = true;
    }
    if (!any || (grouped && groupDigits != 3)) return std::nullopt;
    if (!negative) {
        // The minimum's magnitude has no positive 64-bit counterpart, so without a minus sign it
        // fails.
        if (value == std::numeric_limits<qint64>::min()) return std::nullopt;
        return -value;
    }
    return value;
}

std::optional<double> parseDecimal(QStringView text) {
    text = trimmed(text);
    QString plain;
    plain.reserve(text.size());
    qsizetype pos = 0;
    if (pos < text.size() && (text[pos] == u'-' || text[pos] == u'+')) plain += text[pos++];
    if (pos < text.size() && text[pos] == u'$') ++pos;
    bool point = false;
    bool any = false;
    for (; pos < text.size(); ++pos) {
        const QChar c = text[pos];
        // Commas are dropped only after a digit and before the point, with no group-size check, so
        // "1,23" reads as 123; a comma in any other place fails the digit check.
        if (c == u',' && !point && any) continue;
        if (c == u'.' && !point) {
            point = true;
            plain += c;
            continue;
        }
        if ((c == u'e' || c == u'E') && any) {
            plain += text.mid(pos);  // an exponent as a spreadsheet may write it
            break;
        }
        if (c.unicode() < '0' || c.unicode() > '9') return std::nullopt;
        plain += c;
        any = true;
    }
    if (!any) return std::nullopt;
    bool ok = false;
    const double v = plain.toDouble(&ok);  // QString::toDouble reads the C format, never the locale
    if (!ok) return std::nullopt;
    return v;
}

// 7 March 2026 gives "3/7/2026" and year 5 gives "3/7/0005"; an invalid date gives empty text.
QString formatDate(const QDate& date) {
    if (!date.isValid()) return {};
    return QStringLiteral("%1/%2/%3").arg(date.month()).arg(date.day()).arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatTime(const QTime& time) {
    if (!time.isValid()) return {};
    return QStringLiteral("%1:%2:%3")
        .arg(time.hour())
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QString formatBool(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Uses fixed notation with the fewest digits that read back to the same double: 1234.5 gives
// "1234.5", and no exponent is ever written.
QString formatDecimal(double value) {
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

std::optional<QVariant> fieldValue(const tables::FieldDef& field, const QString& text, QString* reason,
                                   bool* shortened) {
    auto fail = [reason](const QString& why) -> std::optional<QVariant> {
        if (reason) *reason = why;
        return std::nullopt;
    };
    if (shortened) *shortened = false;
    // Blank tests the trimmed text, so a cell of spaces becomes NULL for the numeric, logical,
    // date and time types; Char and Memo keep the text as given.
    const bool blank = text.trimmed().isEmpty();
    switch (field.type) {
        case FieldType::Char:
        case FieldType::Memo: {
            // Only a Char with a positive width is checked, and the full text is still returned.
            if (field.type == FieldType::Char && field.width > 0 && text.size() > field.width && shortened)
                *shortened = true;
            return QVariant(text);
        }
        case FieldType::Blob:
            return QVariant(text.toUtf8());
        case FieldType::AutoInc:
            return fail(QStringLiteral("the field is numbered by the program"));
        case FieldType::Integer:
        case FieldType::ShortInt: {
            if (blank) return QVariant();
            const auto v = parseInteger(text);
            // "40,000" parses to 40000, which a ShortInt refuses and an Integer accepts.
            const qint64 lo = field.type == FieldType::ShortInt ? -32768 : std::numeric_limits<qint32>::min();
            const qint64 hi = field.type == FieldType::ShortInt ? 32767 : std::numeric_limits<qint32>::max();
            if (!v) return fail(QStringLiteral("\"%1\" is not a whole number").arg(text));
            if (*v < lo || *v > hi) return fail(QStringLiteral("%1 is out of the field's range").arg(text));
            return QVariant(*v);
        }
        case FieldType::Numeric:
            // Without decimals a Numeric is read as a 64-bit whole number with no range check;
            // with decimals it is read as a double.
            if (field.decimals == 0) {
                if (blank) return QVariant();
                const auto v = parseInteger(text);
                if (!v) return fail(QStringLiteral("\"%1\" is not a whole number").arg(text));
                return QVariant(*v);
            }
            [[fallthrough]];
        case FieldType::Double:
        case FieldType::CurDouble: {
            if (blank) return QVariant();
            const auto v = parseDecimal(text);
            if (!v) return fail(QStringLiteral("\"%1\" is not a number").arg(text));
            return QVariant(*v);
        }
        case FieldType::Logical: {
            if (blank) return QVariant();
            const auto v = parseBool(text);
            if (!v) return fail(QStringLiteral("\"%1\" is neither True nor False").arg(text));
            return QVariant(*v);
        }
        case FieldType::Date: {
            if (blank) return QVariant();
            const auto v = parseDate(text);
            if (!v) return fail(QStringLiteral("\"%1\" is not a date (M/D/YYYY)").arg(text));
            return QVariant(*v);
        }
        case FieldType::Time: {
            if (blank) return QVariant();
            const auto v = parseTime(text);
            if (!v) return fail(QStringLiteral("\"%1\" is not a time (H:MM:SS)").arg(text));
            return QVariant(*v);
        }
    }
    return fail(QStringLiteral("the field's type is not known"));
}

QString fieldText(const tables::FieldDef& field, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (field.type) {
        case FieldType::Date:
            // A value that is not a QDate is read as an ISO string; one that does not parse gives
            // an invalid date and so empty text.
            return formatDate(value.typeId() == QMetaType::QDate ? value.toDate()
                                                                 : QDate::fromString(value.toString(), Qt::ISODate));
        case FieldType::Time:
            return formatTime(value.typeId() == QMetaType::QTime
                                  ? value.toTime()
                                  : QTime::fromString(value.toString(), QStringLiteral("HH:mm:ss")));
        case FieldType::Logical:
            return formatBool(value.toBool());
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::AutoInc:
            return QString::number(value.toLongLong());
        case FieldType::Numeric:
            if (field.decimals == 0) return QString::number(value.toLongLong());
            return formatDecimal(value.toDouble());
        case FieldType::Double:
        case FieldType::CurDouble:
            return formatDecimal(value.toDouble());
        case FieldType::Blob:
            return QString::fromLatin1(value.toByteArray().toBase64());
        case FieldType::Char:
        case FieldType::Memo:
            return value.toString();
    }
    return value.toString();
}

}  // namespace exchange
