#include "query.h"

#include "connection.h"
#include "tablelock.h"
#include "transaction.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <sqlite3.h>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_set>
#include <sys/stat.h>

namespace tables {

namespace {
// The statements of this program's queries that hold a read lock right now. A writer of this
// program that finds its tables busy resets them (see Connection's busy handler): a paused
// cursor must never make the program wait for itself.
struct LiveReader {
    virtual void pause() = 0;

protected:
    ~LiveReader() = default;
};
std::unordered_set<LiveReader*>& liveReaders() {
    static std::unordered_set<LiveReader*> live;
    return live;
}
}  // namespace

namespace {
// A table file as a connection attached it: its path and the file that path named then.
struct AttachedFile {
    QByteArray path;
    dev_t device = 0;
    ino_t inode = 0;
};

// Whether a path still names the file it named when it was attached.
bool sameFile(const AttachedFile& f) {
    struct stat st;
    return ::stat(f.path.constData(), &st) == 0 && st.st_dev == f.device && st.st_ino == f.inode;
}

// The connection of a query that was closed, with its tables attached, kept for the next query
// over the same data folder on the same thread: a query opens without opening a connection,
// attaching its tables and reading their definitions again. A kept connection holds no lock (it
// runs no statement); the next query takes the share locks of the tables it reads, and a table
// file that another took the place of meanwhile (a table rebuilt) leaves the connection unused.
// The engine sees every commit of another workstation at its next read, and prepares a statement
// again when a file's definitions changed.
//
// A closed query's statement stays prepared on the connection it leaves, for the next query of the
// same text: it opens without preparing, with the tables the statement reads and its columns as
// described before. The engine prepares a kept statement again by itself when the definitions of
// its tables changed; the query then describes its columns anew (see fetchTo).
struct StatementFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
struct KeptStatement {
    QString sql;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement;
    QStringList reads;  // the attached tables it reads (share-locked at every opening)
    int prepares = 0;   // the engine's count of its preparations again, when it was kept
    QStringList columns;
    QVector<FieldDef> columnFields;
    QVector<bool> typed;
};
struct KeptConnection {
    const Database* db = nullptr;
    QString folder;
    std::unique_ptr<Connection> connection;
    QStringList attached;
    std::vector<AttachedFile> files;
    std::vector<KeptStatement> statements;  // oldest first; finalized before the connection closes
};
constexpr std::size_t kKeptConnections = 4;
constexpr std::size_t kKeptStatements = 8;
// A connection with more tables attached than this is not kept (a query names at most ten).
constexpr qsizetype kKeptTables = 5;
thread_local std::vector<KeptConnection> t_kept;
}  // namespace

struct Query::Impl final : LiveReader {
    std::unique_ptr<Connection> own;   // the query's own connection, with the tables it attached
    Connection* connection = nullptr;  // the one it runs on: its own, or a running transaction's
    std::vector<std::unique_ptr<TableLock>> locks;
    QStringList attached;                             // lower-case table names
    std::vector<AttachedFile> files;                  // of the own connection, as `attached`
    const Database* db = nullptr;                     // of the own connection, to keep it for
    QString folder;
    QHash<QString, TableLayout> layouts;              // by schema
    QHash<QString, QHash<QString, int>> fieldPlaces;  // by schema: a field's place by its name as declared
    QVector<FieldDef> columnFields;                   // the field each column comes from (name empty: computed)
    QVector<bool> typed;
    sqlite3_stmt* statement = nullptr;  // the query's own statement, kept while the result streams
    QString sql;                        // its text, to keep it by
    QStringList columns;                // its columns' names, as the query took them
    std::vector<KeptStatement> spare;   // the statements kept on the own connection, but this one
    bool reused = false;                // the statement was kept: its columns as described before
    int prepares = 0;                   // the engine's count of its preparations again, when kept
    bool live = false;                  // the statement is stepping: it holds its read lock
    bool held = false;                  // the whole result was read at open (inside a transaction)
    std::unique_ptr<QTimer> idle;       // gives the read lock back once the program is idle
    quint64 reads = 0, readsAtIdleStart = 0;

