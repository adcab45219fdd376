#include "single_instance/instance_guard_platform.h"

#include <QStandardPaths>

namespace instance_guard_platform
{

// The XDG runtime directory belongs to this user alone (Qt checks for mode 0700 and makes a
// private fallback when it is unset), so neither the lock nor the socket can be reached or
// squatted by another user.
QString lockDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString serverName(const QString &guardName, const QString &)
{
    const QString dir = lockDirectory();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + guardName;
}

QString lockName(const QString &guardName)
{
    return guardName;
}

bool claimServerName(const QString &, QString *)
{
    return true;
}

// The socket lies in this user's private runtime folder; no other user can listen there.
bool serverRunsAsThisUser(qintptr)
{
    return true;
}

bool clientIsOnThisComputer(qintptr, QString *)
{
    return true;
}

void allowRunningCopyToTakeForeground() { }

} // namespace instance_guard_platform
