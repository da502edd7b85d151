// Code 39 from its published table: each of the 43 characters (0-9, A-Z, - . space $ / + %) is
// nine elements, five bars and four spaces, three of them wide; '*' starts and stops the symbol;
// one narrow space separates characters.
#pragma once

#include <QString>
#include <QVector>

namespace report {

class Code39 {
public:
    // The data as it is encoded: upper case, characters outside the set left out, no '*'.
    static QString encodable(const QString& data);
    // The nine element widths of one character: 'n' narrow, 'w' wide; empty when not encodable.
    static QString pattern(QChar c);

    struct Bar {
        double x;  // from the symbol's left edge
        double width;
    };
    // The bars of the whole symbol (start, data, stop) for a narrow width and a wide:narrow
    // ratio (clamped to 2.0 .. 3.0), in the unit of narrow.
    static QVector<Bar> bars(const QString& data, double narrow, double ratio);
    // The symbol's total width in the unit of narrow.
    static double symbolWidth(const QString& data, double narrow, double ratio);
};

}  // namespace report
