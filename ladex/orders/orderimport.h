// The order import apart from any window: a file of order lines into the import file IMPBOL
// (whole or not at all), the upper-case pass, the bills of every order at once, the bill of one
// order, the search for an order and the emptying of the import file.
//
// Each order's bill is one unit of work: its number, header, lines, totals and the removal of
// the order's rows commit together, so a failure leaves the bills already made (their rows gone)
// and the rest of the import file as it was, and a second run never makes a second bill of an order.
#pragma once

#include "ladex/orders/ordernumbers.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace exchange {
struct ImportResult;
}
namespace tables {
class Dataset;
}
namespace ui {
class MessageService;
}

namespace ladex {

class TDM;
struct ProgramState;

class OrderImport {
public:
    OrderImport(TDM& dm, ProgramState& state, ui::MessageService& messages, OrderNumbers& numbers);

    // Today's date; the system clock unless replaced.
    void setClock(std::function<QDate()> today) { today_ = std::move(today); }
    // Runs while each order's bill is being written, before it is committed (tests put a failure
    // here); the order's sales-order number and bill number.
    void setOrderHook(std::function<void(const QString& sono, qint64 bolNo)> hook) { hook_ = std::move(hook); }

    // ---- the file
    struct FileOutcome {
        qint64 rowsAdded = 0;
        bool added = false;  // the rows are in the import file
    };
    // `run` writes the file's rows into the dataset it is given (a private staging table of the
    // import file's layout) and returns the importer's result, nullopt when nothing was run. Only
    // a run that ended without a problem and without a cancel adds its rows, wholly empty rows
    // left out, to IMPBOL in one transaction; otherwise IMPBOL stays as it was and a message says why.
    FileOutcome importFile(const std::function<std::optional<exchange::ImportResult>(tables::Dataset&)>& run);
    // Upper case for the fields of every row that the pass names (upperCaseFieldNumbers), by the
    // current shipper's item switch; then the import file stands on its first row.
    void upperCasePass();

    // ---- every order at once
    struct BatchOutcome {
        QList<qint64> bills;         // the numbers made, in order
        QStringList unknownShipper;  // orders kept: their shipper is not on file
        bool keyedNumbers = false;   // no bill made: the shipper's numbers are keyed in
        bool failed = false;         // a failure stopped the run (shown)
    };
    BatchOutcome createAll();

    // ---- one order
    // The sales-order number of the row an incremental search for `typed` stands on (the first at
    // or after it in order), empty when none; the import dataset moves there.
    QString searchOrder(const QString& typed);
    // The bill of one order; its rows stay in the import file. The new number, 0 when none was made.
    qint64 loadOrder(const QString& sono);

    // ---- emptying
    // Every row removed, under exclusive use; false (and the message) when another program holds
    // the file. The import dataset is opened shared again either way.
    bool emptyImportFile();

    static const QString kKeyedNumbers;
    static const QString kNoBillMade;
    static const QString kUnknownShipper;
    static const QString kCannotEmpty;
    static const QString kFileNotAdded;
    static const QString kNoOrder;

private:
    struct Order {
        QString sono;
        QList<QVariantMap> rows;
    };
    class Work;
    QDate today() const { return today_ ? today_() : QDate::currentDate(); }
    void postPendingEdits();
    bool shipperOnFile(const QString& shipperNo);
    QString shipperOf(const QVariantMap& firstRow) const;
    void showBill(qint64 bolNo, const QString& shipperNo);
    void refreshCounters();

    TDM& dm_;
    ProgramState& state_;
    ui::MessageService& messages_;
    OrderNumbers& numbers_;
    std::function<QDate()> today_;
    std::function<void(const QString&, qint64)> hook_;
};

}  // namespace ladex
