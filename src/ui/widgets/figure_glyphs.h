#pragma once

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Draws one line of text, laid out as a Text item lays it out (left-aligned, from the item's
// top left), from pictures of its glyphs made once per font and colour and kept as textures,
// one image node a glyph: for the large figures of the item card. The software scene graph
// would otherwise fill every glyph larger
// than glyphCacheLimitPx from its outline at each repaint (Qt's raster engine keeps only smaller
// ones in its glyph cache), which at the card's sizes costs a scan more than the rest of its frame.
// Placed over a Text with the same text and font drawn in no colour, which keeps the layout.
class FigureGlyphs : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The largest glyph, in device pixels, that Qt's raster engine keeps in its glyph cache: a
    // figure larger than this is drawn from pictures, a smaller one by its Text.
    Q_PROPERTY(int glyphCacheLimit READ glyphCacheLimit CONSTANT)

public:
    static constexpr int glyphCacheLimitPx = 64;

    explicit FigureGlyphs(QQuickItem *parent = nullptr);

    int glyphCacheLimit() const { return glyphCacheLimitPx; }

    QString text() const { return m_text; }
    QFont font() const { return m_font; }
    QColor color() const { return m_color; }
    void setText(const QString &text);
    void setFont(const QFont &font);
    void setColor(const QColor &color);

signals:
    void textChanged();
    void fontChanged();
    void colorChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void watchPlace();

    QList<QMetaObject::Connection> m_placeWatch;
    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
};
