#include "ui/views/login_page/components/rounded_panel.h"

#include "log/debug_log.h"

#include <QPainter>
#include <QPainterPath>
#include <QQmlFile>

RoundedPanel::RoundedPanel(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &RoundedPanel::shapeChanged, this, [this] { update(); });
}

void RoundedPanel::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    if (!m_image.load(QQmlFile::urlToLocalFileOrQrc(source)))
        debugLog(QStringLiteral("cannot draw picture ") + source.toString());
    emit sourceChanged();
    update();
}

void RoundedPanel::paint(QPainter *painter)
{
    const QRectF box(QPointF(0, 0), size());
    if (box.isEmpty())
        return;
    // Clockwise from the top-left corner, each corner an arc of its own radius.
    QPainterPath shape;
    shape.moveTo(box.left() + m_topLeft, box.top());
    shape.lineTo(box.right() - m_topRight, box.top());
    shape.arcTo(box.right() - 2 * m_topRight, box.top(), 2 * m_topRight, 2 * m_topRight, 90, -90);
    shape.lineTo(box.right(), box.bottom() - m_bottomRight);
    shape.arcTo(box.right() - 2 * m_bottomRight, box.bottom() - 2 * m_bottomRight,
        2 * m_bottomRight, 2 * m_bottomRight, 0, -90);
    shape.lineTo(box.left() + m_bottomLeft, box.bottom());
    shape.arcTo(
        box.left(), box.bottom() - 2 * m_bottomLeft, 2 * m_bottomLeft, 2 * m_bottomLeft, 270, -90);
    shape.lineTo(box.left(), box.top() + m_topLeft);
    shape.arcTo(box.left(), box.top(), 2 * m_topLeft, 2 * m_topLeft, 180, -90);
    shape.closeSubpath();

    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->setClipPath(shape);
    if (!m_image.isNull()) {
        const QSizeF covering
            = QSizeF(m_image.size()).scaled(box.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(
            QPointF((box.width() - covering.width()) / 2, (box.height() - covering.height()) / 2),
            covering);
        painter->drawImage(target, m_image);
    }
    painter->fillPath(shape, m_color);
}
