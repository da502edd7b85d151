/*
 * Backs a data folder up into a zip archive and restores it from one. A backup collects files by
 * suffix, copies every table under one set of read snapshots into a staging folder beside the
 * archive, and then zips those copies together with the memo and index files, which are taken
 * straight from the data folder. A restore opens the archive through Reader, and planOf checks
 * every entry before anything is written. Each table is then extracted into a staging folder
 * inside the data folder and checked with checkTable, and the set is handed to the table layer's
 * replaceTables. Every failure is raised as ArchiveError through fail, and each QTemporaryDir
 * staging folder is removed when the function leaves, whether it returns or throws.
 */
#include "vaultarchive.h"

#include "platform/tables/filesnapshot.h"
#include "platform/tables/connection.h"
#include "platform/tables/database.h"
#include "platform/tables/replacement.h"
#include "platform/tables/tableerror.h"
#include "platform/tables/tablelock.h"
#include "platform/tables/writeback.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <sys/stat.h>
#include <vector>
#include <zip.h>

namespace vaultkeep {

namespace {

// The order is relied on: backupFolder takes index 0 as tables, 1 as memos and 2 as indexes, and
// databaseInUse reads index 0.
const QStringList kKinds{QStringLiteral(".adt"), QStringLiteral(".adm"), QStringLiteral(".adi")};

// Every failure in this file is of kind Failed; only a lock conflict during the replacement in
// restoreFolder becomes InUse.
[[noreturn]] void fail(const QString& text) {
    throw ArchiveError(ArchiveError::Kind::Failed, text);
}

// An empty Progress is allowed and is simply not called.
void report(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

bool isTableFile(const QString& name) {
    return name.endsWith(QLatin1String(".adt"), Qt::CaseInsensitive);
}

// Folders a backup never enters: this program's staging folders and the table layer's work folders.
bool isWorkFolder(const QString& name) {
    // The work mark is matched anywhere in a folder name, while the staging and replace marks are
    // matched only at its start.
    return name.startsWith(QLatin1String(kStagingMark)) || name.contains(QLatin1String(tables::kWorkMark)) ||
           name.startsWith(QLatin1String(tables::kReplaceMark));
}

QStringList filesOfKind(const QString& folder, const QString& suffix) {
    QStringList found;
    const QDir base(folder);
    QDirIterator it(folder, {QLatin1Char('*') + suffix}, QDir::Files | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = base.relativeFilePath(it.next());
        const QStringList parts = relative.split(QLatin1Char('/'));
        // Only the folder parts, all but the last, are tested, so a file whose own name carries a
        // mark is still taken; parts is never empty because a found file has a name.
        if (std::any_of(parts.begin(), parts.end() - 1, isWorkFolder)) continue;
        if (!parts.last().endsWith(suffix, Qt::CaseInsensitive)) continue;
        found << relative;
    }
    // The order of the table layer's transactions: by name without regard to case.
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toLower() < b.toLower(); });
    return found;
}

// Copies every table of the folder, all of them as they stood at one moment, into the staging folder.
void snapshotTables(const QString& folder, const QStringList& tableFiles, const QString& staging) {
    try {
        // Every hold stays alive until all copies are made, so the copies match one moment; the
        // vector releases them on return and on throw.
        std::vector<std::unique_ptr<tables::FileSnapshot>> holds;
        // Read locks taken in the order writers commit in: a writer waits for the copy, never fails.
        for (const QString& relative : tableFiles)
            holds.push_back(
                std::make_unique<tables::FileSnapshot>(QDir(folder).filePath(relative), tables::kBusyTimeoutMs));
        for (int i = 0; i < tableFiles.size(); ++i) {
            const QString target = QDir(staging).filePath(tableFiles[i]);
            QDir().mkpath(QFileInfo(target).path());
            // A file that the snapshot does not recognise as a table is copied byte for byte
            // instead.
            if (holds[i]->isTable())
                holds[i]->copyTo(target);
            else if (!QFile::copy(QDir(folder).filePath(tableFiles[i]), target))
                fail(QStringLiteral("%1 cannot be copied").arg(tableFiles[i]));
        }
    } catch (const tables::TableError& e) {
        fail(e.message());
    }
}

QString zipError(zip_t* za) {
    return QString::fromUtf8(zip_strerror(za));
}

// Converts a libzip error code, as set by zip_open or returned by zip_fclose, into readable text.
QString openError(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// An archive open for reading, closed on every way out.
class Reader {
public:
    explicit Reader(const QString& archive) {
        int code = 0;
        // ZIP_CHECKCONS makes libzip check the archive's consistency when it opens it, so a
        // damaged directory fails here.
        za_ = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
        if (!za_) fail(QStringLiteral("%1 cannot be read as a zip archive: %2").arg(archive, openError(code)));
    }
    ~Reader() {
        if (za_) zip_discard(za_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;
    zip_t* get() const { return za_; }

private:
    zip_t* za_ = nullptr;
};

struct Entry {
    zip_uint64_t index;
    QString relative;  // "/" between folders
    zip_uint64_t size;
};

struct Plan {
    std::vector<Entry> tables;  // ".adt" entries: written
    QStringList skipped;        // not table files
    zip_uint64_t bytes = 0;
};

// Reads the archive's directory and refuses it whole when an entry would land outside the folder.
Plan planOf(zip_t* za) {
    Plan plan;
    const zip_int64_t count = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        // ZIP_FL_ENC_GUESS makes libzip return the name in UTF-8, whatever encoding the archive
        // used.
        const char* raw = zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (!raw) fail(QStringLiteral("The archive is damaged: %1").arg(zipError(za)));
        const QString name = QString::fromUtf8(raw);
        const QString refused = QStringLiteral("The archive is refused: its entry \"%1\" %2").arg(name);
        // Backslashes become slashes so that Windows-style names get the same checks; for example
        // "C:\x.adt" becomes "C:/x.adt" and is refused by the drive-letter test.
        const QString path = QString(name).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (path.startsWith(QLatin1Char('/')) || (path.size() >= 2 && path[1] == QLatin1Char(':')))
            fail(refused.arg(QStringLiteral("has an absolute path")));
        // Empty parts are dropped, so "a//b.adt" yields "a" and "b.adt".
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.contains(QStringLiteral(".."))) fail(refused.arg(QStringLiteral("leads out of the data folder")));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        // For Unix entries the upper 16 bits of the external attributes hold the file mode, and a
        // symbolic-link mode is refused.
        if (zip_file_get_external_attributes(za, zip_uint64_t(i), 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK)
            fail(refused.arg(QStringLiteral("is a symbolic link")));
        if (path.endsWith(QLatin1Char('/')) || parts.isEmpty()) continue;  // a folder
        const QString file = parts.last();
        // An entry that is not one of the three kinds is reported as skipped. Memo and index
        // entries pass this test, but only tables are written.
        if (!std::any_of(kKinds.begin(), kKinds.end(),
                         [&](const QString& k) { return file.endsWith(k, Qt::CaseInsensitive); })) {
            plan.skipped << name;
            continue;
        }
        if (!isTableFile(file)) continue;  // memo and index data live inside the table file here
        if (parts.contains(QStringLiteral(".")) || std::any_of(parts.begin(), parts.end() - 1, isWorkFolder))
            fail(refused.arg(QStringLiteral("is not a table of the data folder")));
        try {
            // chopped(4) drops ".adt", so "Sub/Cust.adt" is checked as the table name "Cust".
            tables::requireTableName(file.chopped(4));
        } catch (const tables::TableError&) {
            fail(refused.arg(QStringLiteral("is not a table of the data folder")));
        }
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            fail(QStringLiteral("The archive is damaged: %1").arg(zipError(za)));
        // Duplicates are compared without regard to case, so "a/X.adt" and "A/x.adt" count as the
        // same table.
        for (const Entry& e : plan.tables)
            if (e.relative.compare(parts.join(QLatin1Char('/')), Qt::CaseInsensitive) == 0)
                fail(refused.arg(QStringLiteral("is in it twice")));
        // The stored path is rebuilt from the parts, with the slashes normalised and empty parts
        // dropped.
        plan.tables.push_back({zip_uint64_t(i), parts.join(QLatin1Char('/')), st.size});
        plan.bytes += st.size;
    }
    return plan;
}

void extract(zip_t* za, const Entry& entry, const QString& target) {
    QDir().mkpath(QFileInfo(target).path());
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly)) fail(QStringLiteral("%1 cannot be written").arg(target));
    zip_file_t* in = zip_fopen_index(za, entry.index, 0);
    if (!in) fail(QStringLiteral("The entry %1 of the archive cannot be read: %2").arg(entry.relative, zipError(za)));
    // One buffer of 1 MiB is reused for every read of the entry.
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    QString error;
    for (;;) {
        const zip_int64_t n = zip_fread(in, buffer.data(), zip_uint64_t(buffer.size()));
        if (n < 0) {
            error = QString::fromUtf8(zip_file_strerror(in));
            break;
        }
        if (n == 0) break;
        if (out.write(buffer.constData(), n) != n) {
            error = QStringLiteral("the disk is full or cannot be written");
            break;
        }
    }
    // The entry is closed even after a read or write error, but the first error found is the one
    // reported.
    const int closed = zip_fclose(in);
    if (error.isEmpty() && closed != 0) error = openError(closed);
    if (error.isEmpty() && !out.flush()) error = QStringLiteral("the disk is full or cannot be written");
    // On failure, a partial file is left in the staging folder, which is removed together with
    // that folder.
    if (!error.isEmpty()) fail(QStringLiteral("The entry %1 of the archive is damaged: %2").arg(entry.relative, error));
}

// A staged table must be a table of this system whose pages are all sound.
void checkTable(const QString& staging, const Entry& entry) {
    const QString refused = QStringLiteral("%1 in the archive is not a table file of this system").arg(entry.relative);
    const QString path = QDir(staging).filePath(entry.relative);
    const QFileInfo info(path);
    try {
        // The table must open with this system's layout under its base name and then pass an
        // integrity check whose result is exactly "ok".
        tables::Database db(info.path());
        db.layout(info.completeBaseName());
        tables::Connection c(path, info.completeBaseName());
        if (c.scalar(QStringLiteral("PRAGMA integrity_check")).toString() != QLatin1String("ok")) fail(refused);
    } catch (const tables::TableError&) {
        fail(refused);
    }
}

qint64 sizeOfTables(const QString& folder, const std::vector<Entry>& entries) {
    qint64 total = 0;
    // A table that does not exist yet in the folder counts as size 0.
    for (const Entry& e : entries) total += QFileInfo(QDir(folder).filePath(e.relative)).size();
    return total;
}

}  // namespace

