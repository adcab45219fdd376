#include "views/home_page/item_card_sizes.h"

#include "providers/global_providers/appearance_provider.h"
#include "utils/helpers/my_time_string_helper.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>

namespace
{
// Today's sizes of the card in font units: the floor of every size that fits.
constexpr qreal kValueUnits = 32;
constexpr qreal kTextUnits = 12;
// How far the name and the labels grow past their size.
constexpr qreal kMostGrowth = 2;
// The share of the width a label beside its figures keeps.
constexpr qreal kLabelShare = 0.25;

// Measures texts in the screen's font at whole pixel sizes, each size once.
class Measure
{
public:
    QFontMetricsF metrics(int px, bool bold)
    {
        const int key = bold ? -px : px;
        auto found = m_metrics.find(key);
        if (found == m_metrics.end())
            found = m_metrics.insert(key, QFontMetricsF(font(px, bold)));
        return *found;
    }

    qreal lineHeight(int px, bool bold) { return std::ceil(metrics(px, bold).height()); }
    qreal advance(const QString &text, int px, bool bold)
    {
        return metrics(px, bold).horizontalAdvance(text);
    }

private:
    static QFont font(int px, bool bold)
    {
        // One unit per pixel: the provider's style at exactly this pixel size.
        return AppearanceProvider::instance()
            ->textStyleInter500(px, bold ? QFont::Bold : QFont::Normal, 1)
            .font;
    }

    QHash<int, QFontMetricsF> m_metrics;
};

// The largest size in [1, most] for which `fits` holds, `fits` being true up to some size and
// false above it; 1 when none fits.
int largest(int most, const std::function<bool(int)> &fits)
{
    int low = 1;
    int high = std::max(1, most);
    if (fits(high))
        return high;
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (fits(mid) ? low : high) = mid;
    }
    return low;
}

// A price as wide as the widest figures make it: five whole digits and two decimals.
QString referencePrice(Measure &measure, int px)
{
    QChar widest = QLatin1Char('0');
    for (char digit = '0'; digit <= '9'; ++digit) {
        if (measure.advance(QString(QLatin1Char(digit)), px, true)
            > measure.advance(QString(widest), px, true))
            widest = QLatin1Char(digit);
    }
    QString text = QStringLiteral("dd,ddd.dd");
    text.replace(QLatin1Char('d'), widest);
    return text;
}
} // namespace

