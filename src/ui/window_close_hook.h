#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <functional>

class QQmlEngine;
class QJSEngine;

// What the main window asks before it closes at the user's request. One handler at a time; a
// new registration replaces the previous one. Without a handler the window closes at once.
// App.qml asks from the window's own close request (QQuickWindow::closing).
class WindowCloseHook : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // True lets the window close.
    using Handler = std::function<bool()>;

    static WindowCloseHook *instance();
    static WindowCloseHook *create(QQmlEngine *, QJSEngine *);

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    bool hasHandler() const { return bool(m_handler); }

    // The window's question: may it close now?
    Q_INVOKABLE bool allowClose();

    // The login screen's handler: it removes the top entry of the screen stack (a dialog, the
    // login screen or the price check screen above it) with the result true, and lets the
    // window close. Once `loginScreen` is gone it touches nothing and lets the window close.
    Q_INVOKABLE void registerLoginScreen(QQuickItem *loginScreen);

private:
    WindowCloseHook() = default;

    Handler m_handler;
};