QStringList backupEntries(const QString& folder) {
    QStringList all;
    for (const QString& kind : kKinds) all << filesOfKind(folder, kind);
    return all;
}

void backupFolder(const QString& folder, const QString& archive, const Progress& progress) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        fail(QStringLiteral("The data folder %1 does not exist").arg(folder));
    // An archive path that ends in a folder separator has an empty file name and is refused.
    if (QFileInfo(archive).fileName().isEmpty()) fail(QStringLiteral("No name is given for the archive"));
    const QStringList tableFiles = filesOfKind(folder, kKinds[0]);
    const QStringList memos = filesOfKind(folder, kKinds[1]);
    const QStringList indexes = filesOfKind(folder, kKinds[2]);
    const QString archiveFolder = QFileInfo(archive).absolutePath();
    // The staging folder is created beside the archive, and "XXXXXX" is replaced by random
    // characters to make its name unique.
    QTemporaryDir staging(QDir(archiveFolder).filePath(QLatin1String(kStagingMark) + QStringLiteral("XXXXXX")));
    if (!staging.isValid()) fail(QStringLiteral("The folder %1 cannot be written").arg(archiveFolder));
    // All snapshots are taken and their locks released before zipping starts, so the locks are not
    // held for the length of the compression.
    snapshotTables(folder, tableFiles, staging.path());

    int code = 0;
    // ZIP_TRUNCATE discards any entries already in a file of that name; nothing reaches the disk
    // until zip_close.
    zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) fail(QStringLiteral("%1 cannot be written: %2").arg(archive, openError(code)));
    auto add = [&](const QString& relative, const QString& source) {
        // zip_source_file reads the file only when zip_close runs, so the staged copies must still
        // exist at that point, which they do because staging lives until the function returns.
        zip_source_t* src = zip_source_file(za, QFile::encodeName(source).constData(), 0, -1);
        const QByteArray name = relative.toUtf8();
        const zip_int64_t index =
            src ? zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : zip_int64_t(-1);
        if (index < 0) {
            const QString error = zipError(za);
            // libzip does not free the source when zip_file_add fails, so it is freed here.
            if (src) zip_source_free(src);
            zip_discard(za);
            fail(QStringLiteral("%1 cannot be added to the archive: %2").arg(relative, error));
        }
        zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, 1);
    };
    for (const QString& t : tableFiles) add(t, QDir(staging.path()).filePath(t));
    // Progress moves in fixed steps after each pass, whatever the number or size of the files.
    report(progress, 33);
    for (const QString& m : memos) add(m, QDir(folder).filePath(m));
    report(progress, 66);
    for (const QString& i : indexes) add(i, QDir(folder).filePath(i));
    report(progress, 99);
    // The archive is written to a temporary file and renamed over the name only when complete.
    if (zip_close(za) != 0) {
        const QString error = zipError(za);
        zip_discard(za);
        fail(QStringLiteral("%1 cannot be written: %2").arg(archive, error));
    }
    report(progress, 100);
}

