#pragma once

#include <QStringList>

namespace live_admin
{
// Where this user's kiosk may listen, in the order to ask: this session's channel first; on
// Windows then the same user's channel in each other session of the machine (a command run
// over WinRM or by a scheduled task is in another session than the kiosk on the screen). The
// kiosk's pipe still must run as this user (live_admin_client.h checks).
QStringList channelNames();
} // namespace live_admin
