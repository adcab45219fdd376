#include "live_admin/live_admin_server.h"

#include "log/debug_log.h"
#include "log/log_quote.h"
#include "single_instance/instance_guard_platform.h"

#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace
{
// Whether the peer is this user (or root): a second check behind the folder's and the
// socket's own permissions, should either ever be wider than they ought to be.
bool peerAllowed(QLocalSocket *socket, QString *reason)
{
#ifdef Q_OS_LINUX
    ucred peer {};
    socklen_t size = sizeof peer;
    if (getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        *reason = QStringLiteral("its user cannot be told");
        return false;
    }
    if (peer.uid != geteuid() && peer.uid != 0) {
        *reason = QStringLiteral("it runs as user %1, pid %2").arg(peer.uid).arg(peer.pid);
        return false;
    }
    return true;
#else
    return instance_guard_platform::clientIsOnThisComputer(socket->socketDescriptor(), reason);
#endif
}
} // namespace

LiveAdminServer::LiveAdminServer(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    m_server.setMaxPendingConnections(live_admin::maxConnections);
    connect(&m_server, &QLocalServer::newConnection, this, &LiveAdminServer::accept);
}

QString LiveAdminServer::serverName()
{
    return instance_guard_platform::serverName(
        QLatin1String(live_admin::channelName), QLatin1String(live_admin::channelPipePath));
}

bool LiveAdminServer::listen()
{
    const QString name = serverName();
    if (name.isEmpty()) {
        debugLog(QStringLiteral("admin channel: no private place to listen in; "
                                "price-checker-admin works on the settings file alone"));
        return false;
    }
    QString reason;
    if (!instance_guard_platform::claimServerName(name, &reason)) {
        debugLog(QStringLiteral("admin channel: cannot listen on %1, which another process may "
                                "hold: %2")
                     .arg(name, reason));
        return false;
    }
    // A socket file left by a copy that was killed; the single-instance lock says none runs.
    QLocalServer::removeServer(name);
    if (!m_server.listen(name)) {
        debugLog(QStringLiteral("admin channel: cannot listen on %1: %2")
                     .arg(name, m_server.errorString()));
        return false;
    }
    return true;
}

void LiveAdminServer::accept()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        QString reason;
        if (!peerAllowed(socket, &reason)) {
            debugLog(QStringLiteral("admin channel: a request refused: ") + reason);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (m_open >= live_admin::maxConnections) {
            debugLog(QStringLiteral("admin channel: a request refused: %1 are under way")
                         .arg(live_admin::maxConnections));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        serve(socket);
    }
}

void LiveAdminServer::serve(QLocalSocket *socket)
{
    ++m_open;
    auto *timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    auto *bytes = new QByteArray;
    auto *over = new bool(false);
    const auto end = [this, socket, bytes, over](const QString &problem) {
        if (*over)
            return;
        *over = true;
        if (!problem.isEmpty()) {
            debugLog(QStringLiteral("admin channel: a request cut off: ") + problem);
            socket->abort();
        }
        --m_open;
        delete bytes;
        if (problem.isEmpty() && socket->state() == QLocalSocket::ConnectedState) {
            // The reply is on its way: the socket goes once the client has it all and has
            // closed, or after a while when it does not read.
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QTimer::singleShot(live_admin::requestTimeoutMs * 6, socket, &QObject::deleteLater);
            return;
        }
        socket->deleteLater();
    };
    connect(socket, &QObject::destroyed, socket, [over] { delete over; });
    connect(timeout, &QTimer::timeout, socket,
        [end] { end(QStringLiteral("not whole within %1 ms").arg(live_admin::requestTimeoutMs)); });
    connect(socket, &QLocalSocket::disconnected, socket, [end, over, timeout] {
        if (timeout->isActive())
            end(QStringLiteral("the client went before its request was whole"));
    });
    const auto take = [this, socket, bytes, timeout, end, over] {
        if (*over || !timeout->isActive())
            return;
        *bytes += socket->read(qint64(live_admin::maxRequestBytes) + 4 - bytes->size());
        if (bytes->size() < 4)
            return;
        const quint32 length = live_admin::frameLength(*bytes);
        if (length > live_admin::maxRequestBytes) {
            end(QStringLiteral("%1 bytes announced, %2 at most")
                    .arg(length)
                    .arg(live_admin::maxRequestBytes));
            return;
        }
        if (quint32(bytes->size()) - 4 < length)
            return;
        timeout->stop();
        const std::optional<live_admin::Request> request
            = live_admin::decodeRequest(bytes->mid(4, length));
        if (!request) {
            end(QStringLiteral("not a request"));
            return;
        }
        debugLog(QStringLiteral("admin channel: ") + escapedForLog(request->command));
        const QPointer<QLocalSocket> alive(socket);
        [](Handler handler, live_admin::Request asked, QPointer<QLocalSocket> to,
            std::function<void(const QString &)> done) -> QCoro::Task<> {
            const live_admin::Reply reply = co_await handler(std::move(asked));
            if (!to)
                co_return;
            QByteArray json = live_admin::encodeReply(reply);
            if (quint32(json.size()) > live_admin::maxReplyBytes) {
                live_admin::Reply tooLarge;
                tooLarge.exit = 3;
                tooLarge.err = QStringLiteral("The reply is larger than the channel takes.\n");
                json = live_admin::encodeReply(tooLarge);
            }
            to->write(live_admin::frame(json));
            to->flush();
            done(QString());
        }(m_handler, *request, alive, end);
    };
    connect(socket, &QLocalSocket::readyRead, socket, take);
    timeout->start(live_admin::requestTimeoutMs);
    take();
}
