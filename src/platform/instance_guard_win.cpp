#include "platform/instance_guard_platform.h"

#include <QDir>
#include <windows.h>

namespace instance_guard_platform
{

// %TEMP% lies in the user's own profile.
QString lockDirectory()
{
    return QDir::tempPath();
}

// A QLocalServer name that starts with \\.\pipe\ is taken as the pipe path itself.
QString serverName(const QString &, const QString &pipePath)
{
    return pipePath;
}

// Windows lets only the foreground process hand the foreground on; the later start is that
// process, as the user has just started it. A refusal costs no more than the running copy
// staying behind other windows, so it is not reported.
void allowRunningCopyToTakeForeground()
{
    (void)AllowSetForegroundWindow(ASFW_ANY);
}

} // namespace instance_guard_platform
