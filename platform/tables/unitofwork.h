// One unit of database work: a transaction over the tables it names and the datasets it writes
// through. It commits when asked; on every other way out (an exception, an early return) it rolls
// back and puts its datasets back to browse, never throwing from there, so the error that ended
// the work is the one the caller sees.
//
//     tables::UnitOfWork work(db, {"BOLH", "BOLD"}, {&header, &lines});
//     ... post header and lines ...
//     work.commit();
#pragma once

#include "dataset.h"
#include "transaction.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <vector>

namespace tables {

class UnitOfWork {
public:
    UnitOfWork(Database& db, const QStringList& tables, const QList<Dataset*>& datasets = {});
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;

    // A further dataset that the rollback puts back to browse.
    void add(Dataset& dataset);
    // A further undo step for what the tables do not hold (a dataset opened for the work), run
    // after the rollback and the cancels. A step that fails does not stop the others and is not
    // thrown: the error that ended the work stays the one that is seen.
    void onRollback(std::function<void()> step);

    // Commits; a commit that fails rolls back as above and throws.
    void commit();
    // Rolls back now: tables, datasets and undo steps, as on leaving without a commit. Returns
    // false when some step failed; the work is over either way.
    bool rollback() noexcept;

    bool isActive() const { return transaction_.isActive(); }
    Transaction& transaction() { return transaction_; }
    // What failed while rolling back, for a log; empty when everything went back.
    const QStringList& rollbackFailures() const { return failures_; }

private:
    Transaction transaction_;
    QList<QPointer<Dataset>> datasets_;
    std::vector<std::function<void()>> undo_;
    QStringList failures_;
    bool finished_ = false;
};

// Posts the pending edits of `datasets` as one unit of work over their tables: every record is
// stored or none is. When a post is refused its error is thrown, and each dataset is left as the
// call found it: a record that was being edited or added is so again, holding what was typed
// (a dataset that was not being edited is left alone). Records that change together (the switches
// of the shipper and the system that belong together) are saved this way.
void postPendingTogether(Database& db, const QList<Dataset*>& datasets);

}  // namespace tables
