// Paper, orientation and margins of a report.
#pragma once

#include "units.h"

#include <QSizeF>
#include <QString>

namespace report {

enum class Paper { Letter, Legal, Custom };
enum class Orientation { Portrait, Landscape };

struct PageSetup {
    // The unit of every position and size of the report (elements, bands, margins, paper).
    // Changing it does not convert values already given.
    Unit unit = Unit::Inch;
    Paper paper = Paper::Letter;
    // The paper in the report's unit. setPaper() fills them for Letter and Legal; a custom size
    // is set here directly. In portrait the laid-out page is paperWidth across and paperHeight
    // down; in landscape the two change places.
    double paperWidth = 8.5;
    double paperHeight = 11.0;
    Orientation orientation = Orientation::Portrait;
    double marginTop = 0.25;
    double marginLeft = 0.25;
    double marginBottom = 0.25;
    double marginRight = 0.25;
    // The spooler's document name and the PDF title ("BOL Printout", "Labels", "Report").
    QString documentName = QStringLiteral("Report");
    // The paper bin as the report was designed ("Default"); the printer output may override it
    // with the bin remembered for the report.
    QString bin = QStringLiteral("Default");

    // Letter 8.5 x 11 in, Legal 8.5 x 14 in, converted to the current unit; Custom keeps the
    // size as it is.
    void setPaper(Paper paper);
    void setCustomSize(double width, double height);  // paper := Custom
    // Sets all four margins (in the report's unit).
    void setMargins(double top, double left, double bottom, double right);

    // The laid-out page (orientation applied), in points.
    QSizeF pageSizePoints() const;
    // The printable area's top-left corner and size (page less margins), in points.
    double leftPoints() const { return toPoints(marginLeft, unit); }
    double topPoints() const { return toPoints(marginTop, unit); }
    double bottomLimitPoints() const { return pageSizePoints().height() - toPoints(marginBottom, unit); }
};

}  // namespace report