    ~Impl() {
        setLive(false);
        keep();
        if (statement) sqlite3_finalize(statement);
        statement = nullptr;
    }
    // The own connection kept for the next query of this thread, when it is whole and idle, with
    // the statement kept prepared on it.
    void keep() {
        if (!own || !db || files.size() != std::size_t(attached.size()) || attached.size() > kKeptTables ||
            own->inTransaction() || hasBusyStatement())
            return;
        std::vector<KeptStatement> statements = std::move(spare);
        if (statement && !sql.isEmpty()) {
            KeptStatement kept{sql, std::unique_ptr<sqlite3_stmt, StatementFinalizer>(statement), {},
                               sqlite3_stmt_status(statement, SQLITE_STMTSTATUS_REPREPARE, 0), columns, columnFields,
                               typed};
            statement = nullptr;
            for (const std::unique_ptr<TableLock>& lock : locks) kept.reads << lock->table();
            if (statements.size() >= kKeptStatements) statements.erase(statements.begin());
            statements.push_back(std::move(kept));
        }
        if (t_kept.size() >= kKeptConnections) t_kept.erase(t_kept.begin());
        t_kept.push_back({db, folder, std::move(own), attached, std::move(files), std::move(statements)});
    }
    bool hasBusyStatement() const {
        for (sqlite3_stmt* st = sqlite3_next_stmt(own->handle(), nullptr); st; st = sqlite3_next_stmt(own->handle(), st))
            if (sqlite3_stmt_busy(st)) return true;
        return false;
    }
    // Starts (binds) or stops (resets) the statement's stepping.
    void setLive(bool on) {
        if (on == live) return;
        live = on;
        if (on) {
            liveReaders().insert(this);
        } else {
            liveReaders().erase(this);
            sqlite3_reset(statement);
        }
    }
    void pause() override { setLive(false); }
};

namespace {

// adt_textmatch(pattern, text): whether a text field's value matches a user's pattern by the rule
// of adt_filter ("*" any run of characters, every other character itself, letter case ignored in
// every script, the whole value compared, a NUL inside it a character like any other), read
// straight from the bytes where pattern and value are ASCII: then folding is the ASCII letters'
// and costs no conversion. Any other value goes the layer's own way.
struct TextPattern {
    QString pattern;
    bool ascii = true;
    std::vector<std::string> parts;  // lower case, between the "*"s
};

thread_local std::string t_lowered;

bool matchesLowered(const TextPattern& p, std::string_view text) {
    if (p.parts.size() == 1) return text == p.parts.front();
    const std::string& head = p.parts.front();
    const std::string& tail = p.parts.back();
    if (text.size() < head.size() + tail.size() || text.substr(0, head.size()) != head ||
        text.substr(text.size() - tail.size()) != tail)
        return false;
    std::size_t pos = head.size();
    const std::string_view middle = text.substr(0, text.size() - tail.size());
    for (std::size_t i = 1; i + 1 < p.parts.size(); ++i) {
        if (p.parts[i].empty()) continue;
        const std::size_t at = middle.find(p.parts[i], pos);
        if (at == std::string_view::npos) return false;
        pos = at + p.parts[i].size();
    }
    return true;
}

void textMatchFunction(sqlite3_context* context, int, sqlite3_value** argv) {
    auto* p = static_cast<TextPattern*>(sqlite3_get_auxdata(context, 0));
    if (!p) {
        p = new TextPattern;
        const char* raw = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
        const int bytes = sqlite3_value_bytes(argv[0]);
        p->pattern = QString::fromUtf8(raw, bytes);
        std::string part;
        for (int i = 0; i < bytes; ++i) {
            const unsigned char c = static_cast<unsigned char>(raw[i]);
            if (c >= 0x80) p->ascii = false;
            if (c == '*') {
                p->parts.push_back(part);
                part.clear();
            } else {
                part += char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            }
        }
        p->parts.push_back(part);
        sqlite3_set_auxdata(context, 0, p, [](void* kept) { delete static_cast<TextPattern*>(kept); });
        // SQLite may drop the pattern at once: read it back (or compile it again next row).
        p = static_cast<TextPattern*>(sqlite3_get_auxdata(context, 0));
        if (!p) {
            const QString text = sqlite3_value_type(argv[1]) == SQLITE_NULL
                                     ? QString()
                                     : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(argv[1])),
                                                         sqlite3_value_bytes(argv[1]));
            sqlite3_result_int(context, matchesPattern(QString::fromUtf8(raw, bytes), text) ? 1 : 0);
            return;
        }
    }
    const char* text =
        sqlite3_value_type(argv[1]) == SQLITE_NULL ? "" : reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
    const int bytes = sqlite3_value_type(argv[1]) == SQLITE_NULL ? 0 : sqlite3_value_bytes(argv[1]);
    bool ascii = p->ascii;
    t_lowered.resize(std::size_t(bytes));
    for (int i = 0; ascii && i < bytes; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) ascii = false;
        t_lowered[std::size_t(i)] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    }
    const bool matched =
        ascii ? matchesLowered(*p, t_lowered) : matchesPattern(p->pattern, QString::fromUtf8(text, bytes));
    sqlite3_result_int(context, matched ? 1 : 0);
}

// The functions the queries of this layer add to the connection they run on.
void addQueryFunctions(sqlite3* db) {
    sqlite3_create_function_v2(db, "adt_textmatch", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, &textMatchFunction,
                               nullptr, nullptr, nullptr);
}

// A connection of the query's own, knowing the queries' functions.
std::unique_ptr<Connection> queryConnection() {
    auto c = std::make_unique<Connection>();
    addQueryFunctions(c->handle());
    return c;
}

}  // namespace

namespace {
// Rows kept behind the cursor, so that prior() and the bookmarks of a report page stay cheap.
constexpr qint64 kWindow = 1024;
// How long a paused cursor keeps its read lock before the statement is reset.
constexpr int kIdleMs = 100;
// Rows read from the statement per read beyond the window, unless the query is told otherwise.
constexpr qint64 kReadAhead = 64;
}  // namespace

Query::Query(Database& db, const QString& sql) : db_(db), sql_(sql), readAhead_(kReadAhead) {}
Query::~Query() {
    close();
}

void Query::setSql(const QString& sql) {
    close();
    sql_ = sql;
}

QStringList Query::parameterNames() const {
    static const QRegularExpression re(QStringLiteral(R"((?<![:\w]):([A-Za-z_]\w*))"));
    QStringList names;
    // Parameters inside quoted texts are not parameters.
    QString text = sql_;
    static const QRegularExpression quoted(QStringLiteral(R"('(?:[^']|'')*')"));
    text.replace(quoted, QStringLiteral("''"));
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const QString n = it.next().captured(1);
        if (!names.contains(n, Qt::CaseInsensitive)) names << n;
    }
    return names;
}

