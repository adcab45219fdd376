#include "single_instance/instance_guard.h"

#include "log/debug_log.h"
#include "single_instance/hand_over_listener.h"
#include "single_instance/instance_guard_platform.h"
#include "single_instance/os_lock.h"

#include <QLocalServer>

InstanceGuard::InstanceGuard(std::unique_ptr<OsLock> lock, Callback callback)
    : m_lock(std::move(lock))
    , m_callback(std::move(callback))
{
    m_thread.setObjectName(QStringLiteral("instance guard"));
}

InstanceGuard::~InstanceGuard()
{
    // The server goes before the lock: on POSIX closing it removes the socket path, which by
    // then could belong to a copy that took the lock after us.
    m_thread.quit();
    m_thread.wait();
}

QString InstanceGuard::lockFilePath(const QString &guardName)
{
    const QString dir = instance_guard_platform::lockDirectory();
    const QString name = instance_guard_platform::lockName(guardName);
    return dir.isEmpty() || name.isEmpty()
        ? QString()
        : dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

std::unique_ptr<InstanceGuard> InstanceGuard::ensureSingleInstance(const QStringList &arguments,
    const QString &guardName, const QString &pipePath, Callback callback)
{
    if (auto guard = tryBecomeFirst(guardName, pipePath, std::move(callback)))
        return guard;
    sendHandOver(guardName, pipePath, arguments);
    return nullptr;
}

std::unique_ptr<InstanceGuard> InstanceGuard::tryBecomeFirst(
    const QString &guardName, const QString &pipePath, Callback callback)
{
    const QString lockPath = lockFilePath(guardName);
    // The system's own lock: only a live holder keeps it, whatever its process ID, and never
    // for longer than it lives.
    auto lock = std::make_unique<OsLock>(lockPath);
    const OsLock::Result locked = lockPath.isEmpty() ? OsLock::Result::failed : lock->tryLock();
    if (locked != OsLock::Result::taken) {
        if (locked == OsLock::Result::heldByAnother)
            return nullptr;
        // Better a kiosk without the guard than no kiosk at all.
        std::unique_ptr<InstanceGuard> unguarded(new InstanceGuard(nullptr, std::move(callback)));
        unguarded->note(QStringLiteral("single-instance guard: cannot take the lock ") + lockPath
            + QStringLiteral(" (")
            + (lockPath.isEmpty() ? QStringLiteral("no folder for it") : lock->error())
            + QStringLiteral("); running without it"));
        return unguarded;
    }

    std::unique_ptr<InstanceGuard> guard(new InstanceGuard(std::move(lock), std::move(callback)));
    const QString name = instance_guard_platform::serverName(guardName, pipePath);
    // A copy that was killed leaves its socket behind. Only the lock holder may remove it, so
    // a live copy's socket is never taken away.
    QLocalServer::removeServer(name);
    QString taken;
    if (name.isEmpty())
        guard->note(QStringLiteral("single-instance guard: no name to listen under; later starts "
                                   "cannot hand over"));
    else if (!instance_guard_platform::claimServerName(name, &taken))
        guard->note(QStringLiteral("single-instance guard: cannot listen on %1, which another "
                                   "process holds: %2")
                        .arg(name, taken));
    else
        guard->listen(name);
    return guard;
}

void InstanceGuard::listen(const QString &serverName)
{
    auto *listener = new HandOverListener([this](QStringList arguments) {
        QMetaObject::invokeMethod(
            this, [this, arguments = std::move(arguments)] { handle(arguments); },
            Qt::QueuedConnection);
    });
    listener->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, listener, &QObject::deleteLater);
    m_thread.start();

    bool listening = false;
    QString error;
    QMetaObject::invokeMethod(
        listener,
        [&] {
            listening = listener->listen(serverName);
            if (!listening)
                error = listener->errorString();
        },
        Qt::BlockingQueuedConnection);
    if (!listening)
        note(QStringLiteral("single-instance guard: cannot listen on %1: %2")
                 .arg(serverName, error));
}

void InstanceGuard::note(const QString &problem)
{
    debugLog(problem);
    m_problems << problem;
}

void InstanceGuard::handle(const QStringList &arguments)
{
    if (m_callback)
        m_callback(arguments);
    emit handOverHandled();
}
