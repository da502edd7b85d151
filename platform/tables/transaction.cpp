#include "transaction.h"

#include "connection.h"
#include "tablelock.h"

#include <algorithm>
#include <new>

namespace tables {

Transaction::Transaction(Database& db, const QStringList& tables) : db_(db) {
    if (db.activeTransaction())
        throw TableError(TableError::Kind::InvalidState, {}, QStringLiteral("A transaction is already running"));
    for (const QString& t : tables)
        if (!tables_.contains(t.toLower())) tables_ << t.toLower();
    if (tables_.isEmpty())
        throw TableError(TableError::Kind::InvalidArgument, {}, QStringLiteral("A transaction needs a table"));
    // One file is the connection's own, the others are attached (at most ten).
    if (tables_.size() > 11)
        throw TableError(TableError::Kind::InvalidArgument, {},
                         QStringLiteral("A transaction spans at most eleven tables"));
    // Every workstation takes the files in the same order, so two transactions never wait for
    // each other in a circle.
    std::sort(tables_.begin(), tables_.end());
    for (const QString& t : std::as_const(tables_))
        locks_.push_back(db.lock(t, ShareMode::Shared, Database::LockUse::Work));
    for (const QString& t : std::as_const(tables_)) db.requireWritable(t);
    // A connection of an earlier transaction over the same files is taken again, with its
    // prepared statements: opening and attaching the files anew for every bill costs more than
    // the bill's own writes.
    connection_ = db.takeTransactionConnection(tables_);
    if (!connection_) {
        connection_ = std::make_unique<Connection>(db.tableFile(tables_.first()), tables_.first());
        connection_->setBusyTimeout(db.busyTimeout());
        for (int i = 1; i < tables_.size(); ++i) connection_->attach(db.tableFile(tables_[i]), tables_[i]);
    }
    turn_ = std::make_unique<WriteTurn>(db.folder(), db.busyTimeout());
    connection_->begin(true);
    active_ = true;
    db_.setTransaction(this);
}

Transaction::~Transaction() {
    if (active_) rollback();
}

bool Transaction::covers(const QString& table) const {
    return active_ && tables_.contains(table.toLower());
}

Database::Route Transaction::route(const QString& table) const {
    const QString t = table.toLower();
    return {connection_.get(), t == tables_.first() ? QStringLiteral("main") : t};
}

void Transaction::commit() {
    if (!active_) throw TableError(TableError::Kind::InvalidState, {}, QStringLiteral("No transaction is running"));
    try {
        connection_->commit();
    } catch (...) {
        rollback();
        throw;
    }
    finish();
}

bool Transaction::rollback() noexcept {
    if (!active_) return true;
    const bool ok = connection_->rollback();
    // A connection the engine could not roll back ends here, which ends its transaction.
    if (!ok) connection_.reset();
    finish();
    return ok;
}

void Transaction::finish() noexcept {
    active_ = false;
    db_.setTransaction(nullptr);
    for (const QString& t : std::as_const(tables_)) db_.noteChange(t);
    if (connection_ && !connection_->inTransaction()) {
        // Kept for the next transaction over the same tables. Keeping it only allocates; when
        // that fails the connection is closed below and the next transaction opens its own.
        try {
            db_.keepTransactionConnection(tables_, std::move(connection_));
        } catch (const std::bad_alloc&) {
            connection_.reset();
        }
    }
    connection_.reset();
    turn_.reset();
    locks_.clear();
}

}  // namespace tables