void Query::setParam(const QString& name, const QVariant& value) {
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    params_.insert(n.toLower(), value);
}

QVariant Query::param(const QString& name) const {
    QString n = name.startsWith(QLatin1Char(':')) ? name.mid(1) : name;
    return params_.value(n.toLower());
}

namespace {
// Steps `st` to its end, each row's values appended to `rows`; SQLITE_DONE, or the error that
// stopped it.
int readAllRows(sqlite3_stmt* st, Query::Rows& rows) {
    const int n = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        QVector<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i) row << columnValue(st, i);
        rows << row;
    }
    return rc;
}

const QRegularExpression& missingTable() {
    static const QRegularExpression re(QStringLiteral(R"(no such table: (?:\w+\.)?(\S+))"));
    return re;
}
}  // namespace

void Query::close() {
    impl_.reset();
    open_ = false;
    columns_.clear();
    ring_.clear();
    clearWindow();
    base_ = 0;
    complete_ = false;
    total_ = 0;
    pos_ = 0;
    eof_ = bof_ = true;
}

// Prepares the SQL, finding each table it names in the data folder and attaching it.
static sqlite3_stmt* prepareWithTables(Database& db, Connection& c, const QString& sql,
                                       std::vector<std::unique_ptr<TableLock>>& locks, QStringList& attached,
                                       std::vector<AttachedFile>* files = nullptr) {
    const QByteArray text = sql.toUtf8();
    for (;;) {
        sqlite3_stmt* st = nullptr;
        const int rc = sqlite3_prepare_v2(c.handle(), text.constData(), int(text.size()), &st, nullptr);
        if (rc == SQLITE_OK) return st;
        const QString msg = QString::fromUtf8(sqlite3_errmsg(c.handle()));
        const auto m = missingTable().match(msg);
        if (!m.hasMatch())
            throw TableError(TableError::Kind::InvalidArgument, {},
                             QStringLiteral("Query failed: %1 [%2]").arg(msg, sql));
        const QString table = m.captured(1).toLower();
        if (attached.contains(table) || !db.tableExists(table))
            throw TableError(TableError::Kind::NotFound, table,
                             QStringLiteral("Query failed: table %1 not found in %2").arg(table, db.folder()));
        if (attached.size() >= 10)
            throw TableError(TableError::Kind::InvalidArgument, table,
                             QStringLiteral("A query may name at most ten tables"));
        locks.push_back(db.lock(table, ShareMode::Shared, Database::LockUse::Work));
        const QString path = db.tableFile(table);
        AttachedFile file{QFile::encodeName(path)};
        // The file looked at before it is attached: one that takes its place meanwhile is seen.
        struct stat info;
        const bool known = ::stat(file.path.constData(), &info) == 0;
        c.attach(path, table);
        attached << table;
        if (files && known) {
            file.device = info.st_dev;
            file.inode = info.st_ino;
            files->push_back(file);
        } else if (files) {
            files->clear();  // a file not looked at: the connection is not kept
        }
    }
}

// A query over tables that a running transaction holds runs on the transaction's connection, so
// it sees the transaction's own writes and never waits for them. Returns nullptr when the
// transaction does not hold every table the query names.
static sqlite3_stmt* prepareInTransaction(Database& db, const QString& sql, Connection** on) {
    Transaction* tx = db.activeTransaction();
    if (!tx || !tx->isActive()) return nullptr;
    const QByteArray text = sql.toUtf8();
    sqlite3* handle = tx->connection()->handle();
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr);
    if (rc != SQLITE_OK && std::strstr(sqlite3_errmsg(handle), "no such function: adt_textmatch")) {
        // The transaction's connection learns the queries' functions the first time one needs them
        // (adding a function to a connection makes it prepare its kept statements again).
        sqlite3_finalize(st);
        st = nullptr;
        addQueryFunctions(handle);
        rc = sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr);
    }
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    *on = tx->connection();
    return st;
}

namespace {
// Collects the schemas a statement reads while it is prepared.
int noteSchemaRead(void* schemas, int action, const char*, const char*, const char* schema, const char*) {
    if (action == SQLITE_READ && schema) static_cast<QSet<QByteArray>*>(schemas)->insert(QByteArray(schema));
    return SQLITE_OK;
}
}  // namespace

