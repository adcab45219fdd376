#include "widgets/figure_glyphs.h"

#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRawFont>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <cmath>
#include <memory>

namespace
{
// Glyph pictures are made at a quarter of a pixel's steps across and down, so that each
// glyph stands where the text's layout puts it within a quarter of a pixel.
constexpr int kSteps = 4;

int step(qreal fraction)
{
    return std::min(kSteps - 1, static_cast<int>(std::lround(fraction * kSteps)) % kSteps);
}

// The item's node: one picture of the whole text, made anew from the glyph pictures at each
// change of the text, and the texture that holds it, owned here.
class FigureNode : public QSGNode
{
public:
    explicit FigureNode(QSGImageNode *image)
        : image(image)
    {
        appendChildNode(image);
    }

    void show(QSGTexture *picture, const QRectF &rect)
    {
        image->setTexture(picture);
        image->setRect(rect);
        texture.reset(picture);
    }

    QSGImageNode *image;
    std::unique_ptr<QSGTexture> texture;
};
} // namespace

size_t qHash(const FigureGlyphs::GlyphKey &key, size_t seed)
{
    return qHashMulti(seed, key.family, key.style, key.glyph, key.stepX, key.stepY);
}

FigureGlyphs::FigureGlyphs(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void FigureGlyphs::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
    update();
}

void FigureGlyphs::setFont(const QFont &font)
{
    if (font == m_font)
        return;
    m_font = font;
    emit fontChanged();
    update();
}

void FigureGlyphs::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

const FigureGlyphs::GlyphPicture &FigureGlyphs::picture(
    const QRawFont &font, const GlyphKey &key, qreal ratio)
{
    auto found = m_pictures.find(key);
    if (found != m_pictures.end())
        return *found;
    const QPointF within(qreal(key.stepX) / kSteps, qreal(key.stepY) / kSteps);
    const QPainterPath path
        = QTransform::fromScale(ratio, ratio).map(font.pathForGlyph(key.glyph)).translated(within);
    GlyphPicture picture;
    const QRect box = path.boundingRect().toAlignedRect();
    if (!path.isEmpty() && !box.isEmpty()) {
        picture.image = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        picture.image.fill(Qt::transparent);
        QPainter painter(&picture.image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-box.topLeft());
        painter.fillPath(path, m_color);
        picture.origin = box.topLeft();
    }
    return *m_pictures.insert(key, picture);
}

QSGNode *FigureGlyphs::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<FigureNode *>(old);
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1;
    if (m_pictureFont != m_font || m_pictureColor != m_color || m_pictureRatio != ratio) {
        m_pictures.clear();
        m_pictureFont = m_font;
        m_pictureColor = m_color;
        m_pictureRatio = ratio;
    }

    // Where each glyph's picture goes, in device pixels from the item's top left.
    struct Placed {
        const GlyphPicture *picture;
        QPoint at;
    };
    QList<Placed> placed;
    QRect bounds;
    QTextLayout layout(m_text, m_font);
    // Placed as the Text under it places them: with the font's design advances. Hinted ones
    // (Windows' font engines round them to whole pixels) would move each glyph a little more.
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = line.isValid() ? line.glyphRuns() : QList<QGlyphRun>();
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
            const QPointF place = places[i] * ratio;
            const QPoint whole(qFloor(place.x()), qFloor(place.y()));
            const GlyphPicture &glyph = picture(font,
                { font.familyName(), font.styleName(), glyphs[i], step(place.x() - whole.x()),
                    step(place.y() - whole.y()) },
                ratio);
            if (glyph.image.isNull())
                continue;
            placed.append({ &glyph, whole + glyph.origin });
            bounds |= QRect(whole + glyph.origin, glyph.image.size());
        }
    }
    if (bounds.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }

    QImage text(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    text.fill(Qt::transparent);
    QPainter painter(&text);
    for (const Placed &glyph : std::as_const(placed))
        painter.drawImage(glyph.at - bounds.topLeft(), glyph.picture->image);
    painter.end();

    if (!node) {
        QSGImageNode *image = window()->createImageNode();
        image->setFiltering(QSGTexture::Nearest);
        node = new FigureNode(image);
    }
    node->show(window()->createTextureFromImage(text),
        QRectF(QPointF(bounds.topLeft()) / ratio, QSizeF(bounds.size()) / ratio));
    return node;
}
