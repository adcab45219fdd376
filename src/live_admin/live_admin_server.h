#pragma once

#include "live_admin/live_admin_message.h"

#include <QCoro/QCoroTask>
#include <QLocalServer>
#include <QObject>
#include <functional>

// The running kiosk's end of the admin channel (live_admin_message.h), on the UI thread: the
// requests change settings and screens, which live there, and reading one bounded frame costs
// it nothing. Only this user's processes (and root's, on Linux) are served: the socket lies in
// this user's private runtime folder with owner-only access and the peer's user is checked
// again; the Windows pipe is created for this user only, refuses remote clients, and is
// claimed before it listens. A peer refused, a request too large, ill-formed or too slow is
// cut off and logged; nothing of it is run.
class LiveAdminServer : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<live_admin::Reply>(live_admin::Request)>;

    explicit LiveAdminServer(Handler handler, QObject *parent = nullptr);

    // Starts listening; false, with the reason logged, when the channel cannot be opened (the
    // kiosk then runs without it, and the tool works on the settings file as without a kiosk,
    // which then says the kiosk holds them).
    bool listen();

    // Where this user's channel is; empty when the platform names no private place for it.
    static QString serverName();

private:
    void accept();
    void serve(QLocalSocket *socket);

    Handler m_handler;
    QLocalServer m_server;
    int m_open = 0;
};
