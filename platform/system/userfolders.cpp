/*
 * Finds documents folders. The user's comes from Qt's standard locations, or the home folder when
 * Qt reports none. On Windows the shared one is asked of the shell; when that fails, or elsewhere,
 * the user's folder is used.
 */
#include "platform/system/userfolders.h"

#include <QDir>
#include <QStandardPaths>

#ifdef Q_OS_WIN
#include <windows.h>
#include <shlobj.h>
#endif

namespace sys {

QString documentsFolder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? QDir::homePath() : folder;
}

QString commonDocumentsFolder() {
#ifdef Q_OS_WIN
    wchar_t path[MAX_PATH] = {};
    if (SUCCEEDED(SHGetFolderPathW(nullptr, CSIDL_COMMON_DOCUMENTS, nullptr, SHGFP_TYPE_CURRENT, path)))
        return QDir::fromNativeSeparators(QString::fromWCharArray(path));
#endif
    return documentsFolder();
}

}  // namespace sys
