#include "connection.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTime>
#include <sqlite3.h>

#include <QDateTime>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <vector>

namespace tables {

// Only the case changes, so two table names that differ only in case give the same record table
// name.
QString recordTableName(const QString& table) {
    return table.toLower();
}

// Wraps the identifier in double quotes and doubles each quote inside it, which is SQL's form for
// an identifier. For example, a"b becomes "a""b", so the name can never end the quoting early.
QString quoteId(const QString& identifier) {
    QString q;
    q.reserve(identifier.size() + 2);
    q += QLatin1Char('"');
    if (identifier.contains(QLatin1Char('"'))) {
        QString inner = identifier;
        q += inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    } else {
        q += identifier;
    }
    q += QLatin1Char('"');
    return q;
}

// The tag is appended unchanged: tag NAME gives tag$NAME.
QString tagIndexName(const QString& tag) {
    return QStringLiteral("tag$") + tag;
}

// A blank name is refused, and so is any name holding a slash, backslash, colon, NUL or "..". Any
// of these would make the name a path rather than a plain file name of the data folder. Refusal
// throws InvalidArgument.
void requireTableName(const QString& table) {
    const bool plain = !table.trimmed().isEmpty() && !table.contains(QLatin1Char('/')) &&
                       !table.contains(QLatin1Char('\\')) && !table.contains(QLatin1Char(':')) &&
                       !table.contains(QChar(0)) && !table.contains(QLatin1String(".."));
    if (!plain)
        throw TableError(
            TableError::Kind::InvalidArgument, table,
            QStringLiteral("\"%1\" is not a table name: a table is a plain file of the data folder").arg(table));
}

// The columns are joined with ';' in the order given, so columns a,b and columns b,a give two
// different names.
QString helperIndexName(const QStringList& columns) {
    return QLatin1String(kHelperIndexPrefix) + columns.join(QLatin1Char(';'));
}

namespace {
// Only the low byte of the code, which is the primary code, is switched on, so an extended code
// such as SQLITE_BUSY_SNAPSHOT still counts as Busy. A constraint failure is a KeyViolation only
// for the extended unique and primary-key codes. Any other constraint, such as NOT NULL, or a bare
// SQLITE_CONSTRAINT, falls to Io.
TableError::Kind kindOf(int rc) {
    switch (rc & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return TableError::Kind::Busy;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return TableError::Kind::Damaged;
        case SQLITE_CONSTRAINT:
            return rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY ? TableError::Kind::KeyViolation
                                                                                        : TableError::Kind::Io;
        case SQLITE_CANTOPEN:
            return TableError::Kind::NotFound;
        case SQLITE_READONLY:
            return TableError::Kind::ReadOnly;
        default:
            return TableError::Kind::Io;
    }
}
}  // namespace

Connection::Connection(const QString& path, const QString& table, bool create) : table_(table) {
    // When `create` is not set, a missing file fails instead of appearing. NOMUTEX gives the
    // connection no locking of its own, so only one thread at a time may use it.
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can leave a handle even when it fails. Its message is read before the
        // handle is closed, and sqlite3_close on a null handle does nothing.
        const QString msg = db_ ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
        sqlite3_close(db_);
        db_ = nullptr;
        // A missing file that may not be created is reported as NotFound before any other reason
        // is looked for.
        if (!create && !QFileInfo::exists(path))
            throw TableError(TableError::Kind::NotFound, table, QStringLiteral("Table %1 does not exist").arg(path));
        // A file that is there but cannot be opened says why in the words of the system.
        const QByteArray name = QFile::encodeName(path);
        // The file is there but the process may not read it. access() then sets errno, which gives
        // the reason, so the message can say "permission denied" instead of SQLite's general
        // cannot-open text.
        if ((rc & 0xff) == SQLITE_CANTOPEN && !create && ::access(name.constData(), F_OK) == 0 &&
            ::access(name.constData(), R_OK) != 0) {
            // errno is copied at once, before a later call can overwrite it.
            const int err = errno;
            const QString reason = err == EACCES || err == EPERM ? QStringLiteral("permission denied")
                                                                 : QString::fromLocal8Bit(std::strerror(err));
            throw TableError(TableError::Kind::Io, table,
                             QStringLiteral("Table %1 (%2) cannot be opened: %3").arg(table, path, reason));
        }
        // Every other failure takes its kind from kindOf(). A cannot-open code, for example,
        // becomes NotFound.
        throw TableError(kindOf(rc), table, QStringLiteral("Cannot open %1: %2").arg(path, msg));
    }
    configure(path);
}

Connection::Connection() {
    // An in-memory connection with no table name. configure({}) gets an empty path, so the
    // damaged-file message that names a file is never used for it.
    if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK)
        throw TableError(TableError::Kind::Io, {}, QStringLiteral("Cannot open a query connection"));
    configure({});
}

namespace {

// A user's pattern cut at its wildcards, in the folded form, kept with the statement that runs it.
struct CompiledPattern {
    // Cut from the folded pattern, so n wildcards give n+1 parts. For example, "a*b*" gives "a",
    // "b" and "", and "*" alone gives two empty parts.
    QStringList parts;  // the literal runs between the "*"s (one part: no wildcard)
    // The same runs as bytes, when the whole pattern is ASCII: a text of ASCII letters only is then
    // matched on its bytes. (A letter beyond ASCII may fold to an ASCII one, so any other text
    // goes the folded way.)
    std::vector<QByteArray> asciiParts;

