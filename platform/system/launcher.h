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
    // Whether `program` could be started now, asked before a caller gives anything up for it.
    // False with *error set when it is missing or cannot be run. A launcher that cannot tell in
    // advance answers true and leaves the answer to start().
    virtual bool canStart(const QString& program, QString* error) const {
        (void)program;
        (void)error;
        return true;
    }
};

class ProcessLauncher : public Launcher {
public:
    // `folder` empty: the folder of the running executable.
    explicit ProcessLauncher(const QString& folder = {});
    bool start(const QString& program, const QStringList& arguments, QString* error) override;
    bool canStart(const QString& program, QString* error) const override;
    // The absolute path a program name resolves to.
    QString programPath(const QString& program) const;

private:
    QString folder_;
};

}  // namespace sys
