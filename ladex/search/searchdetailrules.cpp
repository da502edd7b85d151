/*
 * Holds the rules of the bill detail search grid. Two static tables list the grid's columns, each
 * with a default title and a shown flag, and the View items, each driving one or more fields with
 * a default tick; renameable entries also carry the field of the captions record that can rename
 * them. An instance keeps a tick for each item and a lots mode. setgridfields merges these with
 * the user captions into titles, item captions, item visibility, ticks and per-field shown flags,
 * and grdSearchLayoutChanged reads the ticks back from the grid.
 */
#include "ladex/search/searchdetailrules.h"

#include "common/codes.h"
#include "common/userfields.h"

namespace ladex {

namespace {

QString s(const char* text) {
    return QString::fromLatin1(text);
}

// The captions record's field of a renameable bill field, from the table of the user fields.
QString captionOf(const QString& field) {
    for (const common::UserField& f : common::userFields())
        if (QString(f.field).compare(field, Qt::CaseInsensitive) == 0) return QString(f.captionField);
    return {};
}

// The NMFC item and its Sub item are the ones lots mode changes.
const QString kNmfcItem = QStringLiteral("NMFC1");
const QString kNmfcSubItem = QStringLiteral("NMFCSub1");
const QString kNmfcField = QStringLiteral("DMCFC");
const QString kNmfcSubField = QStringLiteral("DNMFCSub");
const QString kLotsTitle = QStringLiteral("Lots");

}  // namespace

const QVector<SearchColumn>& SearchDetailRules::columns() {
    // Built once on the first call; only entries flagged as renamed look up a caption field.
    static const QVector<SearchColumn> all = [] {
        struct C {
            const char* field;
            const char* title;
            bool shown;
            bool renamed = false;
        };
        const C cs[] = {
            {"DBolNo", "Bol#", true},
            {"DShipperNo", "Shp#", false},
            {"HDate", "Date", true},
            {"HCarrierName", "Carrier", true},
            {"HPRO", "PRO", true},
            {"HConsID", "Cons ID", true},
            {"HConsignedto", "Consigned To", true},
            {"HConsAddress1", "Address1", false},
            {"HConsAddress2", "Address2", false},
            {"HConsAddress3", "Address3", false},
            {"HConsPhone", "Phone", false},
            {"HDeliveryAddress", "Del Address", false},
            {"HDelAddress1", "Del Address1", false},
            {"HDelAddress2", "Del Address2", false},
            {"HDelAddress3", "Del Address3", false},
            {"HCustOrderNo", "Cust Order#", true, true},
            {"HOurOrderNo", "Our Order#", true, true},
            {"Hprepaid", "Prepaid", true},
            {"HSpecIns", "SpecIns", false, true},
            {"HRoute", "Route", false, true},
            {"HBOLMessage", "BOLMessage", false},
            {"H3rdID", "3rdID", false},
            {"H3rdPartyName", "3rdPartyName", false},
            {"HDept", "Dept", false, true},
            {"HShipperPer", "Shipper Per", false, true},
            {"DQty", "Qty", true},
            {"DUM", "UM", true},
            {"DQty2", "Qty2", false},
            {"DUM2", "UM2", false},
            {"DHM", "HM", true},
            {"DProdID", "ProdID", false},
            {"DDesc", "Desc", true},
            {"DWeight", "Weight", true},
            {"DClass", "Class", true},
            {"DMCFC", "NMFC", true},
            {"DNMFCSub", "Sub", true},
            {"DTQty", "TQty", false},
            {"HTotalPcs", "TotalPcs", false},
            {"HTotalWeight", "TotalWeight", false},
            {"HTotalCharges", "Total Charges", false},
        };
        QVector<SearchColumn> v;
        for (const C& c : cs)
            v.push_back({s(c.field), s(c.title), c.shown, c.renamed ? captionOf(s(c.field)) : QString()});
        return v;
    }();
    return all;
}

const QVector<SearchViewItem>& SearchDetailRules::viewItems() {
    // Built once; a renamed item takes its caption field from its first field, and every renamed
    // item here has exactly one field.
    static const QVector<SearchViewItem> all = [] {
        struct I {
            const char* name;
            const char* caption;
            bool ticked;
            QStringList fields;
            bool renamed = false;
        };
        const I is[] = {
            {"ShipperNumber1", "Shipper#", false, {"DShipperNo"}},
            {"Carrier1", "Carrier", true, {"HCarrierName"}},
            {"Pro1", "Pro#", true, {"HPRO"}},
            {"ConsigneeID1", "Consignee ID", true, {"HConsID"}},
            {"ConsigneeAddress1", "Consignee Address", false, {"HConsAddress1", "HConsAddress2", "HConsAddress3"}},
            {"Phone1", "Consignee Phone", false, {"HConsPhone"}},
            {"DeliverToAddress1",
             "Deliver to Address",
             false,
             {"HDeliveryAddress", "HDelAddress1", "HDelAddress2", "HDelAddress3"}},
            {"Dept1", "Dept", false, {"HDept"}, true},
            {"ShipperPer1", "Shipper Per", false, {"HShipperPer"}, true},
            {"Prepaid1", "Prepaid", true, {"Hprepaid"}},
            {"SpecialInstructions1", "Special Instructions", false, {"HSpecIns"}, true},
            {"Route1", "Route", false, {"HRoute"}, true},
            {"BOLMessage1", "BOL Message", false, {"HBOLMessage"}},
            {"N3rdPartyBilling1", "3rd Party Billing", false, {"H3rdPartyName"}},
            {"Qty21", "Qty2", false, {"DQty2"}},
            {"UM21", "UM2", false, {"DUM2"}},
            {"HM1", "HM", true, {"DHM"}},
            {"ProductID1", "Product ID", false, {"DProdID"}},
            {"Description1", "Description", true, {"DDesc"}},
            {"Weight1", "Weight", true, {"DWeight"}},
            {"Class1", "Class", true, {"DClass"}},
            {"NMFC1", "NMFC", true, {"DMCFC"}},
            {"NMFCSub1", "NMFC Sub", true, {"DNMFCSub"}},
        };
        QVector<SearchViewItem> v;
        for (const I& i : is)
            v.push_back(
                {s(i.name), s(i.caption), i.ticked, i.fields, i.renamed ? captionOf(i.fields.first()) : QString()});
        return v;
    }();
    return all;
}

const SearchViewItem* SearchDetailRules::findItem(const QString& name) {
    // The returned pointer points into the static table and stays valid for the whole run of the
    // program.
    for (const SearchViewItem& i : viewItems())
        if (i.name == name) return &i;
    return nullptr;
}

SearchDetailRules::SearchDetailRules() : nmfcTitle_(QStringLiteral("NMFC")) {
    // Every item starts with its default tick.
    for (const SearchViewItem& i : viewItems()) ticks_.insert(i.name, i.ticked);
}

void SearchDetailRules::toggle(const QString& item) {
    // Unknown names are ignored, so ticks_ never gains a key outside the table.
    if (!findItem(item)) return;
    ticks_[item] = !ticks_.value(item);
}

SearchGridFields SearchDetailRules::setgridfields(const std::function<QString(const QString&)>& caption,
                                                  const QString& lotNumbers) {
    // The switch is tested against "Y" and against "N": a value that is neither keeps what was.
    if (common::isYes(lotNumbers)) {
        // Lots mode clears the Sub tick, and switching back to No does not restore it; it stays
        // off until it is toggled or read back from the grid.
        lots_ = true;
        nmfcTitle_ = kLotsTitle;
        ticks_[kNmfcSubItem] = false;
    } else if (common::isNo(lotNumbers)) {
        lots_ = false;
        nmfcTitle_ = QStringLiteral("NMFC");
    }

    SearchGridFields out;
    for (const SearchColumn& c : columns()) {
        QString title = c.title;
        if (!c.captionField.isEmpty()) {
            // A blank or whitespace-only caption keeps the default title, and a caption of "  PO#
            // " makes the title "PO#".
            const QString named = caption(c.captionField).trimmed();
            if (!named.isEmpty()) title = named;
        }
        out.titles.insert(c.field, title);
    }
    // Written after the loop, so the NMFC column takes nmfcTitle_ whatever the table gives it.
    out.titles.insert(kNmfcField, nmfcTitle_);
    for (const SearchViewItem& i : viewItems()) {
        QString itemCaption = i.caption;
        if (!i.captionField.isEmpty()) {
            const QString named = caption(i.captionField).trimmed();
            if (!named.isEmpty()) itemCaption = named;
        }
        // In lots mode the NMFC item reads "Lots"; otherwise it keeps its own caption.
        if (i.name == kNmfcItem) itemCaption = lots_ ? kLotsTitle : i.caption;
        out.captions.insert(i.name, itemCaption);
        // The Sub item is hidden only in lots mode.
        const bool itemShown = !(lots_ && i.name == kNmfcSubItem);
        out.itemsShown.insert(i.name, itemShown);
        // A field shows only when its item is both ticked and shown, and every field of an item
        // follows it together: ticking Consignee Address shows all three address fields.
        const bool on = ticks_.value(i.name) && itemShown;
        out.ticks.insert(i.name, on);
        // Fields that belong to no item, such as DBolNo or HDate, get no entry in shown.
        for (const QString& f : i.fields) out.shown.insert(f, on);
    }
    return out;
}

void SearchDetailRules::grdSearchLayoutChanged(const std::function<bool(const QString&)>& columnShown) {
    // Each tick follows the visibility of its item's first field only, so Consignee Address tracks
    // HConsAddress1 alone.
    for (const SearchViewItem& i : viewItems()) ticks_[i.name] = columnShown(i.fields.first());
}

}  // namespace ladex
