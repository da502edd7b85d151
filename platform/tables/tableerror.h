// The one error type of the table layer, with a kind that callers test.
#pragma once

#include <QString>
#include <stdexcept>

namespace tables {

class TableError : public std::runtime_error {
public:
    enum class Kind {
        NotFound,         // the table file does not exist
        Locked,           // another program holds the table in a conflicting share mode
        LayoutMismatch,   // an expected field is missing or of another type or width
        Damaged,          // the file is not a readable table
        KeyViolation,     // a unique index tag rejected the record
        InvalidState,     // the operation does not fit the dataset's state
        InvalidArgument,  // a bad field name, restructure text or key
        Busy,             // another workstation kept the table busy past the wait time
        RecordLocked,     // another program holds the record in edit
        RecordChanged,    // another program changed the fields of this edit since they were read
        RecordDeleted,    // another program deleted the record since it was read
        MasterMissing,    // the master record of a detail record no longer exists
        OutOfRange,       // a value does not fit the field's type, or is not a value of that type
        ReadOnly,         // the data folder or the table file can only be read here
        Io,               // any other failure of the engine or the file system
        NewerFormat       // the file was written by a newer version of the program: never opened here
    };

    TableError(Kind kind, const QString& table, const QString& message);

    Kind kind() const { return kind_; }
    const QString& table() const { return table_; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    Kind kind_;
    QString table_;
};

}  // namespace tables
