/*
 * Writes files atomically through a temporary sibling. The constructor reserves a uniquely named
 * hidden file beside the target and closes it. commit() renames it over the target. discard() or
 * the destructor removes it when no commit succeeded.
 */
#include "platform/system/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace sys {

SaveFile::SaveFile(const QString& target) : target_(QFileInfo(target).absoluteFilePath()) {
    const QFileInfo info(target_);
    // For "report.xlsx" the name looks like ".report.xlsx.AbC123.part": QTemporaryFile fills the
    // six X's with unique characters.
    QTemporaryFile reserve(info.dir().filePath(QStringLiteral(".%1.XXXXXX.part").arg(info.fileName())));
    // The file must outlive this QTemporaryFile, since the writer reopens it by path.
    reserve.setAutoRemove(false);
    if (!reserve.open())
        throw std::runtime_error(QStringLiteral("The file %1 cannot be written: %2")
                                     .arg(QDir::toNativeSeparators(target_), reserve.errorString())
                                     .toStdString());
    temporary_ = reserve.fileName();
    reserve.close();
}

SaveFile::~SaveFile() {
    if (!committed_) discard();
}

bool SaveFile::commit(QString* error) {
    // Repeated commits are no-ops.
    if (committed_) return true;
    // std::filesystem::rename replaces an existing target in one step (rename(2) on POSIX,
    // MoveFileEx with MOVEFILE_REPLACE_EXISTING on Windows).
    std::error_code code;
    // encodeName gives the path in the file system's encoding.
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(temporary_).toStdString()),
                            std::filesystem::path(QFile::encodeName(target_).toStdString()), code);
    if (code) {
        if (error)
            *error = QStringLiteral("The file %1 cannot be written: %2")
                         .arg(QDir::toNativeSeparators(target_), QString::fromLocal8Bit(code.message().c_str()));
        return false;
    }
    committed_ = true;
    return true;
}

void SaveFile::discard() {
    // After a commit the temporary name is the target, so it must not be removed.
    if (!committed_ && !temporary_.isEmpty()) QFile::remove(temporary_);
}

}  // namespace sys
