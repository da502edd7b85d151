// Internal to the table layer: one SQLite connection with its statement cache, and the conversion
// of field values between the program and the file.
#pragma once

#include "layout.h"
#include "tableerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

struct sqlite3;
struct sqlite3_stmt;

namespace tables {

// How long a writer waits for another workstation's transaction before giving up.
constexpr int kBusyTimeoutMs = 30000;
// Gives back the read locks of this program's paused query cursors (they resume where they were).
void releaseQueryReadLocks();
// The format number a table file carries beside its layout. A file of a higher number was written
// by a newer version of the program and is not opened.
constexpr int kTableFormat = 1;
// Name of the records table inside every table file, and the metadata tables beside it.
QString recordTableName(const QString& table);  // lower case
QString quoteId(const QString& identifier);     // "name" with inner quotes doubled
QString tagIndexName(const QString& tag);       // name of the SQLite index of a tag
// Refuses (InvalidArgument) a table name that is not a plain file name: empty, or with a path
// separator, a drive colon, a NUL or "..". Every path of a table file is built from a checked name.
void requireTableName(const QString& table);
// Name of an index the layer keeps of its own beside the tags, over the given columns (the layout
// does not list it; datasets make it for a filter the tags cannot serve).
QString helperIndexName(const QStringList& columns);
constexpr const char* kHelperIndexPrefix = "by$";

// Text exactly as the file holds it (any bytes, even ones that are not UTF-8): bound as text, so
// that a key read from the file and bound again compares equal to itself.
struct StoredText {
    QByteArray bytes;
    bool operator==(const StoredText& other) const { return bytes == other.bytes; }
};

// One state of a table file as its header tells it: the number the file was given when it was
// made (0 for a file made without one), its change counter (every committed write changes it) and
// its schema cookie (every change of its definitions, and every copy of other contents into it,
// changes it). A file of a number that is not 0 holds the same contents in two equal states.
struct FileState {
    quint32 identity = 0;
    quint32 changes = 0;
    quint32 schema = 0;
    bool operator==(const FileState& o) const {
        return identity == o.identity && changes == o.changes && schema == o.schema;
    }
};
// Reads the state of the main file of a connection through the engine's own file handle, while the
// connection holds a read lock of it (a read transaction that has read): false when the header
// cannot be read or the file is not kept with a rollback journal.
bool readFileState(sqlite3* db, FileState* state);
// The number a new table file is given (never 0), stored in its header when it is made.
quint32 newFileIdentity();

class Connection {
public:
    // Opens a table file as the main database. With create false, a missing file is NotFound.
    Connection(const QString& path, const QString& table, bool create = false);
    // An in-memory main database, for queries that attach table files.
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    sqlite3* handle() const { return db_; }
    void setBusyTimeout(int ms);
    const QString& table() const { return table_; }

