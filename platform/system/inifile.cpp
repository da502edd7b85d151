/*
 * Reads one value from a plain INI file. The whole file is decoded, with any leading byte-order
 * mark dropped. Lines are then scanned while tracking whether the current section header matches,
 * and the first matching key returns its value.
 */
#include "platform/system/inifile.h"

#include <QFile>
#include <QStringDecoder>

namespace sys {

QString readIniValue(const QString& path, const QString& section, const QString& key, const QString& fallback) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return fallback;
    const QByteArray bytes = file.readAll();
    // Files written by older tools are in the local 8-bit code page rather than UTF-8.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // The stateless decoder flags any invalid UTF-8 sequence, and the whole file is then decoded
    // again as local 8-bit.
    if (utf8.hasError()) text = QString::fromLocal8Bit(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);

    bool inSection = false;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Each header resets the flag, so "[ Ads ]" matches "ads" and any later header ends
            // the section.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inSection) continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' and lines whose key would be empty.
        if (eq <= 0) continue;
        // Splits at the first '=', so "path=a=b" gives "a=b".
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) == 0) return line.mid(eq + 1).trimmed();
    }
    return fallback;
}

}  // namespace sys