    // A pattern character at or above 0x80 returns early and leaves asciiParts empty. Otherwise
    // the folded parts are pure ASCII, and toLatin1() copies them byte for byte.
    explicit CompiledPattern(const QString& pattern) : parts(foldCase(pattern).split(QLatin1Char('*'))) {
        for (const QChar c : pattern)
            if (c.unicode() >= 0x80) return;
        for (const QString& part : std::as_const(parts)) asciiParts.push_back(part.toLatin1());
    }
    // split() always yields at least one part, so this is true exactly when the pattern was all
    // ASCII. The empty pattern counts as ASCII.
    bool ascii() const { return !asciiParts.empty(); }

    // `text` holds ASCII only; compared as foldCase() compares it (ASCII letters fold to lower case).
    bool matchesAscii(const char* text, std::size_t size) const {
        // Compares a part with the text starting at `from`. Only the text's A–Z are lowered,
        // because the parts are already folded: text "ABC" matches part "abc". The callers keep
        // from plus the part's size within the text.
        auto at = [text](std::size_t from, const QByteArray& part) {
            for (qsizetype i = 0; i < part.size(); ++i) {
                char c = text[from + std::size_t(i)];
                if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
                if (c != part[i]) return false;
            }
            return true;
        };
        const QByteArray& head = asciiParts.front();
        // With no wildcard, the whole text must equal the pattern, length included.
        if (asciiParts.size() == 1) return size == std::size_t(head.size()) && at(0, head);
        const QByteArray& tail = asciiParts.back();
        // The head is anchored at the start and the tail at the end. The length test first keeps
        // the two from overlapping: "ab*ba" does not match "aba", since 3 < 2 + 2.
        if (size < std::size_t(head.size() + tail.size()) || !at(0, head) || !at(size - std::size_t(tail.size()), tail))
            return false;
        // Each middle part is found at its leftmost place after the previous one and before the
        // tail. Taking the leftmost place leaves the most room for the parts after it. For
        // example, "a*b*c*d" on "axbycd" has end 5; b is found at 2, c at 4, and 4 + 1 ≤ 5, so the
        // text matches.
        std::size_t pos = std::size_t(head.size());
        const std::size_t end = size - std::size_t(tail.size());
        for (std::size_t i = 1; i + 1 < asciiParts.size(); ++i) {
            const QByteArray& part = asciiParts[i];
            // An empty middle part comes from "**" and matches anywhere, so it is skipped.
            if (part.isEmpty()) continue;
            const std::size_t length = std::size_t(part.size());
            while (pos + length <= end && !at(pos, part)) ++pos;
            if (pos + length > end) return false;
            pos += length;
        }
        return true;
    }

    // The same algorithm on folded UTF-16 text. The caller must pass text that is already folded.
    bool matches(QStringView text) const {
        if (parts.size() == 1) return text == parts.first();
        const QString& head = parts.first();
        const QString& tail = parts.last();
        if (text.size() < head.size() + tail.size() || !text.startsWith(head) || !text.endsWith(tail)) return false;
        qsizetype pos = head.size();
        const qsizetype end = text.size() - tail.size();
        for (qsizetype i = 1; i + 1 < parts.size(); ++i) {
            const QString& part = parts[i];
            if (part.isEmpty()) continue;
            // Searching only text.first(end) keeps a middle part from running into the tail.
            const qsizetype at = text.first(end).indexOf(part, pos);
            if (at < 0) return false;
            pos = at + part.size();
        }
        return true;
    }
};

QString textOf(sqlite3_value* value) {
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)), sqlite3_value_bytes(value));
}

// Converts an SQLite value to the QVariant this file reads back: int64, double, QString or
// QByteArray. NULL gives an invalid QVariant.
QVariant storedOf(sqlite3_value* value) {
    switch (sqlite3_value_type(value)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_value_int64(value)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_value_double(value));
        case SQLITE_TEXT:
            return QVariant(textOf(value));
        case SQLITE_BLOB:
            return QVariant(
                QByteArray(static_cast<const char*>(sqlite3_value_blob(value)), sqlite3_value_bytes(value)));
        default:
            return {};
    }
}

bool isAscii(const char* text, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}

// The arguments arrive in the order filterCondition() writes them: [0] pattern, [1] column value,
// [2] field type number, [3] decimals. A NULL value is matched as empty text, so the empty pattern
// or "*" matches it.
bool filterMatches(const CompiledPattern& pattern, sqlite3_value** argv) {
    FieldDef field;
    field.type = FieldType(sqlite3_value_int(argv[2]));
    field.decimals = sqlite3_value_int(argv[3]);
    QString shown;
    if (sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        shown = QString();
    } else if (field.type == FieldType::Char || field.type == FieldType::Memo) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        const auto size = std::size_t(sqlite3_value_bytes(argv[1]));
        if (pattern.ascii() && isAscii(text, size)) return pattern.matchesAscii(text, size);
        shown = QString::fromUtf8(text, qsizetype(size));
    } else {
        // Other types are matched as they are shown. A Numeric with 2 decimals holding 3.5 is
        // matched as "3.50", and a date as MM/dd/yyyy.
        shown = shownText(field, fromStorage(field, storedOf(argv[1])));
    }
    return pattern.matches(foldCase(shown));
}

void filterFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    // The pattern is cut once per statement and kept with it.
    if (const auto* kept = static_cast<const CompiledPattern*>(sqlite3_get_auxdata(context, 0))) {
        sqlite3_result_int(context, filterMatches(*kept, argv) ? 1 : 0);
        return;
    }
    // The fresh pattern is used before it is handed over, because sqlite3_set_auxdata may call the
    // deleter at once.
    auto* fresh = new CompiledPattern(textOf(argv[0]));
    sqlite3_result_int(context, filterMatches(*fresh, argv) ? 1 : 0);
    sqlite3_set_auxdata(context, 0, fresh, [](void* p) { delete static_cast<CompiledPattern*>(p); });
}

