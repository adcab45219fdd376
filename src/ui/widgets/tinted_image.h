#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QSvgRenderer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Draws a vector picture in one colour: every painted pixel takes `color`, keeping the
// picture's coverage (so anti-aliased edges and translucent parts stay soft). The implicit size
// is the picture's own; fillMode says how the picture meets the item's size.
class TintedImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(FillMode fillMode READ fillMode WRITE setFillMode NOTIFY fillModeChanged)

public:
    enum FillMode {
        Stretch,
        PreserveAspectFit, // whole picture, centred
        PreserveAspectCrop, // covers the item, centred, overflow cut off
    };
    Q_ENUM(FillMode)

    explicit TintedImage(QQuickItem *parent = nullptr);

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode);

    void paint(QPainter *painter) override;

signals:
    void sourceChanged();
    void colorChanged();
    void fillModeChanged();

private:
    QRectF pictureRect() const;

    QUrl m_source;
    QColor m_color = Qt::black;
    FillMode m_fillMode = PreserveAspectFit;
    QSvgRenderer m_renderer;
};
