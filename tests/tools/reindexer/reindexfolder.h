// A data folder for the index rebuild tests, filled through the table layer, and plain SQLite
// looks at its files: every record with every value, the indexes, the integrity check and the
// identity of each file.
#pragma once

#include "common/tablecreators.h"
#include "common/tablelayouts.h"
#include "platform/tables/dataset.h"
#include "platform/tables/transaction.h"
#include "tools/reindexer/indexrebuild.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

namespace testing_reindexer {

// A plain SQLite connection to one table file.
class RawFile {
public:
    explicit RawFile(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~RawFile() { sqlite3_close(db_); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    // Rows of a query, each row's columns joined by '|' (NULL as "<null>").
    QStringList rows(const QString& sql) const {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db_) << " in " << sql.toStdString();
            return out;
        }
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList cols;
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                cols << (sqlite3_column_type(st, i) == SQLITE_NULL
                             ? QStringLiteral("<null>")
                             : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
            out << cols.join(QLatin1Char('|'));
        }
        sqlite3_finalize(st);
        return out;
    }
    QString scalar(const QString& sql) const {
        const QStringList r = rows(sql);
        return r.isEmpty() ? QString() : r.first();
    }
    bool exec(const QString& sql) const {
        char* err = nullptr;
        const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err);
        if (rc != SQLITE_OK) ADD_FAILURE() << (err ? err : "?") << " in " << sql.toStdString();
        sqlite3_free(err);
        return rc == SQLITE_OK;
    }
    // The table of records (the one that is neither the layout's nor SQLite's own).
    QString records() const {
        return scalar(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE "
                           "'adt\\_%' ESCAPE '\\' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"));
    }
    // Every record with its record number and every value, read without any index.
    QStringList everyRecord() const {
        return rows(QStringLiteral("SELECT rowid, * FROM \"%1\" NOT INDEXED ORDER BY rowid").arg(records()));
    }
    // The columns of every index, in creation order: "unique|col1,col2".
    QStringList indexes() const {
        QStringList out;
        for (const QString& name : rows(QStringLiteral(
                 "SELECT name FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL ORDER BY rowid"))) {
            const QStringList cols =
                rows(QStringLiteral("SELECT name FROM pragma_index_info('%1') ORDER BY seqno").arg(name));
            const QString unique =
                scalar(QStringLiteral("SELECT \"unique\" FROM pragma_index_list('%1') WHERE name = '%2'")
                           .arg(records(), name));
            out << unique + QLatin1Char('|') + cols.join(QLatin1Char(',')).toLower();
        }
        return out;
    }
    QString integrity() const { return rows(QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char('\n')); }
    sqlite3* handle() const { return db_; }

private:
    sqlite3* db_ = nullptr;
};

// The indexes a table's layout calls for, in the form RawFile::indexes gives.
inline QStringList expectedIndexes(const QString& table) {
    QStringList out;
    const tables::TableLayout& layout = common::tableLayout(table);
    for (const tables::IndexTag& t : layout.tags) {
        QStringList cols;
        for (const QString& f : t.fields) cols << layout.fields[layout.fieldIndex(f)].name.toLower();
        out << QString::number(t.unique ? 1 : 0) + QLatin1Char('|') + cols.join(QLatin1Char(','));
    }
    return out;
}

// Which file holds a name, and what it holds.
struct FileIdentity {
    ino_t inode = 0;
    QByteArray hash;
    bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity identify(const QString& path) {
    FileIdentity id;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) id.inode = st.st_ino;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) id.hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1);
    return id;
}

// A data folder with every table, bills with lines (some lines deleted, so the line numbers have
// gaps), carriers, consignees and the other master files.
class ReindexFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        common::TableCreators().CreateAllTables(folder(), false);
    }
    QString folder() const { return dir.path(); }
    QString file(const QString& table) const { return QDir(folder()).filePath(table.toLower() + ".adt"); }

    void fill(int bills, int linesPerBill = 3) {
        tables::Database db(folder());
        tables::Dataset header(db, "BOLH"), lines(db, "BOLD"), carriers(db, "CARR"), consignees(db, "cons"),
            units(db, "um"), users(db, "FLPW");
        for (tables::Dataset* d : {&header, &lines, &carriers, &consignees, &units, &users}) d->open();
        tables::Transaction tx(db, {"BOLH", "BOLD", "CARR", "cons", "um", "FLPW"});
        for (int b = 0; b < bills; ++b) {
            header.append();
            header.setValue("HBOLNO", 1000 + b);
            header.setValue("HShipperNo", QString::number(1 + b % 3));
            header.setValue("HDate", QDate(2026, 1, 1).addDays(b % 300));
            header.setValue("HConsignedto", QStringLiteral("CONSIGNEE %1 ").arg(b % 17) + QString(20, QChar('X')));
            header.setValue("HCarrierNo", QStringLiteral("C%1").arg(b % 7));
            header.setValue("HPRO", QStringLiteral("PRO-%1").arg(b));
            header.setValue("HTotalWeight", 10.5 * b);
            header.setValue("HB01", b % 2 == 0);
            header.post();
            for (int l = 0; l < linesPerBill; ++l) {
                lines.append();
                lines.setValue("DBolNo", 1000 + b);
                lines.setValue("DShipperNo", QString::number(1 + b % 3));
                lines.setValue("DQty", l + 1);
                lines.setValue("DDesc", QStringLiteral("PALLET OF GOODS %1").arg(l));
                lines.post();
            }
        }
        for (int c = 0; c < 5; ++c) {
            carriers.append();
            carriers.setValue("ACarrier", QStringLiteral("CARRIER %1").arg(c));
            carriers.setValue("ALastPro", 5000 + c);
            carriers.post();
            consignees.append();
            consignees.setValue("BConsigned", QStringLiteral("CONSIGNEE %1").arg(c));
            consignees.setValue("BConsID", QStringLiteral("ID%1").arg(c));
            consignees.post();
        }
        units.append();
        units.setValue("UUM", "PLT");
        units.post();
        users.append();
        users.setValue("UNAME", "ADMIN");
        users.post();
        tx.commit();
    }

    // Every record of the thirteen tables, by table.
    QMap<QString, QStringList> everyRecord() const {
        QMap<QString, QStringList> all;
        for (const auto& p : reindexer::rebuildPlan()) all.insert(p.table, RawFile(file(p.table)).everyRecord());
        return all;
    }
    QMap<QString, FileIdentity> identities() const {
        QMap<QString, FileIdentity> all;
        for (const QString& n : QDir(folder()).entryList(QDir::Files))
            all.insert(n, identify(QDir(folder()).filePath(n)));
        all.remove(QStringLiteral("tables.lck"));
        return all;
    }

    QTemporaryDir dir;
};

}  // namespace testing_reindexer
