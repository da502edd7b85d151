/*
 * Keeps, per table of one data folder, a Store with a connection to its file, that file's device
 * and inode, and its layout, in a map shared by lower-case name. lock() resolves and stats the
 * file, drops the connection of a replaced file, and returns a lock whose destruction lowers the
 * Store's counts through a weak pointer to that map. layout() reads the table's metadata in one
 * read transaction, checks it with checkStoredLayout and caches it both per Store and process-wide
 * by file state. Transaction connections wait in slots keyed by their joined table names and are
 * handed back only while every file is still the one they were opened on.
 */
#include "database.h"

#include "connection.h"
#include "leftovers.h"
#include "tablelock.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <sqlite3.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace tables {

// A table's connection, kept while the table is open and for a later open afterwards. A file
// that was replaced in the meantime (another inode) or whose layout changed is read afresh.
struct Database::Store {
    // Set once: lock() tries the lower-case name first, store() uses tableFile().
    QString path;
    // Device and inode seen by the latest lock(); a differing pair with no users drops the
    // connection.
    dev_t device = 0;
    ino_t inode = 0;
    std::unique_ptr<Connection> connection;
    TableLayout layout;
    bool layoutLoaded = false;
    // The schema_version read together with the layout; -1 until a layout is read.
    qint64 schemaVersion = -1;
    // Locks from lock() still alive; the connection is replaced, and a missing file's Store
    // removed, only while this is 0 or less.
    int users = 0;
    int exclusive = 0;  // exclusive opens of the table held through this connection
};

// A transaction's connection kept between transactions, with the identity of each file it was made on.
struct Database::TransactionSlot {
    std::unique_ptr<Connection> connection;
    // The device and inode of each table, in the order of the joined key, compared by position.
    std::vector<std::pair<dev_t, ino_t>> files;
};

