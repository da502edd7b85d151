// The upper-casing of imported texts: what the passes after an import do to each record's text
// fields before they are written back.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <QVector>

namespace common {

// Upper-cases every text of `values` in place, letters of every script; true when any changed, so
// that a record already in upper case is left unwritten.
inline bool upperCaseTexts(QVector<QVariant>& values) {
    bool changed = false;
    for (QVariant& v : values) {
        const QString text = v.toString();
        QString upper = text.toUpper();
        if (upper == text) continue;
        v = std::move(upper);
        changed = true;
    }
    return changed;
}

// The same for one text as the file holds it (UTF-8), for a change the engine makes: false when
// the text has no letter to change, else true with its upper case in `out`. Text in ASCII (nearly
// every one) is changed byte by byte, any other as upperCaseTexts changes it.
inline bool upperCaseText(QByteArrayView text, QByteArray& out) {
    const qsizetype n = text.size();
    bool lower = false;
    qsizetype i = 0;
    for (; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) break;
        lower = lower || (c >= 'a' && c <= 'z');
    }
    if (i == n) {
        if (!lower) return false;
        out.resize(n);
        char* o = out.data();
        for (qsizetype k = 0; k < n; ++k) {
            const char c = text[k];
            o[k] = c >= 'a' && c <= 'z' ? char(c - ('a' - 'A')) : c;
        }
        return true;
    }
    const QString before = QString::fromUtf8(text);
    const QString upper = before.toUpper();
    if (upper == before) return false;
    out = upper.toUtf8();
    return true;
}

}  // namespace common
