// The upper-casing of imported texts: what the passes after an import do to each record's text
// fields before they are written back.
#pragma once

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

}  // namespace common
