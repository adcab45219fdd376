#include "platform/instance_guard.h"

#include "platform/debug_log.h"
#include "platform/hand_over_connection.h"
#include "platform/hand_over_message.h"
#include "platform/instance_guard_platform.h"
#include "platform/log_quote.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

namespace
{

// A later start waits this long for a first copy that holds the lock but is not listening
// yet; the whole hand-over is bounded by the second figure.
constexpr int connectBudgetMs = 2000;
constexpr int handOverBudgetMs = 5000;
constexpr int retryPauseMs = 50;

// Lives on the guard's thread and owns the server and its connections there. Each complete
// message is passed to deliver, in the order the connections end.
class HandOverListener : public QObject
{
public:
    explicit HandOverListener(std::function<void(QStringList)> deliver)
        : m_server(this)
        , m_deliver(std::move(deliver))
    {
    }

    bool listen(const QString &name)
    {
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        if (!m_server.listen(name))
            return false;
        connect(&m_server, &QLocalServer::newConnection, this, &HandOverListener::acceptAll);
        return true;
    }

    QString errorString() const { return m_server.errorString(); }

private:
    void acceptAll()
    {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            QString reason;
            if (!instance_guard_platform::clientIsOnThisComputer(
                    socket->socketDescriptor(), &reason)) {
                debugLog(QStringLiteral("single-instance guard: refused a hand-over from ")
                    + escapedForLog(reason));
                socket->abort();
                socket->deleteLater();
                continue;
            }
            // Each connection holds up to a message's bound for up to its time-out; past the
            // cap, a newcomer is turned away at once rather than let memory grow.
            if (m_connections >= InstanceGuard::maxConnections) {
                socket->abort();
                socket->deleteLater();
                continue;
            }
            ++m_connections;
            auto *connection = new HandOverConnection(socket, this);
            connect(connection, &QObject::destroyed, this, [this] { --m_connections; });
            connect(connection, &HandOverConnection::received, this,
                [this](const QStringList &arguments) { m_deliver(arguments); });
            connection->start();
        }
    }

    QLocalServer m_server;
    std::function<void(QStringList)> m_deliver;
    int m_connections = 0;
};

} // namespace

InstanceGuard::InstanceGuard(std::unique_ptr<QLockFile> lock, Callback callback)
    : m_lock(std::move(lock))
    , m_callback(std::move(callback))
{
    m_thread.setObjectName(QStringLiteral("instance guard"));
}

InstanceGuard::~InstanceGuard()
{
    // The server goes before the lock: on POSIX closing it removes the socket path, which by
    // then could belong to a copy that took the lock after us.
    m_thread.quit();
    m_thread.wait();
}

QString InstanceGuard::lockFilePath(const QString &guardName)
{
    const QString dir = instance_guard_platform::lockDirectory();
    const QString name = instance_guard_platform::lockName(guardName);
    return dir.isEmpty() || name.isEmpty()
        ? QString()
        : dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

std::unique_ptr<InstanceGuard> InstanceGuard::ensureSingleInstance(const QStringList &arguments,
    const QString &guardName, const QString &pipePath, Callback callback)
{
    if (auto guard = tryBecomeFirst(guardName, pipePath, std::move(callback)))
        return guard;
    sendHandOver(guardName, pipePath, arguments);
    return nullptr;
}

std::unique_ptr<InstanceGuard> InstanceGuard::tryBecomeFirst(
    const QString &guardName, const QString &pipePath, Callback callback)
{
    const QString lockPath = lockFilePath(guardName);
    auto lock = std::make_unique<QLockFile>(lockPath);
    // Only a dead holder makes the lock stale, never its age: the kiosk runs for months.
    lock->setStaleLockTime(0);
    if (lockPath.isEmpty() || !lock->tryLock(0)) {
        if (!lockPath.isEmpty() && lock->error() == QLockFile::LockFailedError)
            return nullptr;
        // Better a kiosk without the guard than no kiosk at all.
        std::unique_ptr<InstanceGuard> unguarded(new InstanceGuard(nullptr, std::move(callback)));
        unguarded->note(QStringLiteral("single-instance guard: cannot take the lock ") + lockPath
            + QStringLiteral(" (error %1); running without it").arg(int(lock->error())));
        return unguarded;
    }

    std::unique_ptr<InstanceGuard> guard(new InstanceGuard(std::move(lock), std::move(callback)));
    const QString name = instance_guard_platform::serverName(guardName, pipePath);
    // A copy that was killed leaves its socket behind. Only the lock holder may remove it, so
    // a live copy's socket is never taken away.
    QLocalServer::removeServer(name);
    QString taken;
    if (name.isEmpty())
        guard->note(QStringLiteral("single-instance guard: no name to listen under; later starts "
                                   "cannot hand over"));
    else if (!instance_guard_platform::claimServerName(name, &taken))
        guard->note(QStringLiteral("single-instance guard: cannot listen on %1, which another "
                                   "process holds: %2")
                        .arg(name, taken));
    else
        guard->listen(name);
    return guard;
}

void InstanceGuard::listen(const QString &serverName)
{
    auto *listener = new HandOverListener([this](QStringList arguments) {
        QMetaObject::invokeMethod(
            this, [this, arguments = std::move(arguments)] { handle(arguments); },
            Qt::QueuedConnection);
    });
    listener->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, listener, &QObject::deleteLater);
    m_thread.start();

    bool listening = false;
    QString error;
    QMetaObject::invokeMethod(
        listener,
        [&] {
            listening = listener->listen(serverName);
            if (!listening)
                error = listener->errorString();
        },
        Qt::BlockingQueuedConnection);
    if (!listening)
        note(QStringLiteral("single-instance guard: cannot listen on %1: %2")
                 .arg(serverName, error));
}

void InstanceGuard::note(const QString &problem)
{
    debugLog(problem);
    m_problems << problem;
}

void InstanceGuard::handle(const QStringList &arguments)
{
    if (m_callback)
        m_callback(arguments);
    bringToFront(m_window);
    emit handOverHandled();
}

void InstanceGuard::setMainWindow(QWindow *window)
{
    m_window = window;
}

void InstanceGuard::bringToFront(QWindow *window)
{
    if (!window)
        return;
    window->setWindowStates(window->windowStates() & ~Qt::WindowMinimized);
    window->setVisible(true);
    window->raise();
    window->requestActivate();
}

void InstanceGuard::sendHandOver(
    const QString &guardName, const QString &pipePath, const QStringList &arguments)
{
    const QString name = instance_guard_platform::serverName(guardName, pipePath);
    if (name.isEmpty())
        return;
    instance_guard_platform::allowRunningCopyToTakeForeground();
    const QByteArray message = HandOverMessage::encode(arguments);

    const QDeadlineTimer connectDeadline(connectBudgetMs);
    const QDeadlineTimer deadline(handOverBudgetMs);
    QLocalSocket socket;
    // The first copy takes the lock a moment before it listens; a start in that moment would
    // otherwise find nobody.
    for (;;) {
        socket.connectToServer(name, QIODevice::WriteOnly);
        if (socket.waitForConnected(int(connectDeadline.remainingTime())))
            break;
        const auto error = socket.error();
        socket.abort();
        if (connectDeadline.hasExpired()
            || (error != QLocalSocket::ServerNotFoundError
                && error != QLocalSocket::ConnectionRefusedError))
            return;
        QThread::msleep(retryPauseMs);
    }
    // The arguments go to a copy of this user only, never to a process that took the name.
    if (!instance_guard_platform::serverRunsAsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return;
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(int(deadline.remainingTime()));
}
