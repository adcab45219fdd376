#pragma once

#include <QLocalServer>
#include <QObject>
#include <QStringList>
#include <functional>

// Lives on the guard's thread and owns the server and its connections there. Each complete
// message is passed to deliver, in the order the connections end.
class HandOverListener : public QObject
{
public:
    // Connections of later starts served at once; more are closed as they come.
    static constexpr int maxConnections = 8;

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
    void acceptAll();

    QLocalServer m_server;
    std::function<void(QStringList)> m_deliver;
    int m_connections = 0;
};
