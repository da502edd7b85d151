/*
 * Builds the field values of a bill from an imported order. orderFill maps the order's first row
 * onto header fields in numbered steps, each later step overwriting what an earlier one set, and
 * looks up the consignee and carrier through the callbacks in its inputs. orderLine maps each row
 * to a line with quantities and weights rounded half to even, and OrderTotals sums those rounded
 * values. upperCaseFieldNumbers lists the import fields to capitalise.
 */
#include "ladex/orders/orderfill.h"

#include "common/codes.h"

#include <cmath>

namespace ladex {

namespace {

// A field the record lacks, or holds as null, reads as an empty string.
QString text(const QVariantMap& record, const char* field) {
    return record.value(QString::fromLatin1(field)).toString();
}

}  // namespace

double roundHalfEven(double value) {
    // nearbyint rounds by the current rounding mode, which is to nearest with ties to even unless
    // changed; qRound and std::round take halves away from zero.
    return std::nearbyint(value);
}

QVariantMap orderFill(const OrderFillInputs& in) {
    const QVariantMap& r = in.row;
    // The result starts empty, so only the fields some step sets appear in it.
    QVariantMap h;
    // QVariantMap::insert replaces an existing key, which is how a later step overrides an earlier
    // one.
    auto set = [&h](const char* field, const QVariant& value) { h.insert(QString::fromLatin1(field), value); };
    auto copy = [&](const char* field, const char* from) { set(field, text(r, from)); };

    // 1, 2: date and shipper.
    const QDate date = r.value(QStringLiteral("Date")).toDate();
    set("HDate", date.isValid() ? date : in.today);
    // An empty ShipperNo falls back to the current shipper's Cshpno, as OrderImport::shipperOf
    // does; the date above likewise falls back to today when it is invalid.
    const QString shipperNo = text(r, "ShipperNo");
    set("HShipperNo", shipperNo.isEmpty() ? text(in.shipper, "Cshpno") : shipperNo);
    // 3 to 6: carrier number, consignee, deliver-to, order numbers and PRO.
    copy("HCarrierNo", "CarrierNo");
    copy("HConsID", "Custno");
    copy("HConsignedto", "Name");
    copy("HConsAddress1", "Address1");
    copy("HConsAddress2", "Address2");
    copy("HConsAddress3", "Address3");
    copy("HConsContact", "Contact");
    copy("HConsPhone", "Phone");
    copy("HDeliveryAddress", "DelivertoName");
    copy("HDelAddress1", "DelivertoAdd1");
    copy("HDelAddress2", "DelivertoAdd2");
    copy("HDelAddress3", "DelivertoAdd3");
    copy("HDelContact", "DelivertoContact");
    copy("HDelPhone", "DelivertoPhone");
    copy("HCustOrderNo", "Pono");
    copy("HOurOrderNo", "Sono");
    copy("HPRO", "ProNo");
    // 7: the order's batch flag.
    if (r.value(QStringLiteral("BtchCD")).toBool()) set("HFlag01", QString(common::status::kBatched));
    // 8, 9: city, state, zip and country after the address lines.
    const QString city = text(r, "City");
    if (!city.isEmpty()) {
        // Example: City Austin, State TX, Zip 78701 gives "Austin, TX  78701", with two spaces
        // before the zip; with no City the address lines stay as copied.
        const QString cityLine = city + QStringLiteral(", ") + text(r, "State") + QStringLiteral("  ") + text(r, "Zip");
        // With an Address2 the city line and country replace Address3; without one the city line
        // takes Address2 and the country takes Address3, dropping the copied Address3.
        if (!text(r, "Address2").isEmpty()) {
            set("HConsAddress3", cityLine + QStringLiteral("  ") + text(r, "Country"));
        } else {
            set("HConsAddress2", cityLine);
            copy("HConsAddress3", "Country");
        }
    }
    // 10: the consignee on file by ID, when the order names none.
    const QString custNo = text(r, "Custno");
    // Only when the order has an ID but no Name and a lookup is given; the consignee's lines then
    // replace everything the copies and the city line set.
    if (!custNo.isEmpty() && text(r, "Name").isEmpty() && in.consignee) {
        if (const std::optional<QVariantMap> c = in.consignee(custNo)) {
            set("HConsignedto", text(*c, "BConsigned"));
            set("HConsAddress1", text(*c, "BConsAdd1"));
            set("HConsAddress2", text(*c, "BConsAdd2"));
            set("HConsAddress3", text(*c, "BConsAdd3"));
            set("HConsContact", text(*c, "BConsContact"));
            set("HConsPhone", text(*c, "BConsPhone"));
            const std::pair<const char*, const char*> optional[] = {{"HSpecIns", "BSpecInst"},
                                                                    {"HRoute", "BRoute"},
                                                                    {"Hprepaid", "BDftPrepaid"},
                                                                    {"HCarrierName", "BDftCarrier"}};
            // These four are set only when the consignee's value is non-empty, so an empty one
            // leaves the earlier value, or none.
            for (const auto& [field, from] : optional)
                if (!text(*c, from).isEmpty()) set(field, text(*c, from));
        }
    }
    // 11: the carrier by name; its number stays the order's.
    const QString carrierName = text(r, "CarrierName");
    if (!carrierName.isEmpty()) {
        set("HCarrierName", carrierName);
        // Without a carrier lookup or a matching carrier only the name is set; HCarrierNo keeps
        // the order's number from the copies.
        if (const std::optional<QVariantMap> a = in.carrier ? in.carrier(carrierName) : std::nullopt) {
            // The display switch is tested for "Y" and for "N"; any other value fills nothing.
            const QString showScac = in.shipper.value(QString(common::shipflag::kShowScac)).toString();
            // With Y the SCAC and the address are filled, with N the address only.
            if (showScac == common::kYes || showScac == common::kNo) {
                if (showScac == common::kYes) set("HSCAC", text(*a, "ASCAC"));
                set("HCadd1", text(*a, "AAddress1"));
                set("HCadd2", text(*a, "AAddress2"));
                set("HCadd3", text(*a, "AAddress3"));
                set("HCPhone", text(*a, "APhone"));
                set("HCFax", text(*a, "AFax"));
            }
        }
    }
    // 12, 13: the order's terms and instructions override.
    if (!text(r, "WhoPay").isEmpty()) copy("Hprepaid", "WhoPay");
    if (!text(r, "SpecInst").isEmpty()) copy("HSpecIns", "SpecInst");
    // 14, 15: the shipper's default bill-to, then the order's own.
    set("H3rdID", text(in.shipper, "cdftBillToCD"));
    set("H3rdPartyName", text(in.shipper, "cdftBillToName"));
    set("H3rdPartyAdd1", text(in.shipper, "cdftBillToAdd1"));
    set("H3rdPartyAdd2", text(in.shipper, "cdftBillToAdd2"));
    set("H3rdPartyAdd3", text(in.shipper, "cdftBillToAdd3"));
    // The shipper's default bill-to is always written, so all five third-party fields are in every
    // result; a non-empty 3rdPartyName then replaces all five at once, including an ID the order
    // leaves empty.
    if (!text(r, "3rdPartyName").isEmpty()) {
        copy("H3rdID", "3rdPartyID");
        copy("H3rdPartyName", "3rdPartyName");
        copy("H3rdPartyAdd1", "3rdPartyAdd1");
        copy("H3rdPartyAdd2", "3rdPartyAdd2");
        copy("H3rdPartyAdd3", "3rdPartyAdd3");
    }
    return h;
}

// Fields map one to one; only Qty, Weight and Qty2 are rounded, while Tare and Net keep their
// fractions. Example: Qty 2.5 and Weight 10.5 give DQty 2 and DWeight 10.
QVariantMap orderLine(const QVariantMap& r, qint64 bolNo, const QString& shipperNo) {
    auto number = [&r](const char* field) { return r.value(QString::fromLatin1(field)).toDouble(); };
    return {
        {QStringLiteral("DBolNo"), bolNo},
        {QStringLiteral("DShipperNo"), shipperNo},
        {QStringLiteral("DQty"), roundHalfEven(number("Qty"))},
        {QStringLiteral("DUM"), text(r, "Um")},
        {QStringLiteral("DHM"), text(r, "HM")},
        {QStringLiteral("DDesc"), text(r, "ItemDesc")},
        {QStringLiteral("DWeight"), roundHalfEven(number("Weight"))},
        {QStringLiteral("DClass"), text(r, "Class")},
        {QStringLiteral("DMCFC"), text(r, "Nmfc")},
        {QStringLiteral("DNMFCSub"), text(r, "Nmfcsub")},
        {QStringLiteral("DProdID"), text(r, "ItemCd")},
        {QStringLiteral("DQty2"), roundHalfEven(number("Qty2"))},
        {QStringLiteral("DUM2"), text(r, "Um2")},
        {QStringLiteral("DTare"), number("Tare")},
        {QStringLiteral("DNet"), number("Net")},
    };
}

// Reads the line's rounded DQty and DWeight, so the totals match the lines written; a missing
// field adds 0.
void OrderTotals::add(const QVariantMap& line) {
    pieces += line.value(QStringLiteral("DQty")).toDouble();
    weight += line.value(QStringLiteral("DWeight")).toDouble();
}

// Numbers from 1 in the order 3 to 26, then 31 and 32 when items is set, then 40 to 47: 32
// numbers, or 34 with items.
QList<int> upperCaseFieldNumbers(bool items) {
    QList<int> fields;
    for (int f = 3; f <= 26; ++f) fields << f;
    if (items) fields << 31 << 32;
    for (int f = 40; f <= 47; ++f) fields << f;
    return fields;
}

}  // namespace ladex
