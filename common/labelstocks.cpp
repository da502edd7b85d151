/*
 * Builds the table of the nine label stocks once: each stock's stored code with its setup and
 * questionnaire names, in list order.
 */
#include "common/labelstocks.h"

namespace common {

const QVector<LabelStock>& labelStocks() {
    namespace ls = labelstock;
    // This is a function-local static, so it is built on the first call and the returned reference
    // stays valid afterwards.
    static const QVector<LabelStock> stocks{
        {ls::kLaser5168, "Laser 5168", "Laser 5168"},
        {ls::kLaser5163, "Laser 5163", "Laser 5163"},
        {ls::kLaser5164, "Laser 5164", "Laser 5164"},
        {ls::kLaser5165, "Laser 5165", "Laser 5165"},
        {ls::kLaser5526, "Laser 5526", "Laser 5526"},
        {ls::kBarCode4x6, "BarCode", "Bar Code"},
        {ls::kCustom5163, "Custom 5163", "5163 Custom"},
        {ls::kDotMatrix3x5, "3x5 Dot Matrix", "3x5 Dot Matrix"},
        {ls::kThermal4x3, "4x3 Thermal Label", "4x3 Thermal Labels"},
    };
    return stocks;
}

}  // namespace common
