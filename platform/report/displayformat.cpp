/*
 * Turns values into display text. apply() chooses by the QVariant's type; for plain text it tries
 * reading the text as a number or an ISO date. Numbers go to formatNumber(), and dates and times
 * to formatDateTime(). formatNumber() splits one section into a literal prefix, a digit pattern
 * and a suffix, then rebuilds the digits. formatDateTime() scans the format token by token, taking
 * day and month names from the English United States locale.
 */
#include "displayformat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace report {

namespace {

bool isNumber(const QVariant& v) {
    // Char and Bool are not counted as numbers here; apply() handles Bool before this check.
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Short:
        case QMetaType::UShort:
            return true;
        default:
            return false;
    }
}

// Numbers in their shortest form: 12, 12.5, 0.125.
QString plainNumber(const QVariant& v) {
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        // 12.0 prints "12"; 12.5, and whole values of 1e15 or more, go through 'g' with 15
        // significant digits.
        if (d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d));
        return QString::number(d, 'g', 15);
    }
    return v.toString();
}

bool looksLikeDateFormat(const QString& format) {
    for (QChar c : format) {
        const QChar l = c.toLower();
        // Any one of these letters anywhere in the format, in either case, counts.
        if (l == QLatin1Char('d') || l == QLatin1Char('m') || l == QLatin1Char('y') || l == QLatin1Char('h') ||
            l == QLatin1Char('n') || l == QLatin1Char('s'))
            return true;
    }
    return false;
}

}  // namespace

QString DisplayFormat::apply(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
        case QMetaType::QDate:
            return formatDate(value.toDate(), format.isEmpty() ? QStringLiteral("mm/dd/yyyy") : format);
        case QMetaType::QDateTime:
            return formatDateTime(value.toDateTime(),
                                  format.isEmpty() ? QStringLiteral("mm/dd/yyyy hh:nn:ss AM/PM") : format);
        case QMetaType::QTime:
            // The time is put on a fixed day so that formatDateTime() gets a whole date-time; the
            // day only prints if the format asks for it.
            return formatDateTime(QDateTime(QDate(1899, 12, 30), value.toTime()),
                                  format.isEmpty() ? QStringLiteral("hh:nn:ss AM/PM") : format);
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        default:
            break;
    }
    if (isNumber(value)) return format.isEmpty() ? plainNumber(value) : formatNumber(value.toDouble(), format);
    QString text = value.toString();
    while (!text.isEmpty() && text.back() == QLatin1Char(' ')) text.chop(1);
    if (!format.isEmpty()) {
        // A number held as text takes a number format; a date as ISO text a date format.
        bool ok = false;
        const double d = text.toDouble(&ok);
        // The text "12.5" with ".00" gives "12.50"; with a date-like format the number reading is
        // skipped.
        if (ok && !looksLikeDateFormat(format)) return formatNumber(d, format);
        const QDate date = QDate::fromString(text, Qt::ISODate);
        // Only yyyy-mm-dd text reaches formatDate(); any other text prints as it stands.
        if (date.isValid() && looksLikeDateFormat(format)) return formatDate(date, format);
    }
    return text;
}

QString DisplayFormat::formatNumber(double value, const QString& formatText) {
    // Sections: positive;negative;zero.
    const QStringList sections = formatText.split(QLatin1Char(';'));
    QString format = sections.value(0);
    bool negativeSection = false;
    // The negative section is used only when it is present and non-empty; it then carries its own
    // sign, so no '-' is added.
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        format = sections[1];
        negativeSection = true;
    } else if (value == 0 && sections.size() > 2 && !sections[2].isEmpty()) {
        format = sections[2];
    }

    // Split into literal prefix, digit pattern and literal suffix.
    int firstDigit = -1;
    int lastDigit = -1;
    // Everything from the first to the last of 0 # . , is the digit pattern, so "$#,0.00 net" has
    // the prefix "$" and the suffix " net".
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (firstDigit < 0) firstDigit = i;
            lastDigit = i;
        }
    }
    if (firstDigit < 0) return format;  // all literal
    auto literal = [](const QString& s) {
        QString out;
        for (QChar c : s)
            if (c != QLatin1Char('"') && c != QLatin1Char('\'')) out += c;
        return out;
    };
    const QString prefix = literal(format.left(firstDigit));
    const QString suffix = literal(format.mid(lastDigit + 1));
    const QString pattern = format.mid(firstDigit, lastDigit - firstDigit + 1);

    const int point = int(pattern.indexOf(QLatin1Char('.')));
    const QString intPart = point < 0 ? pattern : pattern.left(point);
    const QString fracPart = point < 0 ? QString() : pattern.mid(point + 1);
    const bool thousands = intPart.contains(QLatin1Char(','));
    // minInt counts the '0's before the point; '#' forces no digit.
    int minInt = 0;
    for (QChar c : intPart)
        if (c == QLatin1Char('0')) ++minInt;
    int minFrac = 0;
    int maxFrac = 0;
    // ".0#" gives minFrac 1 and maxFrac 2: each '0' is a forced place and each '#' an optional
    // one.
    for (QChar c : fracPart) {
        if (c == QLatin1Char('0'))
            minFrac = ++maxFrac;
        else if (c == QLatin1Char('#'))
            ++maxFrac;
    }

    const double magnitude = std::fabs(value);
    // Rounds to maxFrac places first: 1234.5 with "#,0.00" gives "1234.50", split into whole
    // "1234" and frac "50", and ends as "1,234.50".
    QString digits = QString::number(magnitude, 'f', maxFrac);
    QString whole = digits;
    QString frac;
    const int dot = int(digits.indexOf(QLatin1Char('.')));
    if (dot >= 0) {
        whole = digits.left(dot);
        frac = digits.mid(dot + 1);
    }
    while (frac.size() > minFrac && frac.endsWith(QLatin1Char('0'))) frac.chop(1);
    // Without a '0' before the point, a zero whole part vanishes: 0.5 with "#.00" prints ".50".
    if (whole == QLatin1String("0") && minInt == 0) whole.clear();
    while (whole.size() < minInt) whole.prepend(QLatin1Char('0'));
    if (thousands && whole.size() > 3) {
        // Commas go in from the right: "1234567" becomes "1234,567" and then "1,234,567".
        for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, QLatin1Char(','));
    }
    QString out = whole;
    if (!frac.isEmpty()) out += QLatin1Char('.') + frac;
    // When every digit is zero, no sign is printed: -0.001 with "0.00" prints "0.00", not "-0.00".
    const bool isZero =
        out.isEmpty() ||
        out.count(QLatin1Char('0')) + out.count(QLatin1Char(',')) + out.count(QLatin1Char('.')) == out.size();
    if (value < 0 && !negativeSection && !isZero) out.prepend(QLatin1Char('-'));
    return prefix + out + suffix;
}

