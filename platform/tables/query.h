// SQL queries over the tables of a data folder, with named parameters (":DBolNo"). A table named
// in the SQL is found in the folder and opened shared for as long as the query is open. The result
// streams: rows are read forward from one kept statement as the cursor moves, and only a window of
// the rows around the cursor is held, so memory stays flat on any result. The statement's read
// lock is given back at the end of the result and whenever the program returns to its event loop;
// the next read then starts the statement again and steps past the rows already seen.
#pragma once

#include "database.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>
#include <memory>

struct sqlite3_stmt;

namespace tables {

class AsideRead;

class Query {
public:
    explicit Query(Database& db, const QString& sql = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Database& database() const { return db_; }
    void setSql(const QString& sql);  // closes the query
    const QString& sql() const { return sql_; }
    QStringList parameterNames() const;  // without the colon, in order of appearance
    // Binds a named parameter; the name with or without its colon, any letter case.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;

    // Prepares the statement over its tables and reads its first rows (the read-ahead's worth);
    // with FirstRows::Unread no row is read until the cursor first moves.
    enum class FirstRows { Read, Unread };
    void open(FirstRows first = FirstRows::Read);
    void close();
    // The rows read from the statement at once when the cursor moves beyond the rows held (64 unless
    // set; 0 or less: back to 64). A reader that wants a screen of rows reads no more than that.
    void setReadAhead(qint64 rows);
    bool isOpen() const { return open_; }
    // Runs a statement that returns no rows; returns the number of records changed.
    qint64 execSql();

    // ---- cursor over the result ----
    bool first();
    bool next();
    bool prior();
    bool last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool isEmpty();
    qint64 recordCount();
    // Runs another SELECT over the tables of the open query, with the query's parameters, on the
    // query's own connection (no second one is opened, no table attached twice), and returns its
    // rows as stored (a count, the groups of a grid: a short result, read whole). A table it names
    // that the query does not is attached for as long as the query stays open.
    QVector<QVector<QVariant>> selectBeside(const QString& sql);
    // The same reads on a thread of their own, over a connection of their own to the query's tables
    // (attached and share-locked here, on the calling thread), so that a long count never holds up
    // the program: `done` is called on that thread with each statement's rows, in order, once all
    // have run; never when the read is cancelled or fails. Returns nullptr when the query is not
    // open or runs inside a transaction (whose connection only its own thread may use): then
    // selectBeside reads at once. The query must stay open while the read lives.
    using Rows = QVector<QVector<QVariant>>;
    std::unique_ptr<AsideRead> selectAside(const QStringList& sqls, std::function<void(QVector<Rows>)> done);
    // How many connections of closed queries over a data folder this thread keeps for the next
    // ones (each with its tables attached; see query.cpp).
    static int keptConnections(const Database& db);
    // The number of rows when the statement has been stepped to the end of the result, else -1.
    qint64 knownCount() const { return open_ && complete_ ? total_ : -1; }
    qint64 recNo() const { return pos_; }  // 0-based row of the cursor
    bool moveTo(qint64 row);
    // How many rows the statement steps to make `row` available: none when the window holds it (or
    // the result is known to end before it); from where the statement stands when it is still
    // stepping; from the first row when it must start again. What a reader with a second cursor
    // over the same rows in the other order weighs to choose the nearer one.
    qint64 stepsTo(qint64 row) const;

    const QStringList& columnNames() const { return columns_; }
    const QVariant& value(int column) const;  // a null QVariant off the result
    const QVariant& value(const QString& column) const;
    // Typed reads by position (a loop over a long result finds its columns once): what value()
    // converted would give, read straight from the value held for the program's common types.
    QString asString(int column) const;
    double asDouble(int column) const;
    qint64 asInt(int column) const;
    QDate asDate(int column) const;
    QString asString(const QString& column) const { return asString(this->column(column)); }
    double asDouble(const QString& column) const { return asDouble(this->column(column)); }
    qint64 asInt(const QString& column) const { return asInt(this->column(column)); }
    QDate asDate(const QString& column) const { return asDate(this->column(column)); }
    // The position of a column by name, without regard to case (InvalidArgument when none).
    int column(const QString& name) const;

private:
    struct Impl;
    sqlite3_stmt* prepareOnKept(Impl& impl);
    void describeColumns(Impl& impl);
    bool fetchTo(qint64 row);
    void restart();
    void releaseWhenIdle();

    Database& db_;
    QString sql_;
    QHash<QString, QVariant> params_;  // lower-case name without colon
    std::unique_ptr<Impl> impl_;
    bool open_ = false;
    QStringList columns_;
    // The window of rows held: rows base_ .. base_ + held_ - 1, row base_ in slot start_ of a ring
    // whose slots are reused, so that stepping allocates no row.
    std::vector<QVector<QVariant>> ring_;
    std::size_t start_ = 0;
    qint64 held_ = 0;
    qint64 base_ = 0;
    const QVector<QVariant>& heldRow(qint64 row) const {
        std::size_t slot = start_ + std::size_t(row - base_);
        if (slot >= ring_.size()) slot -= ring_.size();
        return ring_[slot];
    }
    QVector<QVariant>& nextSlot(bool bounded, qint64 window);
    void clearWindow() { start_ = 0, held_ = 0; }
    bool complete_ = false;  // the statement reached the end: total_ is the row count
    qint64 total_ = 0;
    qint64 pos_ = 0;
    bool eof_ = true;
    bool bof_ = true;
    qint64 readAhead_;
};

// A read running on another thread (Query::selectAside). Destroying it cancels the read: the
// engine is interrupted and the thread waited for, so that nothing of it outlives the object.
// The read runs on one of a few threads kept for such reads, over a connection (tables attached,
// statements prepared) that the thread which started it keeps for its next read over the folder.
class AsideRead {
public:
    ~AsideRead();
    AsideRead(const AsideRead&) = delete;
    AsideRead& operator=(const AsideRead&) = delete;
    // Waits until the read has run (its `done` called, or failed).
    void wait();

    struct State;

private:
    friend class Query;
    explicit AsideRead(std::shared_ptr<State> state);
    std::shared_ptr<State> state_;
};

}  // namespace tables
