// Units of a report. Every position and size of a report's elements and bands is given in the
// report's unit; the page list holds points (1/72 inch) from the page's top-left corner.
#pragma once

namespace report {

enum class Unit { Inch, Millimetre, Point };

constexpr double pointsPer(Unit unit) {
    switch (unit) {
        case Unit::Inch:
            return 72.0;
        case Unit::Millimetre:
            return 72.0 / 25.4;
        case Unit::Point:
            return 1.0;
    }
    return 1.0;
}
constexpr double toPoints(double value, Unit unit) {
    return value * pointsPer(unit);
}
constexpr double fromPoints(double points, Unit unit) {
    return points / pointsPer(unit);
}

}  // namespace report
