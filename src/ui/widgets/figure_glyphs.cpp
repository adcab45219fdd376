#include "ui/widgets/figure_glyphs.h"

#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <QRawFont>
#include <QSGImageNode>
#include <QSGTexture>
#include <QSGTransformNode>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>
#include <cmath>

namespace
{
// Glyph pictures are made at a quarter of a pixel's steps across and down, so that each
// glyph stands where the text's layout puts it within a quarter of a pixel.
constexpr int kSteps = 4;

// At most this many glyph pictures are kept; past it they are made anew. A price has few
// glyphs (digits, separators, currency), each at up to kSteps * kSteps places in a pixel.
constexpr qsizetype kMaxPictures = 256;

// A place rounded to the nearest step: its whole pixel and the step within it. A place just
// short of the next pixel rounds to that pixel's first step, not to the first of its own.
std::pair<int, int> pixelAndStep(qreal place)
{
    const qint64 steps = qRound64(place * kSteps);
    const qint64 pixel = steps >= 0 ? steps / kSteps : -((-steps + kSteps - 1) / kSteps);
    return { int(pixel), int(steps - pixel * kSteps) };
}

// One glyph picture's key: the glyph in its font, and its place within a pixel.
struct GlyphKey {
    QString family;
    QString style;
    quint32 glyph = 0;
    int stepX = 0;
    int stepY = 0;
    bool operator==(const GlyphKey &other) const = default;
};

size_t qHash(const GlyphKey &key, size_t hashSeed = 0)
{
    return qHashMulti(hashSeed, key.family, key.style, key.glyph, key.stepX, key.stepY);
}

struct GlyphPicture {
    QSGTexture *texture = nullptr; // none for a glyph that draws nothing (a space)
    QPoint origin; // its top left from the whole pixel of the glyph's place
};

// The item's node: the glyph pictures made so far for one font, colour and pixel ratio, as
// textures owned here, so that they are made and deleted on the thread that renders and go
// with the node; under it one image node a drawn glyph, kept from one text to the next.
//
// A transform node (of no transform), not a plain one: the software renderer takes the place,
// opacity and clip of a node added later from the state it kept for the node's parent, and it
// keeps none for plain nodes, so glyph nodes added under one would stand at the window's top
// left.
class GlyphsNode : public QSGTransformNode
{
public:
    ~GlyphsNode() override
    {
        dropGlyphNodes(0);
        forget();
    }

    // Deletes the glyph nodes from the index-th on.
    void dropGlyphNodes(int index)
    {
        while (childCount() > index) {
            QSGNode *child = lastChild();
            removeChildNode(child);
            delete child;
        }
    }

    // Deletes the pictures; no glyph node may show one.
    void forget()
    {
        for (const GlyphPicture &picture : std::as_const(pictures))
            delete picture.texture;
        pictures.clear();
    }

    const GlyphPicture &picture(QQuickWindow *window, const QRawFont &font, const GlyphKey &key)
    {
        auto found = pictures.find(key);
        if (found != pictures.end())
            return *found;
        const QPointF within(qreal(key.stepX) / kSteps, qreal(key.stepY) / kSteps);
        const QPainterPath path = QTransform::fromScale(ratio, ratio)
                                      .map(font.pathForGlyph(key.glyph))
                                      .translated(within);
        GlyphPicture picture;
        const QRect box = path.boundingRect().toAlignedRect();
        if (!path.isEmpty() && !box.isEmpty()) {
            QImage image(box.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.translate(-box.topLeft());
            painter.fillPath(path, color);
            painter.end();
            picture.texture = window->createTextureFromImage(image);
            picture.origin = box.topLeft();
        }
        return *pictures.insert(key, picture);
    }

    QFont font;
    QColor color;
    qreal ratio = 0;
    QHash<GlyphKey, GlyphPicture> pictures;
};
} // namespace

FigureGlyphs::FigureGlyphs(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void FigureGlyphs::itemChange(ItemChange change, const ItemChangeData &value)
{
    if (change == ItemParentHasChanged || change == ItemSceneChange)
        watchPlace();
    QQuickItem::itemChange(change, value);
}

// The pictures stand at whole device pixels of the window, so a move of this item or of any
// item it is in by a part of a pixel moves them anew.
void FigureGlyphs::watchPlace()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_placeWatch))
        disconnect(connection);
    m_placeWatch.clear();
    for (QQuickItem *up = this; up; up = up->parentItem()) {
        m_placeWatch << connect(up, &QQuickItem::xChanged, this, &QQuickItem::update)
                     << connect(up, &QQuickItem::yChanged, this, &QQuickItem::update);
        if (up != this)
            m_placeWatch << connect(
                up, &QQuickItem::parentChanged, this, &FigureGlyphs::watchPlace);
    }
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

namespace
{
// One line of text laid out as the Text under it lays it out: with the font's design advances.
// Hinted ones (Windows' font engines round them to whole pixels) would move each glyph a little
// more.
QList<QGlyphRun> lineGlyphRuns(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return line.isValid() ? line.glyphRuns() : QList<QGlyphRun>();
}

// Shows a glyph's picture at rect in the next of the node's image nodes, kept from the text
// before where there is one, in a new one at the end otherwise. Returns the node after it.
QSGNode *showGlyph(
    QQuickWindow *window, QSGNode *node, QSGNode *next, QSGTexture *texture, const QRectF &rect)
{
    if (auto *image = static_cast<QSGImageNode *>(next)) {
        if (image->texture() != texture)
            image->setTexture(texture);
        if (image->rect() != rect)
            image->setRect(rect);
        return next->nextSibling();
    }
    // Complete before it joins the tree: the renderer reads its texture then.
    QSGImageNode *image = window->createImageNode();
    image->setOwnsTexture(false);
    image->setFiltering(QSGTexture::Nearest);
    image->setTexture(texture);
    image->setRect(rect);
    node->appendChildNode(image);
    return nullptr;
}
} // namespace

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
    if (node->font != m_font || node->color != m_color || node->ratio != ratio
        || node->pictures.size() > kMaxPictures) {
        // The glyph nodes show the pictures about to go: they go first.
        node->dropGlyphNodes(0);
        node->forget();
        node->font = m_font;
        node->color = m_color;
        node->ratio = ratio;
    }

    const QList<QGlyphRun> runs = lineGlyphRuns(m_text, m_font);
    // Glyphs are placed in the window's device pixels: an item that stands at a part of a pixel
    // (the card's rows do) would otherwise have every picture moved to a whole pixel when it is
    // drawn, up to half a pixel from where the Text draws the glyph.
    const QPointF origin = mapToScene(QPointF(0, 0)) * ratio;
    int drawn = 0;
    QSGNode *next = node->firstChild();
    for (const QGlyphRun &run : runs) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> places = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < places.size(); ++i) {
            // In device pixels: the whole pixel of the glyph's place, and the step within it.
            const QPointF place = origin + places[i] * ratio;
            const auto [pixelX, stepX] = pixelAndStep(place.x());
            const auto [pixelY, stepY] = pixelAndStep(place.y());
            const QPoint whole(pixelX, pixelY);
            const GlyphPicture &glyph = node->picture(
                window(), font, { font.familyName(), font.styleName(), glyphs[i], stepX, stepY });
            if (!glyph.texture)
                continue;
            const QRectF rect((QPointF(whole + glyph.origin) - origin) / ratio,
                QSizeF(glyph.texture->textureSize()) / ratio);
            ++drawn;
            next = showGlyph(window(), node, next, glyph.texture, rect);
        }
    }
    node->dropGlyphNodes(drawn);
    return node;
}
