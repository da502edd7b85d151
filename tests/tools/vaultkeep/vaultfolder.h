// Data folders for the backup and restore tests: tables made by the table layer, bills posted
// through it, and plain looks at the files (every record of every table, the bytes of every file).
#pragma once

#include "billposting.h"

#include "common/tablecreators.h"
#include "platform/tables/dataset.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/unitofwork.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testing_vaultkeep {

// Every table of the data folder, bills in it, and a sub-folder holding tables of its own.
inline void makeFolder(const QString& folder, int bills = 5) {
    QDir().mkpath(folder);
    common::TableCreators().CreateAllTables(folder, false);
    const QString sub = QDir(folder).filePath(QStringLiteral("archive"));
    QDir().mkpath(sub);
    common::TableCreators().CreateTableBOLH(sub, false);
    common::TableCreators().CreateTableBOLD(sub, false);
    tables::Database db(folder);
    for (int b = 0; b < bills; ++b) postBill(db, 1000 + b);
    tables::Database old(sub);
    postBill(old, 1, 2, QStringLiteral("OLD"));
}

// A plain SQLite connection to one file.
class RawFile {
public:
    explicit RawFile(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
    }
    ~RawFile() { sqlite3_close(db_); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    QStringList rows(const QString& sql) const {
        QStringList out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
            out << QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(db_));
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
    // Every table of the file with every record, in record order.
    QStringList everything() const {
        QStringList out;
        for (const QString& t :
             rows(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"))) {
            out << QStringLiteral("table ") + t;
            out << rows(QStringLiteral("SELECT * FROM \"%1\" ORDER BY rowid").arg(t));
        }
        return out;
    }
    QString integrity() const { return rows(QStringLiteral("PRAGMA integrity_check")).join(QLatin1Char(' ')); }

private:
    sqlite3* db_ = nullptr;
};

// The table files of a folder (relative paths) with every record they hold.
inline QMap<QString, QStringList> contentsOf(const QString& folder) {
    QMap<QString, QStringList> out;
    QDirIterator it(folder, {QStringLiteral("*.adt")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(folder).relativeFilePath(path), RawFile(path).everything());
    }
    return out;
}

// Every file of a folder (relative paths) with the hash of its bytes.
inline QMap<QString, QByteArray> bytesOf(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        QByteArray hash = "dir";
        if (it.fileInfo().isFile() && f.open(QIODevice::ReadOnly))
            hash = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
        out.insert(QDir(folder).relativeFilePath(path), hash);
    }
    return out;
}

// Bills of a bills table file whose line count is not three: "number|lines".
inline QStringList billsWithoutThreeLines(const QString& folder) {
    RawFile h(QDir(folder).filePath(QStringLiteral("bolh.adt")));
    QStringList odd;
    const QString bold = QDir(folder).filePath(QStringLiteral("bold.adt"));
    for (const QString& n : h.rows(QStringLiteral("SELECT HBOLNO FROM bolh"))) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(QFile::encodeName(bold).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM bold WHERE DBolNo = ?", -1, &st, nullptr);
        sqlite3_bind_int64(st, 1, n.toLongLong());
        const int lines = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        sqlite3_close(db);
        if (lines != 3) odd << n + QLatin1Char('|') + QString::number(lines);
    }
    return odd;
}

}  // namespace testing_vaultkeep
