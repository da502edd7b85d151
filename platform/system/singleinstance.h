// One running copy of a program per user session: a local socket named after the program and the
// user. A second start asks the first to come to the front and ends. The check and the listen run
// under a lock file, so of two starts at the same instant exactly one runs.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

namespace sys {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& program, QObject* parent = nullptr);
    ~SingleInstance() override;

    // True when this is the first copy (it then listens for later starts). False when another copy
    // runs: that copy has been told to come to the front.
    bool claim();
    QString serverName() const { return name_; }
    // The lock file under which the check for a running copy and the listen run.
    QString claimLockPath() const;

signals:
    void activationRequested();  // a later start asked this copy to come to the front

private:
    bool claimLocked();

    QString name_;
    QLocalServer* server_ = nullptr;
};

// Brings a window to the front (raise, activate, restore from minimised).
void bringToFront(class QWidget* window);

}  // namespace sys
