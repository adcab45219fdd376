#include "platform/user_session_win.h"
#include "single_instance/instance_guard_platform.h"

#include <QDir>
#include <windows.h>

namespace instance_guard_platform
{

// %TEMP% lies in the user's own profile; the session's number keeps the copies of two sessions
// of one user apart.
QString lockDirectory()
{
    return QDir::tempPath();
}

QString lockName(const QString &guardName)
{
    return guardName + QString::fromStdWString(user_session::nameSuffix());
}

// A QLocalServer name that starts with \\.\pipe\ is taken as the pipe path itself. Named after
// the user and the session, so that each user's copy in each session has a pipe of its own.
QString serverName(const QString &, const QString &pipePath)
{
    const std::wstring suffix = user_session::nameSuffix();
    return suffix.empty() ? QString() : pipePath + QString::fromStdWString(suffix);
}

bool claimServerName(const QString &serverName, QString *reason)
{
    std::string error;
    if (user_session::claimPipeName(serverName.toStdWString(), &error))
        return true;
    if (reason)
        *reason = QString::fromStdString(error);
    return false;
}

bool serverRunsAsThisUser(qintptr connection)
{
    return user_session::pipeServerIsThisUser(reinterpret_cast<void *>(connection));
}

bool clientIsOnThisComputer(qintptr connection, QString *reason)
{
    std::string why;
    if (user_session::pipeClientIsLocal(reinterpret_cast<void *>(connection), &why))
        return true;
    if (reason)
        *reason = QString::fromStdString(why);
    return false;
}

// Windows lets only the foreground process hand the foreground on; the later start is that
// process, as the user has just started it. A refusal costs no more than the running copy
// staying behind other windows, so it is not reported.
void allowRunningCopyToTakeForeground()
{
    (void)AllowSetForegroundWindow(ASFW_ANY);
}

} // namespace instance_guard_platform
