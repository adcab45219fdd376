#include "log/debug_log.h"
#include "session/os_session.h"

#include <QGuiApplication>
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

// Under X11 the screen saver extension suspends the saver and DPMS for as long as this client
// asks, and the X server gives the suspension back by itself when the connection ends, however
// the kiosk ends: a crash never leaves a display that cannot sleep. Under Wayland (cage) and on
// the offscreen platform there is no X connection, and nothing is done: cage blanks nothing.
struct OsSession::Platform {
    Display *suspendedOn = nullptr;
};

OsSession::OsSession()
    : m_platform(std::make_unique<Platform>())
{
}

OsSession::~OsSession()
{
    if (Display *display = m_platform->suspendedOn) {
        XScreenSaverSuspend(display, False);
        XFlush(display);
    }
}

bool OsSession::keepDisplayOn(QString *reason)
{
    const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    Display *display = x11 ? x11->display() : nullptr;
    if (!display) {
        if (reason)
            *reason = QStringLiteral("not an X11 display (%1): nothing to keep on")
                          .arg(QGuiApplication::platformName());
        return false;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XScreenSaverQueryExtension(display, &eventBase, &errorBase)
        || !XScreenSaverQueryVersion(display, &major, &minor) || major < 1
        || (major == 1 && minor < 1)) {
        if (reason)
            *reason = QStringLiteral("the X server has no screen saver extension 1.1");
        return false;
    }
    XScreenSaverSuspend(display, True);
    XFlush(display);
    m_platform->suspendedOn = display;
    return true;
}

// SIGTERM and SIGINT are the session's stop requests here (stop_requests_posix.cpp); a package
// upgrade does not stop a running kiosk.
void OsSession::quitEventLoopOnRequest() { }

void OsSession::setClosingSteps(std::function<void()>) { }
