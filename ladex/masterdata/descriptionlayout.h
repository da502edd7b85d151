// How the description screen adapts itself to the system and shipper switches when it is shown:
// the second unit, the hazardous-material box, the letter case and typed lengths of the
// descriptions and product ID, and the NMFC fields with the place of the hazardous-material box.
// Each one-character switch is tested against "Y" and against "N"; any other value leaves that
// part as designed.
#pragma once

#include <QString>
#include <QVariant>

namespace ladex {

struct DescriptionSwitches {
    QString twoUnits;        // qflag13 of sys
    QString hazmatMark;      // qflag23 of sys
    QVariant productIds;     // qflag34 of sys (logical)
    QString autoCapitalize;  // CShowFlag1 of the shipper
    QString showNmfc;        // CShowNMFC of the shipper
};

struct DescriptionLayout {
    // As designed: the second unit's field hidden and its label shown, the hazardous-material box
    // and the NMFC fields shown, descriptions in upper case at the fields' widths.
    bool unit2Shown = false;
    bool unit2LabelShown = true;
    bool hazmatShown = true;
    bool descriptionsUpperCase = true;
    int descriptionLength = 75;
    int description2Length = 75;
    int productIdLength = 20;
    bool nmfcShown = true;
    // The hazardous-material label and box stand right of the NMFC fields, or move left into
    // their place when those are hidden.
    bool hazmatInNmfcPlace = false;

    static DescriptionLayout adapt(const DescriptionSwitches& switches);
};

}  // namespace ladex
