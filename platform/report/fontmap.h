// Fonts of the reports. Arial and Courier New (the design fonts) print as the metric-compatible
// Liberation Sans and Liberation Mono, Times New Roman as Liberation Serif, so that text measures
// the same on every machine. Text is measured without hinting, in points.
#pragma once

#include "element.h"

#include <QFont>
#include <QString>

namespace report {

class FontMap {
public:
    // The family that prints for a design family.
    static QString family(const QString& designFamily);
    // A QFont for drawing on a device (size in points, the device's resolution applies).
    static QFont qfont(const Font& font);
    // Width of a single line of text, and the line height (ascent + descent + leading), in points.
    static double textWidth(const Font& font, const QString& text);
    static double lineHeight(const Font& font);
    static double ascent(const Font& font);
    // Makes sure the Liberation fonts are known to Qt (loaded from the system's font folder
    // when the font configuration does not list them). Called by the layout and the outputs.
    static void ensureLoaded();
};

}  // namespace report