// A byte-wise prefix test with no case folding. NULL on either side gives 0, and an empty prefix
// matches any text that is not NULL.
void startsFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    const auto* text = sqlite3_value_text(argv[0]);
    const int textBytes = sqlite3_value_bytes(argv[0]);
    const auto* prefix = sqlite3_value_text(argv[1]);
    const int prefixBytes = sqlite3_value_bytes(argv[1]);
    sqlite3_result_int(context,
                       prefixBytes <= textBytes && std::memcmp(text, prefix, size_t(prefixBytes)) == 0 ? 1 : 0);
}

// NULL stays NULL. SQLITE_TRANSIENT makes SQLite copy the bytes, because `folded` dies when the
// function returns.
void foldFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray folded = foldCase(textOf(argv[0])).toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

// Whether the bytes of a changed text are what the file stores for its field as they are: a text
// in ASCII within a Char field's width without trailing blanks (nearly every one), or any memo.
bool textStoredAsIs(const FieldDef& field, QByteArrayView text) {
    if (field.type == FieldType::Memo) return true;
    // Empty text is not taken as is, so it goes through toStorage(). A Char width counts
    // characters, and for ASCII text that equals the byte count, so bytes can be compared with it.
    if (text.isEmpty() || (field.width > 0 && text.size() > field.width)) return false;
    if (!isAscii(text.data(), std::size_t(text.size()))) return false;
    const char last = text.back();
    // Tab through carriage return, like a blank, are whitespace that trimRight() would drop. Text
    // ending in one must be converted: "abc " needs conversion, while "abc" in width 3 is stored
    // as it is.
    return last != ' ' && (last < '\t' || last > '\r');
}

void changeFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    // sqlite3_value_pointer returns null unless the value was bound as a pointer of the
    // kTextChangePointer type.
    auto* run = static_cast<TextChangeRun*>(sqlite3_value_pointer(argv[0], kTextChangePointer));
    const int k = sqlite3_value_int(argv[1]);
    sqlite3_value* value = argv[2];
    // Anything the function cannot handle comes back unchanged: no run, a field index outside
    // run->fields, or a value that is not text.
    if (!run || k < 0 || k >= run->fields.size() || sqlite3_value_type(value) != SQLITE_TEXT) {
        sqlite3_result_value(context, value);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const QByteArrayView before(text, sqlite3_value_bytes(value));
    try {
        // The run's own buffer, reused from row to row.
        QByteArray& out = run->out;
        // When change() returns false, the value is left as it was.
        if (!run->change(before, out)) {
            sqlite3_result_value(context, value);
            return;
        }
        const FieldDef& field = run->fields[k];
        // Text the file cannot keep as it is goes through toStorage() as a non-key value. A Char
        // field gets its width cut and trailing blanks trimmed, and a result with no value becomes
        // SQL NULL.
        if (!textStoredAsIs(field, out)) {
            const QVariant stored = toStorage(field, QVariant(QString::fromUtf8(out)), false);
            if (!stored.isValid() || stored.isNull()) {
                sqlite3_result_null(context);
                return;
            }
            out = stored.toString().toUtf8();
        }
        sqlite3_result_text(context, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    } catch (const std::exception& e) {
        // Exceptions must not pass through SQLite's C frames, so they are turned into an SQL error
        // for the statement.
        sqlite3_result_error(context, e.what(), -1);
    }
}

}  // namespace

namespace {
// A process-wide counter. Each configure() and detach() takes the next value, so two of them never
// get the same epoch in one run.
std::atomic<quint64> lastEpoch{0};
}  // namespace

void Connection::configure(const QString& path) {
    // Extended result codes let kindOf() and the unique and primary-key tests see the full codes.
    epoch_ = ++lastEpoch;
    sqlite3_extended_result_codes(db_, 1);
    // The connection itself is the handler's argument, which onBusy() needs for its timing fields.
    sqlite3_busy_handler(db_, &Connection::onBusy, this);
    sqlite3_create_function_v2(db_, "adt_filter", 4, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &filterFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "adt_starts", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &startsFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "adt_change", 3, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &changeFunction,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db_, "adt_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &foldFunction, nullptr,
                               nullptr, nullptr);
    // A rollback journal with full syncs: safe on network shares, and a crash at any moment leaves
    // the file as it was before the interrupted transaction. This is the first read of the file.
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;", nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_free(err);
        // The extended code must be read before the handle is closed.
        const TableError::Kind kind = kindOf(sqlite3_extended_errcode(db_));
        // The handle is closed and cleared, so rollback(), which checks db_, does nothing
        // afterwards.
        sqlite3_close(db_);
        db_ = nullptr;
        // Only a file, not the in-memory connection, gets the message that names the table and its
        // path.
        if (kind == TableError::Kind::Damaged && !path.isEmpty())
            throw TableError(kind, table_,
                             QStringLiteral("Table %1 (%2) is damaged or not a table file: %3").arg(table_, path, msg));
        throw TableError(kind, table_, (table_.isEmpty() ? QString() : table_ + QStringLiteral(": ")) + msg);
    }
}

