#include "platform/connectivity.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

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
} // namespace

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
} // namespace Connectivity
