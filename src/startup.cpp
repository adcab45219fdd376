#include "startup.h"

#include "box_store/wait.h"
#include "platform/debug_log.h"
#include "utils/helpers/my_hive.h"

#include <exception>

void onSecondInstance(const QStringList &arguments)
{
    for (const QString &argument : arguments)
        debugLog(QStringLiteral("value = ") + argument);
}

QCoro::Task<> _waitBeforeRunningApp()
{
    co_await MyHive::instance().initialize();
}

std::optional<QString> runStartUpTasks()
{
    try {
        box::waitForTask(_waitBeforeRunningApp());
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
    return std::nullopt;
}