namespace {
// A lock that also keeps the table's connection of its Database alive.
class CountedLock : public TableLock {
public:
    CountedLock(const QString& folder, const QString& table, ShareMode mode, std::function<void()> release)
        : TableLock(folder, table, mode), release_(std::move(release)) {}
    // A lock that takes no byte: the table is held exclusively through the same connection.
    CountedLock(const QString& table, std::function<void()> release)
        : TableLock(table, ShareMode::Shared), release_(std::move(release)) {}
    // Lowers the Store's users (and exclusive) count as the lock goes away.
    ~CountedLock() override { release_(); }

private:
    std::function<void()> release_;
};

// What the program knows how to read, and what it may change without losing anything: a table file
// of the asked table, of a format this version knows, whose records hold exactly the fields its
// layout lists. Anything else is refused before a record is read or written, so that no rebuild,
// restructure or pack can make a narrower file of it.
void checkStoredLayout(const QString& table, const QString& path, const TableLayout& layout, const QVariant& format,
                       const QStringList& columns) {
    // The table's name and path, which every message starts with.
    const QString file = QStringLiteral("Table %1 (%2)").arg(table, path);
    // A file renamed to another table's name holds that other table, and is refused as Damaged.
    if (layout.name.compare(table, Qt::CaseInsensitive) != 0)
        throw TableError(
            TableError::Kind::Damaged, table,
            QStringLiteral("%1 is not a %2 table: the file holds the table %3").arg(file, table, layout.name));
    // With no row in adt_table the format is invalid, and no format check is made.
    if (format.isValid()) {
        // Only an integer value counts: a text "1" or a real 1.0 is Damaged.
        const bool whole = format.typeId() == QMetaType::LongLong;
        const qint64 number = format.toLongLong();
        if (!whole)
            throw TableError(
                TableError::Kind::Damaged, table,
                QStringLiteral("%1 is damaged: its format number \"%2\" is not a number").arg(file, format.toString()));
        // With kTableFormat 1, a format of 2 is NewerFormat; 1, 0 and negative numbers pass.
        if (number > kTableFormat)
            throw TableError(TableError::Kind::NewerFormat, table,
                             QStringLiteral("%1 was written by a newer version of the program (table format %2; this "
                                            "version knows format %3). It is left as it is.")
                                 .arg(file)
                                 .arg(number)
                                 .arg(kTableFormat));
    }
    if (columns.isEmpty())
        throw TableError(TableError::Kind::Damaged, table,
                         QStringLiteral("%1 is not a %2 table: it holds no records of %2").arg(file, table));
    if (layout.fields.isEmpty())
        throw TableError(TableError::Kind::Damaged, table, QStringLiteral("Table %1 has no fields").arg(table));
    // Columns the layout does not know mark a newer writer; stored keeps the lower-case names for
    // the reverse check below.
    QStringList unknown;
    QSet<QString> stored;
    for (const QString& column : columns) {
        stored.insert(column.toLower());
        if (layout.fieldIndex(column) < 0) unknown << column;
    }
    if (!unknown.isEmpty())
        throw TableError(TableError::Kind::NewerFormat, table,
                         QStringLiteral("%1 holds fields this version of the program does not know (%2): it was "
                                        "written by a newer version of the program. It is left as it is.")
                             .arg(file, unknown.join(QStringLiteral(", "))));
    // Together with the check above, the stored columns and the listed fields must be the same
    // set.
    for (const FieldDef& f : layout.fields)
        if (!stored.contains(f.name.toLower()))
            throw TableError(TableError::Kind::Damaged, table,
                             QStringLiteral("%1 is damaged: its layout lists the field %2, which its records lack")
                                 .arg(file, f.name));
}

// Layouts this program has read, by the file's identity, path and table, with the state of the
// file they were read in. A file in the same state has the same layout, so a new connection to it
// takes the layout from here instead of reading it again; any other state is read.
struct KnownLayout {
    // The state the layout was read in; the entry is used only for an equal state.
    FileState state;
    TableLayout layout;
};
// Function-local statics shared by every Database in the process, so each access holds this mutex.
std::mutex& knownLayoutsMutex() {
    static std::mutex m;
    return m;
}
QHash<QString, KnownLayout>& knownLayouts() {
    static QHash<QString, KnownLayout> known;
    return known;
}

// Strips trailing slashes and backslashes but keeps the first character, so "data//" becomes
// "data" and "/" stays "/".
QString withoutTrailingSeparator(QString folder) {
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}
}  // namespace

// stores_ is a shared_ptr so that lock release callbacks can hold it weakly.
Database::Database() : stores_(std::make_shared<Stores>()), busyTimeoutMs_(kBusyTimeoutMs) {}
Database::Database(const QString& folder) : Database() {
    connect(folder);
}
Database::~Database() = default;

void Database::connect(const QString& folder) {
    // The previous folder's state is dropped even when the new folder is refused.
    disconnect();
    const QString f = withoutTrailingSeparator(folder);
    // The message names the folder as given, not the trimmed one.
    if (f.isEmpty() || !QFileInfo(f).isDir())
        throw TableError(TableError::Kind::NotFound, {}, QStringLiteral("The folder %1 does not exist").arg(folder));
    // A folder this process cannot write is read-only, and its leftovers are then not removed.
    readOnly_ = ::access(QFile::encodeName(f).constData(), W_OK) != 0;
    if (!readOnly_) removeLeftovers(f);
    folder_ = f;
}

bool Database::canWrite(const QString& table) {
    if (readOnly_) return false;
    // Opens the table's connection if needed; the engine's 1 means read-only, any other answer is
    // taken as writable.
    return sqlite3_db_readonly(store(table).connection->handle(), "main") != 1;
}

void Database::requireWritable(const QString& table) {
    if (readOnly_)
        throw TableError(TableError::Kind::ReadOnly, table,
                         QStringLiteral("The data folder %1 can only be read here: changes to %2 cannot be saved")
                             .arg(folder_, table));
    // A writable folder can still hold a file this connection may only read.
    if (!canWrite(table))
        throw TableError(TableError::Kind::ReadOnly, table,
                         QStringLiteral("Table %1 (%2) can only be read here: changes to it cannot be saved")
                             .arg(table, tableFile(table)));
}

