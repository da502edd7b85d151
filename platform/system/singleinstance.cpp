#include "platform/system/singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QWidget>

namespace sys {

namespace {

constexpr int kConnectTimeoutMs = 1000;
// Longer than any check-and-listen takes; a copy that waits this long runs without the guard.
constexpr int kClaimLockWaitMs = 10000;
const QByteArray kActivate = QByteArrayLiteral("activate");

// Keeps letters, digits, '-' and '_': the name becomes a socket file name (or a pipe name).
QString sanitised(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const bool plain =
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') || c == QLatin1Char('_');
        out += plain ? c : QLatin1Char('_');
    }
    return out;
}

QString userName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) user = qEnvironmentVariable("USERNAME");
    return user;
}

// Tells the copy listening on `name` to come to the front. False when no copy listens there.
bool askRunningCopy(const QString& name) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(kConnectTimeoutMs)) return false;
    socket.write(kActivate + '\n');
    socket.flush();
    socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kConnectTimeoutMs);
    return true;
}

}  // namespace

SingleInstance::SingleInstance(const QString& program, QObject* parent) : QObject(parent) {
    // Two users on one machine each run their own copy; the hash of the home folder keeps two
    // accounts of the same name (a local and a domain user) apart.
    const QByteArray home = QDir::homePath().toUtf8();
    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(home, QCryptographicHash::Sha256).toHex().left(8));
    name_ = sanitised(program) + QLatin1Char('-') + sanitised(userName()) + QLatin1Char('-') + hash;
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
}

bool SingleInstance::claim() {
    if (server_ && server_->isListening()) return true;
    // The check for a running copy and the listen are one step for all starts of the name: two
    // starts at the same instant would otherwise both find nobody, and the second would remove the
    // first one's socket and listen in its place. A lock file of a copy that died is taken over.
    QLockFile claimLock(claimLockPath());
    claimLock.setStaleLockTime(kClaimLockWaitMs);
    if (!claimLock.tryLock(kClaimLockWaitMs))
        qWarning("SingleInstance: cannot lock %s: %d", qPrintable(name_), int(claimLock.error()));
    return claimLocked();
}

QString SingleInstance::claimLockPath() const {
    return QDir(QDir::tempPath()).filePath(name_ + QStringLiteral(".claim.lock"));
}

bool SingleInstance::claimLocked() {
    if (askRunningCopy(name_)) return false;

    // Nobody answered: a socket left behind by a copy that crashed would block listening.
    QLocalServer::removeServer(name_);
    if (!server_) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, [this] {
            while (QLocalSocket* socket = server_->nextPendingConnection()) {
                connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
                auto readRequests = [this, socket] {
                    while (socket->canReadLine()) {
                        if (socket->readLine().trimmed() == kActivate) emit activationRequested();
                    }
                };
                connect(socket, &QLocalSocket::readyRead, this, readRequests);
                readRequests();  // the request may have arrived with the connection
            }
        });
    }
    if (server_->listen(name_)) return true;

    // Another copy started at the same moment and took the name first.
    if (askRunningCopy(name_)) return false;
    // The name cannot be used at all; the program runs without the guard rather than not at all.
    qWarning("SingleInstance: cannot listen on %s: %s", qPrintable(name_), qPrintable(server_->errorString()));
    return true;
}

void bringToFront(QWidget* window) {
    if (!window) return;
    // Restores a minimised window to the state it had before (normal or maximised).
    if (window->isMinimized())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace sys

#include "moc_singleinstance.cpp"
