/*
 * Turns a report request into filters and queries on the data module's datasets, and reads the
 * heading texts a run prints. billFilter, lotFilter and productQuery build their conditions from
 * fixed pieces and bind each value they take from the request. ReportSelection::apply opens and
 * filters the datasets that sourceOf picks for the code. undo reverses this for each source and
 * repositions the main window's bills. headings reads dbctrl, dblbls and dbCarrier, and for code
 * "6" the already filtered dbbolhbydate, so it belongs after apply().
 */
#include "ladex/reports/reportselection.h"

#include "common/codes.h"
#include "ladex/startup/tdm.h"

#include <QDebug>
#include <exception>

namespace ladex::reports {

namespace {

using tables::Dataset;

// A field compared with a typed value: an empty value selects the records whose field is empty.
void addEquals(BillFilter& f, const QString& field, const QString& value) {
    // Appends with a leading " and", so the condition must already hold a clause. Example:
    // HCarrierName with "" adds "(HCarrierName is null or HCarrierName = '')" and binds nothing;
    // with "ABC" it adds "HCarrierName = ?" and binds "ABC".
    if (value.isEmpty()) {
        f.condition += QStringLiteral(" and (%1 is null or %1 = '')").arg(field);
    } else {
        f.condition += QStringLiteral(" and %1 = ?").arg(field);
        f.params << value;
    }
}

}  // namespace

const QStringList& allCodes() {
    static const QStringList codes{code::kDailyManifest, code::kConsigneeManifest, code::kBolReport,
                                   code::kShipping,      code::kShipping2,         code::kCarrierDaily,
                                   code::kDailyLog,      code::kBillExport,        code::kProductivity,
                                   code::kLots,          code::kProducts};
    return codes;
}

QString reportTitle(const QString& c, bool preview) {
    if (c == code::kDailyManifest) return QStringLiteral("Daily Manifest Report");
    if (c == code::kConsigneeManifest) return QStringLiteral("Consignee Manifest Report");
    if (c == code::kBolReport) return QStringLiteral("BOL Report");
    if (c == code::kShipping) return QStringLiteral("Shipping Report");
    if (c == code::kShipping2) return QStringLiteral("Shipping Report 2");
    if (c == code::kCarrierDaily) return QStringLiteral("Carrier Daily Manifest Report");
    if (c == code::kDailyLog) return QStringLiteral("Daily Shipping Log");
    if (c == code::kBillExport) return QStringLiteral("Create BOL Export Excel Report");
    if (c == code::kProductivity)
        return preview ? QStringLiteral("Shipper Per Productivity Report")
                       : QStringLiteral("Shipper per Productivity Report");
    if (c == code::kLots) return QStringLiteral("Lot Shipment Report");
    if (c == code::kProducts) return QStringLiteral("Product Shipment Report");
    // An unknown code gets an empty title.
    return {};
}

Source sourceOf(const QString& c) {
    if (c == code::kConsigneeManifest) return Source::ByConsignee;
    if (c == code::kBolReport || c == code::kShipping || c == code::kShipping2) return Source::MainBills;
    if (c == code::kProductivity) return Source::Productivity;
    if (c == code::kLots) return Source::Lots;
    if (c == code::kProducts) return Source::Products;
    // Codes "1", "5", "6" and "8", and any unknown code, read the by-date headers.
    return Source::ByDate;
}

BillFilter billFilter(const ReportRequest& r) {
    // Dates are compared as dates: the pickers' values are bound, never their texts.
    BillFilter f{QStringLiteral("HDate >= ? and HDate <= ?"), {r.from, r.to}};
    // Code "5" filters on the current shipper and the carrier whatever selectedShipperOnly says.
    // Example with carrier "ABC": "HDate >= ? and HDate <= ? and HShipperNo = ? and HCarrierName =
    // ?", bound to from, to, shipperNo and "ABC".
    if (r.code == code::kCarrierDaily) {
        f.condition += QStringLiteral(" and HShipperNo = ?");
        f.params << r.shipperNo;
        addEquals(f, QStringLiteral("HCarrierName"), r.carrier);
    } else if (r.selectedShipperOnly) {
        f.condition += QStringLiteral(" and HShipperNo = ?");
        f.params << r.shipperNo;
    }
    return f;
}

BillFilter lotFilter(const ReportRequest& r) {
    // An empty lot number selects the lines without a lot, not every line.
    if (r.lotNo.isEmpty()) return {QStringLiteral("(DMCFC is null or DMCFC = '')"), {}};
    return {QStringLiteral("DMCFC = ?"), {r.lotNo}};
}

ProductQuery productQuery(const ReportRequest& r) {
    ProductQuery q;
    // Lines meet their own bill: the bill number and the shipper number.
    QString where = QStringLiteral(
        "WHERE  b2.HBOLNO=b.DBOLNO and b2.HShipperNo=b.DShipperNo and b2.HDate>=:pDateFrom and "
        "b2.HDate<=:pDateto");
    q.params.insert(QStringLiteral("pDateFrom"), r.from);
    q.params.insert(QStringLiteral("pDateto"), r.to);
    // Unlike addEquals, an empty consignee or product adds no condition and so selects all of
    // them.
    if (!r.consignee.isEmpty()) {
        where += QStringLiteral(" and b2.Hconsignedto=:pConsignedto");
        q.params.insert(QStringLiteral("pConsignedto"), r.consignee);
    }
    if (!r.product.isEmpty()) {
        where += r.productIds ? QStringLiteral(" and b.Dprodid=:pProdID") : QStringLiteral(" and b.ddesc=:pProdID");
        q.params.insert(QStringLiteral("pProdID"), r.product);
    }
    if (r.selectedShipperOnly) {
        where += QStringLiteral(" and b2.HShipperNo=:pshipperno");
        q.params.insert(QStringLiteral("pshipperno"), r.shipperNo);
    }
    // Example: with productIds, a consignee and no product, the parameters are pDateFrom, pDateto
    // and pConsignedto, and the rows are ordered by b.dprodid and then b2.hdate.
    q.sql =
        QStringLiteral(
            "SELECT  b.dbolno, b.dqty, b.ddesc, b.dprodid, b2.hbolno, b2.HShipperNo, b2.hconsignedto,  "
            "b2.hconsid, b2.hConsAddress1, b2.hConsAddress2, b2.hConsAddress3, b2.hdate\n"
            "FROM  bolh b2, bold b\n") +
        where + QLatin1Char('\n') +
        (r.productIds ? QStringLiteral("order by b.dprodid, b2.hdate") : QStringLiteral("order by b.ddesc, b2.hdate"));
    return q;
}

Headings headings(TDM& dm, const ReportRequest& r) {
    Headings h;
    const QString coName = dm.dbctrl.isOpen() ? dm.dbctrl.asString(QStringLiteral("CoName")) : QString();
    const bool alwaysShipper = r.code == code::kCarrierDaily || r.code == code::kProductivity || r.code == code::kLots;
    // Codes "5", "9" and "10" always print the shipper's name; the others print it only with
    // selectedShipperOnly, else "All Shippers". A closed control record gives an empty name.
    h.company = alwaysShipper || r.selectedShipperOnly ? coName : QString::fromLatin1(kAllShippers);
    h.from = r.from.toString(QLatin1String(kDateFormat));
    h.to = r.to.toString(QLatin1String(kDateFormat));
    // With the caption record closed, the four captions stay empty.
    if (dm.dblbls.isOpen()) {
        h.custOrderCaption = dm.dblbls.asString(QStringLiteral("ypCustOrderLabel"));
        h.ourOrderCaption = dm.dblbls.asString(QStringLiteral("ypOurOrderLabel"));
        h.deptCaption = dm.dblbls.asString(QStringLiteral("ypDept"));
        h.trailerCaption = dm.dblbls.asString(QStringLiteral("ypTrailerLabel"));
    }
    // Code "5" also fills the shipper block from five control fields, each empty when dbctrl is
    // closed, and the carrier phone, which stays empty when the carrier is blank or not found.
    if (r.code == code::kCarrierDaily) {
        h.carrierLine = QStringLiteral("For ") + r.carrier;
        for (const char* f : {"CoName", "CoAdd1", "CoAdd2", "CoAdd3", "CoPhone"})
            h.shipperBlock << (dm.dbctrl.isOpen() ? dm.dbctrl.asString(QLatin1String(f)) : QString());
        h.carrierName = r.carrier;
        // The carrier look-up stands on the carrier it names.
        if (dm.dbCarrier.isOpen() && !r.carrier.isEmpty() &&
            (dm.dbCarrier.asString(QStringLiteral("ACarrier")) == r.carrier ||
             dm.dbCarrier.locate({QStringLiteral("ACarrier")}, {r.carrier})))
            h.carrierPhone = dm.dbCarrier.asString(QStringLiteral("APhone"));
    }
    // Relies on apply() having filtered dbbolhbydate; with no bill selected the date stays empty.
    // The call also moves that dataset to its first record.
    if (r.code == code::kDailyLog && dm.dbbolhbydate.isOpen() && dm.dbbolhbydate.first() && !dm.dbbolhbydate.eof())
        h.firstBillDate = dm.dbbolhbydate.value(QStringLiteral("HDate")).toDate().toString(QLatin1String(kDateFormat));
    if (r.code == code::kDailyLog && dm.dbctrl.isOpen()) {
        // Tested against "Y" and "N" apart: any other value leaves the PRO column.
        const QString trailer = dm.dbctrl.asString(common::shipflag::kShowTrailer);
        h.showTrailer = common::isYes(trailer);
    }
    if (r.code == code::kProducts) h.groupField = r.productIds ? QStringLiteral("DProdID") : QStringLiteral("DDesc");
    return h;
}

// ---- the selection on the data module ----

ReportSelection::ReportSelection(TDM& dm, const ReportRequest& request) : dm_(dm), request_(request) {}

// Logs a warning instead of letting a std::exception leave the destructor, which also runs while a
// failed run unwinds.
ReportSelection::~ReportSelection() {
    try {
        undo();
    } catch (const std::exception& e) {
        qWarning("The report selection could not be undone: %s", e.what());
    }
}

void ReportSelection::apply() {
    // Marked as applied before any step, so that a step that throws is still undone by the
    // destructor.
    applied_ = true;
    const BillFilter f = billFilter(request_);
    switch (sourceOf(request_.code)) {
        case Source::ByDate:
            if (!dm_.dbbolhbydate.isOpen()) dm_.dbbolhbydate.open();
            // Codes "6" and "8" also read the lines of each header, so the line dataset is opened
            // for them.
            if (request_.code == code::kDailyLog || request_.code == code::kBillExport) {
                if (!dm_.dbboldbydate.isOpen()) dm_.dbboldbydate.open();
            }
            dm_.dbbolhbydate.setFilter(f.condition, f.params);
            dm_.dbbolhbydate.first();
            break;
        case Source::ByConsignee:
            if (!dm_.dbbolhbycons.isOpen()) dm_.dbbolhbycons.open();
            dm_.dbbolhbycons.setFilter(f.condition, f.params);
            dm_.dbbolhbycons.first();
            break;
        case Source::MainBills:
            // Pending edits of the lines and then the headers are posted before the header filter
            // changes which bills are shown.
            dm_.dbbold.postPending();
            dm_.dbbolh.postPending();
            if (!dm_.dbbolh.isOpen()) dm_.dbbolh.open();
            dm_.dbbolh.setFilter(f.condition, f.params);
            dm_.dbbolh.first();
            break;
        case Source::Productivity:
            // Closed before the new period is set, so that open() runs the query with it.
            dm_.dbbolquery.close();
            dm_.dbbolquery.setParam(QStringLiteral("pDateFrom"), request_.from);
            dm_.dbbolquery.setParam(QStringLiteral("pDateto"), request_.to);
            dm_.dbbolquery.open();
            break;
        case Source::Lots: {
            // A line's header is the bill of its own shipper.
            dm_.dbbolhlots.close();
            dm_.dbbolhlots.setMasterSource(&dm_.dbboldlots, {QStringLiteral("DBolNo"), QStringLiteral("DShipperNo")});
            const BillFilter lots = lotFilter(request_);
            dm_.dbboldlots.setFilter(lots.condition, lots.params);
            if (!dm_.dbboldlots.isOpen()) dm_.dbboldlots.open();
            dm_.dbbolhlots.open();
            dm_.dbboldlots.first();
            break;
        }
        case Source::Products: {
            const ProductQuery q = productQuery(request_);
            dm_.dbbolhlotsqry.setSql(q.sql);
            for (auto it = q.params.begin(); it != q.params.end(); ++it)
                dm_.dbbolhlotsqry.setParam(it.key(), it.value());
            dm_.dbbolhlotsqry.open();
            break;
        }
    }
}

void ReportSelection::undo() {
    // The flag makes undo() idempotent: the destructor's call after an explicit undo() does
    // nothing.
    if (!applied_) return;
    applied_ = false;
    switch (sourceOf(request_.code)) {
        case Source::ByDate:
            dm_.dbbolhbydate.clearFilter();
            break;
        case Source::ByConsignee:
            dm_.dbbolhbycons.clearFilter();
            break;
        // Nothing is cleared here; the filter of the main bills is replaced below.
        case Source::MainBills:
            break;
        case Source::Productivity:
            dm_.dbbolquery.close();
            break;
        // Closes the headers before the lines, the reverse of the order apply() opens them in.
        case Source::Lots:
            dm_.dbbolhlots.close();
            dm_.dbboldlots.close();
            dm_.dbboldlots.clearFilter();
            break;
        case Source::Products:
            dm_.dbbolhlotsqry.close();
            break;
    }
    // The main bills go back to the shipper condition bound to the request's shipper number, not
    // to an unfiltered view.
    if (sourceOf(request_.code) == Source::MainBills && dm_.dbbolh.isOpen())
        dm_.dbbolh.setFilter(kShipperCondition, {request_.shipperNo});
    // Codes "1" to "9": the main window shows the newest bill of the current shipper.
    if (request_.code != code::kLots && request_.code != code::kProducts && dm_.dbbolh.isOpen()) dm_.dbbolh.last();
}

}  // namespace ladex::reports
