#include "kiosk_window.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QWindow>

QVariantMap kioskWindowProperties(const KioskOptions &options)
{
    QVariantMap properties;
    if (options.fullscreen) {
        properties.insert(QStringLiteral("flags"),
            QVariant::fromValue(Qt::WindowFlags(Qt::Window | Qt::FramelessWindowHint)));
        properties.insert(QStringLiteral("visibility"), QVariant::fromValue(QWindow::FullScreen));
    }
    return properties;
}

CursorHider::CursorHider(int idleMs, QObject *parent)
    : QObject(parent)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    connect(&m_idle, &QTimer::timeout, this, [this] { hide(); });
    qApp->installEventFilter(this);
    hide();
}

CursorHider::~CursorHider()
{
    qApp->removeEventFilter(this);
    show();
}

bool CursorHider::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseMove && watched->isWindowType()) {
        show();
        m_idle.start();
    }
    return QObject::eventFilter(watched, event);
}

void CursorHider::hide()
{
    if (m_hidden)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_hidden = true;
}

void CursorHider::show()
{
    if (!m_hidden)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_hidden = false;
}

bool showStartUpFailure(const QString &reason, const KioskOptions &options, int closeAfterMs)
{
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QVariantMap properties = kioskWindowProperties(options);
    properties.insert(QStringLiteral("reason"), reason);
    properties.insert(QStringLiteral("closeAfterMs"), closeAfterMs);
    engine.setInitialProperties(properties);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/PriceChecker/StartUpFailure.qml")));
    if (engine.rootObjects().isEmpty())
        return false;
    QGuiApplication::exec();
    return true;
}
