#include "live_admin/live_admin_server.h"
#include "live_admin/live_admin_sessions.h"

namespace live_admin
{

// The socket lies in this user's runtime folder, which is the same in every session.
QStringList channelNames()
{
    const QString own = LiveAdminServer::serverName();
    return own.isEmpty() ? QStringList() : QStringList { own };
}

} // namespace live_admin
