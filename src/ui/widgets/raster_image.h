#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A raster picture read by the one image plugin its file suffix names. Qt Quick's Image asks
// every installed image plugin first, which loads all of them and their libraries (TIFF, MNG,
// JPEG, colour management) into a kiosk that draws two small WebP flags. The implicit size is
// the picture's own; the picture is stretched over the item.
class RasterImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)

public:
    explicit RasterImage(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();

private:
    QUrl m_source;
    QImage m_image;
};
