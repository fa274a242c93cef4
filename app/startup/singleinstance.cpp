/*
 * Keeps one instance per user with a lock file in the temporary folder and a local socket server,
 * both under the same per-user name. The first start takes the lock and listens. A later start
 * connects, sends a show line and waits for ok. The running instance answers that line and emits
 * showRequested.
 */
#include "startup/singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QThread>

namespace {
const QByteArray ShowRequest = "show\n";
const QByteArray ShowAnswer = "ok\n";

QString userSuffix() {
    const QString user = qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME"));
    // Without USER or LOGNAME the names carry no suffix and are shared by every user.
    return user.isEmpty() ? QString() : QLatin1Char('-') + user;
}
}  // namespace

QString SingleInstanceGuard::programInstanceName() {
    const QString name = qEnvironmentVariable("KORVANE_INSTANCE");
    return name.isEmpty() ? QStringLiteral("Korvane") : name;
}

QString SingleInstanceGuard::serverName(const QString& name) {
    return name + userSuffix();
}

QString SingleInstanceGuard::lockFilePath(const QString& name) {
    return QDir::temp().filePath(serverName(name) + QStringLiteral(".lock"));
}

SingleInstanceGuard::SingleInstanceGuard(const QString& name, QObject* parent)
    : QObject(parent), name_(serverName(name)), lock_(std::make_unique<QLockFile>(lockFilePath(name))) {
    // A lock left by a crashed instance is recognised by its dead process id, not by its age.
    lock_->setStaleLockTime(0);
    connect(&server_, &QLocalServer::newConnection, this, &SingleInstanceGuard::acceptConnections);
}

SingleInstanceGuard::~SingleInstanceGuard() {
    server_.close();
}

bool SingleInstanceGuard::claim() {
    if (!lock_->tryLock(0))
        return false;
    // The lock is ours, so a socket file left under the name belongs to a dead instance.
    QLocalServer::removeServer(name_);
    // UserAccessOption lets only this user connect.
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    return server_.listen(name_);
}

bool SingleInstanceGuard::askRunningInstanceToShow(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // The running instance may hold the lock but not listen yet: try again until the deadline.
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(name_);
        // Each wait is at least 1 ms, so a deadline that is running out never becomes a zero or
        // negative timeout.
        if (socket.waitForConnected(qMax<qint64>(1, deadline.remainingTime()))) {
            socket.write(ShowRequest);
            if (!socket.waitForBytesWritten(qMax<qint64>(1, deadline.remainingTime())))
                return false;
            // Reads until the three bytes of the answer have arrived or the deadline has passed; a
            // partial or different answer yields false.
            while (socket.bytesAvailable() < ShowAnswer.size() &&
                   socket.waitForReadyRead(qMax<qint64>(1, deadline.remainingTime()))) {
            }
            return socket.readAll().startsWith(ShowAnswer);
        }
        QThread::msleep(50);
    }
    return false;
}

void SingleInstanceGuard::acceptConnections() {
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Waits for a whole line. Any line, matching or not, ends the connection, and the
            // disconnected signal then deletes the socket.
            if (!socket->canReadLine())
                return;
            if (socket->readLine() == ShowRequest) {
                socket->write(ShowAnswer);
                socket->flush();
                emit showRequested();
            }
            socket->disconnectFromServer();
        });
    }
}