// Waiting for a lock: first this program's own paused query cursors give theirs back, then the
// lock is tried again every 200-300 microseconds until the busy time-out. A commit takes a few
// milliseconds, so a waiter that slept longer would leave the files idle after each commit and
// eight writers would together write less than one; the spread keeps waiters from retrying in step.
int Connection::onBusy(void* connection, int attempt) {
    auto* c = static_cast<Connection*>(connection);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The first call records the start of the wait, asks the paused query cursors to give back
    // their locks, and retries at once without sleeping.
    if (attempt == 0) {
        c->busySince_ = now;
        releaseQueryReadLocks();
        return 1;
    }
    // The time-out counts in milliseconds from the first call. Returning 0 makes SQLite give up
    // with SQLITE_BUSY, which kindOf() turns into Busy.
    if (now - c->busySince_ >= c->busyTimeoutMs_) return 0;
    // The sleep is 200 + (attempt × 37) mod 100 microseconds: attempt 1 sleeps 237, attempt 2
    // sleeps 274, attempt 3 sleeps 211.
    std::this_thread::sleep_for(std::chrono::microseconds(200 + (attempt * 37) % 100));
    return 1;
}

Connection::~Connection() {
    // Cached statements are finalized first, because sqlite3_close refuses to close a connection
    // that still has statements.
    for (sqlite3_stmt* s : std::as_const(statements_)) sqlite3_finalize(s);
    if (db_) sqlite3_close(db_);
}

// Always throws. The detail comes from sqlite3_errmsg, so this must be called straight after the
// failing call. A read-only failure gets a sentence for the user, naming "Table X" or, with no
// table name, "The table".
void Connection::fail(int rc, const QString& what) const {
    QString detail = QString::fromUtf8(sqlite3_errmsg(db_));
    if (kindOf(rc) == TableError::Kind::ReadOnly)
        throw TableError(
            TableError::Kind::ReadOnly, table_,
            QStringLiteral("%1 can only be read here, changes cannot be saved (%2: %3)")
                .arg(table_.isEmpty() ? QStringLiteral("The table") : QStringLiteral("Table ") + table_, what, detail));
    throw TableError(
        kindOf(rc), table_,
        (table_.isEmpty() ? QString() : table_ + QStringLiteral(": ")) + what + QStringLiteral(": ") + detail);
}

// Statements are cached by their exact SQL text and stay owned by the connection, so callers must
// not finalize them. A cached statement is reset and its bindings cleared, so a parameter left
// unbound becomes NULL. The same text always returns the same handle, so one use must end before
// the text is prepared again.
sqlite3_stmt* Connection::prepare(const QString& sql) {
    auto it = statements_.constFind(sql);
    if (it != statements_.cend()) {
        sqlite3_reset(*it);
        sqlite3_clear_bindings(*it);
        return *it;
    }
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const int rc =
        sqlite3_prepare_v3(db_, text.constData(), int(text.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    // fail() throws, so a statement that did not prepare is never cached.
    if (rc != SQLITE_OK) fail(rc, QStringLiteral("Cannot prepare [%1]").arg(sql));
    statements_.insert(sql, stmt);
    return stmt;
}

// May run several statements separated by semicolons. Nothing is cached, and the error kind comes
// from the extended code.
void Connection::exec(const QString& sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        throw TableError(kindOf(sqlite3_extended_errcode(db_)), table_,
                         QStringLiteral("%1%2").arg(table_.isEmpty() ? QString() : table_ + ": ", msg));
    }
}

int Connection::run(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* stmt = prepare(sql);
    // The guard resets the statement on every exit, including a throw, which ends its read of the
    // file and makes it ready for reuse.
    StatementReset reset(stmt);
    bindValues(stmt, params);
    // Steps once, so a statement that returns rows only gets as far as its first row.
    const int rc = sqlite3_step(stmt);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(sqlite3_extended_errcode(db_), QStringLiteral("Write failed"));
    // sqlite3_changes counts the rows changed by the connection's most recent INSERT, UPDATE or
    // DELETE.
    return sqlite3_changes(db_);
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* stmt = prepare(sql);
    StatementReset reset(stmt);
    bindValues(stmt, params);
    const int rc = sqlite3_step(stmt);
    // Only the first column of the first row is read. No row and a NULL value both give an invalid
    // QVariant.
    if (rc == SQLITE_ROW) return columnValue(stmt, 0);
    if (rc != SQLITE_DONE) fail(sqlite3_extended_errcode(db_), QStringLiteral("Read failed"));
    return {};
}

void Connection::attach(const QString& path, const QString& schema) {
    // The path is bound as a parameter and the schema name quoted, so neither can change the
    // statement.
    run(QStringLiteral("ATTACH DATABASE ? AS ") + quoteId(schema), {path});
}

void Connection::detach(const QString& schema) {
    // Statements may refer to the schema; drop them before it goes.
    for (sqlite3_stmt* s : std::as_const(statements_)) sqlite3_finalize(s);
    statements_.clear();
    // Takes a fresh epoch, as configure() does.
    epoch_ = ++lastEpoch;
    exec(QStringLiteral("DETACH DATABASE ") + quoteId(schema));
}

void Connection::begin(bool immediate) {
    // BEGIN IMMEDIATE takes the write lock at once, so waiting for the lock happens here and not
    // at the first write.
    exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
}
void Connection::commit() {
    exec(QStringLiteral("COMMIT"));
}
bool Connection::rollback() noexcept {
    // noexcept, so it can be called while unwinding. With no handle or no open transaction there
    // is nothing to roll back, and it reports success.
    if (!db_ || !inTransaction()) return true;
    return sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr) == SQLITE_OK;
}
void Connection::setBusyTimeout(int ms) {
    busyTimeoutMs_ = ms;
}
bool Connection::inTransaction() const {
    // SQLite leaves autocommit mode while a transaction is open.
    return sqlite3_get_autocommit(db_) == 0;
}

