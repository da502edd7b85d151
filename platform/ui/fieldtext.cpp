#include "fieldtext.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

namespace ui {

using tables::FieldDef;
using tables::FieldType;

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
            return field.width > 0 ? field.width + 1 : 0;  // room for the sign
        default:
            return 0;
    }
}

QString FieldText::toText(const FieldDef& field, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (field.type) {
        case FieldType::Char:
        case FieldType::Memo:
            return value.toString();
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::AutoInc:
            return QString::number(value.toLongLong());
        case FieldType::Numeric:
            return field.decimals == 0 ? QString::number(value.toLongLong())
                                       : QString::number(value.toDouble(), 'f', field.decimals);
        case FieldType::CurDouble:
            return QString::number(value.toDouble(), 'f', 2);
        case FieldType::Double:
            return QString::number(value.toDouble(), 'g', 15);
        case FieldType::Logical:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::Date:
            return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        case FieldType::Time:
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        case FieldType::Blob:
            return {};
    }
    return value.toString();
}

QDate FieldText::parseDate(const QString& input) {
    const QString text = input.trimmed();
    static const QRegularExpression slashed(QStringLiteral("^(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})$"));
    static const QRegularExpression packed(QStringLiteral("^(\\d{2})(\\d{2})(\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})$"));
    QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    m = slashed.match(text);
    if (!m.hasMatch()) m = packed.match(text);
    if (!m.hasMatch()) return {};
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2) year += year < 50 ? 2000 : 1900;
    return QDate(year, m.captured(1).toInt(), m.captured(2).toInt());
}

std::optional<QVariant> FieldText::fromText(const FieldDef& field, const QString& text) {
    const QString t = text.trimmed();
    switch (field.type) {
        case FieldType::Char:
        case FieldType::Memo:
            return QVariant(text);
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::AutoInc:
        case FieldType::Numeric:
        case FieldType::Double:
        case FieldType::CurDouble: {
            if (t.isEmpty()) return QVariant();
            QString plain = t;
            plain.remove(QLatin1Char(','));
            if (plain.startsWith(QLatin1Char('$'))) plain.remove(0, 1);
            bool ok = false;
            const double d = QLocale::c().toDouble(plain, &ok);
            if (!ok) return std::nullopt;
            const bool whole = field.type == FieldType::Integer || field.type == FieldType::ShortInt ||
                               field.type == FieldType::AutoInc ||
                               (field.type == FieldType::Numeric && field.decimals == 0);
            if (whole) {
                if (d != double(qint64(d))) return std::nullopt;
                return QVariant(qint64(d));
            }
            return QVariant(d);
        }
        case FieldType::Logical: {
            if (t.isEmpty()) return QVariant();
            const QString u = t.toUpper();
            if (u == QLatin1String("T") || u == QLatin1String("TRUE") || u == QLatin1String("Y") ||
                u == QLatin1String("YES"))
                return QVariant(true);
            if (u == QLatin1String("F") || u == QLatin1String("FALSE") || u == QLatin1String("N") ||
                u == QLatin1String("NO"))
                return QVariant(false);
            return std::nullopt;
        }
        case FieldType::Date: {
            if (t.isEmpty()) return QVariant();
            const QDate d = parseDate(t);
            if (!d.isValid()) return std::nullopt;
            return QVariant(d);
        }
        case FieldType::Time: {
            if (t.isEmpty()) return QVariant();
            QTime tm = QTime::fromString(t, QStringLiteral("H:mm:ss"));
            if (!tm.isValid()) tm = QTime::fromString(t, QStringLiteral("H:mm"));
            if (!tm.isValid()) return std::nullopt;
            return QVariant(tm);
        }
        case FieldType::Blob:
            return std::nullopt;
    }
    return std::nullopt;
}

bool FieldText::isChecked(const FieldDef& field, const QVariant& value, const QString& checkedValue) {
    if (field.type == FieldType::Logical) {
        const std::optional<QVariant> wanted = fromText(field, checkedValue);
        return value.isValid() && !value.isNull() && wanted && wanted->isValid() && value.toBool() == wanted->toBool();
    }
    return value.toString().trimmed().compare(checkedValue.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace ui
