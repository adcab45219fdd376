#pragma once

#include "live_admin/live_admin_message.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

// What the running kiosk does for each request of its admin channel. The kiosk is the one
// writer of its settings: `set` saves and applies at once, `lookup` asks as a scan does and
// answers what the screen would show without showing it, `scan` is a scan shown on the
// screen, `screenshot` the window as drawn. `sign-in` and `sign-out` save, then restart the
// kiosk, so that the start screen and the server address follow them.
class KioskCommands : public QObject
{
    Q_OBJECT
public:
    explicit KioskCommands(QObject *parent = nullptr);

    // The window screenshots are taken of; none until the root view exists.
    void setWindow(QQuickWindow *window) { m_window = window; }

    QCoro::Task<live_admin::Reply> handle(live_admin::Request request);

    // Whether a request asked for the kiosk to be started again once its loop has ended.
    static bool restartAsked();

private:
    QCoro::Task<live_admin::Reply> set(QStringList args);
    live_admin::Reply settings(const QStringList &args) const;
    QCoro::Task<live_admin::Reply> lookup(QStringList args);
    QCoro::Task<live_admin::Reply> branches(QStringList args);
    QCoro::Task<live_admin::Reply> scan(QStringList args);
    live_admin::Reply screenshot(const QStringList &args) const;
    QCoro::Task<live_admin::Reply> signIn(live_admin::Request request);
    QCoro::Task<live_admin::Reply> signOut(QStringList args);
    live_admin::Reply endLoop(bool restart, const QString &done);

    QPointer<QQuickWindow> m_window;
};