// Reads the first 64 bytes of the main file straight through SQLite's file object. The read fails,
// and false comes back, when the file is shorter than that.
bool readFileState(sqlite3* db, FileState* state) {
    sqlite3_file* file = nullptr;
    unsigned char h[64];
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods ||
        file->pMethods->xRead(file, h, int(sizeof h), 0) != SQLITE_OK)
        return false;
    // A file kept with a write-ahead log does not count its commits in its header.
    if (std::memcmp(h, "SQLite format 3", 16) != 0 || h[18] != 1 || h[19] != 1) return false;
    // Header numbers are stored big-endian.
    const auto word = [&h](int at) {
        return quint32(h[at]) << 24 | quint32(h[at + 1]) << 16 | quint32(h[at + 2]) << 8 | quint32(h[at + 3]);
    };
    // Offset 24 is the file change counter, 40 the schema cookie and 60 the user version.
    state->changes = word(24);
    state->schema = word(40);
    state->identity = word(60);
    return true;
}

quint32 newFileIdentity() {
    quint32 n = 0;
    // Stored as the engine's user version, a signed number: kept positive.
    while (n == 0) n = QRandomGenerator::system()->generate() & 0x7FFFFFFF;
    return n;
}

StatementReset::~StatementReset() {
    // Only resets the statement. Its bindings stay until prepare() clears them.
    sqlite3_reset(stmt_);
}

void bindValue(sqlite3_stmt* stmt, int index, const QVariant& value) {
    // An invalid or null QVariant is bound as SQL NULL.
    if (!value.isValid() || value.isNull()) {
        sqlite3_bind_null(stmt, index);
        return;
    }
    switch (value.typeId()) {
        case QMetaType::Bool:
            sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::ULong:
            sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QDate:
            // Dates are bound as ISO YYYY-MM-DD text and times as HH:mm:ss, the forms toStorage()
            // writes and fromStorage() reads. SQLITE_TRANSIENT copies the temporary bytes before
            // they die.
            sqlite3_bind_text(stmt, index, value.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
            break;
        case QMetaType::QTime:
            sqlite3_bind_text(stmt, index, value.toTime().toString(QStringLiteral("HH:mm:ss")).toUtf8().constData(), -1,
                              SQLITE_TRANSIENT);
            break;
        case QMetaType::QString: {
            // Text in ASCII (nearly every value) is bound from a buffer on the stack, without a
            // converted copy of its own.
            const QString& s = *static_cast<const QString*>(value.constData());
            // Up to 512 UTF-16 units are copied byte for byte while each is below 0x80. At the
            // first other unit, such as the ü in "Müller", the whole string is converted with
            // toUtf8() instead.
            constexpr qsizetype kShort = 512;
            if (s.size() <= kShort) {
                char buf[kShort];
                const char16_t* in = reinterpret_cast<const char16_t*>(s.constData());
                qsizetype i = 0;
                for (; i < s.size() && in[i] < 0x80; ++i) buf[i] = char(in[i]);
                if (i == s.size()) {
                    // SQLITE_TRANSIENT is required, because buf lives only in this block.
                    sqlite3_bind_text(stmt, index, buf, int(i), SQLITE_TRANSIENT);
                    break;
                }
            }
            const QByteArray t = s.toUtf8();
            sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            // StoredText is bound as the text bytes it holds, without conversion.
            if (value.typeId() == qMetaTypeId<StoredText>()) {
                const QByteArray t = value.value<StoredText>().bytes;
                sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                break;
            }
            // Any other type is bound as its toString() text.
            const QByteArray t = value.toString().toUtf8();
            sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
    }
}

void bindValues(sqlite3_stmt* stmt, const QVariantList& values, int first) {
    // Values are bound to consecutive parameters starting at index `first`.
    for (int i = 0; i < values.size(); ++i) bindValue(stmt, first + i, values[i]);
}

// The result-column counterpart of storedOf(), giving the same QVariant types.
QVariant columnValue(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
        case SQLITE_INTEGER:
            return QVariant(qint64(sqlite3_column_int64(stmt, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt, column));
        case SQLITE_TEXT:
            return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                              sqlite3_column_bytes(stmt, column)));
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                       sqlite3_column_bytes(stmt, column)));
        default:
            return {};
    }
}

