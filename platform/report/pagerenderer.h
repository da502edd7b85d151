// Draws the items of one page of a page list with a QPainter, on any device (PDF writer,
// printer, image, preview). Coordinates are converted from points with the device's resolution.
#pragma once

#include "pagelist.h"

class QPainter;
class QImage;

namespace report {

class PageRenderer {
public:
    // Draws page `page` (1-based) with its top-left corner at the painter's origin; `dpi` is the
    // device's resolution (its logical dots per inch unless given).
    static void render(QPainter& painter, const PageList& pages, int page, double dpi = 0);
    static void renderItem(QPainter& painter, const PageItem& item, double dpi);
    // The page as a white image at a resolution (for the preview and for tests).
    static QImage toImage(const PageList& pages, int page, double dpi);
};

}  // namespace report
