#pragma once

#include "platform/connectivity.h"

#include <QString>

namespace Connectivity
{
// Reads the kernel's view of the network interfaces from a folder laid out like
// /sys/class/net (one entry per interface). Tests point it at a folder of their own.
ConnectivityKinds connectivityFromSysfs(const QString &netClassDir);
} // namespace Connectivity
