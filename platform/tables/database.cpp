#include "database.h"

#include "connection.h"
#include "tablelock.h"
#include "transaction.h"

#include <QDir>
#include <QFileInfo>
#include <sqlite3.h>

namespace tables {

struct Database::Store {
    std::unique_ptr<Connection> connection;
    TableLayout layout;
    bool layoutLoaded = false;
    int users = 0;
};

namespace {
// A lock that also keeps the table's connection of its Database alive.
class CountedLock : public TableLock {
public:
    CountedLock(const QString& folder, const QString& table, ShareMode mode, std::function<void()> release)
        : TableLock(folder, table, mode), release_(std::move(release)) {}
    ~CountedLock() override { release_(); }

private:
    std::function<void()> release_;
};

QString withoutTrailingSeparator(QString folder) {
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return folder;
}
}  // namespace

Database::Database() : stores_(std::make_shared<Stores>()) {}
Database::Database(const QString& folder) : Database() { connect(folder); }
Database::~Database() = default;

void Database::connect(const QString& folder) {
    disconnect();
    const QString f = withoutTrailingSeparator(folder);
    if (f.isEmpty() || !QFileInfo(f).isDir())
        throw TableError(TableError::Kind::NotFound, {}, QStringLiteral("The folder %1 does not exist").arg(folder));
    folder_ = f;
}

void Database::disconnect() {
    stores_->clear();
    changes_.clear();
    folder_.clear();
}

QString Database::tableFile(const QString& table) const {
    const QDir dir(folder_);
    const QString lower = table.toLower() + QStringLiteral(".adt");
    if (QFileInfo::exists(dir.filePath(lower))) return dir.filePath(lower);
    // A file written by another program may carry other letter cases.
    const QStringList names = dir.entryList({QStringLiteral("*.adt"), QStringLiteral("*.ADT"), QStringLiteral("*.Adt")},
                                            QDir::Files);
    for (const QString& n : names)
        if (n.compare(lower, Qt::CaseInsensitive) == 0) return dir.filePath(n);
    return dir.filePath(lower);
}

bool Database::tableExists(const QString& table) const {
    return isConnected() && QFileInfo::exists(tableFile(table));
}

Database::Store& Database::store(const QString& table) {
    if (!isConnected()) throw TableError(TableError::Kind::InvalidState, table, QStringLiteral("Not connected to a data folder"));
    const QString key = table.toLower();
    auto it = stores_->find(key);
    if (it == stores_->end()) it = stores_->insert(key, std::make_shared<Store>());
    Store& s = **it;
    if (!s.connection) s.connection = std::make_unique<Connection>(tableFile(table), table);
    return s;
}

std::unique_ptr<TableLock> Database::lock(const QString& table, ShareMode mode) {
    if (!isConnected()) throw TableError(TableError::Kind::InvalidState, table, QStringLiteral("Not connected to a data folder"));
    if (!tableExists(table))
        throw TableError(TableError::Kind::NotFound, table, QStringLiteral("Table %1 does not exist in %2").arg(table, folder_));
    const QString key = table.toLower();
    std::weak_ptr<Stores> weak = stores_;
    auto lock = std::make_unique<CountedLock>(folder_, table, mode, [weak, key] {
        if (auto stores = weak.lock()) {
            auto it = stores->find(key);
            if (it != stores->end() && --(*it)->users <= 0) stores->erase(it);
        }
    });
    auto it = stores_->find(key);
    if (it == stores_->end()) it = stores_->insert(key, std::make_shared<Store>());
    ++(*it)->users;
    return lock;
}

Database::Route Database::route(const QString& table) {
    if (transaction_ && transaction_->covers(table)) return transaction_->route(table);
    return {store(table).connection.get(), QStringLiteral("main")};
}

TableLayout Database::layout(const QString& table) {
    std::unique_ptr<TableLock> temporary;
    if (!stores_->contains(table.toLower())) temporary = lock(table, ShareMode::Shared);
    Store& s = store(table);
    if (!s.layoutLoaded) {
        Connection& c = *s.connection;
        TableLayout l;
        try {
            const QVariant name = c.scalar(QStringLiteral("SELECT name FROM adt_table"));
            l.name = name.isValid() ? name.toString() : table;
            sqlite3_stmt* st = c.prepare(QStringLiteral("SELECT name, type, width, decimals FROM adt_fields ORDER BY pos"));
            {
                StatementReset reset(st);
                while (sqlite3_step(st) == SQLITE_ROW) {
                    FieldDef f;
                    f.name = columnValue(st, 0).toString();
                    if (!parseFieldType(columnValue(st, 1).toString(), &f.type))
                        throw TableError(TableError::Kind::Damaged, table, QStringLiteral("Unknown field type in %1").arg(table));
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
                t.fields = columnValue(st, 1).toString().split(QLatin1Char(';'));
                t.unique = columnValue(st, 2).toInt() != 0;
                l.tags.append(t);
            }
        } catch (const TableError& e) {
            if (e.kind() == TableError::Kind::Damaged || e.kind() == TableError::Kind::Io)
                throw TableError(TableError::Kind::Damaged, table,
                                 QStringLiteral("Table %1 is damaged or not a table file: %2").arg(table, e.message()));
            throw;
        }
        if (l.fields.isEmpty())
            throw TableError(TableError::Kind::Damaged, table, QStringLiteral("Table %1 has no fields").arg(table));
        s.layout = l;
        s.layoutLoaded = true;
    }
    return s.layout;
}

void Database::forget(const QString& table) {
    auto it = stores_->find(table.toLower());
    if (it != stores_->end()) {
        (*it)->layoutLoaded = false;
        (*it)->connection.reset();
    }
}

quint64 Database::changeCount(const QString& table) const { return changes_.value(table.toLower()); }
void Database::noteChange(const QString& table) { ++changes_[table.toLower()]; }

qint64 Database::incrementCounter(const QString& table, const QString& field, const QString& keyField,
                                  const QVariant& keyValue, qint64 step) {
    std::unique_ptr<TableLock> hold = lock(table, ShareMode::Shared);
    const TableLayout l = layout(table);
    const int fi = l.fieldIndex(field);
    if (fi < 0) throw TableError(TableError::Kind::InvalidArgument, table, QStringLiteral("No field %1 in %2").arg(field, table));
    Route r = route(table);
    const QString t = quoteId(r.schema) + QLatin1Char('.') + quoteId(recordTableName(table));
    QString where;
    QVariantList params;
    if (!keyField.isEmpty()) {
        const int ki = l.fieldIndex(keyField);
        if (ki < 0) throw TableError(TableError::Kind::InvalidArgument, table, QStringLiteral("No field %1 in %2").arg(keyField, table));
        where = QStringLiteral(" WHERE ") + quoteId(l.fields[ki].name) + QStringLiteral(" = ?");
        params << toStorage(l.fields[ki], keyValue, false);
    }
    const bool own = !r.connection->inTransaction();
    if (own) r.connection->begin(true);
    try {
        const QVariant rowid = r.connection->scalar(QStringLiteral("SELECT rowid FROM ") + t + where +
                                                    QStringLiteral(" ORDER BY rowid LIMIT 1"), params);
        if (!rowid.isValid())
            throw TableError(TableError::Kind::NotFound, table, QStringLiteral("No counter record in %1").arg(table));
        const QString col = quoteId(l.fields[fi].name);
        const qint64 value = r.connection->scalar(QStringLiteral("SELECT coalesce(") + col + QStringLiteral(",0) FROM ") + t +
                                                  QStringLiteral(" WHERE rowid = ?"), {rowid}).toLongLong() + step;
        r.connection->run(QStringLiteral("UPDATE ") + t + QStringLiteral(" SET ") + col + QStringLiteral(" = ? WHERE rowid = ?"),
                          {value, rowid});
        if (own) r.connection->commit();
        noteChange(table);
        return value;
    } catch (...) {
        if (own) r.connection->rollback();
        throw;
    }
}

}  // namespace tables
