// One positioned item of a laid-out report: what an output draws and what tests check.
#pragma once

#include "element.h"
#include "units.h"

#include <QByteArray>
#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

enum class ItemKind { Text, Memo, Line, Rectangle, CheckBox, Image, Barcode39 };

struct PageItem {
    QString name;  // the element's name
    ItemKind kind = ItemKind::Text;
    QString band;       // the band's name
    int page = 1;       // 1-based
    int bandRow = 0;    // which printing of a band the item belongs to (1, 2, ... over the layout)
    QRectF rect;        // points from the page's top-left corner
    QString text;       // Text: the printed text; Memo: its lines joined by '\n'; Barcode39:
                        // the data as stored (the readable text)
    QStringList lines;  // Memo: the printed lines, after word wrap
    QVariant value;     // the bound field's value (or a variable's number) before formatting
    Font font{};        // as designed ("Arial"); outputs print the Liberation stand-in
    QColor color = Qt::black;
    QColor background = Qt::transparent;  // text background; Rectangle fill
    Align align = Align::Left;
    double penWidth = 0.75;  // points
    LineStyle lineStyle = LineStyle::Single;
    LinePosition linePosition = LinePosition::Top;  // resolved: never Auto
    bool checked = false;
    CheckStyle checkStyle = CheckStyle::XInBox;
    QByteArray image;
    bool keepAspect = true;
    double narrowBar = 0.72;  // Barcode39: points
    double ratio = 3.0;
    bool readableText = true;
    bool clip = false;  // Text: drawn inside its rectangle only

    // The rectangle in another unit, from the page's top-left corner.
    QRectF rectIn(Unit unit) const {
        const double f = 1.0 / pointsPer(unit);
        return {rect.x() * f, rect.y() * f, rect.width() * f, rect.height() * f};
    }
};

}  // namespace report
