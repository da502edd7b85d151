/*
 * Sets the paper and margins in the report's unit and gives the laid-out page in points.
 */
#include "pagesetup.h"

#include <utility>

namespace report {

void PageSetup::setPaper(Paper p) {
    paper = p;
    // Sizes start in points (8.5 in = 612) and are converted to the unit set now; Custom keeps the
    // size it has.
    if (p == Paper::Letter) {
        paperWidth = fromPoints(8.5 * 72, unit);
        paperHeight = fromPoints(11.0 * 72, unit);
    } else if (p == Paper::Legal) {
        paperWidth = fromPoints(8.5 * 72, unit);
        paperHeight = fromPoints(14.0 * 72, unit);
    }
}

void PageSetup::setCustomSize(double width, double height) {
    paper = Paper::Custom;
    paperWidth = width;
    paperHeight = height;
}

void PageSetup::setMargins(double top, double left, double bottom, double right) {
    marginTop = top;
    marginLeft = left;
    marginBottom = bottom;
    marginRight = right;
}

QSizeF PageSetup::pageSizePoints() const {
    double w = toPoints(paperWidth, unit);
    double h = toPoints(paperHeight, unit);
    // Landscape swaps the sides: Letter becomes 792 x 612 points.
    if (orientation == Orientation::Landscape) std::swap(w, h);
    return {w, h};
}

}  // namespace report
