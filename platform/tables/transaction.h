// One atomic unit of work over several table files of a folder: every post, delete and counter of
// the tables named goes through one connection and commits or rolls back as a whole, also across a
// crash. Two transactions over the same tables on two workstations wait for each other.
#pragma once

#include "database.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace tables {

class WriteTurn;

class Transaction {
public:
    Transaction(Database& db, const QStringList& tables);
    ~Transaction();  // rolls back unless committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    // A commit that fails rolls back and throws.
    void commit();
    // Never throws; false when the engine reported a failure (the transaction still ends: the
    // connection closes, and the engine undoes what was not committed).
    bool rollback() noexcept;
    bool isActive() const { return active_; }
    bool covers(const QString& table) const;
    // Connection and schema of a table inside the transaction.
    Database::Route route(const QString& table) const;
    // The transaction's connection, on which queries over its tables run.
    Connection* connection() const { return connection_.get(); }
    const QStringList& tables() const { return tables_; }

private:
    void finish() noexcept;

    Database& db_;
    QStringList tables_;  // lower case, sorted
    std::vector<std::unique_ptr<TableLock>> locks_;
    std::unique_ptr<WriteTurn> turn_;  // this program's turn to write in the folder
    std::unique_ptr<Connection> connection_;
    bool active_ = false;
};

}  // namespace tables
