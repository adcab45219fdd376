#pragma once

#include <QColor>
#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The soft shadow of a rounded box: the box grown by `spreadRadius`, blurred by `blurRadius`
// (a Gaussian whose sigma is blurRadius * 0.57735 + 0.5), in `color`. The item covers the box
// and `extent` more on every side, where the shadow fades out; QML sizes it so. The blurred
// picture is made once per size.
class CardShadow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color MEMBER m_color NOTIFY shapeChanged)
    Q_PROPERTY(qreal cornerRadius MEMBER m_cornerRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal blurRadius MEMBER m_blurRadius NOTIFY shapeChanged)
    Q_PROPERTY(qreal spreadRadius MEMBER m_spreadRadius NOTIFY shapeChanged)
    // How far the shadow reaches past the box: spread plus three sigmas.
    Q_PROPERTY(qreal extent READ extent NOTIFY shapeChanged)

public:
    explicit CardShadow(QQuickItem *parent = nullptr);

    qreal extent() const;
    void paint(QPainter *painter) override;

signals:
    void shapeChanged();

private:
    qreal sigma() const { return m_blurRadius * 0.57735 + 0.5; }

    QColor m_color = QColor(0, 0, 0, 128);
    qreal m_cornerRadius = 0;
    qreal m_blurRadius = 0;
    qreal m_spreadRadius = 0;
    QImage m_cache;
    QSize m_cacheSize;
};
