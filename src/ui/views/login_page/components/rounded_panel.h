#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// A rectangle whose corners each have their own radius (Qt Quick's Rectangle rounds all four
// alike), filled with an optional raster picture that covers it (proportions kept, centred,
// overflow cut off) and then with `color`, which may be translucent to tint the picture.
class RoundedPanel : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY shapeChanged)
    Q_PROPERTY(qreal topLeftRadius MEMBER m_topLeft NOTIFY shapeChanged)
    Q_PROPERTY(qreal topRightRadius MEMBER m_topRight NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomRightRadius MEMBER m_bottomRight NOTIFY shapeChanged)
    Q_PROPERTY(qreal bottomLeftRadius MEMBER m_bottomLeft NOTIFY shapeChanged)

public:
    explicit RoundedPanel(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void shapeChanged();

private:
    QUrl m_source;
    QImage m_image;
    QColor m_color = Qt::transparent;
    qreal m_topLeft = 0;
    qreal m_topRight = 0;
    qreal m_bottomRight = 0;
    qreal m_bottomLeft = 0;
};
