#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

class QScreen;
class QWindow;

// Keeps a full-screen window over the whole primary screen for as long as it lives: when the
// resolution or the rotation changes, when screens come and go or another becomes primary.
// A window manager would act on the full-screen request by itself, but a bare X server has
// none, and Qt does not resize a window when its screen changes; so where the window places
// itself, its geometry is set to the screen's. Nothing runs between changes.
class FullScreenKeeper : public QObject
{
    Q_OBJECT
public:
    explicit FullScreenKeeper(QWindow *window, QObject *parent = nullptr);

    // Puts the window over the primary screen now; changes are followed by themselves.
    void place();

private:
    void placeSoon();
    void follow(QScreen *screen);
    // One log line per new size or screen, so that support can tell what the kiosk covered.
    void logPlacement(const QRect &geometry, const QScreen *screen);

    QPointer<QWindow> m_window;
    QPointer<QScreen> m_followed;
    QMetaObject::Connection m_screenGeometry;
    QRect m_placed; // as last written to the log
    QString m_placedOn;
    // Several changes come at once (a screen goes, another becomes primary, sizes change):
    // they are answered once, after Qt has taken them all in.
    QTimer m_settle;
};
