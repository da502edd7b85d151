/*
 * Draws page items with a QPainter: render() picks the items of one page, and renderItem() sends
 * each one, by kind, to a drawing function. Positions stay in points and are scaled by f, the dots
 * per point of the drawing, at each painter call, while widths and line heights come from FontMap
 * in points. toImage() renders into a white raster of the page's size.
 */
#include "pagerenderer.h"

#include "code39.h"
#include "fontmap.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>
#include <QTextBoundaryFinder>
#include <cmath>
#include <utility>

namespace report {

namespace {

QRectF scaled(const QRectF& r, double f) {
    return {r.x() * f, r.y() * f, r.width() * f, r.height() * f};
}

// The font for a device: the point size is taken at the device's own resolution, so it is
// corrected when the page is drawn at another one (f = dots per point of the drawing).
QFont deviceFont(QPainter& painter, const Font& font, double f) {
    // Example: drawing at 300 dpi on a device of 96 logical dpi scales a 10-point font to 31.25
    // points, which take 41.7 dots there, as 10 points do at 300 dpi.
    QFont q = FontMap::qfont(font);
    const int deviceDpi = painter.device() ? painter.device()->logicalDpiY() : 72;
    if (deviceDpi > 0 && std::abs(deviceDpi - f * 72.0) > 0.01) q.setPointSizeF(q.pointSizeF() * f * 72.0 / deviceDpi);
    return q;
}

// The part of a line drawn from x that lies whole between the box's sides, and where it starts: a
// text cut at the sides is cut at whole characters, so that the file holds no text outside its box.
std::pair<QString, double> insideBox(const Font& font, const QString& line, double x, const QRectF& box) {
    // Tolerance in points, so a character whose edge meets a side within rounding is kept.
    constexpr double kEpsilon = 0.01;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, line);
    qsizetype first = -1, end = 0;
    double start = x;
    // Walks grapheme clusters, and toNextBoundary() gives -1 past the end, which stops the loop.
    // Each cluster's edges are prefix widths, so kerning before it counts.
    for (qsizetype from = 0, to = characters.toNextBoundary(); to > 0; from = to, to = characters.toNextBoundary()) {
        const double left = x + FontMap::textWidth(font, line.left(from));
        const double right = x + FontMap::textWidth(font, line.left(to));
        // Clusters sticking out before the first fitting one are skipped, and the first one
        // sticking out after it ends the run. Example: box 0 to 20 and four 6-point letters from x
        // = 0 keep three letters, starting at 0.
        if (left < box.left() - kEpsilon || right > box.right() + kEpsilon) {
            if (first >= 0) break;
            continue;
        }
        if (first < 0) first = from, start = left;
        end = to;
    }
    if (first < 0) return {QString(), x};
    return {line.mid(first, end - first), start};
}

void drawText(QPainter& painter, const PageItem& item, double f) {
    // A memo draws its wrapped lines; a text draws its one text as a single line.
    const QStringList lines = item.kind == ItemKind::Memo ? item.lines : QStringList{item.text};
    if (item.background.alpha() > 0) painter.fillRect(scaled(item.rect, f), item.background);
    if (lines.isEmpty()) return;
    painter.save();
    painter.setFont(deviceFont(painter, item.font, f));
    painter.setPen(item.color);
    const double ascent = FontMap::ascent(item.font);
    const double lineHeight = FontMap::lineHeight(item.font);
    // The first baseline is one ascent below the top; every line, empty ones too, moves it down
    // one line height, so blank lines keep their space.
    double baseline = item.rect.top() + ascent;
    for (const QString& line : lines) {
        if (!line.isEmpty()) {
            double x = item.rect.left();
            if (item.align != Align::Left) {
                const double w = FontMap::textWidth(item.font, line);
                // Example: a 40-point line in a 100-point box starts at left + 30 when centred,
                // and at right - 40 when right-aligned.
                x = item.align == Align::Right ? item.rect.right() - w : item.rect.left() + (item.rect.width() - w) / 2;
            }
            if (item.clip) {
                // Cut at the box's sides only; descenders may reach below a tight box.
                const auto [inside, start] = insideBox(item.font, line, x, item.rect);
                painter.drawText(QPointF(start * f, baseline * f), inside);
            } else {
                painter.drawText(QPointF(x * f, baseline * f), line);
            }
        }
        baseline += lineHeight;
    }
    painter.restore();
}

void drawLine(QPainter& painter, const PageItem& item, double f) {
    const double pen = item.penWidth;
    // Flat caps end the stroke at the box's ends instead of half a pen beyond them.
    QPen p(item.color, pen * f);
    p.setCapStyle(Qt::FlatCap);
    painter.setPen(p);
    const QRectF r = item.rect;
    // The line lies inside its box along the chosen edge; a double line adds a second one a
    // pen's width further in.
    auto one = [&](double offset) {
        // Half a pen inward puts the stroke's outer edge on the box's edge; Auto draws like Top.
        switch (item.linePosition) {
            case LinePosition::Top:
            case LinePosition::Auto: {
                const double y = r.top() + pen / 2 + offset;
                painter.drawLine(QPointF(r.left() * f, y * f), QPointF(r.right() * f, y * f));
                break;
            }
            case LinePosition::Bottom: {
                const double y = r.bottom() - pen / 2 - offset;
                painter.drawLine(QPointF(r.left() * f, y * f), QPointF(r.right() * f, y * f));
                break;
            }
            case LinePosition::Left: {
                const double x = r.left() + pen / 2 + offset;
                painter.drawLine(QPointF(x * f, r.top() * f), QPointF(x * f, r.bottom() * f));
                break;
            }
            case LinePosition::Right: {
                const double x = r.right() - pen / 2 - offset;
                painter.drawLine(QPointF(x * f, r.top() * f), QPointF(x * f, r.bottom() * f));
                break;
            }
        }
    };
    one(0);
    // The second centre lies two pens in: with a 0.75-point pen, centres at top + 0.375 and top +
    // 1.875 leave a 0.75-point gap.
    if (item.lineStyle == LineStyle::Double) one(pen * 2);
}

void drawRectangle(QPainter& painter, const PageItem& item, double f) {
    const double pen = item.penWidth;
    // Inset by half a pen so the whole stroke stays inside the rectangle, while the fill covers
    // all of it.
    const QRectF inner = item.rect.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    if (item.background.alpha() > 0) painter.fillRect(scaled(item.rect, f), item.background);
    if (pen > 0) {
        QPen p(item.color, pen * f);
        p.setJoinStyle(Qt::MiterJoin);
        painter.setPen(p);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(scaled(inner, f));
    }
}

void drawCheckBox(QPainter& painter, const PageItem& item, double f) {
    // A square of the shorter side at the top-left corner: a 10 x 30 item gets a 10-point square.
    const double side = std::min(item.rect.width(), item.rect.height());
    const QRectF box(item.rect.left(), item.rect.top(), side, side);
    QPen p(item.color, item.penWidth * f);
    painter.setPen(p);
    painter.setBrush(Qt::NoBrush);
    // Only XInBox draws a frame, inset half a point; other styles draw just the cross.
    if (item.checkStyle == CheckStyle::XInBox) painter.drawRect(scaled(box.adjusted(0.5, 0.5, -0.5, -0.5), f));
    if (item.checked) {
        // The cross spans the middle 60%: in a 10-point square, from 2 to 8 points on each axis.
        const QRectF x = box.adjusted(side * 0.2, side * 0.2, -side * 0.2, -side * 0.2);
        painter.drawLine(QPointF(x.left() * f, x.top() * f), QPointF(x.right() * f, x.bottom() * f));
        painter.drawLine(QPointF(x.left() * f, x.bottom() * f), QPointF(x.right() * f, x.top() * f));
    }
}

void drawImage(QPainter& painter, const PageItem& item, double f) {
    QImage image;
    if (!image.loadFromData(item.image)) return;
    QRectF target = item.rect;
    if (item.keepAspect && image.width() > 0 && image.height() > 0) {
        // Fits the whole image and centres it: 200 x 200 in a 100 x 50 box gets scale 0.25, so 50
        // x 50, 25 points from each side.
        const double scale = std::min(target.width() / image.width(), target.height() / image.height());
        const QSizeF size(image.width() * scale, image.height() * scale);
        target = QRectF(target.center().x() - size.width() / 2, target.center().y() - size.height() / 2, size.width(),
                        size.height());
    }
    painter.drawImage(scaled(target, f), image);
}

void drawBarcode(QPainter& painter, const PageItem& item, double f) {
    // Nothing to encode: no bars either, so a scanner never reads an empty code.
    if (item.text.trimmed().isEmpty()) return;
    const double symbol = Code39::symbolWidth(item.text, item.narrowBar, item.ratio);
    double left = item.rect.left();
    // Alignment places the symbol; the readable text is then centred under the symbol.
    if (item.align == Align::Center)
        left += (item.rect.width() - symbol) / 2;
    else if (item.align == Align::Right)
        left = item.rect.right() - symbol;
    const double textHeight = item.readableText ? FontMap::lineHeight(item.font) : 0;
    // One text line's height is taken off the bars, never below zero.
    const double barHeight = std::max(0.0, item.rect.height() - textHeight);
    painter.setPen(Qt::NoPen);
    for (const Code39::Bar& bar : Code39::bars(item.text, item.narrowBar, item.ratio))
        painter.fillRect(QRectF((left + bar.x) * f, item.rect.top() * f, bar.width * f, barHeight * f), item.color);
    if (item.readableText && !item.text.isEmpty()) {
        painter.setFont(deviceFont(painter, item.font, f));
        painter.setPen(item.color);
        const double w = FontMap::textWidth(item.font, item.text);
        const double x = left + (symbol - w) / 2;
        painter.drawText(QPointF(x * f, (item.rect.top() + barHeight + FontMap::ascent(item.font)) * f), item.text);
    }
}

}  // namespace

