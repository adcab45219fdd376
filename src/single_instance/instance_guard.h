#pragma once

#include "single_instance/hand_over_listener.h"

#include <QByteArray>
#include <QObject>
#include <QStringList>
#include <QThread>
#include <functional>
#include <memory>

class OsLock;

// Keeps one running copy of the kiosk per user. The first copy holds a per-user lock for its
// whole life and listens on a local server; a later start hands its command-line arguments to
// that server as one message (hand_over_message.h) and ends. The listener runs on its own thread
// and hands each decoded message to the UI thread, in arrival order.
class InstanceGuard : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(const QStringList &)>;

    // Connections of later starts served at once; more are closed as they come.
    static constexpr int maxConnections = HandOverListener::maxConnections;

    // In the first copy: starts the listener and returns the guard, which must outlive the
    // event loop. In a later start: hands the arguments over and returns null; the caller then
    // ends with exit code 0, whether or not a running copy could be reached.
    static std::unique_ptr<InstanceGuard> ensureSingleInstance(const QStringList &arguments,
        const QString &guardName, const QString &pipePath, Callback callback);

    // The first-copy half of ensureSingleInstance: null when another live copy holds the lock.
    static std::unique_ptr<InstanceGuard> tryBecomeFirst(
        const QString &guardName, const QString &pipePath, Callback callback);

    // The later-start half: one message, which the running copy confirms before the later start
    // closes the connection; a connection the running copy ends first is tried again. Bounded
    // in time. Logs a line when a running copy was reached but the message was not confirmed,
    // and nothing when none listens.
    static void sendHandOver(
        const QString &guardName, const QString &pipePath, const QStringList &arguments);

    // Where the first copy keeps its lock; empty when this user has no private folder for it.
    static QString lockFilePath(const QString &guardName);

    ~InstanceGuard() override;

    // What went wrong while the guard was set up (it then runs without its lock, or without
    // its listener), one log line each. They were logged before the log file was open, so the
    // kiosk logs them again once it is.
    const QStringList &problems() const { return m_problems; }

signals:
    // After a hand-over has been passed to the callback (the kiosk then brings its window to
    // the front).
    void handOverHandled();

private:
    InstanceGuard(std::unique_ptr<OsLock> lock, Callback callback);
    void listen(const QString &serverName);
    void handle(const QStringList &arguments);
    void note(const QString &problem);

    std::unique_ptr<OsLock> m_lock;
    Callback m_callback;
    QStringList m_problems;
    QThread m_thread; // runs the listener
};
