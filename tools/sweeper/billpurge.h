// The purge and archive of bills of lading in a data folder: the bill headers (BOLH), their lines
// (BOLD) and the archive of both (PRGH, PRGD), held exclusively from open() to close(). Each
// command is set-based statements in batches, all in one transaction over the four tables: it
// completes, or every table stays as it was (a crash included). A batch is the next bills in the
// order of date, number and shipper; the lines of a bill are the lines of its number and shipper.
// The logic of sweeper's one form, apart from the window.
#pragma once

#include "platform/tables/database.h"
#include "platform/tables/table.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sweeper {

// The statements of the commands, as they reach the table layer: the dates of a range are bound
// as the parameters :DateFrom and :DateTo, the batch size as :Batch.
namespace statement {
QString countRange();
QString countUndated();
QString archiveRangeLines();
QString deleteRangeLines();
QString archiveRangeBills();
QString deleteRangeBills();
QString deleteUndatedLines();
QString deleteUndatedBills();
}  // namespace statement

class BillPurge {
public:
    // Hears the bills done of the bills counted at the start, after each batch.
    using Progress = std::function<void(qint64 done, qint64 total)>;

    struct Result {
        qint64 bills = 0;  // bills removed, archived or restored
        qint64 lines = 0;
        // Restore: archived bills left in the archive because their number is in use for the
        // shipper (or held twice in the archive), as "number/shipper", in order; the first ten.
        QStringList heldBack;
        qint64 heldBackCount = 0;
    };

    BillPurge();
    ~BillPurge();
    BillPurge(const BillPurge&) = delete;
    BillPurge& operator=(const BillPurge&) = delete;

    // Connects to the folder and opens the four tables exclusively; an archive table of the layout
    // before the third-party field or the user field 11 gets that field first. Throws the table
    // layer's error naming the table that could not be opened, with no table held.
    void open(const QString& folder);
    void close() noexcept;
    bool isOpen() const;
    // The archive tables whose layout open() brought up to date.
    const QStringList& upgraded() const { return upgraded_; }
    tables::Database& database() { return db_; }

    // The earliest date of a bill with a date; invalid when no bill has one.
    QDate earliestDate();

    // The bills dated from `from` to `to`, both included, with their lines: removed for good, or
    // moved into the archive. A bill without a date is never in a range. Both dates must be
    // valid (InvalidArgument otherwise, nothing changed).
    Result purgeRange(const QDate& from, const QDate& to, bool archive, const Progress& progress = {});
    // The bills without a date, with their lines, removed for good.
    Result purgeUndated(const Progress& progress = {});
    // Every archived bill and line back into BOLH and BOLD, but for the bills whose number is in
    // use for their shipper in BOLH, or held twice in the archive: those stay archived with their
    // lines. Lines get new line numbers, in their order.
    Result restore(const Progress& progress = {});

    // Reclaims the space of deleted records of the tables named, after a command.
    void pack(const QStringList& tableNames);

    // Bills per batch; 0 (the default) lets the count decide (about a hundredth of it).
    void setBatchSize(qint64 bills) { batch_ = bills; }

    static const QStringList& tableNames();  // BOLH, BOLD, PRGH, PRGD

private:
    // The bills `count` counts, removed in batches: each batch runs `steps` in order, of which the
    // last deletes the batch's bills and the one before it their lines.
    Result removeInBatches(const QString& count, const QStringList& steps, const QDate& from, const QDate& to,
                           const Progress& progress);
    qint64 batchFor(qint64 total) const;
    tables::Table& table(const QString& name);
    void openArchive(tables::Table& table, const QString& missingField);

    tables::Database db_;
    std::unique_ptr<tables::Table> bolh_, bold_, prgh_, prgd_;
    QStringList upgraded_;
    qint64 batch_ = 0;
};

}  // namespace sweeper
