#include "unitofwork.h"

#include "tableerror.h"

#include <exception>

namespace tables {

UnitOfWork::UnitOfWork(Database& db, const QStringList& tables, const QList<Dataset*>& datasets)
    : transaction_(db, tables) {
    for (Dataset* d : datasets)
        if (d) datasets_.append(QPointer<Dataset>(d));
}

UnitOfWork::~UnitOfWork() {
    rollback();
}

void UnitOfWork::add(Dataset& dataset) {
    datasets_.append(QPointer<Dataset>(&dataset));
}

void UnitOfWork::onRollback(std::function<void()> step) {
    undo_.push_back(std::move(step));
}

void UnitOfWork::commit() {
    if (finished_)
        throw TableError(TableError::Kind::InvalidState, {}, QStringLiteral("The unit of work is already over"));
    try {
        transaction_.commit();
    } catch (...) {
        rollback();
        throw;
    }
    finished_ = true;
}

bool UnitOfWork::rollback() noexcept {
    if (finished_) return failures_.isEmpty();
    finished_ = true;
    // The tables first, so that the cancels below read the records as they were before.
    if (!transaction_.rollback()) failures_ << QStringLiteral("The transaction could not be rolled back");
    for (const QPointer<Dataset>& d : std::as_const(datasets_))
        if (d) d->cancel();
    for (const std::function<void()>& step : undo_) {
        try {
            step();
        } catch (const std::exception& e) {
            failures_ << QString::fromLocal8Bit(e.what());
        } catch (...) {
            failures_ << QStringLiteral("An undo step failed");
        }
    }
    return failures_.isEmpty();
}

}  // namespace tables