// The query's statement prepared on a kept connection of this thread for the folder, which becomes
// the query's own; nullptr when none can serve (then a new connection does). The tables the
// statement reads are share-locked as on a new connection.
sqlite3_stmt* Query::prepareOnKept(Impl& impl) {
    // The latest connection kept for the folder that holds the statement, else the latest one.
    auto chosen = t_kept.end();
    for (auto it = t_kept.end(); it != t_kept.begin();) {
        --it;
        if (it->db != &db_ || it->folder != impl.folder) continue;
        if (chosen == t_kept.end()) chosen = it;
        if (std::any_of(it->statements.begin(), it->statements.end(),
                        [&](const KeptStatement& k) { return k.sql == sql_; })) {
            chosen = it;
            break;
        }
    }
    if (chosen == t_kept.end()) return nullptr;
    KeptConnection kept = std::move(*chosen);
    t_kept.erase(chosen);
    if (!std::all_of(kept.files.begin(), kept.files.end(), sameFile)) return nullptr;
    // On any error the connection is dropped and a new one tells it as it is.
    const auto forgetKept = [&impl] {
        impl.locks.clear();
        impl.spare.clear();
        impl.attached.clear();
        impl.files.clear();
        impl.connection = nullptr;
        impl.own.reset();
    };
    impl.spare = std::move(kept.statements);
    impl.own = std::move(kept.connection);
    impl.connection = impl.own.get();
    impl.attached = kept.attached;
    impl.files = std::move(kept.files);
    const auto same = std::find_if(impl.spare.begin(), impl.spare.end(),
                                   [&](const KeptStatement& k) { return k.sql == sql_; });
    if (same != impl.spare.end()) {
        KeptStatement statement = std::move(*same);
        impl.spare.erase(same);
        try {
            for (const QString& table : std::as_const(statement.reads))
                impl.locks.push_back(db_.lock(table, ShareMode::Shared, Database::LockUse::Work));
        } catch (const TableError&) {
            // A new connection tells the error as it is.
            forgetKept();
            return nullptr;
        }
        impl.reused = true;
        impl.prepares = statement.prepares;
        impl.columns = std::move(statement.columns);
        impl.columnFields = std::move(statement.columnFields);
        impl.typed = std::move(statement.typed);
        return statement.statement.release();
    }
    const qsizetype before = impl.attached.size();
    QSet<QByteArray> read;
    sqlite3_set_authorizer(impl.connection->handle(), &noteSchemaRead, &read);
    sqlite3_stmt* st = nullptr;
    try {
        st = prepareWithTables(db_, *impl.connection, sql_, impl.locks, impl.attached, &impl.files);
        sqlite3_set_authorizer(impl.connection->handle(), nullptr, nullptr);
        // The tables that were attached already and that the statement reads.
        for (qsizetype i = 0; i < before; ++i)
            if (read.contains(impl.attached[i].toUtf8()))
                impl.locks.push_back(db_.lock(impl.attached[i], ShareMode::Shared, Database::LockUse::Work));
        return st;
    } catch (const TableError&) {
        // A new connection tells the error as it is (or does without this connection's tables).
        if (st) sqlite3_finalize(st);
        forgetKept();
        return nullptr;
    }
    return nullptr;
}

int Query::keptConnections(const Database& db) {
    return int(std::count_if(t_kept.begin(), t_kept.end(),
                             [&](const KeptConnection& k) { return k.db == &db && k.folder == db.folder(); }));
}

// The columns of the query's statement: their names, and the field each comes from, read from
// the definitions of the tables the statement reads.
void Query::describeColumns(Impl& impl) {
    sqlite3_stmt* st = impl.statement;
    columns_.clear();
    impl.columnFields.clear();
    impl.typed.clear();
    impl.layouts.clear();
    impl.fieldPlaces.clear();
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        columns_ << QString::fromUtf8(sqlite3_column_name(st, i));
        FieldDef field;
        bool typed = false;
        const char* schema = sqlite3_column_database_name(st, i);
        const char* origin = sqlite3_column_origin_name(st, i);
        if (schema && origin) {
            const QString s = QString::fromUtf8(schema);
            if (!impl.layouts.contains(s)) {
                TableLayout l;
                sqlite3_stmt* ls = impl.connection->prepare(
                    QStringLiteral("SELECT name, type, width, decimals FROM %1.adt_fields ORDER BY pos")
                        .arg(quoteId(s)));
                StatementReset reset(ls);
                while (sqlite3_step(ls) == SQLITE_ROW) {
                    FieldDef f;
                    f.name = columnValue(ls, 0).toString();
                    parseFieldType(columnValue(ls, 1).toString(), &f.type);
                    f.width = columnValue(ls, 2).toInt();
                    f.decimals = columnValue(ls, 3).toInt();
                    l.fields << f;
                }
                QHash<QString, int> places;
                for (int f = int(l.fields.size()) - 1; f >= 0; --f) places.insert(l.fields[f].name, f);
                impl.fieldPlaces.insert(s, places);
                impl.layouts.insert(s, l);
            }
            const TableLayout& l = impl.layouts[s];
            // The engine gives the column's name as the table declares it, which is the field's.
            const QString name = QString::fromUtf8(origin);
            int fi = impl.fieldPlaces[s].value(name, -1);
            if (fi < 0) fi = l.fieldIndex(name);
            if (fi >= 0) {
                field = l.fields[fi];
                typed = true;
            }
        }
        impl.columnFields << field;
        impl.typed << typed;
    }
    impl.columns = columns_;
}

void Query::setReadAhead(qint64 rows) {
    readAhead_ = rows > 0 ? rows : kReadAhead;
}

void Query::open(FirstRows first) {
    close();
    auto impl = std::make_unique<Impl>();
    Connection* txConnection = nullptr;
    impl->statement = prepareInTransaction(db_, sql_, &txConnection);
    if (impl->statement) {
        impl->connection = txConnection;
    } else {
        impl->db = &db_;
        impl->folder = db_.folder();
        impl->statement = prepareOnKept(*impl);
        if (!impl->statement) {
            impl->own = queryConnection();
            impl->connection = impl->own.get();
            impl->statement =
                prepareWithTables(db_, *impl->connection, sql_, impl->locks, impl->attached, &impl->files);
        }
    }
    impl->sql = sql_;
    if (impl->reused)
        columns_ = impl->columns;
    else
        describeColumns(*impl);
    impl_ = std::move(impl);
    open_ = true;
    if (txConnection) {
        // The transaction's connection goes with the transaction: read every row now (results
        // inside a transaction are a bill's worth, never a table's).
        impl_->held = true;
        fetchTo(std::numeric_limits<qint64>::max() - 1);
        sqlite3_finalize(impl_->statement);
        impl_->statement = nullptr;
    } else if (first == FirstRows::Read) {
        fetchTo(0);
    }
    pos_ = 0;
    bof_ = true;
    eof_ = held_ == 0;
}

