// Starts the companion programs: always by absolute path from the folder of the running program,
// never from the current directory or the search path. Tests replace the launcher.
#pragma once

#include <QString>
#include <QStringList>

namespace sys {

class Launcher {
public:
    virtual ~Launcher() = default;
    // Starts `program` (a bare name such as "setupquiz") from the running program's folder, detached.
    // Returns false and sets *error when the program is missing or cannot be started.
    virtual bool start(const QString& program, const QStringList& arguments, QString* error) = 0;
};

class ProcessLauncher : public Launcher {
public:
    // `folder` empty: the folder of the running executable.
    explicit ProcessLauncher(const QString& folder = {});
    bool start(const QString& program, const QStringList& arguments, QString* error) override;
    // The absolute path a program name resolves to.
    QString programPath(const QString& program) const;

private:
    QString folder_;
};

}  // namespace sys
