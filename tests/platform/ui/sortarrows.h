// The sort arrows a grid's column titles ask the style to draw, one per painting of the titles.
#pragma once

#include <QHeaderView>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionHeader>

namespace testing_ui {

class SortArrows : public QProxyStyle {
public:
    SortArrows() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // Paints the titles and gives the arrow drawn ("up", "down"), "none" when none was drawn,
    // with the title of its column: "Qty up".
    QString drawnOn(QHeaderView* header) {
        header->setStyle(this);
        drawn_.clear();
        header->grab();
        return drawn_.isEmpty() ? QStringLiteral("none") : drawn_.join(QLatin1Char(' '));
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_IndicatorHeaderArrow)
            if (const auto* h = qstyleoption_cast<const QStyleOptionHeader*>(option))
                drawn_ << h->text + (h->sortIndicator == QStyleOptionHeader::SortUp     ? QStringLiteral(" up")
                                     : h->sortIndicator == QStyleOptionHeader::SortDown ? QStringLiteral(" down")
                                                                                        : QStringLiteral(" none"));
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

private:
    mutable QStringList drawn_;
};

}  // namespace testing_ui
