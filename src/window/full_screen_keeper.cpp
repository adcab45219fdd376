#include "window/full_screen_keeper.h"

#include "log/debug_log.h"
#include "window/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

FullScreenKeeper::FullScreenKeeper(QWindow *window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(0);
    connect(&m_settle, &QTimer::timeout, this, [this] { place(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { placeSoon(); });
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this] { placeSoon(); });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { placeSoon(); });
    if (window) {
        connect(window, &QWindow::screenChanged, this, [this] { placeSoon(); });
        // On Wayland the compositor's size arrives after the request; it is logged then.
        if (!windowPlacesItself(QGuiApplication::platformName())) {
            connect(window, &QWindow::widthChanged, this, [this] { placeSoon(); });
            connect(window, &QWindow::heightChanged, this, [this] { placeSoon(); });
        }
    }
    place();
}

void FullScreenKeeper::placeSoon()
{
    m_settle.start();
}

void FullScreenKeeper::follow(QScreen *screen)
{
    if (screen == m_followed)
        return;
    disconnect(m_screenGeometry);
    m_followed = screen;
    if (screen) {
        m_screenGeometry
            = connect(screen, &QScreen::geometryChanged, this, [this] { placeSoon(); });
    }
}

void FullScreenKeeper::place()
{
    QScreen *primary = QGuiApplication::primaryScreen();
    if (!m_window || !primary)
        return;
    if (!windowPlacesItself(QGuiApplication::platformName())) {
        // The compositor puts a full-screen window on an output and sizes it to it.
        follow(m_window->screen());
        if (m_window->visibility() != QWindow::FullScreen)
            m_window->showFullScreen();
        logPlacement(QRect(QPoint(), m_window->size()), m_window->screen());
        return;
    }
    follow(primary);
    const QRect target = primary->geometry();
    if (m_window->screen() != primary)
        m_window->setScreen(primary);
    if (m_window->visibility() != QWindow::FullScreen)
        m_window->showFullScreen();
    if (m_window->geometry() != target)
        m_window->setGeometry(target);
    logPlacement(target, primary);
}

void FullScreenKeeper::logPlacement(const QRect &geometry, const QScreen *screen)
{
    const QString name = screen ? screen->name() : QString();
    if (geometry == m_placed && name == m_placedOn)
        return;
    m_placed = geometry;
    m_placedOn = name;
    debugLog(QStringLiteral("window: full screen %1x%2 at %3,%4 on %5")
                 .arg(geometry.width())
                 .arg(geometry.height())
                 .arg(geometry.x())
                 .arg(geometry.y())
                 .arg(name));
}
