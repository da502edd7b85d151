#include "ladex/billentry/mainwindowcontrols.h"

#include <QStringList>

namespace ladex {

using K = HeaderControl::Kind;

const QVector<HeaderControl>& headerControls() {
    static const QVector<HeaderControl> controls{
        {"eshipper", K::ReadOnlyEdit, "HBOLNO", 0, "lblBOLNo", "BOL#:"},
        {"eDate", K::Date, "HDate"},
        {"eShipperName", K::LookupCombo, "HCarrierName", 40, "lblCarrier", "Carrier:", "", "CARR.ACarrier",
         "Press F2 to Lookup"},
        {"eProNo", K::Edit, "HPRO", 30, "lblProNo", "PRO#:", "", "", "Key in the PRO#"},
        {"eSCAC", K::Edit, "HSCAC", 0, "lblSCAC", "SCAC:"},
        {"eCarrierNo", K::PickList, "HCarrierNo", 100, "lblcarrierno", "", "yCarrierLabel", "USER04.user04"},
        {"eTrailerNo", K::PickList, "HTrailerNo", 100, "lblTrailerNo", "", "yTrailerLabel", "USER05.user05"},
        {"eSeal", K::PickList, "HSeal", 100, "lblSeal", "", "ySealLabel", "USER06.user06"},
        {"eConsid", K::LookupCombo, "HConsID", 0, "lblConsID", "ID:", "", "cons.BConsID",
         "Press F2 to Lookup - Or, key in Consignee ID to load."},
        {"eConsignedto", K::LookupCombo, "HConsignedto", 40, "lblConsignedto", "Consigned to:", "", "cons.BConsigned"},
        {"eaddress1", K::Edit, "HConsAddress1"},
        {"eaddress2", K::Edit, "HConsAddress2"},
        {"eaddress3", K::Edit, "HConsAddress3"},
        {"eConsContact", K::Edit, "HConsContact", 25, "lblContacts", "<-Contacts->"},
        {"eConsPhone", K::Edit, "HConsPhone"},
        {"edaddress", K::LookupCombo, "HDeliveryAddress", 40, "lblDeliverTo", "Deliver to, if different:", "",
         "delt.mdelname"},
        {"eDaddress2", K::Edit, "HDelAddress1"},
        {"eDaddress3", K::Edit, "HDelAddress2"},
        {"eDaddress4", K::Edit, "HDelAddress3"},
        {"eDelContact", K::Edit, "HDelContact", 25},
        {"eDelPhone", K::Edit, "HDelPhone"},
        {"ecustorder", K::PickList, "HCustOrderNo", 100, "lblCusOrder", "", "yCustOrderLabel", "USER01.user01"},
        {"eourorder", K::PickList, "HOurOrderNo", 100, "lblOurOrder", "", "yOurOrderLabel", "USER02.user02"},
        {"eDept", K::PickList, "HDept", 100, "lblDept", "", "yDept", "USER07.user07"},
        {"eShipperPer", K::PickList, "HShipperPer", 100, "lblShipperPer", "", "yPerLabel", "USER03.user03"},
        {"ePrepaid", K::Combo, "Hprepaid", 0, "lblPrepaid", "Prepaid/Coll/3rd:"},
        {"eCODAmount", K::Edit, "HCODAmt", 0, "lblCODAmount", "COD Amt:"},
        {"eCODFee", K::Edit, "HCODFee", 0, "lblCODFee", "COD Fee:"},
        {"eCODPP", K::Check, "HCODPP", 0, "lblCODPP", "Prepaid:", "", "", "", true, true, "Y", "N"},
        {"eCODCollect", K::Check, "HCODCollect", 0, "lblCODCollect", "Collect:", "", "", "", true, true, "Y", "N"},
        {"eDOTHazRegNo", K::PickList, "HHazmatRegNo", 100, "lblDOTHazRegNo", "", "yDOTHazLabel", "USER08.user08"},
        {"btnSelPlacards", K::Button, "", 0, "lblPlacardsReq", "Pick Placards:", "", "", "", true, true, "", "",
         "Placards"},
        {"eDriverSuppliedPlacards", K::Check, "HPlacardsSupplied", 0, "lblDriverSuppliedPlacards", "Driver \nSupplied",
         "", "", "", true, true, "Y", "N"},
        {"eShipperSuppliedPlacards", K::Check, "HPlacardsSupplied", 0, "lblShipperSuppliedPlacards",
         "Shipper\nSupplied", "", "", "", true, true, "N", "Y"},
        {"btnCOD", K::Button, "", 0, "", "", "", "", "", true, true, "", "", "Remit C.O.D. if Different Address"},
        {"eFrtCharges", K::Edit, "HChargesAdv", 0, "lblFrtCharges", "Frt Charge:"},
        {"eSec7", K::Edit, "HAgentPer", 0, "lblSec7", "7/Sig:", "", "", "", false, false},
        {"eSpecInst", K::LookupCombo, "HSpecIns", 100, "lblSpecInst", "", "ySpecInst", "sicd.SIDesc"},
        {"eroute", K::PickList, "HRoute", 100, "lblRoute", "", "yRoute", "USER09.user09"},
        {"ebolmessage", K::Edit, "HBOLMessage", 90, "lblBOLMessage", "BOL Message:"},
        {"equotedamount", K::Edit, "HReceived", 8, "lblquotedamt", "Quoted Amt:", "", "", "", true, false},
        {"ehandlingcharge", K::Edit, "HChargesAdv", 8, "lblhandlingchg", "Handling Chg:", "", "", "", true, false},
        {"eshpno", K::HiddenEdit, "HShipperNo", 0, "", "", "", "", "", true, false},
    };
    return controls;
}

const HeaderControl* findHeaderControl(const QString& name) {
    for (const HeaderControl& c : headerControls())
        if (name == QLatin1String(c.name)) return &c;
    return nullptr;
}

const QStringList& prepaidItems() {
    static const QStringList items{"PREPAID", "COLLECT", "3RD PARTY", "CANCELLED", "VOID", "PRPAID/ADD", "N/A"};
    return items;
}

const QVector<LineColumn>& lineColumns() {
    using E = LineColumn::Editor;
    static const QVector<LineColumn> columns{
        {"DQty", 6, "Qty", E::Number},
        {"DUM", 4, "UM", E::UnitLookup},
        {"DQty2", 6, "Qty", E::Number},
        {"DUM2", 4, "UM", E::UnitLookup},
        {"DHM", 1, "HM", E::HazmatCheck},
        {"DProdID", 10, "Product ID", E::ItemLookup},
        {"DDesc", 45, "Description of Articles", E::DescLookup},
        {"DWeight", 10, "Weight", E::Number},
        {"DTQty", 10, "Total Quantity", E::TotalQtyPickList},
        {"DClass", 5, "Class", E::ClassLookup},
        {"DMCFC", 10, "NMFC", E::Text},
        {"DNMFCSub", 2, "Sub", E::Text},
        {"DCharge", 10, "Charges", E::Number},
    };
    return columns;
}

}  // namespace ladex