static void bindParams(sqlite3_stmt* st, const QHash<QString, QVariant>& params) {
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        const char* name = sqlite3_bind_parameter_name(st, i);
        const QString key = name ? QString::fromUtf8(name + 1).toLower() : QString();
        if (!params.contains(key))
            throw TableError(TableError::Kind::InvalidArgument, {},
                             QStringLiteral("Query parameter %1 has no value")
                                 .arg(name ? QString::fromUtf8(name) : QString::number(i)));
        bindValue(st, i, params.value(key));
    }
}

// Starts the statement again from its first row; the window is emptied.
void Query::restart() {
    impl_->setLive(false);
    clearWindow();
    base_ = 0;
}

// A cursor that pauses keeps no read lock on the tables: once the program has been back in its
// event loop for a moment without a read, the statement is reset. The window of rows stays; the
// next read beyond it steps the statement past the rows already seen.
void Query::releaseWhenIdle() {
    if (impl_->held || !QCoreApplication::instance()) return;
    if (!impl_->idle) {
        impl_->idle = std::make_unique<QTimer>();
        impl_->idle->setSingleShot(true);
        impl_->idle->setInterval(kIdleMs);
        Impl* impl = impl_.get();
        QObject::connect(impl->idle.get(), &QTimer::timeout, impl->idle.get(), [impl] {
            if (!impl->live) return;
            if (impl->reads != impl->readsAtIdleStart) {  // still in use: look again later
                impl->readsAtIdleStart = impl->reads;
                impl->idle->start();
                return;
            }
            impl->setLive(false);
        });
    }
    if (!impl_->idle->isActive()) {
        impl_->readsAtIdleStart = impl_->reads;
        impl_->idle->start();
    }
}

namespace {
// A column in the program's type of its field, read straight from the statement for the types of
// long results (the same values as fromStorage gives); the other types go through fromStorage.
// Into `out`, which keeps its storage when it already holds a value of the same type (a slot of
// the window reused row after row).
// The column is taken once as the statement holds it and read from there (the query's connection
// is used by one thread only).
void readField(sqlite3_stmt* st, int i, const FieldDef& field, QVariant& out) {
    sqlite3_value* value = sqlite3_column_value(st, i);
    const int type = sqlite3_value_type(value);
    switch (field.type) {
        case FieldType::Char:
            if (type == SQLITE_NULL)
                out.setValue(QString(QLatin1String("")));
            else
                out.setValue(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                               sqlite3_value_bytes(value)));
            return;
        case FieldType::Integer:
        case FieldType::ShortInt:
        case FieldType::AutoInc: {
            if (type != SQLITE_INTEGER) break;
            const qint64 v = sqlite3_value_int64(value);
            if (integerIsInt(field, v))
                out.setValue(int(v));
            else
                out.setValue(v);
            return;
        }
        case FieldType::Double:
        case FieldType::CurDouble:
            if (type == SQLITE_TEXT || type == SQLITE_BLOB) break;
            if (type == SQLITE_NULL)
                out = QVariant();
            else
                out.setValue(sqlite3_value_double(value));
            return;
        default:
            break;
    }
    out = fromStorage(field, columnValue(st, i));
}
}  // namespace

// The slot for the next row of the window; in a full bounded window, the oldest row's slot.
QVector<QVariant>& Query::nextSlot(bool bounded, qint64 window) {
    if (bounded && held_ == window) {
        QVector<QVariant>& slot = ring_[start_];
        start_ = (start_ + 1) % ring_.size();
        ++base_;
        return slot;
    }
    // The ring only grows while it has not wrapped: start_ is 0 then.
    if (std::size_t(held_) == ring_.size()) ring_.emplace_back(columns_.size());
    return ring_[(start_ + std::size_t(held_++)) % ring_.size()];
}

