#include "ui/widgets/raster_image.h"

#include "log/debug_log.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QQmlFile>

RasterImage::RasterImage(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
}

void RasterImage::setSource(const QUrl &source)
{
    if (source == m_source)
        return;
    m_source = source;
    const QString path = QQmlFile::urlToLocalFileOrQrc(source);
    // With a format and no auto-detection the reader loads that format's plugin alone.
    QImageReader reader(path, QFileInfo(path).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    m_image = reader.read();
    if (m_image.isNull())
        debugLog(QStringLiteral("cannot draw picture ") + source.toString() + QStringLiteral(": ")
            + reader.errorString());
    setImplicitSize(m_image.width(), m_image.height());
    emit sourceChanged();
    update();
}

void RasterImage::paint(QPainter *painter)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(boundingRect(), m_image);
}
