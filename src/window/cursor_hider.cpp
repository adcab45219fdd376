#include "window/cursor_hider.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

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