// Makes row `row` available in the window, reading forward from the kept statement, and the rows
// up to the read-ahead less one after it, so that a loop stepping on finds most of its rows held.
// Rows that would leave the window before `row` is reached are stepped past without being converted.
bool Query::fetchTo(qint64 wanted) {
    if (!open_ || wanted < 0) return false;
    if (wanted >= base_ && wanted < base_ + held_) return true;
    if (complete_ && wanted >= total_) return false;
    if (wanted < base_) restart();
    const qint64 row = wanted + (impl_->held ? 0 : readAhead_ - 1);
    sqlite3_stmt* st = impl_->statement;
    if (!st) return false;
    ++impl_->reads;
    qint64 next = base_ + held_;  // the row the statement gives next
    if (!impl_->live) {
        bindParams(st, params_);
        impl_->setLive(true);
        for (qint64 i = 0; i < next; ++i) {
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) continue;
            // The tables changed while the statement was paused: the result is shorter now.
            impl_->setLive(false);
            if (rc != SQLITE_DONE)
                impl_->connection->fail(sqlite3_extended_errcode(impl_->connection->handle()),
                                        QStringLiteral("Query failed"));
            complete_ = true;
            total_ = i;
            clearWindow();
            base_ = i;
            return false;
        }
    }
    const qint64 firstKept = impl_->held ? 0 : qMax<qint64>(next, row - kWindow + 1);
    if (firstKept > next) {
        clearWindow();
        base_ = firstKept;
    }
    const int columnCount = int(columns_.size());
    const bool* typed = std::as_const(impl_->typed).data();
    const FieldDef* fields = std::as_const(impl_->columnFields).data();
    int rc = SQLITE_ROW;
    while (next <= row && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (next >= firstKept) {
            QVariant* values = nextSlot(!impl_->held, kWindow).data();
            for (int i = 0; i < columnCount; ++i)
                if (typed[i])
                    readField(st, i, fields[i], values[i]);
                else
                    values[i] = columnValue(st, i);
        }
        ++next;
    }
    if (impl_->reused) {
        impl_->reused = false;
        if (sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0) != impl_->prepares) {
            // The definitions of the tables changed while the statement was kept, and the engine
            // prepared it again: its columns are described anew and the rows read again.
            impl_->setLive(false);
            describeColumns(*impl_);
            ring_.clear();
            clearWindow();
            base_ = 0;
            complete_ = false;
            total_ = 0;
            return fetchTo(wanted);
        }
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        impl_->setLive(false);
        impl_->connection->fail(sqlite3_extended_errcode(impl_->connection->handle()), QStringLiteral("Query failed"));
    }
    if (rc == SQLITE_DONE) {
        impl_->setLive(false);  // the end of the result gives the read lock back at once
        complete_ = true;
        total_ = next;
    } else {
        releaseWhenIdle();
    }
    return wanted < next;
}

qint64 Query::execSql() {
    close();
    Impl impl;
    Connection* txConnection = nullptr;
    impl.statement = prepareInTransaction(db_, sql_, &txConnection);
    if (impl.statement) {
        impl.connection = txConnection;
        impl.attached = db_.activeTransaction()->tables();
    } else {
        impl.own = queryConnection();
        impl.connection = impl.own.get();
        impl.statement = prepareWithTables(db_, *impl.connection, sql_, impl.locks, impl.attached);
    }
    if (db_.readOnly() && !sqlite3_stmt_readonly(impl.statement))
        throw TableError(
            TableError::Kind::ReadOnly, impl.attached.value(0),
            QStringLiteral("The data folder %1 can only be read here: the change cannot be saved").arg(db_.folder()));
    bindParams(impl.statement, params_);
    const int rc = sqlite3_step(impl.statement);
    sqlite3_reset(impl.statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        impl.connection->fail(sqlite3_extended_errcode(impl.connection->handle()), QStringLiteral("Statement failed"));
    for (const QString& t : std::as_const(impl.attached)) db_.noteChange(t);
    return sqlite3_changes(impl.connection->handle());
}

bool Query::moveTo(qint64 row) {
    if (!open_ || row < 0) return false;
    if (!fetchTo(row)) return false;
    pos_ = row;
    bof_ = eof_ = false;
    return true;
}

qint64 Query::stepsTo(qint64 row) const {
    if (!open_ || row < 0 || (row >= base_ && row < base_ + held_) || (complete_ && row >= total_) || impl_->held)
        return 0;
    const qint64 next = base_ + held_;
    return row >= next && impl_->live ? row - next + 1 : row + 1;
}

bool Query::first() {
    const bool ok = moveTo(0);
    bof_ = true;
    eof_ = !ok;
    return ok;
}

bool Query::next() {
    if (moveTo(pos_ + 1)) return true;
    eof_ = true;
    return false;
}

bool Query::prior() {
    if (moveTo(pos_ - 1)) return true;
    bof_ = true;
    return false;
}

bool Query::last() {
    if (!open_) return false;
    if (!complete_) {
        // Count the rows by stepping past them unread, then read only the last one.
        fetchTo(base_ + held_);  // resumes the statement where it stands
        if (!complete_) {
            sqlite3_stmt* st = impl_->statement;
            qint64 next = base_ + held_;
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) ++next;
            impl_->setLive(false);
            if (rc != SQLITE_DONE)
                impl_->connection->fail(sqlite3_extended_errcode(impl_->connection->handle()),
                                        QStringLiteral("Query failed"));
            complete_ = true;
            total_ = next;
        }
    }
    if (total_ == 0 || !fetchTo(total_ - 1)) {
        eof_ = bof_ = true;
        return false;
    }
    pos_ = total_ - 1;
    eof_ = true;
    bof_ = false;
    return true;
}

bool Query::isEmpty() {
    if (!open_) return true;
    if (complete_) return total_ == 0;
    return base_ == 0 && held_ == 0 && !fetchTo(0);
}

qint64 Query::recordCount() {
    if (!open_) return 0;
    if (complete_) return total_;
    Connection& c = *impl_->connection;
    QString inner = sql_.trimmed();
    while (inner.endsWith(QLatin1Char(';'))) inner.chop(1);
    sqlite3_stmt* st = c.prepare(QStringLiteral("SELECT count(*) FROM (") + inner + QStringLiteral(")"));
    StatementReset reset(st);
    bindParams(st, params_);
    if (sqlite3_step(st) != SQLITE_ROW) c.fail(sqlite3_extended_errcode(c.handle()), QStringLiteral("Count failed"));
    return sqlite3_column_int64(st, 0);
}