void PageRenderer::renderItem(QPainter& painter, const PageItem& item, double dpi) {
    const double f = dpi / 72.0;
    switch (item.kind) {
        case ItemKind::Text:
        case ItemKind::Memo:
            drawText(painter, item, f);
            break;
        case ItemKind::Line:
            drawLine(painter, item, f);
            break;
        case ItemKind::Rectangle:
            drawRectangle(painter, item, f);
            break;
        case ItemKind::CheckBox:
            drawCheckBox(painter, item, f);
            break;
        case ItemKind::Image:
            drawImage(painter, item, f);
            break;
        case ItemKind::Barcode39:
            drawBarcode(painter, item, f);
            break;
    }
}

void PageRenderer::render(QPainter& painter, const PageList& pages, int page, double dpi) {
    FontMap::ensureLoaded();
    // A dpi of 0 or less falls back to the device's logical resolution, or to 72 without a device.
    if (dpi <= 0) dpi = painter.device() ? painter.device()->logicalDpiY() : 72.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // Every item is checked; those of the page are drawn in list order, so later ones paint over
    // earlier ones.
    for (const PageItem& item : pages.items())
        if (item.page == page) renderItem(painter, item, dpi);
    painter.restore();
}

QImage PageRenderer::toImage(const PageList& pages, int page, double dpi) {
    const QSizeF size = pages.pageSize(page);
    // Page size in dots, rounded, at least 1 x 1: Letter (612 x 792 points) at 150 dpi gives 1275
    // x 1650.
    QImage image(qMax(1, qRound(size.width() * dpi / 72.0)), qMax(1, qRound(size.height() * dpi / 72.0)),
                 QImage::Format_RGB32);
    // The image carries the drawing resolution, which deviceFont() reads back as the device's
    // logical dpi.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    render(painter, pages, page, dpi);
    painter.end();
    return image;
}

}  // namespace report