void Database::disconnect() {
    readOnly_ = false;
    // Slots go first, before the Stores; locks still alive then find no entry and their release
    // does nothing.
    transactionSlots_.clear();
    stores_->clear();
    changes_.clear();
    folder_.clear();
}

// Looks for the lower-case name first, then any .adt, .ADT or .Adt entry equal to it without
// regard to case ("Orders" finds "ORDERS.ADT"); with neither, the lower-case path for a new file.
QString Database::tableFile(const QString& table) const {
    requireTableName(table);
    const QDir dir(folder_);
    const QString lower = table.toLower() + QStringLiteral(".adt");
    if (QFileInfo::exists(dir.filePath(lower))) return dir.filePath(lower);
    // A file written by another program may carry other letter cases.
    const QStringList names =
        dir.entryList({QStringLiteral("*.adt"), QStringLiteral("*.ADT"), QStringLiteral("*.Adt")}, QDir::Files);
    for (const QString& n : names)
        if (n.compare(lower, Qt::CaseInsensitive) == 0) return dir.filePath(n);
    return dir.filePath(lower);
}

bool Database::tableExists(const QString& table) const {
    // isConnected() is checked first, so no path is built in an empty folder.
    return isConnected() && QFileInfo::exists(tableFile(table));
}

// Makes the Store on first use and opens its connection lazily; Connection refuses a missing file
// with NotFound.
Database::Store& Database::store(const QString& table) {
    if (!isConnected())
        throw TableError(TableError::Kind::InvalidState, table, QStringLiteral("Not connected to a data folder"));
    const QString key = table.toLower();
    auto it = stores_->find(key);
    if (it == stores_->end()) it = stores_->insert(key, std::make_shared<Store>());
    Store& s = **it;
    if (s.path.isEmpty()) s.path = tableFile(table);
    if (!s.connection) {
        s.connection = std::make_unique<Connection>(s.path, table);
        s.connection->setBusyTimeout(busyTimeoutMs_);
    }
    return s;
}

// Resolves and stats the file before locking, so the Store's device and inode describe the file
// now under the name.
std::unique_ptr<TableLock> Database::lock(const QString& table, ShareMode mode, LockUse use) {
    if (!isConnected())
        throw TableError(TableError::Kind::InvalidState, table, QStringLiteral("Not connected to a data folder"));
    const QString key = table.toLower();
    auto it = stores_->find(key);
    if (it == stores_->end()) it = stores_->insert(key, std::make_shared<Store>());
    std::shared_ptr<Store> s = *it;
    struct stat st;
    // The file of the name in lower case, as this program writes it, before any other spelling.
    if (s->path.isEmpty()) {
        requireTableName(table);
        s->path = QDir(folder_).filePath(table.toLower() + QStringLiteral(".adt"));
    }
    // When the lower-case name is missing, falls back to the case-insensitive search of
    // tableFile().
    if (::stat(QFile::encodeName(s->path).constData(), &st) != 0) {
        s->path = tableFile(table);
        if (::stat(QFile::encodeName(s->path).constData(), &st) != 0) {
            // A Store still used by live locks is kept, so their release callbacks find it.
            if (s->users <= 0) stores_->remove(key);
            throw TableError(TableError::Kind::NotFound, table,
                             QStringLiteral("Table %1 does not exist in %2").arg(table, folder_));
        }
    }
    // With users, the connection stays as it is; only an unused Store is dropped for a new file.
    if (s->users <= 0 && (st.st_dev != s->device || st.st_ino != s->inode)) {
        // Another file took the name since the connection was made.
        s->connection.reset();
        s->layoutLoaded = false;
    }
    s->device = st.st_dev;
    s->inode = st.st_ino;
    // After the Database is gone, weak.lock() fails and the release does nothing.
    std::weak_ptr<Stores> weak = stores_;
    const bool exclusive = mode == ShareMode::Exclusive;
    auto release = [weak, key, exclusive] {
        if (auto stores = weak.lock()) {
            auto found = stores->find(key);
            if (found != stores->end()) {
                --(*found)->users;
                if (exclusive) --(*found)->exclusive;
            }
        }
    };
    std::unique_ptr<TableLock> lock;
    // While this Database holds the table exclusively, a shared lock for work takes no byte,
    // because the exclusive lock already keeps others out.
    if (use == LockUse::Work && mode == ShareMode::Shared && s->exclusive > 0)
        lock = std::make_unique<CountedLock>(table, release);
    else
        lock = std::make_unique<CountedLock>(folder_, table, mode, release);
    // Counted only after the lock is made, so a throwing TableLock constructor leaves both counts
    // unchanged.
    ++s->users;
    if (exclusive) ++s->exclusive;
    return lock;
}