ItemCardSizes::Result ItemCardSizes::compute(const Input &input)
{
    Result result;
    if (input.unit <= 0 || input.width <= 0 || input.height <= 0)
        return result;
    Measure measure;
    const qreal width = input.width;
    const qreal height = input.height - input.reserved;
    const int valueFloor = std::max(1, int(std::lround(kValueUnits * input.unit)));
    const int textFloor = std::max(1, int(std::lround(kTextUnits * input.unit)));
    const int textMost = int(std::floor(kTextUnits * kMostGrowth * input.unit));
    const int count = int(input.prices.size());
    result.gap = 0.02 * width;
    const int tallest = std::max(1, int(height));

    QStringList values;
    QStringList labels;
    for (const PriceModel &price : input.prices) {
        values << MyTimeStringHelper::moneyFormat(price.value);
        labels << price.name + QLatin1Char(':');
    }

    // Lines kept for the name, whatever its length.
    const int nameLines = 3;
    // Whether the name at namePx, nameLines of it, and the rows fit the height.
    const auto fitsHeight = [&](bool above, int valuePx, int namePx, int labelPx, int lines) {
        const int label = above ? labelPx : std::min(labelPx, valuePx);
        const qreal valueLine = measure.lineHeight(valuePx, true);
        const qreal row = above ? lines * measure.lineHeight(label, false) + valueLine
                                : std::max(valueLine, measure.lineHeight(label, false));
        return nameLines * measure.lineHeight(namePx, true) + count * row
            + std::max(0, count - 1)
            <= height;
    };

    if (count == 0) {
        result.valuePx = valueFloor;
        result.labelPx = textFloor;
    } else {
        // Rules 2 and 3: the size for this many prices on this card, label above or beside.
        int best = 0;
        for (const bool above : { true, false }) {
            if (above && !input.portrait)
                continue;
            const qreal room = above ? width : width * (1 - kLabelShare) - result.gap;
            const int byHeight = largest(tallest, [&](int px) {
                return fitsHeight(above, px, textFloor, textFloor, 1);
            });
            const int byWidth = largest(tallest, [&](int px) {
                return measure.advance(referencePrice(measure, px), px, true) <= room;
            });
            // Compared as they fit, before the floor, which would hide the narrower room.
            const int fits = std::min(byHeight, byWidth);
            if (fits > best) {
                best = fits;
                result.labelAbove = above;
                result.valuePx = std::min(byHeight, std::max(valueFloor, byWidth));
            }
        }
    }
    const bool above = result.labelAbove;

    // Rule 4: the name and the labels take what height is left.
    const int textPx = std::max(textFloor,
        largest(std::max(textFloor, std::min(textMost, result.valuePx / 2)), [&](int px) {
            return count == 0 ? 3 * measure.lineHeight(px, true) <= height
                              : fitsHeight(above, result.valuePx, px, px, 1);
        }));
    result.namePx = textPx;
    result.labelPx = textPx;

    // Rule 5: this item's prices and labels.
    if (count > 0) {
        const int fitted = largest(result.valuePx, [&](int px) {
            for (qsizetype i = 0; i < values.size(); ++i) {
                const qreal label = above ? 0
                                          : std::min(measure.advance(labels[i], textPx, false),
                                                width * kLabelShare)
                        + result.gap;
                if (measure.advance(values[i], px, true) > width - label)
                    return false;
            }
            return true;
        });
        result.valuePx = fitted;
        if (above) {
            const bool twoLines = std::any_of(labels.cbegin(), labels.cend(),
                [&](const QString &label) { return measure.advance(label, textPx, false) > width; });
            if (twoLines) {
                result.labelLines = 2;
                if (!fitsHeight(true, result.valuePx, textPx, textPx, 2))
                    result.valuePx = largest(result.valuePx,
                        [&](int px) { return fitsHeight(true, px, textPx, textPx, 2); });
            }
        } else {
            // Beside its figures a label is never taller than they are, and takes a second
            // line where the row has room for it.
            // A row too low for two lines of it takes a smaller label, down to 60 %, that
            // still wraps once.
            const qreal valueLine = measure.lineHeight(result.valuePx, true);
            const int twoLines = largest(textPx,
                [&](int px) { return 2 * measure.lineHeight(px, false) <= valueLine; });
            if (2 * measure.lineHeight(twoLines, false) <= valueLine
                && twoLines >= 0.6 * textFloor) {
                result.labelPx = twoLines;
                result.labelLines = 2;
            } else {
                result.labelPx = std::min(textPx, result.valuePx);
                result.labelLines = 1;
            }
        }
    }
    result.nameBlock = nameLines * measure.lineHeight(result.namePx, true);
    return result;
}

template <typename T> void ItemCardSizes::set(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    emit inputsChanged();
    update();
}

void ItemCardSizes::setCardWidth(qreal width) { set(m_input.width, width); }
void ItemCardSizes::setCardHeight(qreal height) { set(m_input.height, height); }
void ItemCardSizes::setReservedHeight(qreal height) { set(m_input.reserved, height); }
void ItemCardSizes::setPortrait(bool portrait) { set(m_input.portrait, portrait); }
void ItemCardSizes::setUnit(qreal unit) { set(m_input.unit, unit); }

void ItemCardSizes::setPrices(const QList<PriceModel> &prices)
{
    const bool same = std::equal(prices.cbegin(), prices.cend(), m_input.prices.cbegin(),
        m_input.prices.cend(), [](const PriceModel &a, const PriceModel &b) {
            return a.name == b.name && a.value == b.value;
        });
    if (same)
        return;
    m_input.prices = prices;
    emit inputsChanged();
    update();
}

void ItemCardSizes::componentComplete()
{
    m_building = false;
    update();
}

void ItemCardSizes::update()
{
    if (m_building)
        return;
    const Result result = compute(m_input);
    const bool changed = result.valuePx != m_result.valuePx || result.labelPx != m_result.labelPx
        || result.namePx != m_result.namePx || result.nameBlock != m_result.nameBlock
        || result.labelAbove != m_result.labelAbove || result.labelLines != m_result.labelLines
        || result.gap != m_result.gap;
    m_result = result;
    if (changed)
        emit sizesChanged();
}