QString DisplayFormat::formatDate(const QDate& date, const QString& format) {
    return formatDateTime(QDateTime(date, QTime(0, 0)), format);
}

QString DisplayFormat::formatDateTime(const QDateTime& value, const QString& format) {
    const QDate date = value.date();
    const QTime time = value.time();
    // A fixed locale, so day and month names do not follow the system language.
    const QLocale c(QLocale::English, QLocale::UnitedStates);
    // One marker anywhere in the format switches every h run to 12-hour time.
    const bool twelveHour = format.contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                            format.contains(QLatin1String("ampm"), Qt::CaseInsensitive);
    QString out;
    // Separators and n leave afterHour set, so "h:mm" prints minutes; d, y, m and s clear it.
    bool afterHour = false;  // "m" right after an hour is minutes
    int i = 0;
    const int n = int(format.size());
    auto run = [&](QChar ch) {
        int k = i;
        while (k < n && format[k].toLower() == ch) ++k;
        return k - i;
    };
    while (i < n) {
        const QChar ch = format[i];
        const QChar l = ch.toLower();
        if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
            // The quoted text is copied without its quotes; an unclosed quote takes the rest of
            // the format.
            const int end = int(format.indexOf(ch, i + 1));
            out += format.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (format.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            const bool pm = time.hour() >= 12;
            QString t = pm ? QStringLiteral("PM") : QStringLiteral("AM");
            // The case of the first letter decides: "am/pm" prints "pm" and "AM/PM" prints "PM".
            if (format[i].isLower()) t = t.toLower();
            out += t;
            i += 5;
            continue;
        }
        if (format.mid(i, 4).compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0) {
            // "ampm" always prints upper case.
            out += time.hour() >= 12 ? QStringLiteral("PM") : QStringLiteral("AM");
            i += 4;
            continue;
        }
        if (l == QLatin1Char('d')) {
            const int k = run(l);
            // One d prints the day unpadded, two print two digits, three the short day name, and
            // four or more the long name.
            if (k == 1)
                out += QString::number(date.day());
            else if (k == 2)
                out += QString::asprintf("%02d", date.day());
            else if (k == 3)
                out += c.dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else
                out += c.dayName(date.dayOfWeek(), QLocale::LongFormat);
            i += k;
            afterHour = false;
            continue;
        }
        if (l == QLatin1Char('y')) {
            const int k = run(l);
            // One or two y print the last two digits of the year; three or more print the full
            // year.
            out += k <= 2 ? QString::asprintf("%02d", date.year() % 100) : QString::number(date.year());
            i += k;
            afterHour = false;
            continue;
        }
        if (l == QLatin1Char('m')) {
            const int k = run(l);
            // Only m or mm become minutes after an hour; "mmm" there still prints a month name.
            if (afterHour && k <= 2) {
                out += k == 1 ? QString::number(time.minute()) : QString::asprintf("%02d", time.minute());
            } else if (k == 1) {
                out += QString::number(date.month());
            } else if (k == 2) {
                out += QString::asprintf("%02d", date.month());
            } else if (k == 3) {
                out += c.monthName(date.month(), QLocale::ShortFormat);
            } else {
                out += c.monthName(date.month(), QLocale::LongFormat);
            }
            i += k;
            afterHour = false;
            continue;
        }
        if (l == QLatin1Char('h')) {
            const int k = run(l);
            int hour = time.hour();
            if (twelveHour) {
                // Hour 0 prints 12 and hour 13 prints 1.
                hour %= 12;
                if (hour == 0) hour = 12;
            }
            out += k == 1 ? QString::number(hour) : QString::asprintf("%02d", hour);
            i += k;
            afterHour = true;
            continue;
        }
        if (l == QLatin1Char('n')) {
            const int k = run(l);
            // n is always minutes and leaves afterHour as it was.
            out += k == 1 ? QString::number(time.minute()) : QString::asprintf("%02d", time.minute());
            i += k;
            continue;
        }
        if (l == QLatin1Char('s')) {
            const int k = run(l);
            out += k == 1 ? QString::number(time.second()) : QString::asprintf("%02d", time.second());
            i += k;
            afterHour = false;
            continue;
        }
        // Any other character, such as ':' or '/', is copied as is.
        out += ch;
        ++i;
    }
    return out;
}

}  // namespace report