// The slot leaves the map in every case; when a file differs, its connection is destroyed with it
// and nullptr is returned.
std::unique_ptr<Connection> Database::takeTransactionConnection(const QStringList& tables) {
    auto it = transactionSlots_.find(tables.join(QLatin1Char('/')));
    if (it == transactionSlots_.end()) return nullptr;
    std::unique_ptr<TransactionSlot> slot = std::move(it->second);
    transactionSlots_.erase(it);
    // Every file must still be the one the connection was opened on (the locks just taken have
    // looked at each file's identity).
    for (int i = 0; i < tables.size(); ++i) {
        // Stores are keyed in lower case, so a table name in another case finds none and the
        // connection is not given back.
        auto s = stores_->constFind(tables[i]);
        if (s == stores_->cend() || size_t(i) >= slot->files.size() ||
            slot->files[size_t(i)] != std::pair<dev_t, ino_t>((*s)->device, (*s)->inode))
            return nullptr;
    }
    // The timeout may have changed while the connection waited.
    slot->connection->setBusyTimeout(busyTimeoutMs_);
    return std::move(slot->connection);
}

// A table with no Store keeps the connection out: it is destroyed on return. An older slot under
// the same key is replaced.
void Database::keepTransactionConnection(const QStringList& tables, std::unique_ptr<Connection> connection) {
    auto slot = std::make_unique<TransactionSlot>();
    for (const QString& t : tables) {
        auto s = stores_->constFind(t);
        if (s == stores_->cend()) return;
        slot->files.emplace_back((*s)->device, (*s)->inode);
    }
    slot->connection = std::move(connection);
    transactionSlots_[tables.join(QLatin1Char('/'))] = std::move(slot);
}

bool Database::beginReading(const QString& table) {
    // false when a running transaction covers the table or the connection is already in one; only
    // a true result means this call began one.
    if (transaction_ && transaction_->covers(table)) return false;
    Connection& c = *store(table).connection;
    if (c.inTransaction()) return false;
    c.run(QStringLiteral("BEGIN"));
    return true;
}

void Database::endReading(const QString& table) noexcept {
    auto it = stores_->find(table.toLower());
    if (it == stores_->end() || !(*it)->connection) return;
    Connection& c = *(*it)->connection;
    if (!c.inTransaction()) return;
    try {
        // A read transaction has nothing to keep, so a failed commit rolls back; nothing escapes
        // this noexcept method.
        c.run(QStringLiteral("COMMIT"));
    } catch (...) {
        c.rollback();
    }
}

Database::Route Database::route(const QString& table) {
    // Covered tables are reached through the transaction's connection and schema, others through
    // their own connection's main.
    if (transaction_ && transaction_->covers(table)) return transaction_->route(table);
    return {store(table).connection.get(), QStringLiteral("main")};
}

