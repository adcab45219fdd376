#include "connectivity/connectivity.h"

#include "connectivity/link_kinds.h"
#include "log/debug_log.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>

namespace Connectivity
{
namespace
{
// Set and read on the UI thread only; each query copies it before handing it to the worker.
Source &injectedSource()
{
    static Source source;
    return source;
}

static_assert(int(LinkKind::wifi) == int(ConnectivityKind::wifi)
    && int(LinkKind::mobile) == int(ConnectivityKind::mobile)
    && int(LinkKind::ethernet) == int(ConnectivityKind::ethernet)
    && int(LinkKind::bluetooth) == int(ConnectivityKind::bluetooth)
    && int(LinkKind::vpn) == int(ConnectivityKind::vpn)
    && int(LinkKind::other) == int(ConnectivityKind::other)
    && int(LinkKind::none) == int(ConnectivityKind::none));

ConnectivityKinds fromLinks(const std::vector<LinkKind> &links)
{
    ConnectivityKinds kinds;
    for (const LinkKind link : links)
        kinds.append(ConnectivityKind(int(link)));
    return normalized(kinds);
}
} // namespace

ConnectivityKinds systemConnectivity()
{
    try {
        return fromLinks(systemLinks());
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("connectivity --> systemConnectivity --> error --> ")
            + QString::fromUtf8(e.what()));
        return normalized({});
    }
}

#ifndef Q_OS_WIN
ConnectivityKinds connectivityFromSysfs(const QString &netClassDir)
{
    return fromLinks(sysfsLinks(netClassDir.toStdString()));
}
#endif

void setSource(Source source)
{
    injectedSource() = std::move(source);
}

ConnectivityKinds normalized(const ConnectivityKinds &kinds)
{
    ConnectivityKinds result;
    for (const ConnectivityKind kind : kinds) {
        if (kind != ConnectivityKind::none && !result.contains(kind))
            result.append(kind);
    }
    std::sort(result.begin(), result.end());
    if (result.isEmpty())
        result.append(ConnectivityKind::none);
    return result;
}

QCoro::Task<ConnectivityKinds> checkConnectivity()
{
    Source source = injectedSource();
    if (!source)
        source = &systemConnectivity;
    const ConnectivityKinds kinds = co_await QtConcurrent::run(std::move(source));
    co_return normalized(kinds);
}
QCoro::Task<std::optional<ConnectivityKinds>> checkConnectivity(std::chrono::milliseconds limit)
{
    Source source = injectedSource();
    if (!source)
        source = &systemConnectivity;
    QFutureWatcher<ConnectivityKinds> watcher;
    watcher.setFuture(QtConcurrent::run(std::move(source)));
    if (!watcher.isFinished() && !co_await qCoro(&watcher, &QFutureWatcherBase::finished, limit))
        co_return std::nullopt;
    co_return normalized(watcher.result());
}

bool hasUsableConnection(const ConnectivityKinds &kinds)
{
    return kinds.contains(ConnectivityKind::wifi) || kinds.contains(ConnectivityKind::mobile)
        || kinds.contains(ConnectivityKind::ethernet);
}

} // namespace Connectivity
