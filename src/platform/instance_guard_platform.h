#pragma once

#include <QString>

// The parts of the single-instance guard that differ between Windows and the rest.
namespace instance_guard_platform
{

// A folder of this user's own where the first copy keeps its lock; empty when there is none.
QString lockDirectory();

// The local-server name the first copy listens under and later starts connect to.
QString serverName(const QString &guardName, const QString &pipePath);

// Called in a later start just before the hand-over, so that the running copy may take the
// foreground from the process the user has just started.
void allowRunningCopyToTakeForeground();

} // namespace instance_guard_platform