TableLayout Database::layout(const QString& table) {
    std::unique_ptr<TableLock> temporary;
    auto held = stores_->constFind(table.toLower());
    // Without a lock held through this Database, a temporary shared lock checks the file's
    // identity first and is released on return.
    if (held == stores_->cend() || (*held)->users <= 0) temporary = lock(table, ShareMode::Shared);
    Store& s = store(table);
    auto damaged = [&](const TableError& e) {
        return TableError(
            TableError::Kind::Damaged, table,
            QStringLiteral("Table %1 (%2) is damaged or not a table file: %3").arg(table, s.path, e.message()));
    };
    // Another program may have changed the layout while the table was closed here.
    const auto schemaVersion = [&] {
        // Damaged errors gain the table's name and path; others pass unchanged.
        try {
            return s.connection->scalar(QStringLiteral("PRAGMA schema_version")).toLongLong();
        } catch (const TableError& e) {
            if (e.kind() == TableError::Kind::Damaged) throw damaged(e);
            throw;
        }
    };
    qint64 version = 0;
    // The version is asked only for a loaded layout; any difference makes it read again.
    if (s.layoutLoaded && (version = schemaVersion()) != s.schemaVersion) s.layoutLoaded = false;
    if (!s.layoutLoaded) {
        Connection& c = *s.connection;
        // The file's state and its layout are read in one read transaction, so that they belong
        // together.
        const bool own = !c.inTransaction();
        // EndRead rolls back only the transaction begun here, on every exit: the early return, a
        // throw, or the end.
        if (own) c.exec(QStringLiteral("BEGIN"));
        struct EndRead {
            Connection& c;
            bool own;
            ~EndRead() {
                if (own) c.rollback();  // a read: nothing to keep
            }
        } end{c, own};
        // Read inside the transaction, so the version belongs to the layout read below.
        version = schemaVersion();
        // A state of the file read only (never one this connection is writing) that this program
        // has read the layout of before: the layout is that one.
        FileState state;
        // Only a state read in a read transaction, never one being written, and only with an
        // identity other than 0, since only then do equal states mean the same contents. The
        // schema_version query has read, so the read lock readFileState needs is held.
        const bool known = sqlite3_txn_state(c.handle(), "main") == SQLITE_TXN_READ &&
                           readFileState(c.handle(), &state) && state.identity != 0;
        // For example "2049:131074:" + path + "\n" + table: the same file under another path or
        // table name is a different entry.
        const QString key = QStringLiteral("%1:%2:").arg(quint64(s.device)).arg(quint64(s.inode)) + s.path +
                            QLatin1Char('\n') + table;
        if (known) {
            std::lock_guard<std::mutex> guard(knownLayoutsMutex());
            const auto it = knownLayouts().constFind(key);
            // A layout taken from here was checked with checkStoredLayout when it was stored.
            if (it != knownLayouts().cend() && it->state == state) {
                s.layout = it->layout;
                s.layoutLoaded = true;
                s.schemaVersion = version;
                return s.layout;
            }
        }
        TableLayout l;
        QVariant format;
        QStringList columns;
        try {
            {
                sqlite3_stmt* st = c.prepare(QStringLiteral("SELECT name, format FROM adt_table"));
                StatementReset reset(st);
                const int rc = sqlite3_step(st);
                if (rc == SQLITE_ROW) {
                    l.name = columnValue(st, 0).toString();
                    format = columnValue(st, 1);
                } else if (rc != SQLITE_DONE) {
                    c.fail(sqlite3_extended_errcode(c.handle()), QStringLiteral("Read failed"));
                } else {
                    // With no row, the asked name stands and format stays invalid, so both checks
                    // pass.
                    l.name = table;
                }
            }
            sqlite3_stmt* st =
                c.prepare(QStringLiteral("SELECT name, type, width, decimals FROM adt_fields ORDER BY pos"));
            {
                StatementReset reset(st);
                while (sqlite3_step(st) == SQLITE_ROW) {
                    FieldDef f;
                    f.name = columnValue(st, 0).toString();
                    // An unknown type is NewerFormat and leaves the catch below as it is.
                    if (!parseFieldType(columnValue(st, 1).toString(), &f.type))
                        throw TableError(TableError::Kind::NewerFormat, table,
                                         QStringLiteral("Table %1 (%2) holds the field %3 of a type this version of "
                                                        "the program does not know (%4): it was written by a newer "
                                                        "version of the program. It is left as it is.")
                                             .arg(table, s.path, f.name, columnValue(st, 1).toString()));
                    f.width = columnValue(st, 2).toInt();
                    f.decimals = columnValue(st, 3).toInt();
                    l.fields.append(f);
                }
            }
            st = c.prepare(QStringLiteral("SELECT name, fields, uniq FROM adt_tags ORDER BY pos"));
            StatementReset reset(st);
            while (sqlite3_step(st) == SQLITE_ROW) {
                IndexTag t;
                t.name = columnValue(st, 0).toString();
                // The tag's fields are stored as one text joined by ';'.
                t.fields = columnValue(st, 1).toString().split(QLatin1Char(';'));
                t.unique = columnValue(st, 2).toInt() != 0;
                l.tags.append(t);
            }
            st = c.prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
            StatementReset columnsReset(st);
            bindValues(st, {recordTableName(table)});
            while (sqlite3_step(st) == SQLITE_ROW) columns << columnValue(st, 0).toString();
        } catch (const TableError& e) {
            // Damaged and Io errors become the damaged message; any other kind is rethrown.
            if (e.kind() == TableError::Kind::Damaged || e.kind() == TableError::Kind::Io) throw damaged(e);
            throw;
        }
        // On a failed check layoutLoaded stays false, so the next call reads the file again.
        checkStoredLayout(table, s.path, l, format, columns);
        s.layout = l;
        s.layoutLoaded = true;
        s.schemaVersion = version;
        if (known) {
            std::lock_guard<std::mutex> guard(knownLayoutsMutex());
            // Only a state of a nonzero identity read in a read transaction is cached.
            knownLayouts().insert(key, KnownLayout{state, l});
        }
    }
    return s.layout;
}

