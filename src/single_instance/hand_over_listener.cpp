#include "single_instance/hand_over_listener.h"

#include "log/debug_log.h"
#include "log/log_quote.h"
#include "single_instance/hand_over_connection.h"
#include "single_instance/instance_guard_platform.h"

#include <QLocalSocket>

void HandOverListener::acceptAll()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        QString reason;
        if (!instance_guard_platform::clientIsOnThisComputer(socket->socketDescriptor(), &reason)) {
            debugLog(QStringLiteral("single-instance guard: refused a hand-over from ")
                + escapedForLog(reason));
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Each connection holds up to a message's bound for up to its time-out; past the
        // cap, a newcomer is turned away at once rather than let memory grow.
        if (m_connections >= maxConnections) {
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
