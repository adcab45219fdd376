#include "live_admin/live_admin_server.h"
#include "live_admin/live_admin_sessions.h"
#include "platform/user_session_win.h"

#include <windows.h>
#include <wtsapi32.h>

namespace live_admin
{

QStringList channelNames()
{
    QStringList names;
    const QString own = LiveAdminServer::serverName();
    if (!own.isEmpty())
        names << own;
    // "-SID-SESSION": the same user in the other sessions.
    const QString suffix = QString::fromStdWString(user_session::nameSuffix());
    const qsizetype cut = suffix.lastIndexOf(u'-');
    if (cut <= 0)
        return names;
    const QString userPart = QLatin1String(channelPipePath) + suffix.left(cut) + u'-';
    WTS_SESSION_INFOW *sessions = nullptr;
    DWORD count = 0;
    if (!WTSEnumerateSessionsW(WTS_CURRENT_SERVER_HANDLE, 0, 1, &sessions, &count))
        return names;
    for (DWORD i = 0; i < count; ++i) {
        const QString name = userPart + QString::number(sessions[i].SessionId);
        if (!names.contains(name))
            names << name;
    }
    WTSFreeMemory(sessions);
    return names;
}

} // namespace live_admin