void Database::setBusyTimeout(int ms) {
    busyTimeoutMs_ = ms;
    // New connections take the timeout in store(), and kept transaction connections when they are
    // taken.
    for (const std::shared_ptr<Store>& s : std::as_const(*stores_))
        if (s->connection) s->connection->setBusyTimeout(ms);
}

void Database::forget(const QString& table) {
    // Every slot goes, since any of them may include the table; the next store() opens the file
    // afresh.
    transactionSlots_.clear();
    auto it = stores_->find(table.toLower());
    if (it != stores_->end()) {
        (*it)->layoutLoaded = false;
        (*it)->connection.reset();
    }
}

std::shared_ptr<quint64> Database::counter(const QString& table) {
    const QString key = table.toLower();
    auto it = changes_.find(key);
    // Made at 0 on first use; holders of the shared_ptr see every later change, though
    // disconnect() gives the table a new counter.
    if (it == changes_.end()) it = changes_.insert(key, std::make_shared<quint64>(0));
    return *it;
}

quint64 Database::changeCount(const QString& table) const {
    // Does not create a counter: an unknown table counts 0.
    const auto c = changes_.value(table.toLower());
    return c ? *c : 0;
}
void Database::noteChange(const QString& table) {
    ++*counter(table);
}
std::shared_ptr<const quint64> Database::changeCounter(const QString& table) {
    return counter(table);
}

