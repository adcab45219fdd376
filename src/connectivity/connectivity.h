#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

// Kinds of network link the operating system reports as up.
namespace Connectivity
{
Q_NAMESPACE

enum class ConnectivityKind { wifi, mobile, ethernet, bluetooth, vpn, other, none };
Q_ENUM_NS(ConnectivityKind)

using ConnectivityKinds = QList<ConnectivityKind>;

// Something that lists the links that are up. It may block (it reads the OS's interface table),
// so it always runs on a worker thread and must not touch objects of the UI thread.
using Source = std::function<ConnectivityKinds()>;

// The links that are up, each kind once, in the enum's order; { none } when no link is up.
// The OS is asked on a worker thread; the task resumes on the calling (UI) thread.
QCoro::Task<ConnectivityKinds> checkConnectivity();

// The same, waiting at most `limit` for the answer: nothing when the OS has not answered by
// then (its query keeps running on the worker and its answer is dropped).
QCoro::Task<std::optional<ConnectivityKinds>> checkConnectivity(std::chrono::milliseconds limit);

// Replaces where checkConnectivity() takes its answer from; an empty Source restores the
// operating system's. Meant for tests that present a chosen set of links.
void setSource(Source source);

// The operating system's own answer (systemLinks() of link_kinds.h), blocking; a failure to
// ask it is logged and reads as no link.
ConnectivityKinds systemConnectivity();

#ifndef Q_OS_WIN
// Reads the kernel's view of the network interfaces from a folder laid out like
// /sys/class/net (one entry per interface). Tests point it at a folder of their own.
ConnectivityKinds connectivityFromSysfs(const QString &netClassDir);
#endif

// Whether the kiosk may go to its servers over these links: Wi-Fi, mobile data or Ethernet.
// A VPN or Bluetooth link rides on another link or leads nowhere useful on its own.
bool hasUsableConnection(const ConnectivityKinds &kinds);

// Orders kinds as the enum does, drops repeats, and turns an empty list into { none }.
ConnectivityKinds normalized(const ConnectivityKinds &kinds);
} // namespace Connectivity
