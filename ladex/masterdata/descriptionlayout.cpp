/*
 * Starts from the designed layout and changes only the parts whose switch reads clearly yes or no,
 * while productIds counts only when it holds a valid, non-null value. Several parts depend on
 * showNmfc, so one shipper switch moves both the NMFC fields and the hazardous-material box.
 */
#include "ladex/masterdata/descriptionlayout.h"

#include "common/codes.h"

namespace ladex {

DescriptionLayout DescriptionLayout::adapt(const DescriptionSwitches& s) {
    DescriptionLayout l;
    // The field and its label follow the switch together, so "N" hides the label that the designed
    // layout shows.
    if (common::isYes(s.twoUnits)) l.unit2Shown = l.unit2LabelShown = true;
    if (common::isNo(s.twoUnits)) l.unit2Shown = l.unit2LabelShown = false;
    if (common::isYes(s.hazmatMark)) l.hazmatShown = true;
    if (common::isNo(s.hazmatMark)) l.hazmatShown = false;
    if (common::isNo(s.autoCapitalize)) l.descriptionsUpperCase = false;
    if (!s.productIds.isNull() && s.productIds.isValid()) {
        if (s.productIds.toBool()) {
            l.descriptionLength = l.description2Length = 60;
            // With product IDs on, both descriptions take 60 characters. The ID takes 20 when NMFC
            // is "N" and 15 for any other NMFC value, blank included.
            l.productIdLength = common::isNo(s.showNmfc) ? 20 : 15;
        } else {
            l.descriptionLength = l.description2Length = 75;
            l.productIdLength = 20;
        }
    }
    if (common::isNo(s.showNmfc)) {
        l.nmfcShown = false;
        l.hazmatInNmfcPlace = true;
    }
    if (common::isYes(s.showNmfc)) {
        l.nmfcShown = true;
        l.hazmatInNmfcPlace = false;
    }
    return l;
}

}  // namespace ladex