namespace {
QString trimRight(const QString& s) {
    // Any trailing character that QChar::isSpace() accepts is dropped. Leading blanks stay.
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace()) --n;
    return s.left(n);
}
bool isBlankText(const QVariant& v) {
    // Only string values count as blank. An empty or all-blank text in a numeric field means no
    // value.
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

struct IntegerRange {
    qint64 low;
    qint64 high;
};

// ShortInt gets the 16-bit range and Integer the 32-bit range. Every other type gets the full
// 64-bit range.
IntegerRange rangeOf(const FieldDef& field) {
    switch (field.type) {
        case FieldType::ShortInt:
            return {std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max()};
        case FieldType::Integer:
            return {std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()};
        default:
            return {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()};
    }
}

// The message shows the value and the field's range, for example -32768 to 32767 for a ShortInt.
[[noreturn]] void refuse(const FieldDef& field, const QString& shown) {
    const IntegerRange r = rangeOf(field);
    throw TableError(TableError::Kind::OutOfRange, {},
                     QStringLiteral("The value %1 does not fit the field %2 (%3, from %4 to %5)")
                         .arg(shown, field.name, describeField(field))
                         .arg(r.low)
                         .arg(r.high));
}

// A whole number for an integer field, taken exactly: text is parsed as an integer (a decimal
// text is rounded), never through a floating-point value on the way; a number outside the type's
// range, or text that is no number, is refused.
qint64 wholeNumber(const FieldDef& field, const QVariant& value) {
    const IntegerRange range = rangeOf(field);
    qint64 n = 0;
    switch (value.typeId()) {
        case QMetaType::Bool:
            n = value.toBool() ? 1 : 0;
            break;
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            n = value.toLongLong();
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong: {
            const quint64 u = value.toULongLong();
            // A number above the 64-bit signed maximum is refused before the cast could wrap it.
            if (u > quint64(std::numeric_limits<qint64>::max())) refuse(field, QString::number(u));
            n = qint64(u);
            break;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            // std::round rounds halves away from zero: 2.5 gives 3 and −2.5 gives −3.
            const double d = std::round(value.toDouble());
            // 2^63 is the first double past the 64-bit range.
            if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0)
                refuse(field, QString::number(value.toDouble(), 'g', 17));
            n = qint64(d);
            break;
        }
        default: {
            const QString text = value.toString().trimmed();
            bool ok = false;
            // Plain integer text such as "42" or "+42" is parsed exactly here.
            n = text.toLongLong(&ok);
            if (!ok) {
                // Tells an integer that failed only by size apart from other text.
                // "99999999999999999999" is refused with its own text instead of passing through a
                // double.
                bool digitsOnly = !text.isEmpty();
                for (int i = 0; i < text.size(); ++i)
                    digitsOnly =
                        digitsOnly &&
                        (text[i].isDigit() || (i == 0 && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))));
                if (digitsOnly) refuse(field, text);  // a whole number too long for 64 bits
                // Decimal or exponent text comes next: "12.5" rounds to 13 and "1e3" gives 1000.
                // Text such as "abc" is reported as not a number.
                const double d = text.toDouble(&ok);
                if (!ok)
                    throw TableError(TableError::Kind::OutOfRange, {},
                                     QStringLiteral("\"%1\" is not a number for the field %2").arg(text, field.name));
                if (!std::isfinite(d) || std::abs(d) >= 9223372036854775808.0) refuse(field, text);
                n = qint64(std::llround(d));
            }
            break;
        }
    }
    // Every path ends in the field's range check, so 40000 is refused in a ShortInt.
    if (n < range.low || n > range.high) refuse(field, QString::number(n));
    return n;
}

[[noreturn]] void refuseText(const FieldDef& field, const QString& text, const char* kind) {
    throw TableError(TableError::Kind::OutOfRange, {},
                     QStringLiteral("\"%1\" is not %2 for the field %3 (%4)")
                         .arg(text, QLatin1String(kind), field.name, describeField(field)));
}

// Digits of a text at [from, from + n), or -1 when one of them is no digit.
int digitsAt(QStringView t, int from, int n) {
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        // Reaching past the end of the text gives −1. Digits outside ASCII, which QChar::isDigit
        // also accepts, give −1 as well.
        if (i >= t.size() || !t[i].isDigit() || t[i].unicode() > 0x7f) return -1;
        v = v * 10 + (t[i].unicode() - '0');
    }
    return v;
}

// A date given as a date, or as text in ISO form (YYYY-MM-DD, with or without a time after it)
// or as the program shows it (MM/DD/YYYY, also M/D/YYYY). Empty text is no date; any other text
// is refused.
QDate dateValue(const FieldDef& field, const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    QDate d;
    // The ISO form needs dashes at positions 4 and 7. Whatever follows a 'T' or a space after the
    // day is ignored.
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-') &&
        (s.size() == 10 || s[10] == QLatin1Char('T') || s[10] == QLatin1Char(' '))) {
        const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), day = digitsAt(s, 8, 2);
        // Numbers that make no date, such as month 13 or a 30th of February, leave the QDate
        // invalid, and it is refused below.
        if (y >= 0 && m >= 0 && day >= 0) d = QDate(y, m, day);
    } else {
        const QStringList parts = s.split(QLatin1Char('/'));
        // In the slash form the month and day have one or two digits and the year exactly four. An
        // empty month or day gives 0 from digitsAt() and fails the > 0 test.
        if (parts.size() == 3 && parts[0].size() <= 2 && parts[1].size() <= 2 && parts[2].size() == 4) {
            const int m = digitsAt(parts[0], 0, int(parts[0].size()));
            const int day = digitsAt(parts[1], 0, int(parts[1].size()));
            const int y = digitsAt(parts[2], 0, 4);
            if (m > 0 && day > 0 && y >= 0) d = QDate(y, m, day);
        }
    }
    if (!d.isValid()) refuseText(field, s, "a date");
    return d;
}

// A time given as a time, or as text HH:MM:SS or HH:MM (the hour may have one digit). Empty text
// is no time; any other text is refused.
QTime timeValue(const FieldDef& field, const QVariant& v) {
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return {};
    // A one-digit hour such as 9:05 is accepted by the H:mm form, even if the ISO parse refuses
    // it.
    QTime t = QTime::fromString(s, Qt::ISODate);
    if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("H:mm:ss"));
    if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("H:mm"));
    if (!t.isValid()) refuseText(field, s, "a time");
    return t;
}

// A number for a floating-point field: numbers as they are, text in the C form ("12.5", "-3",
// "1e3"); text that is no finite number is refused.
double realValue(const FieldDef& field, const QVariant& v) {
    bool ok = false;
    // Text is read in the C form whatever the locale, and NaN or infinity is refused.
    const double d = v.toDouble(&ok);
    if (!ok || !std::isfinite(d)) refuseText(field, v.toString().trimmed(), "a number");
    return d;
}

