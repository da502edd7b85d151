// The date-range reports of ladex: which bills each report code selects, the headings it prints
// and how the data module is put back afterwards, apart from any window. Every value a user
// picked or typed reaches the tables as a bound parameter; the condition texts are fixed and
// chosen by the code and by which inputs are filled.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace ladex {

class TDM;

namespace reports {

// The report codes the form knows.
namespace code {
inline constexpr QLatin1StringView kDailyManifest{"1"};
inline constexpr QLatin1StringView kConsigneeManifest{"2"};
inline constexpr QLatin1StringView kBolReport{"3"};
inline constexpr QLatin1StringView kShipping{"4"};
inline constexpr QLatin1StringView kShipping2{"4A"};
inline constexpr QLatin1StringView kCarrierDaily{"5"};
inline constexpr QLatin1StringView kDailyLog{"6"};
inline constexpr QLatin1StringView kBillExport{"8"};
inline constexpr QLatin1StringView kProductivity{"9"};
inline constexpr QLatin1StringView kLots{"10"};
inline constexpr QLatin1StringView kProducts{"11"};
}  // namespace code

// Every code, in menu order.
const QStringList& allCodes();
// The title the main window gives the form for a code; code "9" has its own for the preview.
QString reportTitle(const QString& code, bool preview);
// The print date format of the pickers and the heading labels.
inline constexpr char kDateFormat[] = "MM/dd/yyyy";

// What the user chose on the form.
struct ReportRequest {
    QString code;
    QDate from;
    QDate to;
    QString carrier;    // code "5"
    QString lotNo;      // code "10"
    QString product;    // code "11": product ID or description, as productIds says
    QString consignee;  // code "11"
    bool selectedShipperOnly = true;
    QString shipperNo;        // the current shipper (CurrentShipperNo)
    bool productIds = false;  // the system switch of product IDs (code "11")
};

// A condition for a dataset filter with its bound values.
struct BillFilter {
    QString condition;
    QVariantList params;
};

// The filter of codes "1" to "8" on their header dataset.
BillFilter billFilter(const ReportRequest& request);
// The filter of code "10" on the lot lines.
BillFilter lotFilter(const ReportRequest& request);

// The product query of code "11": its SQL and its named parameters (without colons).
struct ProductQuery {
    QString sql;
    QVariantMap params;
};
ProductQuery productQuery(const ReportRequest& request);

// The headings a run fills into its layout.
struct Headings {
    QString company;  // the shipper's name, or "All Shippers"
    QString from;     // the period as the pickers show it
    QString to;
    QString custOrderCaption;  // the renameable captions of the caption record
    QString ourOrderCaption;
    QString deptCaption;
    QString trailerCaption;
    QString carrierLine;       // code "5": "For " + carrier
    QStringList shipperBlock;  // code "5": name, three address lines, phone
    QString carrierName;       // code "5"
    QString carrierPhone;
    bool showTrailer = false;  // code "6": trailer column in place of the PRO column
    QString firstBillDate;     // code "6": the date of the first bill selected
    QString groupField;        // code "11": the field its group breaks on
};
inline constexpr char kAllShippers[] = "All Shippers";

// Reads the current shipper (dbctrl), the caption record (dblbls) and, for code "5", the carrier
// look-up's current record (dbCarrier). Code "11" groups on the field it is ordered by, also in
// its workbook.
Headings headings(TDM& dm, const ReportRequest& request);

// Which data module datasets a code reads.
enum class Source { ByDate, ByConsignee, MainBills, Productivity, Lots, Products };
Source sourceOf(const QString& code);

// Selects the bills of a request on the data module and puts everything back afterwards:
// undo() (also run by the destructor) switches the report filter off, gives the main window's
// bills the current shipper's filter back, closes the queries and lot tables, and for codes "1"
// to "9" leaves the main window's bills on their last one.
class ReportSelection {
public:
    ReportSelection(TDM& dm, const ReportRequest& request);
    ~ReportSelection();
    ReportSelection(const ReportSelection&) = delete;
    ReportSelection& operator=(const ReportSelection&) = delete;

    void apply();
    void undo();

    // The condition the main window shows its bills with (the shipper number is bound).
    static inline const QString kShipperCondition = QStringLiteral("HShipperNo = ?");

private:
    TDM& dm_;
    ReportRequest request_;
    bool applied_ = false;
};

}  // namespace reports
}  // namespace ladex
