/*
 * Prepares header values: headerSafe() blanks control characters, encodedWords() turns text beyond
 * printable ASCII into UTF-8 base64 encoded words, and mailbox() uses both to build a "name
 * <address>" value.
 */
#include "platform/mail/message.h"

namespace mail {

QString headerSafe(const QString& value) {
    QString out;
    out.reserve(value.size());
    // Example: "Hi\r\nBcc: x" becomes "Hi  Bcc: x", a single line, so it cannot add a header.
    for (const QChar c : value) out += (c.unicode() < 0x20 || c.unicode() == 0x7f) ? QLatin1Char(' ') : c;
    return out.trimmed();
}

namespace {

// An empty value counts as plain.
bool plainAscii(const QString& value) {
    for (const QChar c : value)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
    return true;
}

}  // namespace

QByteArray encodedWords(const QString& value) {
    const QString safe = headerSafe(value);
    if (plainAscii(safe)) return safe.toLatin1();
    // An encoded word is at most 75 characters: "=?UTF-8?B?" + base64 + "?=" leaves room for 45
    // bytes of text. Words are cut between characters, never inside one.
    QByteArray out;
    QByteArray chunk;
    auto flush = [&] {
        if (chunk.isEmpty()) return;
        if (!out.isEmpty()) out += ' ';  // adjacent words join without the blank
        out += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (int i = 0; i < safe.size(); ++i) {
        int length = 1;
        if (safe.at(i).isHighSurrogate() && i + 1 < safe.size()) length = 2;
        const QByteArray character = safe.mid(i, length).toUtf8();
        // 45 bytes make 60 base64 characters, and the 12 of the frame bring the word to 72.
        // Example: 20 three-byte characters (60 bytes) give one word of 15 characters and one of
        // 5.
        if (chunk.size() + character.size() > 45) flush();
        chunk += character;
        i += length - 1;
    }
    flush();
    return out;
}

QByteArray mailbox(const QString& name, const QString& address) {
    // Angle brackets are removed so the address cannot open or close the bracketed part.
    const QByteArray addr = headerSafe(address).remove(QLatin1Char('<')).remove(QLatin1Char('>')).toUtf8();
    const QString n = headerSafe(name);
    if (n.isEmpty()) return addr;
    QByteArray shown;
    if (plainAscii(n)) {
        QString quoted = n;
        // Backslashes are escaped first so that the ones added before quotes are not doubled: Ann
        // "A" becomes "Ann \"A\"".
        quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        shown = '"' + quoted.toLatin1() + '"';
    } else {
        shown = encodedWords(n);
    }
    return shown + " <" + addr + '>';
}

}  // namespace mail