// True, false, or (blank text) not yet written; text other than T/TRUE/Y/YES/1 and
// F/FALSE/N/NO/0 (any case) is refused.
QVariant logicalValue(const FieldDef& field, const QVariant& v) {
    // A value that is not a string goes by QVariant::toBool, so any non-zero number is true.
    if (v.typeId() != QMetaType::QString) return QVariant(qint64(v.toBool() ? 1 : 0));
    const QString s = v.toString().trimmed().toUpper();
    if (s.isEmpty()) return {};
    static const QStringList yes = {"T", "TRUE", "Y", "YES", "1"};
    static const QStringList no = {"F", "FALSE", "N", "NO", "0"};
    if (yes.contains(s)) return QVariant(qint64(1));
    if (no.contains(s)) return QVariant(qint64(0));
    // refuseText() never returns, so the function needs no return after it.
    refuseText(field, v.toString().trimmed(), "true or false");
}
}  // namespace

// Width counts code points, so a surrogate pair counts once. For "a", a pair and "b" with width 2,
// three UTF-16 units are kept.
QString leftCharacters(const QString& text, int width) {
    if (text.size() <= width) return text;  // never more characters than UTF-16 units
    qsizetype i = 0;
    for (int n = 0; n < width && i < text.size(); ++n, ++i)
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) ++i;
    return text.left(i);
}

// Every pattern match and adt_fold() fold through this one function, so both sides of a comparison
// fold alike.
QString foldCase(const QString& text) {
    return text.toCaseFolded();
}

// The text a value shows, which filter patterns are matched against. A Numeric with 2 decimals
// holding 3.5 shows "3.50", CurDouble always shows 2 decimals, Double shows up to 15 significant
// digits, and a Blob shows nothing.
QString shownText(const FieldDef& field, const QVariant& value) {
    if (!value.isValid() || value.isNull()) return {};
    switch (field.type) {
        case FieldType::Char:
        case FieldType::Memo:
            return value.toString();
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::AutoInc:
            return QString::number(value.toLongLong());
        case FieldType::Numeric:
            return field.decimals == 0 ? QString::number(value.toLongLong())
                                       : QString::number(value.toDouble(), 'f', field.decimals);
        case FieldType::CurDouble:
            return QString::number(value.toDouble(), 'f', 2);
        case FieldType::Double:
            return QString::number(value.toDouble(), 'g', 15);
        case FieldType::Logical:
            return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::Date:
            // MM/dd/yyyy is also a form that dateValue() reads back.
            return value.toDate().toString(QStringLiteral("MM/dd/yyyy"));
        case FieldType::Time:
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        case FieldType::Blob:
            return {};
    }
    return value.toString();
}

QString filterCondition(const FieldDef& field, const QString& parameter) {
    // Builds adt_filter(parameter, "name", type number, decimals) in the argument order
    // filterMatches() reads. The two-argument arg() keeps a % in the parameter from being
    // substituted again.
    return QStringLiteral("adt_filter(%1, %2, %3, %4)")
        .arg(parameter, quoteId(field.name))
        .arg(int(field.type))
        .arg(field.decimals);
}

// The folded column as an SQL expression, folded by the same foldCase() as the patterns.
QString foldedColumn(const FieldDef& field) {
    return QStringLiteral("adt_fold(%1)").arg(quoteId(field.name));
}

// The same match as adt_filter, done outside SQL. The pattern is compiled again on each call.
bool matchesPattern(const QString& pattern, const QString& text) {
    return CompiledPattern(pattern).matches(foldCase(text));
}

// With keyField set, an empty number is stored as 0 and an empty date or time as '' instead of
// NULL. Char fields never store NULL, which matches their NOT NULL DEFAULT '' column.
QVariant toStorage(const FieldDef& field, const QVariant& value, bool keyField) {
    const bool empty = !value.isValid() || value.isNull();
    switch (field.type) {
        case FieldType::Char: {
            if (empty) return QString(QLatin1String(""));
            // A boolean goes into a Char field as "T" or "F".
            QString s = trimRight(value.typeId() == QMetaType::Bool ? (value.toBool() ? "T" : "F") : value.toString());
            // The text is cut to the width in characters and trimmed again, because the cut can
            // end on a blank: "ab cd" in width 3 becomes "ab " and then "ab".
            if (field.width > 0 && s.size() > field.width) s = trimRight(leftCharacters(s, field.width));
            return s;
        }
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::AutoInc:
            if (empty || isBlankText(value)) return keyField ? QVariant(qint64(0)) : QVariant();
            return QVariant(wholeNumber(field, value));
        case FieldType::Numeric:
            if (empty || isBlankText(value)) return keyField ? QVariant(qint64(0)) : QVariant();
            if (field.decimals == 0) {
                return QVariant(wholeNumber(field, value));
            } else {
                // The value is rounded to the field's decimals: 3.14159 with 2 decimals gives
                // round(314.159) / 100 = 3.14.
                const double scale = std::pow(10.0, field.decimals);
                return QVariant(std::round(realValue(field, value) * scale) / scale);
            }
        case FieldType::Double:
        case FieldType::CurDouble:
            if (empty || isBlankText(value)) return keyField ? QVariant(0.0) : QVariant();
            return QVariant(realValue(field, value));
        case FieldType::Logical: {
            // A logical value has no key default: blank text or no value stays NULL.
            const QVariant v = empty ? QVariant() : logicalValue(field, value);
            return v;
        }
        case FieldType::Date: {
            const QDate d = empty ? QDate() : dateValue(field, value);
            if (!d.isValid()) return keyField ? QVariant(QString(QLatin1String(""))) : QVariant();
            // Dates are stored as ISO YYYY-MM-DD text.
            return d.toString(Qt::ISODate);
        }
        case FieldType::Time: {
            const QTime t = empty ? QTime() : timeValue(field, value);
            if (!t.isValid()) return keyField ? QVariant(QString(QLatin1String(""))) : QVariant();
            return t.toString(QStringLiteral("HH:mm:ss"));
        }
        case FieldType::Memo:
            // Unlike Char, an empty memo is stored as NULL.
            return empty ? QVariant() : QVariant(value.toString());
        case FieldType::Blob:
            return empty ? QVariant() : QVariant(value.toByteArray());
    }
    return value;
}