// Adds step to the field of the first record by rowid, of those with keyField equal to keyValue
// when keyField is given, and returns the stored result.
qint64 Database::incrementCounter(const QString& table, const QString& field, const QString& keyField,
                                  const QVariant& keyValue, qint64 step) {
    // Locked first, so that the layout and route below read a file whose identity has been
    // checked.
    std::unique_ptr<TableLock> hold = lock(table, ShareMode::Shared);
    requireWritable(table);
    const TableLayout l = layout(table);
    const int fi = l.fieldIndex(field);
    if (fi < 0)
        throw TableError(TableError::Kind::InvalidArgument, table,
                         QStringLiteral("No field %1 in %2").arg(field, table));
    Route r = route(table);
    const QString t = quoteId(r.schema) + QLatin1Char('.') + quoteId(recordTableName(table));
    QString where;
    QVariantList params;
    if (!keyField.isEmpty()) {
        const int ki = l.fieldIndex(keyField);
        if (ki < 0)
            throw TableError(TableError::Kind::InvalidArgument, table,
                             QStringLiteral("No field %1 in %2").arg(keyField, table));
        where = QStringLiteral(" WHERE ") + quoteId(l.fields[ki].name) + QStringLiteral(" = ?");
        // The key value is converted as an ordinary field, not with the key-field rule.
        params << toStorage(l.fields[ki], keyValue, false);
    }
    // Re-read, add and write inside one write transaction: the running one, or one of its own
    // whose commit is checked like every other step.
    const FieldDef& counter = l.fields[fi];
    const QString col = quoteId(counter.name);
    const bool own = !r.connection->inTransaction();
    // A write of its own waits for this program's turn to write in the folder, as a transaction does.
    std::unique_ptr<WriteTurn> turn;
    // The turn is taken before BEGIN IMMEDIATE and, as a local, is given up when the method
    // returns or throws.
    if (own) turn = std::make_unique<WriteTurn>(folder_, busyTimeoutMs_);
    if (own) r.connection->begin(true);
    QVariant value;
    try {
        const QVariantList row = [&] {
            QVariantList out;
            sqlite3_stmt* st = r.connection->prepare(
                QStringLiteral("SELECT rowid, %1 FROM %2%3 ORDER BY rowid LIMIT 1").arg(col, t, where));
            StatementReset reset(st);
            bindValues(st, params);
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW)
                out << columnValue(st, 0) << columnValue(st, 1);
            else if (rc != SQLITE_DONE)
                r.connection->fail(sqlite3_extended_errcode(r.connection->handle()), QStringLiteral("Read failed"));
            return out;
        }();
        if (row.isEmpty())
            throw TableError(TableError::Kind::NotFound, table, QStringLiteral("No counter record in %1").arg(table));
        // A NULL counter reads as 0, so its first step gives step.
        const qint64 current = row[1].toLongLong();
        qint64 next = 0;
        // A current value of 9223372036854775807 with step 1 overflows and throws; a negative step
        // counts down.
        if (__builtin_add_overflow(current, step, &next))
            throw TableError(
                TableError::Kind::OutOfRange, table,
                QStringLiteral("The counter %1 of %2 cannot go past %3").arg(counter.name, table).arg(current));
        try {
            // toStorage leaves the table name empty, so its error is thrown again with the table;
            // for example 2147483648 in a 32-bit Integer is OutOfRange.
            value = toStorage(counter, next, false);
        } catch (const TableError& e) {
            throw TableError(e.kind(), table, QStringLiteral("%1: %2").arg(table, e.message()));
        }
        // Exactly one record must change; 0 means the record vanished between the read and the
        // write.
        if (r.connection->run(QStringLiteral("UPDATE %1 SET %2 = ? WHERE rowid = ?").arg(t, col), {value, row[0]}) != 1)
            throw TableError(TableError::Kind::Io, table,
                             QStringLiteral("The counter %1 of %2 was not written").arg(counter.name, table));
        // Within a running transaction nothing is committed here: that transaction's commit
        // decides.
        if (own) r.connection->commit();
    } catch (...) {
        // rollback() never throws, so the original error is the one rethrown.
        if (own) r.connection->rollback();
        throw;
    }
    // Counted even inside a running transaction, before that transaction commits.
    noteChange(table);
    return value.toLongLong();
}

}  // namespace tables
