#include "startup.h"

#include "platform/debug_log.h"

#include <exception>

void onSecondInstance(const QStringList &arguments)
{
    for (const QString &argument : arguments)
        debugLog(QStringLiteral("value = ") + argument);
}

QCoro::Task<> _waitBeforeRunningApp()
{
    co_return;
}

namespace
{
// QCoro::waitFor never returns when the awaited task throws, so the failure is caught here
// and handed back as a value.
QCoro::Task<std::optional<QString>> failureOfStartUpTasks()
{
    try {
        co_await _waitBeforeRunningApp();
    } catch (const std::exception &e) {
        co_return QString::fromLocal8Bit(e.what());
    } catch (...) {
        co_return QStringLiteral("unknown failure");
    }
    co_return std::nullopt;
}
} // namespace

std::optional<QString> runStartUpTasks()
{
    return QCoro::waitFor(failureOfStartUpTasks());
}
