#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QRawFont;

// Draws one line of text, laid out as a Text item lays it out (left-aligned, from the item's
// top left), from pictures of its glyphs made once per font and colour and kept: for the large
// figures of the item card. The software scene graph would otherwise fill every glyph larger
// than 64 pixels from its outline at each repaint (Qt's raster engine keeps only smaller ones
// in its glyph cache), which at the card's sizes costs a scan more than the rest of its frame.
// Placed over a Text with the same text and font drawn in no colour, which keeps the layout.
class FigureGlyphs : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    // One glyph picture's key: the glyph in its font, and its place within a pixel.
    struct GlyphKey {
        QString family;
        QString style;
        quint32 glyph = 0;
        int stepX = 0;
        int stepY = 0;
        bool operator==(const GlyphKey &other) const = default;
    };

    explicit FigureGlyphs(QQuickItem *parent = nullptr);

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

private:
    struct GlyphPicture {
        QImage image; // null for a glyph that draws nothing (a space)
        QPoint origin; // its top left from the whole pixel of the glyph's place
    };

    const GlyphPicture &picture(const QRawFont &font, const GlyphKey &key, qreal ratio);

    QString m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    // The glyph pictures made so far, for this font, colour and pixel ratio.
    QHash<GlyphKey, GlyphPicture> m_pictures;
    QFont m_pictureFont;
    QColor m_pictureColor;
    qreal m_pictureRatio = 0;
};

size_t qHash(const FigureGlyphs::GlyphKey &key, size_t seed = 0);
