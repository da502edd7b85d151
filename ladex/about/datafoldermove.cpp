/*
 * Implements moveDataFolder as a chain of checks, then an exclusive hold on every table, then
 * either a rename or a staged copy. The helpers compute paths, list tables by their .adt files,
 * copy the tree and check the copy, and on failure they hand back the reason through an
 * out-parameter. Refused means nothing was attempted and the old folder is untouched; Failed means
 * an attempt was made and any staging copy has been removed.
 */
#include "ladex/about/datafoldermove.h"

#include "platform/tables/database.h"
#include "platform/tables/table.h"
#include "platform/tables/tableerror.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

namespace ladex {

namespace {

// Makes a relative path absolute against the current directory, then removes . and .. parts and
// duplicate separators.
QString cleanAbsolute(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}

// The path with its links resolved where it exists, else as written.
QString resolved(const QString& path) {
    // canonicalFilePath is empty for a path that does not exist, which is why the fallback to the
    // cleaned absolute path is needed.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? cleanAbsolute(path) : canonical;
}

// The separator test keeps a sibling with a shared prefix apart: /data/bol2 is not inside
// /data/bol, but /data/bol/x is.
bool isInside(const QString& path, const QString& folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

// Only the top level is listed, and the suffix test ignores case, so BOLH.ADT and bolh.adt both
// give a table name. completeBaseName keeps every part of the name except the last suffix.
QStringList tableNames(const QString& folder) {
    QStringList names;
    const QDir dir(folder);
    for (const QFileInfo& file : dir.entryInfoList(QDir::Files)) {
        if (file.suffix().compare(QLatin1String("adt"), Qt::CaseInsensitive) == 0) names << file.completeBaseName();
    }
    return names;
}

FolderMove refused(const QString& location, const QString& problem) {
    return {FolderMove::Outcome::Refused, location, problem};
}

FolderMove failed(const QString& location, const QString& problem) {
    return {FolderMove::Outcome::Failed, location, problem};
}

// Copies the folder's files and subfolders into `to` (which does not exist yet); false with the
// reason on the first failure.
bool copyFolder(const QString& from, const QString& to, const FolderMoveHooks& hooks, QString* problem) {
    // mkpath also succeeds when the folder already exists; moveDataFolder removes the staging
    // folder beforehand, so nothing left over from an earlier run is mixed into the copy.
    if (!QDir().mkpath(to)) {
        *problem = QCoreApplication::translate("FolderMove", "The folder %1 could not be made.")
                       .arg(QDir::toNativeSeparators(to));
        return false;
    }
    const QDir source(from);
    // Hidden and system entries are included, as in the size check that walks the same tree
    // afterwards.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString relative = source.relativeFilePath(entry.filePath());
        const QString target = QDir(to).filePath(relative);
        // Real directories are made rather than copied. A link to a directory falls through to the
        // file branch, where copy_symlinks copies the link itself and not what it points to.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!QDir().mkpath(target)) {
                *problem = QCoreApplication::translate("FolderMove", "The folder %1 could not be made.")
                               .arg(QDir::toNativeSeparators(target));
                return false;
            }
            continue;
        }
        // The hook sees each file's path relative to the data folder and can stop the copy before
        // that file.
        if (hooks.beforeCopy && !hooks.beforeCopy(relative)) {
            *problem = QCoreApplication::translate("FolderMove", "The file %1 could not be copied.")
                           .arg(QDir::toNativeSeparators(entry.filePath()));
            return false;
        }
        std::error_code ec;
        std::filesystem::copy(entry.filePath().toStdString(), target.toStdString(),
                              std::filesystem::copy_options::copy_symlinks, ec);
        if (ec) {
            *problem = QCoreApplication::translate("FolderMove", "The file %1 could not be copied: %2")
                           .arg(QDir::toNativeSeparators(entry.filePath()), QString::fromStdString(ec.message()));
            return false;
        }
    }
    return true;
}

// The copy holds every file of the same size, and every table of it opens.
bool copyIsWhole(const QString& from, const QString& to, QString* problem) {
    const QDir source(from);
    QDirIterator it(from, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString relative = source.relativeFilePath(entry.filePath());
        const QFileInfo copy(QDir(to).filePath(relative));
        // Existence and equal size are the only per-file tests; a file's bytes are not compared.
        if (!copy.exists() || copy.size() != entry.size()) {
            *problem = QCoreApplication::translate("FolderMove", "The copy of %1 is not complete.")
                           .arg(QDir::toNativeSeparators(entry.filePath()));
            return false;
        }
    }
    // Each copied table is opened shared and its record count is read, so a table that cannot be
    // read raises TableError. The Database for the staging folder goes out of scope when this
    // block ends, which is before the rename.
    try {
        tables::Database db(to);
        for (const QString& name : tableNames(to)) {
            tables::Table table(db, name);
            table.open(tables::ShareMode::Shared);
            table.recordCount();
            table.close();
        }
    } catch (const tables::TableError& e) {
        *problem = QCoreApplication::translate("FolderMove", "The copied table %1 does not open: %2")
                       .arg(e.table(), e.message());
        return false;
    }
    return true;
}

}  // namespace

