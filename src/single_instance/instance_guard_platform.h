#pragma once

#include <QString>

// The parts of the single-instance guard that differ between Windows and the rest.
namespace instance_guard_platform
{

// A folder of this user's own where the first copy keeps its lock; empty when there is none.
QString lockDirectory();

// The lock's name for the guard: one copy per user and session (on Windows the user's SID and
// the session's number are part of it; a POSIX runtime folder is the user's own already).
QString lockName(const QString &guardName);

// The local-server name the first copy listens under and later starts connect to.
QString serverName(const QString &guardName, const QString &pipePath);

// Called in the first copy before it listens: false, with the reason, when the name is taken
// by a process that may not be of this user (Windows: the name is created as a first instance,
// for this user only, refusing remote clients). POSIX: the private runtime folder sees to it.
bool claimServerName(const QString &serverName, QString *reason);

// Called in a later start once connected, before anything is sent: whether the process that
// listens runs as this user. A handle of the connection: the pipe on Windows.
bool serverRunsAsThisUser(qintptr connection);

// Called in the first copy for each connection, before anything of it is read: false, with the
// reason, when the client is not on this computer (Windows: Qt creates the pipe's further
// instances itself, and may not refuse remote clients). POSIX: a local socket has no remote end.
bool clientIsOnThisComputer(qintptr connection, QString *reason);

// Called in a later start just before the hand-over, so that the running copy may take the
// foreground from the process the user has just started.
void allowRunningCopyToTakeForeground();

} // namespace instance_guard_platform
