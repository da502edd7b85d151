/*
 * Computes, without touching any widget, the DisplayState the main window should show, from the
 * system, shipper and labels records, the window's client width and whether the logo is empty.
 * Each function copies the previous state and overwrites only what its rules decide. Most switches
 * are compared with exactly "Y" or "N", so any other value, including an empty or lower-case one,
 * leaves the previous setting in place. prcSetDisplay runs its numbered rules in order, and a
 * later rule overwrites what an earlier one wrote for the same name; prcSetGridDisplay runs the
 * line-grid rule alone.
 */
#include "ladex/billentry/displaymodel.h"

#include "common/codes.h"
#include "common/userfields.h"

#include <initializer_list>

namespace ladex {

namespace {

namespace sf = common::sysflag;
namespace cf = common::shipflag;

// These are the only two switch values the rules act on, and the comparison is case-sensitive.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// Titles for the DDesc column, chosen by the form branch and the product-ID rows.
const QString kTitleSpecialMarks = QStringLiteral("Description of Articles, Kind of Package, Special Marks");
const QString kTitleExceptions =
    QStringLiteral("Description of Articles, Kind of Package, Special Marks and Exceptions");
const QString kTitleEtc = QStringLiteral("Description of Articles, Kind of Package, Etc.");
const QString kTitlePackages = QStringLiteral("Description of Articles, Kind of Packages, Special Marks");

using Names = std::initializer_list<const char*>;

// An exact key wins; otherwise the first key in the map's order that matches without regard to
// case is used. A missing field gives an invalid QVariant, which text turns into an empty string.
QVariant fieldValue(const QVariantMap& record, const QString& name) {
    const auto exact = record.constFind(name);
    if (exact != record.cend()) return exact.value();
    for (auto it = record.cbegin(); it != record.cend(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

// A one-character switch or a caption.
QString text(const QVariantMap& record, QLatin1StringView name) {
    return fieldValue(record, QString(name)).toString();
}
QString text(const QVariantMap& record, const char* name) {
    return text(record, QLatin1StringView(name));
}

// A logical switch; a field never written reads as False.
bool logical(const QVariantMap& record, QLatin1StringView name) {
    const QVariant v = fieldValue(record, QString(name));
    // A null value counts as unset too, whatever its stored type.
    return v.isValid() && !v.isNull() && v.toBool();
}

template <typename State>
void setVisible(QHash<QString, State>& states, Names names, bool visible) {
    // Each name gets an entry if it had none; the other members of an existing entry are kept.
    for (const char* name : names) states[QString::fromLatin1(name)].visible = visible;
}

// ---- the carrier row and the placard group ----

struct CarrierField {
    QLatin1StringView flag;
    const char* label;
    const char* edit;
    int packWidth;  // the room the field takes in a packed row when shown
};
// Ordered left to right; the seal's width is never used, since nothing is packed after it.
const CarrierField kCarrierRow[] = {
    {cf::kShowPro, "lblProNo", "eProNo", 88},
    {cf::kShowScac, "lblSCAC", "eSCAC", 40},
    {cf::kShowCarrierNo, "lblcarrierno", "eCarrierNo", 52},
    {cf::kShowTrailer, "lblTrailerNo", "eTrailerNo", 52},
    {cf::kShowSeal, "lblSeal", "eSeal", 0},
};
// The first packed field's left edge; each label sits kPackedLabelOffset further right than its
// edit.
constexpr int kPackedRowLeft = 284;
constexpr int kPackedLabelOffset = 4;

// In a narrow window the shown fields of the carrier row close up from the left; a wider window
// keeps the row's own layout.
void packCarrierRow(DisplayState& s, int clientWidth) {
    // In a narrow window with every field shown, PRO sits at 284, SCAC at 372, carrier number at
    // 412, trailer at 464 and seal at 516. With PRO hidden, SCAC moves to 284 and the rest close
    // up by 88.
    const bool narrow = clientWidth <= DisplayModel::kNarrowClientWidth;
    int x = kPackedRowLeft;
    for (const CarrierField& f : kCarrierRow) {
        ControlState& edit = s.controls[QString::fromLatin1(f.edit)];
        ControlState& label = s.controls[QString::fromLatin1(f.label)];
        if (!narrow) {
            // A wide window clears any left edge a narrow one set, so the row's own layout applies
            // again.
            edit.left.reset();
            label.left.reset();
            continue;
        }
        edit.left = x;
        label.left = x + kPackedLabelOffset;
        // A field whose visibility is unset counts as shown, so the carrier-row visibility must be
        // set before packing.
        if (edit.visible.value_or(true)) x += f.packWidth;
    }
}

struct PlacardPlace {
    const char* control;
    int leftWithoutRegNo;  // cShowDOTReg "N"
    int leftNarrow;        // cShowDOTReg "Y" in a narrow window
};
// The second column's left is used whenever the registration-number switch is "N", whatever the
// width; the third is used only when it is "Y" and the window is narrow.
const PlacardPlace kPlacardPlaces[] = {
    {"lblPlacardsReq", 4, 148},
    {"btnSelPlacards", 4, 144},
    {"lblPlacards1", 101, 220},
    {"lblPlacards2", 101, 220},
    {"lblPlacards3", 101, 220},
    {"lblUN1", 248, 340},
    {"lblUN2", 248, 340},
    {"lblUN3", 248, 340},
    {"lblDriverSuppliedPlacards", 320, 395},
    {"eDriverSuppliedPlacards", 374, 434},
    {"lblShipperSuppliedPlacards", 402, 461},
    {"eShipperSuppliedPlacards", 456, 500},
};

// ---- the logo ----

void applyLogoRule(const DisplayInputs& in, DisplayState& s) {
    const QString barCodes = text(in.ctrl, cf::kScacAndBolBarCodes);
    ControlState& logo = s.controls[QStringLiteral("eCoLogo")];
    // "N" shows the logo only when there is one, "Y" always hides it, and any other value keeps
    // the previous visibility.
    if (barCodes == kNo) logo.visible = !in.coLogoEmpty;
    if (barCodes == kYes) logo.visible = false;
}

// ---- the line grid ----

// The product-ID column and the editors' lengths by qflag34, cShowNMFC and cFlag09 (plain paper).
struct ProductIdRow {
    bool productIds;
    const char* nmfc;
    const char* lot;  // nullptr: any value
    int itemMaxLength;
    int descMaxLength;
    const QString* title;
    int widthChange;
};
// Rows are matched by the product-ID switch, the NMFC switch and, where given, the lot switch, and
// the first match wins. For example, product IDs off with NMFC "N" and lot "N" gives item length
// 20, description length 75, the exceptions title and 30 more width. An NMFC value other than Y or
// N matches no row.
const ProductIdRow kProductIdRows[] = {
    {false, "Y", nullptr, 20, 75, &kTitleSpecialMarks, 16},
    {false, "N", "Y", 20, 75, &kTitleSpecialMarks, 18},
    {false, "N", "N", 20, 75, &kTitleExceptions, 30},
    {true, "Y", nullptr, 15, 55, &kTitleEtc, 5},
    {true, "N", "Y", 15, 55, &kTitleEtc, 0},
    {true, "N", "N", 20, 55, &kTitlePackages, 20},
};

void applyGrid(const DisplayInputs& in, DisplayState& s) {
    auto& cols = s.columns;
    const QString form = text(in.sys, sf::kPreprintedForms);
    const QString units = text(in.ctrl, cf::kShowUm);
    const QString secondQty = text(in.sys, sf::kTwoUnitsAndQuantities);
    const QString hazMark = text(in.sys, sf::kHazmatCheckMark);
    const QString nmfc = text(in.ctrl, cf::kShowNmfc);
    const QString lot = text(in.ctrl, cf::kLotNumbers);

    // Plain paper. With units, second quantity, HM mark, NMFC, lot numbers and product IDs all off
    // and total quantity "N", the DDesc width is 30 + 4 + 12 + 3 + 30 = 79; with total quantity
    // "Y" it is 67.
    if (form == kNo) {
        int width = 30;
        // Set first, so a title remains even when no product-ID row matches.
        cols[QStringLiteral("DDesc")].title = kTitleSpecialMarks;

        if (units == kNo) {
            setVisible(cols, {"DUM", "DUM2"}, false);
            width += 4;
        }
        if (units == kYes) setVisible(cols, {"DUM"}, true);

        if (secondQty == kNo) {
            setVisible(cols, {"DUM2", "DQty2"}, false);
            width += 12;
        }
        if (secondQty == kYes) {
            setVisible(cols, {"DUM2", "DQty2"}, true);
            // Lot numbers together with the second quantity take 5 more width.
            if (lot == kYes) width += 5;
        }

        if (hazMark == kNo) {
            setVisible(cols, {"DHM"}, false);
            width += 3;
        }
        if (hazMark == kYes) setVisible(cols, {"DHM"}, true);

        // NMFC or lot numbers; the lot test comes last and wins.
        if (nmfc == kNo && lot == kNo) {
            setVisible(cols, {"DMCFC", "DNMFCSub"}, false);
            setVisible(s.menuItems, {"TBLOTReport", "TBLOTPreview"}, false);
        }
        if (nmfc == kYes) {
            setVisible(cols, {"DMCFC", "DNMFCSub"}, true);
            cols[QStringLiteral("DMCFC")].title = QStringLiteral("NMFC");
            s.reportElements[QStringLiteral("pplblNMFC")].caption = QStringLiteral("NMFC");
            setVisible(s.menuItems, {"TBLOTReport", "TBLOTPreview"}, false);
        }
        // With NMFC "Y" and lot "Y", the column ends titled LOT#, DNMFCSub is hidden, the lot menu
        // items are shown and the width grows by 1.
        if (lot == kYes) {
            setVisible(cols, {"DMCFC"}, true);
            cols[QStringLiteral("DMCFC")].title = QStringLiteral("LOT#");
            setVisible(cols, {"DNMFCSub"}, false);
            setVisible(s.menuItems, {"TBLOTReport", "TBLOTPreview"}, true);
            s.reportElements[QStringLiteral("pplblNMFC")].caption = QStringLiteral("LOT#");
            width += 1;
        }

        const bool productIds = logical(in.sys, sf::kProductIds);
        for (const ProductIdRow& row : kProductIdRows) {
            if (row.productIds != productIds || nmfc != QLatin1String(row.nmfc)) continue;
            if (row.lot && lot != QLatin1String(row.lot)) continue;
            setVisible(cols, {"DProdID"}, row.productIds);
            s.controls[QStringLiteral("wwItem")].maxLength = row.itemMaxLength;
            s.controls[QStringLiteral("wwDesc")].maxLength = row.descMaxLength;
            cols[QStringLiteral("DDesc")].title = *row.title;
            width += row.widthChange;
            break;
        }

        const QString totalQty = text(in.ctrl, cf::kTotalQuantity);
        if (totalQty == kNo) setVisible(cols, {"DTQty"}, false);
        if (totalQty == kYes) {
            width -= 12;
            ControlState& desc = s.controls[QStringLiteral("wwDesc")];
            // Takes 15 from the length already in the state: the matching product-ID row's, one
            // the state held before, or kDescDesignMaxLength when there is none. For example, 75
            // becomes 60.
            desc.maxLength = desc.maxLength.value_or(DisplayModel::kDescDesignMaxLength) - 15;
            setVisible(cols, {"DTQty"}, true);
        }

        // Detail charges are stored inverted: "N" shows the column.
        const QString charges = text(in.ctrl, cf::kDetailChargesHidden);
        if (charges == kNo) setVisible(cols, {"DCharge"}, true);
        if (charges == kYes) setVisible(cols, {"DCharge"}, false);

        // Written only for form "N"; the preprinted branch writes its own width.
        cols[QStringLiteral("DDesc")].displayWidth = width;
    }

    // Preprinted form: units and HM mark are shown and the second quantity hidden, whatever their
    // switches. The width is 45 + 12 = 57, or 72 when neither NMFC nor lot numbers are shown. A
    // form value other than Y or N leaves the grid as it was.
    if (form == kYes) {
        int width = 45;
        setVisible(cols, {"DUM"}, true);
        setVisible(cols, {"DUM2", "DQty2"}, false);
        width += 12;
        setVisible(cols, {"DHM"}, true);

        if (nmfc == kNo && lot == kNo) {
            setVisible(cols, {"DMCFC", "DNMFCSub"}, false);
            width += 15;
        }
        if (nmfc == kYes) setVisible(cols, {"DMCFC", "DNMFCSub"}, true);
        if (lot == kYes) {
            setVisible(cols, {"DMCFC"}, true);
            cols[QStringLiteral("DMCFC")].title = QStringLiteral("LOT#");
            setVisible(cols, {"DNMFCSub"}, false);
        }

        cols[QStringLiteral("DDesc")].title = kTitleExceptions;
        setVisible(cols, {"DProdID"}, false);
        cols[QStringLiteral("DDesc")].displayWidth = width;
    }
}

}  // namespace

DisplayState DisplayModel::prcSetGridDisplay(const DisplayInputs& in, const DisplayState& previous) {
    // Applies only the line-grid rule, to a copy of the previous state.
    DisplayState s = previous;
    applyGrid(in, s);
    return s;
}

DisplayState DisplayModel::prcSetDisplay(const DisplayInputs& in, const DisplayState& previous) {
    DisplayState s = previous;
    auto& controls = s.controls;
    auto& menu = s.menuItems;
    auto& report = s.reportElements;
    // Narrow means a client width up to and including kNarrowClientWidth.
    const bool narrow = in.clientWidth <= kNarrowClientWidth;

    // 1. Description look-up order.
    const QString byProductId = text(in.ctrl, cf::kProductIdSearch);
    DatasetChoice& desc = s.datasets[QStringLiteral("dbDesc")];
    if (byProductId == kYes) desc.indexName = QStringLiteral("DPRODID");
    if (byProductId == kNo) desc.indexName = QStringLiteral("DDESC");
    // With product IDs in use, "N" still orders the descriptions by product ID, so DDESC holds
    // only without them.
    if (logical(in.sys, sf::kProductIds) && byProductId == kNo) desc.indexName = QStringLiteral("DPRODID");

    // 2. Department.
    const QString dept = text(in.sys, sf::kDisplayDept);
    // The loop acts only for exactly "N" or "Y"; any other value leaves both the controls and the
    // report elements as they were.
    for (const QString& v : {kNo, kYes}) {
        if (dept != v) continue;
        setVisible(controls, {"lblDept", "eDept"}, v == kYes);
        setVisible(report, {"ppDBDept", "ppdeptlable"}, v == kYes);
    }

    // 3. Quoted amount and handling charge.
    const QString quoted = text(in.sys, sf::kQuotedAndHandling);
    for (const QString& v : {kNo, kYes}) {
        if (quoted != v) continue;
        setVisible(controls, {"lblquotedamt", "lblhandlingchg", "equotedamount", "ehandlingcharge"}, v == kYes);
        setVisible(report, {"pplblQuotedAmt", "pplblhandlingchg", "ppDBQuotedAmt", "ppDBHandlingchg"}, v == kYes);
    }
    if (quoted == kYes) {
        controls[QStringLiteral("ebolmessage")].width = 493;
        const QString form = text(in.sys, sf::kPreprintedForms);
        // The report moves depend on the form switch; any other form value moves nothing.
        if (form == kNo) {
            report[QStringLiteral("ppdeptlable")].left = 6.5833;
            report[QStringLiteral("ppdeptlable")].top = 3.5937;
            report[QStringLiteral("ppDBDept")].top = 3.5937;
        }
        if (form == kYes) {
            report[QStringLiteral("pplblQuotedAmt")].top = 3.4271;
            report[QStringLiteral("ppDBQuotedAmt")].top = 3.4271;
            report[QStringLiteral("pplblhandlingchg")].top = 3.5937;
            report[QStringLiteral("ppDBHandlingchg")].top = 3.5937;
        }
    }

    // 4. and 5. Second quantity and unit, hazardous-material mark.
    const QString secondQty = text(in.sys, sf::kTwoUnitsAndQuantities);
    // The line-grid rule applies these columns again later; for a preprinted form it forces the
    // second quantity hidden and the HM mark shown.
    if (secondQty == kNo) setVisible(s.columns, {"DUM2", "DQty2"}, false);
    if (secondQty == kYes) setVisible(s.columns, {"DUM2", "DQty2"}, true);
    const QString hazMark = text(in.sys, sf::kHazmatCheckMark);
    if (hazMark == kNo) setVisible(s.columns, {"DHM"}, false);
    if (hazMark == kYes) setVisible(s.columns, {"DHM"}, true);

    // 6. Canadian dangerous goods.
    const QString canadian = text(in.sys, sf::kCanadianDangerousGoods);
    if (canadian == kYes) {
        s.columns[QStringLiteral("DHM")].title = QStringLiteral("DG");
        // The options screen's caption changes only here; "N" does not put it back.
        s.optionsScreen[QStringLiteral("echeckHM")].caption = QStringLiteral("Use Dangerous Goods Check Mark");
    }
    if (canadian == kNo) s.columns[QStringLiteral("DHM")].title = QStringLiteral("HM");

    // 7. Deliver-to addresses unlinked from the consignees.
    if (logical(in.sys, sf::kDeliverToUnlinked)) {
        // Only ever switched off here; with the switch off, the previous state's link setting
        // stays.
        s.datasets[QStringLiteral("dbDelto")].masterLinked = false;
        setVisible(menu, {"mnuDelivertosMaint", "mnuDelivertosMaintSep"}, true);
    }

    // 8. Deliver-to fields (after row 7, so hiding them hides the maintenance item too).
    const bool deliverTo = logical(in.sys, sf::kDeliverToIfDifferent);
    // A logical switch, so every run writes these controls, unlike the Y/N rules.
    setVisible(controls,
               {"edaddress", "eDaddress2", "eDaddress3", "eDaddress4", "eDelContact", "eDelPhone", "lblDeliverTo"},
               deliverTo);
    controls[QStringLiteral("lblContacts")].caption =
        deliverTo ? QStringLiteral("<-Contacts->") : QStringLiteral("<-Contact");
    setVisible(menu, {"mnuDelivertosMaint", "mnuDelivertosMaintSep"}, deliverTo);

    // 9. Deleting bills.
    const QString noDelete = text(in.ctrl, cf::kDeleteDisabled);
    ControlState& deleteItem = menu[QStringLiteral("DeleteRecord1")];
    if (noDelete == kYes) {
        deleteItem.caption = QStringLiteral("&Delete Record - Disabled");
        deleteItem.enabled = false;
    }
    if (noDelete == kNo) {
        deleteItem.caption = QStringLiteral("&Delete Record");
        deleteItem.enabled = true;
    }

    // 10. Consignee look-up order.
    const QString byConsId = text(in.ctrl, cf::kConsigneeIdSearch);
    if (byConsId == kNo) s.datasets[QStringLiteral("dbConsigned")].indexName = QStringLiteral("BCONSIGNED");
    if (byConsId == kYes) s.datasets[QStringLiteral("dbConsigned")].indexName = QStringLiteral("BCONSID");

    // 11. Logo.
    applyLogoRule(in, s);

    // 12. Carrier row.
    for (const CarrierField& f : kCarrierRow) {
        const QString shown = text(in.ctrl, f.flag);
        if (shown == kYes) setVisible(controls, {f.label, f.edit}, true);
        if (shown == kNo) setVisible(controls, {f.label, f.edit}, false);
    }
    // Only "N" touches the report's PRO label; "Y" leaves it as the previous state had it.
    if (text(in.ctrl, cf::kShowPro) == kNo) setVisible(report, {"pplblProNo"}, false);
    packCarrierRow(s, in.clientWidth);

    // 13. Section 7 signature.
    const QString sec7 = text(in.ctrl, cf::kSection7Signature);
    if (sec7 == kNo) setVisible(controls, {"lblSec7", "eSec7"}, false);
    if (sec7 == kYes) setVisible(controls, {"lblSec7", "eSec7"}, true);

    // 14. C.O.D.
    const QString cod = text(in.ctrl, cf::kShowCod);
    for (const QString& v : {kNo, kYes}) {
        if (cod != v) continue;
        setVisible(controls,
                   {"lblCODAmount", "lblCODFee", "lblCODPP", "lblCODCollect", "lblCOD", "eCODAmount", "eCODFee",
                    "eCODPP", "eCODCollect", "btnCOD"},
                   v == kYes);
    }

    // 15. Hazardous-material registration number, and where the placard group stands.
    const QString regNo = text(in.ctrl, cf::kShowDotReg);
    if (regNo == kNo) {
        setVisible(controls, {"lblDOTHazRegNo", "eDOTHazRegNo"}, false);
        // Also disabled, so the hidden edit cannot take the focus.
        controls[QStringLiteral("eDOTHazRegNo")].enabled = false;
        for (const PlacardPlace& p : kPlacardPlaces) controls[QString::fromLatin1(p.control)].left = p.leftWithoutRegNo;
    }
    if (regNo == kYes) {
        setVisible(controls, {"lblDOTHazRegNo", "eDOTHazRegNo"}, true);
        // The hint comes from the labels record; an empty caption there gives an empty hint.
        controls[QStringLiteral("eDOTHazRegNo")].hint = text(in.lbls, "yDOTHazLabel");
        for (const PlacardPlace& p : kPlacardPlaces) {
            ControlState& c = controls[QString::fromLatin1(p.control)];
            // A wide window clears the left edges, so the placard group keeps its own layout.
            if (narrow)
                c.left = p.leftNarrow;
            else
                c.left.reset();
        }
    }

    // 16. Placards.
    const QString placards = text(in.ctrl, cf::kShowPlacards);
    for (const QString& v : {kNo, kYes}) {
        if (placards != v) continue;
        setVisible(controls,
                   {"lblPlacardsReq", "btnSelPlacards", "lblPlacards1", "lblPlacards2", "lblPlacards3", "lblUN1",
                    "lblUN2", "lblUN3", "eDriverSuppliedPlacards", "lblDriverSuppliedPlacards",
                    "eShipperSuppliedPlacards", "lblShipperSuppliedPlacards"},
                   v == kYes);
    }
    // Only "N" touches the report's placard labels.
    if (placards == kNo) setVisible(report, {"pplblPlacards1", "pplblPlacards2"}, false);

    // 17. Consignee and deliver-to contacts.
    const QString contacts = text(in.ctrl, cf::kContacts);
    if (contacts == kNo)
        setVisible(controls, {"lblContacts", "eConsContact", "eConsPhone", "eDelContact", "eDelPhone"}, false);
    if (contacts == kYes) {
        setVisible(controls, {"lblContacts", "eConsContact", "eConsPhone"}, true);
        // The deliver-to contacts come back only when the deliver-to fields are shown.
        if (deliverTo) setVisible(controls, {"eDelContact", "eDelPhone"}, true);
    }

    // 18. Freight charges.
    const QString freight = text(in.ctrl, cf::kFreightCharges);
    if (freight == kNo) setVisible(controls, {"eFrtCharges", "lblFrtCharges"}, false);
    if (freight == kYes) setVisible(controls, {"eFrtCharges", "lblFrtCharges"}, true);

    // 19. Line columns.
    applyGrid(in, s);

    // 20. Case of descriptions and items.
    const QString capitalize = text(in.ctrl, cf::kAutoCapitalize);
    if (capitalize == kNo) controls[QStringLiteral("wwDesc")].upperCase = false;
    if (capitalize == kYes) controls[QStringLiteral("wwDesc")].upperCase = true;

    // 21. Logo once more.
    applyLogoRule(in, s);

    // 22. E-mail of the bill.
    if (text(in.sys, sf::kEmailButton) == kNo) setVisible(menu, {"mnuEmailBill", "mnuEmailBillSep"}, false);

    // 23. Total-quantity caption.
    const QString totalQtyCaption = text(in.lbls, "yLabel3");
    // An empty custom caption titles the column "Total Qty", and the report label too unless the
    // report has its own caption; a custom caption retitles only the column.
    if (totalQtyCaption.isEmpty()) {
        s.columns[QStringLiteral("DTQty")].title = QStringLiteral("Total Qty");
        if (text(in.lbls, "ypLabel3").isEmpty())
            report[QStringLiteral("ppTotalQty1")].caption = QStringLiteral("Total Qty");
    } else {
        s.columns[QStringLiteral("DTQty")].title = totalQtyCaption;
    }

    // 24. Window caption.
    s.windowCaption = QStringLiteral("Bill of Lading Program - Shipper: ") + text(in.ctrl, "coname");

    // 25. and 26. Pick-list maintenance items and look-up buttons.
    for (const common::UserField& p : common::pickLists()) {
        // The item name carries the two-digit pick-list number; for example, 3 gives TBmntuser03.
        ControlState& item = menu[QStringLiteral("TBmntuser%1").arg(p.number, 2, 10, QLatin1Char('0'))];
        item.caption = text(in.lbls, p.captionField);
        // A switch missing from the labels record hides the maintenance item and turns the
        // control's pick list off.
        const bool on = logical(in.lbls, p.switchField);
        item.visible = on;
        controls[QString(p.control)].dropDownVisible = on;
    }

    // 27. The current shipper's bills.
    s.shipperFilterValue = text(in.ctrl, "Cshpno");
    return s;
}

}  // namespace ladex
