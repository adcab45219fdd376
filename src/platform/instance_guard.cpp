#include "platform/instance_guard.h"

#include "platform/debug_log.h"
#include "platform/hand_over_connection.h"
#include "platform/hand_over_message.h"
#include "platform/instance_guard_platform.h"
#include "platform/log_quote.h"
#include "single_instance/os_lock.h"

#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace
{

// A later start waits this long for a first copy that holds the lock but is not listening
// yet; the whole hand-over is bounded by the second figure.
constexpr int connectBudgetMs = 2000;
constexpr int handOverBudgetMs = 5000;
constexpr int retryPauseMs = 50;
// A connection the running copy ended is tried again after a pause that doubles up to this.
constexpr int maxRetryPauseMs = 500;

enum class HandOver {
    taken, // the running copy confirmed the whole message
    nobodyListens, // no connection within the connect deadline
    notThisUser, // the listening process runs as another user: nothing was sent
    endedUntaken, // the listener ended the connection before it confirmed the message
    unanswered, // no confirmation before the deadline
};

// One connection of a later start: the message, then the listener's confirmation, and only then
// the close that ends the message. The listener offers a message only once its sender has
// closed, so a connection it ended first (while it was not listening yet, past its cap) has
// handed nothing over.
HandOver handOverOnce(const QString &name, const QByteArray &message,
    const QDeadlineTimer &connectDeadline, const QDeadlineTimer &deadline)
{
    const auto remainingMs = [](const QDeadlineTimer &timer) {
        return int(std::min<qint64>(timer.remainingTime(), std::numeric_limits<int>::max()));
    };
    QLocalSocket socket;
    // The first copy takes the lock a moment before it listens; a start in that moment would
    // otherwise find nobody. On Windows the first copy's check that the name is free opens it
    // for a moment for writing only: a connection that also reads is refused access there.
    for (;;) {
        socket.connectToServer(name, QIODevice::ReadWrite);
        if (socket.waitForConnected(remainingMs(connectDeadline)))
            break;
        const auto error = socket.error();
        socket.abort();
        if (connectDeadline.hasExpired()
            || (error != QLocalSocket::ServerNotFoundError
                && error != QLocalSocket::ConnectionRefusedError
                && error != QLocalSocket::SocketAccessError))
            return HandOver::nobodyListens;
        QThread::msleep(retryPauseMs);
    }
    // The arguments go to a copy of this user only, never to a process that took the name.
    if (!instance_guard_platform::serverRunsAsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return HandOver::notThisUser;
    }

    const auto failed = [&] {
        const bool ended = socket.state() != QLocalSocket::ConnectedState;
        socket.abort();
        return ended ? HandOver::endedUntaken : HandOver::unanswered;
    };
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(deadline)))
            return failed();
    }
    while (socket.bytesAvailable() == 0) {
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            return failed();
    }
    char answer = 0;
    if (!socket.getChar(&answer) || answer != HandOverMessage::received) {
        socket.abort();
        return HandOver::unanswered;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(remainingMs(deadline));
    return HandOver::taken;
}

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
        // Connected first: on Windows a later start that connects while listen() is still
        // setting up its pipe instances is reported from within listen() itself, and only once.
        connect(&m_server, &QLocalServer::newConnection, this, &HandOverListener::acceptAll);
        return m_server.listen(name);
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

InstanceGuard::InstanceGuard(std::unique_ptr<OsLock> lock, Callback callback)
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
    // The system's own lock: only a live holder keeps it, whatever its process ID, and never
    // for longer than it lives.
    auto lock = std::make_unique<OsLock>(lockPath);
    const OsLock::Result locked = lockPath.isEmpty() ? OsLock::Result::failed : lock->tryLock();
    if (locked != OsLock::Result::taken) {
        if (locked == OsLock::Result::heldByAnother)
            return nullptr;
        // Better a kiosk without the guard than no kiosk at all.
        std::unique_ptr<InstanceGuard> unguarded(new InstanceGuard(nullptr, std::move(callback)));
        unguarded->note(QStringLiteral("single-instance guard: cannot take the lock ") + lockPath
            + QStringLiteral(" (")
            + (lockPath.isEmpty() ? QStringLiteral("no folder for it") : lock->error())
            + QStringLiteral("); running without it"));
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
    if (message.size() > HandOverMessage::maxBytes) {
        debugLog(QStringLiteral("single-instance guard: the arguments were not handed over: "
                                "%1 bytes, more than the running copy takes (%2)")
                     .arg(message.size())
                     .arg(HandOverMessage::maxBytes));
        return;
    }

    const QDeadlineTimer connectDeadline(connectBudgetMs);
    const QDeadlineTimer deadline(handOverBudgetMs);
    // Once a running copy has been reached, it is known to be there: a connection it ended
    // without taking the message is tried again until the whole hand-over's time is up.
    bool reached = false;
    int pauseMs = retryPauseMs;
    for (;;) {
        switch (handOverOnce(name, message, reached ? deadline : connectDeadline, deadline)) {
        case HandOver::taken:
            return;
        case HandOver::nobodyListens:
            if (!reached)
                return;
            break;
        case HandOver::notThisUser:
            debugLog(QStringLiteral("single-instance guard: the arguments were not handed over: "
                                    "the process listening on %1 does not run as this user")
                         .arg(name));
            return;
        case HandOver::endedUntaken:
            reached = true;
            if (!deadline.hasExpired()) {
                QThread::msleep(std::min<qint64>(pauseMs, deadline.remainingTime()));
                pauseMs = std::min(2 * pauseMs, maxRetryPauseMs);
                continue;
            }
            break;
        case HandOver::unanswered:
            break;
        }
        debugLog(QStringLiteral("single-instance guard: the running copy did not confirm the "
                                "hand-over within %1 s; the arguments may not have arrived")
                     .arg(handOverBudgetMs / 1000));
        return;
    }
}
