#include "ui/views/login_page/components/card_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QQuickWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace
{
// Widths of three box blurs that together approach a Gaussian of `sigma`.
std::array<int, 3> boxWidths(double sigma)
{
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m
        = std::round((12 * sigma * sigma - 3 * lower * lower - 12 * lower - 9) / (-4 * lower - 4));
    std::array<int, 3> widths {};
    for (int i = 0; i < 3; ++i)
        widths[i] = i < m ? lower : upper;
    return widths;
}

// One box blur of radius r along rows (stride 1) or columns (stride = width), in place.
void boxBlur(std::vector<float> &data, std::vector<float> &line, int count, int length,
    qsizetype step, qsizetype lineStep, int r)
{
    for (int l = 0; l < count; ++l) {
        const qsizetype base = l * lineStep;
        for (int i = 0; i < length; ++i)
            line[i] = data[base + i * step];
        double sum = 0;
        // Outside the image counts as empty.
        for (int i = 0; i <= r && i < length; ++i)
            sum += line[i];
        const double scale = 1.0 / (2 * r + 1);
        for (int i = 0; i < length; ++i) {
            data[base + i * step] = float(sum * scale);
            const int add = i + r + 1;
            const int drop = i - r;
            if (add < length)
                sum += line[add];
            if (drop >= 0)
                sum -= line[drop];
        }
    }
}
} // namespace

CardShadow::CardShadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    connect(this, &CardShadow::shapeChanged, this, [this] {
        m_cache = {};
        update();
    });
}

qreal CardShadow::extent() const
{
    return m_spreadRadius + 3 * sigma();
}

void CardShadow::paint(QPainter *painter)
{
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels = (size() * ratio).toSize();
    if (pixels.isEmpty())
        return;
    if (m_cache.isNull() || m_cacheSize != pixels) {
        // Coverage of the grown box, blurred, then coloured.
        QImage mask(pixels, QImage::Format_Grayscale8);
        mask.fill(0);
        {
            QPainter p(&mask);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(ratio, ratio);
            const qreal inset = extent() - m_spreadRadius;
            const QRectF box = QRectF(QPointF(0, 0), size()).adjusted(inset, inset, -inset, -inset);
            QPainterPath path;
            const qreal radius = m_cornerRadius + m_spreadRadius;
            path.addRoundedRect(box, radius, radius);
            p.fillPath(path, Qt::white);
        }
        const int w = pixels.width();
        const int h = pixels.height();
        std::vector<float> data(size_t(w) * h);
        for (int y = 0; y < h; ++y) {
            const uchar *row = mask.constScanLine(y);
            for (int x = 0; x < w; ++x)
                data[size_t(y) * w + x] = row[x] / 255.0f;
        }
        std::vector<float> line(size_t(std::max(w, h)));
        for (int width : boxWidths(sigma() * ratio)) {
            const int r = (width - 1) / 2;
            boxBlur(data, line, h, w, 1, w, r);
            boxBlur(data, line, w, h, w, 1, r);
        }
        m_cache = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < h; ++y) {
            auto *row = reinterpret_cast<QRgb *>(m_cache.scanLine(y));
            for (int x = 0; x < w; ++x) {
                const float a = std::clamp(data[size_t(y) * w + x], 0.0f, 1.0f) * m_color.alphaF();
                row[x] = qPremultiply(qRgba(
                    m_color.red(), m_color.green(), m_color.blue(), int(std::lround(a * 255))));
            }
        }
        m_cache.setDevicePixelRatio(ratio);
        m_cacheSize = pixels;
    }
    painter->drawImage(QPointF(0, 0), m_cache);
}