    // A prepared statement from the cache, reset and with its bindings cleared.
    sqlite3_stmt* prepare(const QString& sql);
    // Changes whenever the cache's statements are finalized (and differs between connections): a
    // statement kept aside from prepare() is still prepared while this is what it was.
    quint64 statementsEpoch() const { return epoch_; }
    // Runs statements that return nothing.
    void exec(const QString& sql);
    // Runs one statement with bound values; returns the number of records changed.
    int run(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    void attach(const QString& path, const QString& schema);
    void detach(const QString& schema);

    void begin(bool immediate = true);
    void commit();
    // Never throws; false when the engine could not roll back (the transaction then ends when
    // the connection closes).
    bool rollback() noexcept;
    bool inTransaction() const;

    // Throws the TableError that matches an SQLite result code.
    [[noreturn]] void fail(int rc, const QString& what) const;

private:
    void configure(const QString& path);  // path empty: in memory
    static int onBusy(void* connection, int attempt);

    sqlite3* db_ = nullptr;
    QString table_;
    QHash<QString, sqlite3_stmt*> statements_;
    quint64 epoch_ = 0;
    qint64 busySince_ = 0;  // when the current wait for a lock began (ms since the epoch)
    int busyTimeoutMs_ = kBusyTimeoutMs;
};

// RAII reset of a statement taken from the cache.
class StatementReset {
public:
    explicit StatementReset(sqlite3_stmt* stmt) : stmt_(stmt) {}
    ~StatementReset();
    StatementReset(const StatementReset&) = delete;
    StatementReset& operator=(const StatementReset&) = delete;

private:
    sqlite3_stmt* stmt_;
};

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value);
void bindValues(sqlite3_stmt* stmt, const QVariantList& values, int first = 1);
// A column as SQLite holds it (integer, real, text, blob or null).
QVariant columnValue(sqlite3_stmt* stmt, int column);

// Converts a program value to what the file stores for a field: Char trimmed of trailing blanks
// and cut to width (never NULL), numbers and dates in their storage form. Fields of an index key
// never hold NULL: an empty date is '' there and an empty number 0.
QVariant toStorage(const FieldDef& field, const QVariant& value, bool keyField);
// Integer fields (Integer, ShortInt, AutoInc, Numeric without decimals) take whole numbers
// exactly within their type's range (16, 32 or 64 bits); anything else throws OutOfRange, with
// an empty table name that the caller fills in.
// Converts a stored value to the program's type for the field: QString, int (Integer and
// ShortInt), qint64 (AutoInc and Numeric without decimals), double, bool, QDate, QTime,
// QByteArray; NULL stays an invalid QVariant (Char reads as "").
QVariant fromStorage(const FieldDef& field, const QVariant& stored);
// The program's value of a stored whole number of an Integer, ShortInt or AutoInc field.
QVariant integerValue(const FieldDef& field, qint64 stored);
// Whether that value is an int (else a qint64): an AutoInc never is, nor a number an older program
// stored beyond the 32-bit range (it reads as it is, never wrapped).
bool integerIsInt(const FieldDef& field, qint64 stored);
// The text a grid shows for a field's value (dates MM/dd/yyyy, money with two decimals, Numeric
// with its decimals, "True"/"False"), which a user's filter on the field is compared with.
QString shownText(const FieldDef& field, const QVariant& value);
// The first `width` characters of a text, never cutting a character in two.
QString leftCharacters(const QString& text, int width);
// The form of a text that compares without regard to case, in every script.
QString foldCase(const QString& text);
// SQL functions every connection of the layer has:
//   adt_filter(pattern, value, type, decimals): whether the shown text of a value of a field of
//     that type (FieldType as a number) matches a user's pattern ("*" any run of characters,
//     every other character itself) without regard to case; the whole value is compared, a NUL
//     inside it being a character like any other.
//   adt_fold(text): the text in the form foldCase gives.
//   adt_starts(text, prefix): whether a text begins with a prefix, byte for byte over the whole
//     text (the engine's substr stops at a NUL).
//   adt_change(run, k, value): a value of the k-th field of a change of many texts, changed as
//     the run (a TextChangeRun bound with sqlite3_bind_pointer as kTextChangePointer) changes
//     each text and stored as a post stores it; a value the change leaves, and any value that
//     is not text, as it is.
// The change adt_change makes: the change of one text and the fields of the run.
struct TextChangeRun {
    bool (*change)(QByteArrayView text, QByteArray& out) = nullptr;
    QVector<FieldDef> fields;
    QByteArray out;  // the changed text, its room kept from one value to the next
};
constexpr const char* kTextChangePointer = "adt_textchange";

// adt_filter(?, "field", type, decimals); a named parameter (":f1") in place of "?" where given.
QString filterCondition(const FieldDef& field, const QString& parameter = QStringLiteral("?"));
QString foldedColumn(const FieldDef& field);  // adt_fold("field")
// Whether a user's pattern matches a text without regard to case (the rule of adt_filter).
bool matchesPattern(const QString& pattern, const QString& text);
// The SQLite column definition of a field.
QString columnDefinition(const FieldDef& field);
// An SQL expression converting column `column` (of any stored form) to the form of `target`.
QString conversionExpression(const QString& column, const FieldDef& target);

}  // namespace tables

Q_DECLARE_METATYPE(tables::StoredText)