// For example, data folder C:/BOL/Data and chosen folder D:/Backup give D:/Backup/Data. A trailing
// separator on the data folder is removed by cleanPath first, so its name is still found.
QString movedLocation(const QString& dataFolder, const QString& chosenFolder) {
    return QDir::cleanPath(cleanAbsolute(chosenFolder) + QLatin1Char('/') +
                           QFileInfo(cleanAbsolute(dataFolder)).fileName());
}

FolderMove moveDataFolder(const QString& dataFolder, const QString& chosenFolder, const FolderMoveHooks& hooks) {
    const QString from = cleanAbsolute(dataFolder);
    const QString to = movedLocation(dataFolder, chosenFolder);
    // The checks run from cheapest to costliest, and all of them come before any table is opened;
    // each of them refuses without changing anything.
    if (!QFileInfo(from).isDir())
        return refused(to, QCoreApplication::translate("FolderMove", "The data folder %1 does not exist.")
                               .arg(QDir::toNativeSeparators(from)));
    if (!QFileInfo(chosenFolder).isDir())
        return refused(to, QCoreApplication::translate("FolderMove", "The folder %1 does not exist.")
                               .arg(QDir::toNativeSeparators(chosenFolder)));
    // Both paths are resolved, so that a link or a different spelling of the same place cannot
    // hide a target inside the data folder, which would copy the tree into its own subtree.
    if (isInside(resolved(chosenFolder), resolved(from)))
        return refused(
            to, QCoreApplication::translate("FolderMove", "The data files cannot be moved into their own folder %1.")
                    .arg(QDir::toNativeSeparators(from)));
    // isSymLink also catches a dangling link, for which exists reports false.
    if (QFileInfo::exists(to) || QFileInfo(to).isSymLink())
        return refused(to, QCoreApplication::translate("FolderMove", "The folder %1 already holds a folder named %2.")
                               .arg(QDir::toNativeSeparators(chosenFolder), QFileInfo(from).fileName()));

    // Every table for this program alone while it moves.
    tables::Database db(from);
    // The vector keeps every opened table alive until the function returns, on every path. If
    // opening fails part-way, the tables already opened go when the vector is destroyed.
    std::vector<std::unique_ptr<tables::Table>> held;
    try {
        for (const QString& name : tableNames(from)) {
            held.push_back(std::make_unique<tables::Table>(db, name));
            held.back()->open(tables::ShareMode::Exclusive);
        }
    } catch (const tables::TableError& e) {
        return refused(to, QCoreApplication::translate("FolderMove",
                                                       "The data files cannot be moved while another program or "
                                                       "workstation has them open (table %1). Close the program on "
                                                       "every workstation and try again.")
                               .arg(e.table()));
    }

    // A rename moves the folder in one step. Only a cross-device error falls through to copying;
    // any other error fails at once.
    if (!hooks.alwaysCopy) {
        std::error_code ec;
        std::filesystem::rename(from.toStdString(), to.toStdString(), ec);
        if (!ec) return {FolderMove::Outcome::Moved, to, {}};
        if (ec != std::errc::cross_device_link)
            return failed(to, QCoreApplication::translate("FolderMove", "The data folder could not be moved: %1")
                                  .arg(QString::fromStdString(ec.message())));
    }

    // Across file systems: a copy beside the new place, checked, then put in place in one step.
    const QString staging = QFileInfo(to).path() + QStringLiteral("/.") + QFileInfo(to).fileName() +
                            QStringLiteral(".moving-") + QString::number(QCoreApplication::applicationPid());
    // The staging folder sits in the target's parent, with a leading dot and the process id in its
    // name, for example D:/Backup/.Data.moving-4120. A leftover with the same name is removed
    // first.
    QDir(staging).removeRecursively();
    QString problem;
    // The copy and the check write into the same problem text, and a failure in either removes the
    // partial staging folder, so no partial copy is left behind.
    if (!copyFolder(from, staging, hooks, &problem) || !copyIsWhole(from, staging, &problem)) {
        QDir(staging).removeRecursively();
        return failed(to, problem);
    }
    std::error_code ec;
    // The staging folder and the target share a parent, so this rename puts the finished copy in
    // place in one step.
    std::filesystem::rename(staging.toStdString(), to.toStdString(), ec);
    if (ec) {
        QDir(staging).removeRecursively();
        return failed(to, QCoreApplication::translate("FolderMove", "The data folder could not be moved: %1")
                              .arg(QString::fromStdString(ec.message())));
    }
    // The new place is complete: the old folder goes, while its tables are still held.
    QDir(from).removeRecursively();
    return {FolderMove::Outcome::Moved, to, {}};
}

}  // namespace ladex
