#include "widgets/figure_glyphs.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRawFont>
#include <QSGImageNode>
#include <QSGTexture>
#include <QTextLayout>
#include <cmath>

namespace
{
// Glyph pictures are made at a quarter of a pixel's steps across and down, so that each
// glyph stands where the text's layout puts it within a quarter of a pixel.
constexpr int kSteps = 4;

struct GlyphPicture {
    QSGTexture *texture = nullptr; // none for a glyph that draws nothing (a space)
    QPoint origin; // the picture's top left from the whole pixel of the glyph's place
};

// The key of one glyph picture: the glyph in its font, and its place within a pixel.
struct GlyphKey {
    QString family;
    QString style;
    quint32 glyph;
    int stepX;
    int stepY;
    bool operator==(const GlyphKey &other) const = default;
};

size_t qHash(const GlyphKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.family, key.style, key.glyph, key.stepX, key.stepY);
}

// The item's node: the pictures made so far (for one font, colour and pixel ratio), owned here
// so that they go with the node, on the thread that renders; under it one image node a glyph.
class GlyphsNode : public QSGNode
{
public:
    ~GlyphsNode() override { forget(); }

    void forget()
    {
        for (const GlyphPicture &picture : std::as_const(pictures))
            delete picture.texture;
        pictures.clear();
    }

    QFont font;
    QColor color;
    qreal ratio = 1;
    QHash<GlyphKey, GlyphPicture> pictures;
};

int step(qreal fraction)
{
    return std::min(kSteps - 1, static_cast<int>(std::lround(fraction * kSteps)) % kSteps);
}

GlyphPicture makePicture(QQuickWindow *window, const QRawFont &font, quint32 glyph,
    const QPointF &within, qreal ratio, const QColor &color)
{
    QPainterPath path = font.pathForGlyph(glyph);
    path = QTransform::fromScale(ratio, ratio).map(path).translated(within);
    const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    if (path.isEmpty() || box.isEmpty())
        return {};
    QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-box.topLeft());
    painter.fillPath(path, color);
    painter.end();
    return { window->createTextureFromImage(image), box.topLeft() };
}
} // namespace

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

QSGNode *FigureGlyphs::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<GlyphsNode *>(old);
    if (m_text.isEmpty() || !window()) {
        delete node;
        return nullptr;
    }
    if (!node)
        node = new GlyphsNode;
    const qreal ratio = window()->effectiveDevicePixelRatio();
    if (node->font != m_font || node->color != m_color || node->ratio != ratio) {
        node->forget();
        node->font = m_font;
        node->color = m_color;
        node->ratio = ratio;
    }
    while (QSGNode *child = node->firstChild()) {
        node->removeChildNode(child);
        delete child;
    }

    QTextLayout layout(m_text, m_font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return node;
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
            // In device pixels: the whole pixel of the glyph's place, and the step within it.
            const QPointF place = places[i] * ratio;
            const QPointF whole(std::floor(place.x()), std::floor(place.y()));
            const GlyphKey key { font.familyName(), font.styleName(), glyphs[i],
                step(place.x() - whole.x()), step(place.y() - whole.y()) };
            auto found = node->pictures.find(key);
            if (found == node->pictures.end()) {
                const QPointF within(qreal(key.stepX) / kSteps, qreal(key.stepY) / kSteps);
                found = node->pictures.insert(
                    key, makePicture(window(), font, glyphs[i], within, ratio, m_color));
            }
            if (!found->texture)
                continue;
            QSGImageNode *image = window()->createImageNode();
            image->setTexture(found->texture);
            image->setOwnsTexture(false);
            image->setFiltering(QSGTexture::Nearest);
            const QPointF topLeft = (whole + found->origin) / ratio;
            image->setRect(QRectF(topLeft, QSizeF(found->texture->textureSize()) / ratio));
            node->appendChildNode(image);
        }
    }
    return node;
}
