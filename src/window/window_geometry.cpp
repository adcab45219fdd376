#include "window/window_geometry.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

QRect kioskWindowGeometry(bool fullscreen, const QRect &screen, const QRect &available)
{
    if (fullscreen)
        return screen;
    // A screen that reports no available area (some platforms before their first layout)
    // offers all of itself.
    const QRect area = available.isEmpty() ? screen : available;
    const QSize size = kioskWindowedSize.boundedTo(area.size());
    return QRect(area.x() + (area.width() - size.width()) / 2,
        area.y() + (area.height() - size.height()) / 2, size.width(), size.height());
}

bool windowPlacesItself(const QString &platformName)
{
    return !platformName.startsWith(QLatin1StringView("wayland"));
}

QVariantMap kioskWindowProperties(const KioskOptions &options, QScreen *screen)
{
    QVariantMap properties;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect geometry = kioskWindowGeometry(
            options.fullscreen, screen->geometry(), screen->availableGeometry());
        properties.insert(QStringLiteral("x"), geometry.x());
        properties.insert(QStringLiteral("y"), geometry.y());
        properties.insert(QStringLiteral("width"), geometry.width());
        properties.insert(QStringLiteral("height"), geometry.height());
    }
    if (options.fullscreen) {
        properties.insert(QStringLiteral("flags"),
            QVariant::fromValue(Qt::WindowFlags(Qt::Window | Qt::FramelessWindowHint)));
        properties.insert(QStringLiteral("visibility"), QVariant::fromValue(QWindow::FullScreen));
    }
    return properties;
}