bool integerIsInt(const FieldDef& field, qint64 stored) {
    // AutoInc values always stay 64-bit. Other integer fields become int when the value fits.
    return field.type != FieldType::AutoInc && stored >= std::numeric_limits<int>::min() &&
           stored <= std::numeric_limits<int>::max();
}

QVariant integerValue(const FieldDef& field, qint64 stored) {
    return integerIsInt(field, stored) ? QVariant(int(stored)) : QVariant(stored);
}

QVariant fromStorage(const FieldDef& field, const QVariant& stored) {
    const bool null = !stored.isValid() || stored.isNull();
    switch (field.type) {
        case FieldType::Char:
            // A NULL Char is read as empty text, the same value toStorage() writes.
            return null ? QString(QLatin1String("")) : stored.toString();
        case FieldType::Integer:
        case FieldType::ShortInt:
            return null ? QVariant() : integerValue(field, stored.toLongLong());
        case FieldType::AutoInc:
            return null ? QVariant() : QVariant(stored.toLongLong());
        case FieldType::Numeric:
            if (null) return {};
            return field.decimals == 0 ? QVariant(stored.toLongLong()) : QVariant(stored.toDouble());
        case FieldType::Double:
        case FieldType::CurDouble:
            return null ? QVariant() : QVariant(stored.toDouble());
        case FieldType::Logical:
            return null ? QVariant() : QVariant(stored.toLongLong() != 0);
        case FieldType::Date: {
            if (null) return {};
            // "YYYY-MM-DD", read without the general date parser.
            const QString t = stored.toString();
            // A stored date of the wrong shape, or one whose numbers make no valid date, is read
            // as no value.
            if (t.size() != 10 || t[4] != QLatin1Char('-') || t[7] != QLatin1Char('-')) return {};
            const QDate d(QStringView(t).left(4).toInt(), QStringView(t).mid(5, 2).toInt(),
                          QStringView(t).mid(8, 2).toInt());
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case FieldType::Time: {
            if (null) return {};
            const QTime t = QTime::fromString(stored.toString(), Qt::ISODate);
            return t.isValid() ? QVariant(t) : QVariant();
        }
        case FieldType::Memo:
            return null ? QVariant() : QVariant(stored.toString());
        case FieldType::Blob:
            return null ? QVariant() : QVariant(stored.toByteArray());
    }
    return stored;
}

// The SQL column type for each field type. Numeric follows its decimals, as toStorage() does:
// INTEGER with none, REAL with some.
QString columnDefinition(const FieldDef& field) {
    const QString name = quoteId(field.name);
    switch (field.type) {
        case FieldType::Char:
            return name + QStringLiteral(" TEXT NOT NULL DEFAULT ''");
        case FieldType::AutoInc:
            // INTEGER PRIMARY KEY makes the column SQLite's rowid, and AUTOINCREMENT keeps row
            // numbers from being used again.
            return name + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::Logical:
            return name + QStringLiteral(" INTEGER");
        case FieldType::Numeric:
            return name + (field.decimals == 0 ? QStringLiteral(" INTEGER") : QStringLiteral(" REAL"));
        case FieldType::Double:
        case FieldType::CurDouble:
            return name + QStringLiteral(" REAL");
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::Memo:
            return name + QStringLiteral(" TEXT");
        case FieldType::Blob:
            return name + QStringLiteral(" BLOB");
    }
    return name;
}

// The SQL counterpart of toStorage(), used to convert an existing column to the target type inside
// SQL.
QString conversionExpression(const QString& column, const FieldDef& target) {
    const QString c = quoteId(column);
    switch (target.type) {
        case FieldType::Char:
            // NULL becomes empty text. substr() cuts to the width in characters, and rtrim() then
            // drops trailing spaces.
            return QStringLiteral("rtrim(substr(coalesce(CAST(%1 AS TEXT),''),1,%2))").arg(c).arg(target.width);
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::AutoInc:
            return QStringLiteral("CAST(round(%1) AS INTEGER)").arg(c);
        case FieldType::Numeric:
            return target.decimals == 0 ? QStringLiteral("CAST(round(%1) AS INTEGER)").arg(c)
                                        : QStringLiteral("round(CAST(%1 AS REAL),%2)").arg(c).arg(target.decimals);
        case FieldType::Double:
        case FieldType::CurDouble:
            return QStringLiteral("CAST(%1 AS REAL)").arg(c);
        case FieldType::Logical:
            // NULL stays NULL. Text T, TRUE, Y or 1 in any case, or a non-zero number, gives 1,
            // and everything else gives 0.
            return QStringLiteral(
                       "CASE WHEN %1 IS NULL THEN NULL WHEN upper(CAST(%1 AS TEXT)) IN ('T','TRUE','Y','1') "
                       "THEN 1 WHEN typeof(%1) IN ('integer','real') AND %1<>0 THEN 1 ELSE 0 END")
                .arg(c);
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::Memo:
            // These types are cast to text without checking their form.
            return QStringLiteral("CAST(%1 AS TEXT)").arg(c);
        case FieldType::Blob:
            return c;
    }
    return c;
}

}  // namespace tables
