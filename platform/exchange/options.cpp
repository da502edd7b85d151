/*
 * Turns ExchangeOptions into a flat map of strings for a preset, and back again. fromMap keeps the
 * defaults for anything missing or unusable, so a hand-edited map never yields an odd delimiter,
 * quote or width.
 */
#include "platform/exchange/options.h"

#include <QStringList>

namespace exchange {

QMap<QString, QString> ExchangeOptions::toMap() const {
    QStringList w;
    for (int v : widths) w << QString::number(v);
    return {{QStringLiteral("delimiter"), QString(QChar::fromLatin1(delimiter))},
            {QStringLiteral("quote"), QString(QChar::fromLatin1(quote))},
            {QStringLiteral("titleRow"), titleRow ? QStringLiteral("True") : QStringLiteral("False")},
            {QStringLiteral("widths"), w.join(QLatin1Char(','))},
            {QStringLiteral("sheet"), sheet},
            {QStringLiteral("tableName"), tableName}};
}

// A delimiter or quote must be exactly one character below 128, else the default stays. Widths
// keep only whole numbers from 1 to 99999, so "12,abc,0,8" gives 12 and 8.
ExchangeOptions ExchangeOptions::fromMap(const QMap<QString, QString>& map) {
    ExchangeOptions o;
    auto character = [&map](const char* key, char fallback) {
        const QString v = map.value(QLatin1String(key));
        return v.size() == 1 && v[0].unicode() < 128 ? char(v[0].unicode()) : fallback;
    };
    o.delimiter = character("delimiter", o.delimiter);
    o.quote = character("quote", o.quote);
    o.titleRow = map.value(QStringLiteral("titleRow")) == QLatin1String("True");
    for (const QString& v : map.value(QStringLiteral("widths")).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int n = v.toInt(&ok);
        if (ok && n > 0 && n < 100000) o.widths << n;
    }
    o.sheet = map.value(QStringLiteral("sheet"));
    o.tableName = map.value(QStringLiteral("tableName"));
    return o;
}

}  // namespace exchange
