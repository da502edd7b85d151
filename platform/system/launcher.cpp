/*
 * Starts companion programs by bare name from one folder. ProcessLauncher resolves that folder
 * once at construction. canStart() validates the name, resolves it through programPath() and
 * checks the file. start() repeats those checks before launching detached, so both report the same
 * messages.
 */
#include "platform/system/launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace sys {

namespace {

// A companion program is named, never given as a path: anything that could reach outside the
// program's folder is refused.
bool isBareName(const QString& program) {
    // ".." is refused anywhere in the name, so even "a..b" fails.
    return !program.isEmpty() && !program.contains(QLatin1Char('/')) && !program.contains(QLatin1Char('\\')) &&
           !program.contains(QLatin1Char(':')) && !program.contains(QLatin1String("..")) && !program.contains(QChar(0));
}

void setError(QString* error, const QString& text) {
    if (error) *error = text;
}

}  // namespace

ProcessLauncher::ProcessLauncher(const QString& folder)
    : folder_(folder.isEmpty() && QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : folder) {
    if (!folder_.isEmpty()) folder_ = QDir(folder_).absolutePath();
}

QString ProcessLauncher::programPath(const QString& program) const {
    if (!isBareName(program) || folder_.isEmpty()) return {};
#ifdef Q_OS_WIN
    // On Windows ".exe" is appended unless already present in any case: "setupquiz" becomes
    // "setupquiz.exe".
    const QString file =
        program.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) ? program : program + QLatin1String(".exe");
#else
    const QString file = program;
#endif
    return QDir(folder_).absoluteFilePath(file);
}

bool ProcessLauncher::canStart(const QString& program, QString* error) const {
    if (!isBareName(program)) {
        setError(error, QStringLiteral("Cannot start \"%1\": a program is started by its name alone, "
                                       "from the folder of this program.")
                            .arg(program));
        return false;
    }
    const QString path = programPath(program);
    // The name already passed isBareName, so an empty path here can only mean an empty folder.
    if (path.isEmpty()) {
        setError(error, QStringLiteral("Cannot start \"%1\": the folder of this program is not known.").arg(program));
        return false;
    }
    const QFileInfo info(path);
    // A directory with the program's name also fails here.
    if (!info.exists() || !info.isFile()) {
        setError(error, QStringLiteral("%1 does not exist").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!info.isExecutable()) {
        setError(error, QStringLiteral("Cannot start %1: it is not a program this user may run")
                            .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    return true;
}

bool ProcessLauncher::start(const QString& program, const QStringList& arguments, QString* error) {
    if (!canStart(program, error)) return false;
    const QString path = programPath(program);

    // An absolute program path: QProcess never searches the current folder or PATH for it.
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    // startDetached leaves the child running after this local QProcess is destroyed on return.
    if (!process.startDetached()) {
        const QString reason = process.errorString();
        setError(error, QStringLiteral("Cannot start %1: %2")
                            .arg(QDir::toNativeSeparators(path),
                                 reason.isEmpty() ? QStringLiteral("the program could not be run") : reason));
        return false;
    }
    return true;
}

}  // namespace sys
