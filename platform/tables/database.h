// A connection to one data folder: the stand-in for the database engine's connection by folder path.
#pragma once

#include "layout.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <map>
#include <memory>

struct sqlite3;

namespace tables {

class Connection;
class Transaction;
class TableLock;

enum class ShareMode { Shared, Exclusive };

class Database {
public:
    Database();
    explicit Database(const QString& folder);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Points the connection at a folder. The folder must exist. What a killed program left in a
    // folder that can be written is cleared away first: the engine's super-journals that no live
    // transaction owns, the half-made files of a table creation that no program is running, and
    // the work folders of a table written anew by a program that is gone.
    void connect(const QString& folder);
    void disconnect();
    bool isConnected() const { return !folder_.isEmpty(); }
    // The folder as given, without a trailing separator.
    const QString& folder() const { return folder_; }
    // A folder this program can only read: its tables open for browsing, queries and reports,
    // and every change is refused (ReadOnly) with a message that says so.
    bool readOnly() const { return readOnly_; }
    // Whether a table can be changed here: the folder and the table's file can be written.
    bool canWrite(const QString& table);
    // Throws ReadOnly, naming the folder or the table, when canWrite(table) is false.
    void requireWritable(const QString& table);

    // Full path of a table's file in the folder, lower case for new files; an existing file of
    // another letter case is found.
    QString tableFile(const QString& table) const;
    bool tableExists(const QString& table) const;
    // The layout stored in a table's file.
    TableLayout layout(const QString& table);

    // Takes the next number of a counter field in one write transaction: re-reads the field of the
    // record whose keyField equals keyValue (or of the first record when keyField is empty), adds
    // step, writes it back and returns the new value. Two workstations never get the same number.
    // Every step is checked, the commit included: a number that could not be written is never
    // returned (Busy when other programs kept the table busy past the wait time). A number beyond
    // the field's type is refused with OutOfRange and nothing is written. Another program's edit
    // lock of the record does not hold the counter up.
    qint64 incrementCounter(const QString& table, const QString& field, const QString& keyField = {},
                            const QVariant& keyValue = {}, qint64 step = 1);

    // How long a write waits for other programs' transactions (default kBusyTimeoutMs), for
    // connections made from now on and the cached ones.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return busyTimeoutMs_; }

    // The transaction running on this connection, if any.
    Transaction* activeTransaction() const { return transaction_; }

    // ---- used by the layer's own classes ----
    struct Route {
        Connection* connection;
        QString schema;  // schema name that holds the table on that connection
    };
    // The connection and schema through which statements on a table run: the table's own
    // connection, or the active transaction's when the table takes part in it.
    Route route(const QString& table);
    // Begins a read transaction on the table's own connection when no transaction runs there or
    // covers the table, so that several reads share one lock of the file; whether it began one.
    // endReading ends it (a read transaction has nothing to keep: it never fails).
    bool beginReading(const QString& table);
    void endReading(const QString& table) noexcept;
    // Share lock on a table for the lifetime of the returned object. An open of the table (a
    // dataset, a table) conflicts with every other open, this connection's own included. The work
    // of the connection itself (a transaction, a query) on a table that the connection holds
    // exclusively runs under that hold: the program that took the table for itself works on it.
    enum class LockUse { Open, Work };
    std::unique_ptr<TableLock> lock(const QString& table, ShareMode mode, LockUse use = LockUse::Open);
    // Number of changes posted to a table through this connection; datasets compare it to see
    // another cursor's posts at once.
    quint64 changeCount(const QString& table) const;
    void noteChange(const QString& table);
    // The same count as a counter that a dataset keeps for quick comparison.
    std::shared_ptr<const quint64> changeCounter(const QString& table);
    void setTransaction(Transaction* tx) { transaction_ = tx; }

private:
    friend class Table;
    friend class Transaction;
    // The connection of a transaction over these tables (sorted, lower case), kept from an earlier
    // one while every file is still the one it was made on; null when there is none to reuse.
    std::unique_ptr<Connection> takeTransactionConnection(const QStringList& tables);
    // Keeps a transaction's connection, with its prepared statements, for the next transaction
    // over the same tables.
    void keepTransactionConnection(const QStringList& tables, std::unique_ptr<Connection> connection);
    // Forgets the cached connection and layout of a table (after a change of its layout made
    // here). A file replaced by other means is noticed by the next open on its own.
    void forget(const QString& table);

    struct Store;
    Store& store(const QString& table);
    std::shared_ptr<quint64> counter(const QString& table);

    QString folder_;
    bool readOnly_ = false;
    using Stores = QHash<QString, std::shared_ptr<Store>>;
    std::shared_ptr<Stores> stores_;  // shared with the locks, which may outlive the connection
    QHash<QString, std::shared_ptr<quint64>> changes_;
    struct TransactionSlot;
    std::map<QString, std::unique_ptr<TransactionSlot>> transactionSlots_;
    Transaction* transaction_ = nullptr;
    int busyTimeoutMs_;
};

}  // namespace tables