bool databaseInUse(const QString& folder, const QString& archive) {
    // Tables the archive would write are checked as well, because they may not yet be open under
    // the folder's current listing.
    QStringList files = filesOfKind(folder, kKinds[0]);
    if (QFileInfo::exists(archive)) {
        try {
            const Reader reader(archive);
            for (const Entry& e : planOf(reader.get()).tables) files << e.relative;
        } catch (const ArchiveError&) {
            // An archive that cannot be read is refused by the restore itself.
        }
    }
    for (const QString& relative : files) {
        const QFileInfo info(QDir(folder).filePath(relative));
        // A table in a sub-folder that does not exist yet cannot be held by anyone, so it is
        // skipped.
        if (!info.dir().exists()) continue;
        try {
            // The exclusive lock is released at once; only a Locked error means the table is in
            // use, and any other error is ignored.
            const tables::TableLock hold(info.path(), info.completeBaseName(), tables::ShareMode::Exclusive);
        } catch (const tables::TableError& e) {
            if (e.kind() == tables::TableError::Kind::Locked) return true;
        }
    }
    return false;
}

RestoreResult restoreFolder(const QString& folder, const QString& archive, const Progress& progress) {
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        fail(QStringLiteral("The data folder %1 does not exist").arg(folder));
    const Reader reader(archive);
    const Plan plan = planOf(reader.get());
    // An archive with no tables is refused rather than replacing nothing.
    if (plan.tables.empty()) fail(QStringLiteral("The archive %1 holds no table file").arg(archive));
    // Room for the staged tables and for the contents kept while they are written in.
    const qint64 needed = qint64(plan.bytes) + sizeOfTables(folder, plan.tables);
    const qint64 free = QStorageInfo(folder).bytesAvailable();
    // A negative value means the free space is unknown, and then the check is skipped.
    if (free >= 0 && needed > free)
        fail(QStringLiteral("The archive needs %1 MB of free disk space beside the data folder; %2 MB are free")
                 .arg((needed >> 20) + 1)
                 .arg(free >> 20));
    report(progress, 10);

    // The staging folder is created inside the data folder under the staging mark, so a backup
    // taken meanwhile leaves it out.
    QTemporaryDir staging(QDir(folder).filePath(QLatin1String(kStagingMark) + QStringLiteral("XXXXXX")));
    if (!staging.isValid()) fail(QStringLiteral("The data folder %1 cannot be written").arg(folder));
    QStringList files;
    for (const Entry& e : plan.tables) {
        extract(reader.get(), e, QDir(staging.path()).filePath(e.relative));
        files << e.relative;
    }
    report(progress, 33);
    // Every table is extracted before any is checked, and all are checked before any is written
    // in.
    for (const Entry& e : plan.tables) checkTable(staging.path(), e);
    report(progress, 66);
    try {
        tables::replaceTables(folder, staging.path(), files);
    } catch (const tables::TableError& e) {
        // A lock held by another program becomes InUse so that the caller can tell it apart from
        // other failures.
        if (e.kind() == tables::TableError::Kind::Locked) throw ArchiveError(ArchiveError::Kind::InUse, e.message());
        fail(e.message());
    }
    report(progress, 99);
    report(progress, 100);
    // The names of entries that were not written are returned so that the caller can show them.
    return {plan.skipped};
}

}  // namespace vaultkeep
