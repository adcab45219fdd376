#include "ui/widgets/tinted_image.h"

#include "log/debug_log.h"

#include <QImage>
#include <QPainter>
#include <QQmlFile>
#include <QQuickWindow>

TintedImage::TintedImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void TintedImage::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    const QString path = QQmlFile::urlToLocalFileOrQrc(source);
    if (!m_renderer.load(path))
        debugLog(QStringLiteral("cannot draw picture ") + source.toString());
    const QSize natural = m_renderer.isValid() ? m_renderer.defaultSize() : QSize();
    setImplicitSize(natural.width(), natural.height());
    emit sourceChanged();
    update();
}

void TintedImage::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void TintedImage::setFillMode(FillMode mode)
{
    if (mode == m_fillMode)
        return;
    m_fillMode = mode;
    emit fillModeChanged();
    update();
}

QRectF TintedImage::pictureRect() const
{
    const QSizeF box = size();
    if (m_fillMode == Stretch)
        return { { 0, 0 }, box };
    const QSizeF picture
        = QSizeF(m_renderer.defaultSize())
              .scaled(box,
                  m_fillMode == PreserveAspectFit ? Qt::KeepAspectRatio
                                                  : Qt::KeepAspectRatioByExpanding);
    return { QPointF((box.width() - picture.width()) / 2, (box.height() - picture.height()) / 2),
        picture };
}

void TintedImage::paint(QPainter *painter)
{
    if (!m_renderer.isValid() || width() <= 0 || height() <= 0)
        return;
    // Drawn at device resolution, then coloured: SourceIn keeps each pixel's coverage and
    // replaces its colour.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    // A size below one device pixel (a window that is still being measured) draws nothing.
    const QSize pixels = (size() * ratio).toSize();
    if (pixels.isEmpty())
        return;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter tint(&image);
    tint.setRenderHint(QPainter::Antialiasing);
    m_renderer.render(&tint, pictureRect());
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(QRectF({ 0, 0 }, size()), m_color);
    tint.end();
    painter->drawImage(QRectF({ 0, 0 }, size()), image);
}
