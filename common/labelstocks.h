// The label stocks a shipper prints its shipping labels on: the code `CShipLabelType` of CTRL
// stores and the name each setup screen shows for it. The shipper setup and the first-run
// questionnaire have always named some stocks differently; both names live here, beside the code.
#pragma once

#include <QLatin1StringView>
#include <QVector>

namespace common {

// The stored codes.
namespace labelstock {
inline constexpr QLatin1StringView kLaser5168{"L"};
inline constexpr QLatin1StringView kLaser5163{"0"};
inline constexpr QLatin1StringView kLaser5164{"6"};
inline constexpr QLatin1StringView kLaser5165{"1"};
inline constexpr QLatin1StringView kLaser5526{"2"};
inline constexpr QLatin1StringView kBarCode4x6{"B"};
inline constexpr QLatin1StringView kCustom5163{"C"};
inline constexpr QLatin1StringView kDotMatrix3x5{"D"};
inline constexpr QLatin1StringView kThermal4x3{"4"};
}  // namespace labelstock

struct LabelStock {
    QLatin1StringView code;
    const char* setupName;          // as the shipper setup lists it
    const char* questionnaireName;  // as the first-run questionnaire lists it
};

// The nine stocks in the order the lists show them.
const QVector<LabelStock>& labelStocks();

}  // namespace common