QVector<QVector<QVariant>> Query::selectBeside(const QString& sql) {
    // On the query's own connection; else (a query inside a transaction, or one not open) on the
    // running transaction's, or on one of its own for this read.
    std::unique_ptr<Connection> temporary;
    std::vector<std::unique_ptr<TableLock>> temporaryLocks;
    QStringList temporaryAttached;
    Connection* c = nullptr;
    sqlite3_stmt* raw = nullptr;
    if (open_ && impl_->own) {
        c = impl_->own.get();
        raw = prepareWithTables(db_, *c, sql, impl_->locks, impl_->attached);
    } else if (!(raw = prepareInTransaction(db_, sql, &c))) {
        temporary = queryConnection();
        c = temporary.get();
        raw = prepareWithTables(db_, *c, sql, temporaryLocks, temporaryAttached);
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> st(raw, sqlite3_finalize);
    bindParams(raw, params_);
    QVector<QVector<QVariant>> rows;
    if (readAllRows(raw, rows) != SQLITE_DONE) c->fail(sqlite3_extended_errcode(c->handle()), QStringLiteral("Query failed"));
    return rows;
}

namespace {
// The connections that reads aside from a query ran on, with their tables attached and their
// statements prepared, kept on the thread that started the reads for the next ones over the same
// folder (a count read again after a filter changed, the look-up opened again). Apart from the
// queries' own: a read aside waits for a writer by the plain time-out.
constexpr std::size_t kKeptAsideConnections = 2;
thread_local std::vector<KeptConnection> t_keptAside;

// The few threads that run the reads aside, started once and kept: a read costs no thread made.
class AsideThreads {
public:
    static AsideThreads& instance() {
        static AsideThreads threads;
        return threads;
    }
    ~AsideThreads() {
        {
            std::lock_guard<std::mutex> hold(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (std::thread& t : threads_) t.join();
    }
    void post(std::shared_ptr<AsideRead::State> read);
    // Takes a read that has not started yet off the queue; false when it has started.
    bool withdraw(const AsideRead::State* read);

private:
    static constexpr int kThreads = 2;
    AsideThreads() {
        for (int i = 0; i < kThreads; ++i) threads_.emplace_back([this] { work(); });
    }
    void work();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::shared_ptr<AsideRead::State>> queue_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};
}  // namespace

struct AsideRead::State {
    KeptConnection on;  // the connection, its tables and the statements kept on it
    std::vector<std::unique_ptr<TableLock>> locks;
    std::vector<KeptStatement> statements;  // the read's own, in order
    std::function<void(QVector<Query::Rows>)> done;
    std::atomic<bool> cancelled{false};
    std::mutex mutex;
    std::condition_variable finishedChanged;
    bool finished = false;

    // On a thread of the reads: every statement stepped to its end, then `done`; nothing when
    // cancelled (the engine gives up at its next look at the flag) or when a statement fails.
    void run() {
        QVector<Query::Rows> results;
        bool whole = true;
        for (const KeptStatement& k : statements) {
            if (cancelled.load()) {
                whole = false;
                break;
            }
            Query::Rows rows;
            const int rc = readAllRows(k.statement.get(), rows);
            sqlite3_reset(k.statement.get());
            if (rc != SQLITE_DONE) {
                whole = false;
                break;
            }
            results << rows;
        }
        if (whole && !cancelled.load()) done(results);
        finish();
    }
    void finish() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            finished = true;
        }
        finishedChanged.notify_all();
    }
    void waitForFinish() {
        std::unique_lock<std::mutex> hold(mutex);
        finishedChanged.wait(hold, [this] { return finished; });
    }
    // Back on the thread that started the read, once it has finished: the connection kept with its
    // statements for the next read, the tables' locks given back.
    void giveBack() {
        if (!on.connection) return;
        sqlite3_progress_handler(on.connection->handle(), 0, nullptr, nullptr);
        if (on.files.size() != std::size_t(on.attached.size()) || on.attached.size() > kKeptTables) {
            // A table file not looked at when it was attached: the connection is not kept.
            statements.clear();
            on.statements.clear();
            on.connection.reset();
            locks.clear();
            return;
        }
        for (KeptStatement& k : statements) {
            sqlite3_reset(k.statement.get());
            if (on.statements.size() >= kKeptStatements) on.statements.erase(on.statements.begin());
            on.statements.push_back(std::move(k));
        }
        statements.clear();
        if (t_keptAside.size() >= kKeptAsideConnections) t_keptAside.erase(t_keptAside.begin());
        t_keptAside.push_back(std::move(on));
        locks.clear();
    }
};

void AsideThreads::post(std::shared_ptr<AsideRead::State> read) {
    {
        std::lock_guard<std::mutex> hold(mutex_);
        queue_.push_back(std::move(read));
    }
    ready_.notify_one();
}

bool AsideThreads::withdraw(const AsideRead::State* read) {
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = std::find_if(queue_.begin(), queue_.end(),
                                 [read](const std::shared_ptr<AsideRead::State>& q) { return q.get() == read; });
    if (it == queue_.end()) return false;
    queue_.erase(it);
    return true;
}

void AsideThreads::work() {
    for (;;) {
        std::shared_ptr<AsideRead::State> read;
        {
            std::unique_lock<std::mutex> hold(mutex_);
            ready_.wait(hold, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            read = std::move(queue_.front());
            queue_.pop_front();
        }
        read->run();
    }
}

AsideRead::AsideRead(std::shared_ptr<State> state) : state_(std::move(state)) {}

AsideRead::~AsideRead() {
    state_->cancelled = true;
    if (AsideThreads::instance().withdraw(state_.get()))
        state_->finish();
    else
        state_->waitForFinish();
    state_->giveBack();
}

void AsideRead::wait() {
    state_->waitForFinish();
}

std::unique_ptr<AsideRead> Query::selectAside(const QStringList& sqls, std::function<void(QVector<Rows>)> done) {
    if (!open_ || !impl_->own) return nullptr;
    auto state = std::make_shared<AsideRead::State>();
    KeptConnection& on = state->on;
    // A connection kept from an earlier read over the folder, its tables still the files they were.
    for (auto it = t_keptAside.end(); it != t_keptAside.begin();) {
        --it;
        if (it->db != &db_ || it->folder != db_.folder()) continue;
        KeptConnection kept = std::move(*it);
        t_keptAside.erase(it);
        if (std::all_of(kept.files.begin(), kept.files.end(), sameFile)) on = std::move(kept);
        break;
    }
    if (!on.connection) {
        on.db = &db_;
        on.folder = db_.folder();
        on.connection = queryConnection();
        // The connection's own busy handler gives back this program's paused cursors, which only
        // their thread may touch: this one waits for a writer's commit by the plain timeout instead.
        sqlite3_busy_timeout(on.connection->handle(), kBusyTimeoutMs);
    }
    sqlite3* handle = on.connection->handle();
    sqlite3_progress_handler(
        handle, 1000, [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; },
        &state->cancelled);
    try {
        for (const QString& sql : sqls) {
            const auto same = std::find_if(on.statements.begin(), on.statements.end(),
                                           [&](const KeptStatement& k) { return k.sql == sql; });
            KeptStatement k;
            if (same != on.statements.end()) {
                k = std::move(*same);
                on.statements.erase(same);
                for (const QString& table : std::as_const(k.reads))
                    state->locks.push_back(db_.lock(table, ShareMode::Shared, Database::LockUse::Work));
            } else {
                // The tables it reads that were attached before are share-locked as those it attaches.
                const qsizetype lockedBefore = qsizetype(state->locks.size());
                const QStringList attachedBefore = on.attached;
                QSet<QByteArray> read;
                sqlite3_set_authorizer(handle, &noteSchemaRead, &read);
                sqlite3_stmt* st = nullptr;
                try {
                    st = prepareWithTables(db_, *on.connection, sql, state->locks, on.attached, &on.files);
                } catch (...) {
                    sqlite3_set_authorizer(handle, nullptr, nullptr);
                    throw;
                }
                sqlite3_set_authorizer(handle, nullptr, nullptr);
                k.sql = sql;
                k.statement.reset(st);
                for (const QString& table : attachedBefore)
                    if (read.contains(table.toUtf8()))
                        state->locks.push_back(db_.lock(table, ShareMode::Shared, Database::LockUse::Work));
                for (std::size_t l = std::size_t(lockedBefore); l < state->locks.size(); ++l)
                    k.reads << state->locks[l]->table();
            }
            bindParams(k.statement.get(), params_);
            state->statements.push_back(std::move(k));
        }
    } catch (...) {
        // Nothing ran: the connection goes, its statements first.
        state->statements.clear();
        state->on.statements.clear();
        throw;
    }
    state->done = std::move(done);
    AsideThreads::instance().post(state);
    return std::unique_ptr<AsideRead>(new AsideRead(std::move(state)));
}

int Query::column(const QString& name) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    // "sum(...)" and other computed columns may also be asked for by position only.
    throw TableError(TableError::Kind::InvalidArgument, {}, QStringLiteral("The query has no column %1").arg(name));
}

const QVariant& Query::value(int column) const {
    static const QVariant none;
    if (!open_ || pos_ < base_ || pos_ >= base_ + held_ || column < 0 || column >= columns_.size()) return none;
    return heldRow(pos_)[column];
}

const QVariant& Query::value(const QString& name) const {
    return value(column(name));
}

QString Query::asString(int column) const {
    const QVariant& v = value(column);
    if (v.typeId() == QMetaType::QString) return *static_cast<const QString*>(v.constData());
    return v.toString();
}

double Query::asDouble(int column) const {
    const QVariant& v = value(column);
    switch (v.typeId()) {
        case QMetaType::Double:
            return *static_cast<const double*>(v.constData());
        case QMetaType::Int:
            return *static_cast<const int*>(v.constData());
        case QMetaType::LongLong:
            return double(*static_cast<const qlonglong*>(v.constData()));
        default:
            return v.toDouble();
    }
}

qint64 Query::asInt(int column) const {
    const QVariant& v = value(column);
    switch (v.typeId()) {
        case QMetaType::Int:
            return *static_cast<const int*>(v.constData());
        case QMetaType::LongLong:
            return *static_cast<const qlonglong*>(v.constData());
        default:
            return v.toLongLong();
    }
}

QDate Query::asDate(int column) const {
    const QVariant& v = value(column);
    if (v.typeId() == QMetaType::QDate) return *static_cast<const QDate*>(v.constData());
    return v.toDate();
}

void releaseQueryReadLocks() {
    // Resetting a statement leaves its query able to resume: the next read steps past the rows
    // already seen.
    const auto live = liveReaders();
    for (LiveReader* reader : live) reader->pause();
}

}  // namespace tables
