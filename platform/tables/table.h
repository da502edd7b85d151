// An open table file and the operations on a whole table: open with an expected layout, share
// modes, restructure, pack, reindex, empty, index creation; and the folder-level file operations.
#pragma once

#include "database.h"
#include "layout.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace tables {

class Table {
public:
    Table(Database& db, const QString& name);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const QString& name() const { return name_; }
    Database& database() const { return db_; }

    // Opens the table in the given share mode. With an expected field list, every expected field
    // must be present with the same type (and, for Char, the same width), else LayoutMismatch.
    // With keepReading, the read of the layout stays open as a read transaction of the table's own
    // connection (when no transaction covers the table), so that the caller's first reads need no
    // second lock of the file; endReading() (or close) ends it.
    void open(ShareMode mode = ShareMode::Shared, const QVector<FieldDef>& expected = {}, bool keepReading = false);
    void endReading() noexcept;
    void close();
    bool isOpen() const { return lock_ != nullptr; }
    ShareMode mode() const { return mode_; }
    const TableLayout& layout() const { return layout_; }

    qint64 recordCount();

    // The following need the table open exclusively.
    // Applies field-list texts in order, all in one transaction: "OtherD,char,15" adds a field at
    // the end; "Cshpno,Cshpno,char,10" changes a field's name, type or width in place.
    void restructure(const QStringList& changes);
    void pack();     // reclaims the space of deleted records
    void reindex();  // drops and rebuilds every index tag
    // Builds the table anew with the given index tags: its records read in physical order without
    // using any index (so a damaged index does not stop it), every value and record number kept, and
    // the next AutoInc number too; deleted records' space is given back, and index files of the
    // former engine (".adi") are removed. The new contents are written into the same file, which
    // keeps its identity, owner and rights; a program that has the file open outside this layer
    // waits meanwhile and then sees them. A unique tag over records that share a key stops it with
    // KeyViolation, naming the key. Any failure leaves the table as it was.
    void rebuild(const QVector<IndexTag>& tags);
    // Changes the table through a copy: `change` gets a folder holding a copy of the table's file,
    // which it may open as a data folder and change in any way; the changed copy is then written
    // into the table's file, as rebuild() does. When a program outside this layer commits to the
    // table between the copy and the write, the copy is taken and changed again, so nothing it
    // committed is lost; any failure leaves the table as it was.
    void rewrite(const std::function<void(const QString& copyFolder)>& change);
    void empty();  // removes every record
    void addIndex(const IndexTag& tag);

private:
    void requireExclusive(const char* what) const;
    void reloadLayout();

    Database& db_;
    QString name_;
    ShareMode mode_ = ShareMode::Shared;
    std::unique_ptr<TableLock> lock_;
    TableLayout layout_;
    bool reading_ = false;  // a read transaction begun by open() is running
};

// Creates a table file from a layout with its tags. The file appears whole or not at all. Fails
// with Locked while another program has a table of that name open, and with InvalidArgument when
// the file exists.
void createTable(const QString& folder, const TableLayout& layout);
// True when the folder holds the table's file (any letter case).
bool tableExists(const QString& folder, const QString& table);
// Deletes the table's file and any memo or index file of that name (stale ones too). Returns
// false when a file could not be deleted.
bool deleteTableFiles(const QString& folder, const QString& table);
// Number of records of a table file, without keeping it open.
qint64 countRecords(const QString& folder, const QString& table);

// How a rebuild brought a table's records into its new file: whole (each stored record moved as it
// is, its number kept) or value by value (each value and the record's number copied).
enum class RecordCopy { Whole, ByValue };
// For tests: called with the table and the way of each rebuild's copy of the records, before it runs.
void setRecordCopyHook(std::function<void(const QString& table, RecordCopy how)> hook);

enum class CopyMode { ByPosition, ByName };
// Appends every record of one table to another (the two may lie in different folders), in one
// transaction. By position, field i goes to field i; by name, fields of equal names (any letter
// case). Values are converted to the target's types; AutoInc fields of the target are numbered anew.
void copyContents(Database& source, const QString& sourceTable, Database& target, const QString& targetTable,
                  CopyMode mode);

}  // namespace tables
