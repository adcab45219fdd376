#include "ui/views/home_page/item_card_sizes.h"

#include "ui/money_format.h"
#include "ui/providers/check_screen_state.h"

#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace
{
// Today's sizes of the card in font units: the floor of every size that fits.
constexpr qreal kValueUnits = 32;
constexpr qreal kTextUnits = 12;
// How far the name and the labels grow past their size.
constexpr qreal kMostGrowth = 2;
// The share of the width a label beside its figures keeps; more on a tall screen, whose rows
// beside are too low for a second line of it.
constexpr qreal kLabelShare = 0.25;
constexpr qreal kTallLabelShare = 0.45;

// Measures texts in the screen's font at whole pixel sizes, each size's metrics made once in
// the process (the UI thread's): a scan measures with those it has, and making new ones would
// cost more than the rest of the card.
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
        return CheckScreenState::instance()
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

// The reference figure with each digit the widest digit.
QString referencePrice(Measure &measure, int px, const QString &reference)
{
    QChar widest = QLatin1Char('0');
    for (char digit = '0'; digit <= '9'; ++digit) {
        if (measure.advance(QString(QLatin1Char(digit)), px, true)
            > measure.advance(QString(widest), px, true))
            widest = QLatin1Char(digit);
    }
    QString text = reference;
    for (QChar &c : text) {
        if (c >= u'0' && c <= u'9')
            c = widest;
    }
    return text;
}

// The room on a card, and the rules that depend on it and the number of prices alone.
struct CardRoom {
    CardRoom(const ItemCardSizes::Input &input, Measure &measure)
        : measure(measure)
        , width(input.width)
        , height(input.height - input.reserved)
        , gap(0.02 * input.width)
        , portrait(input.portrait)
        , count(int(input.prices.size()))
        , mainFirst(input.prices.size() > 1 && input.prices.front().main)
        , reference(input.reference)
        , valueFloor(std::max(1, int(std::lround(kValueUnits * input.unit))))
        , textFloor(std::max(1, int(std::lround(kTextUnits * input.unit))))
        , textMost(int(std::floor(kTextUnits * kMostGrowth * input.unit)))
        , tallest(std::max(1, int(height)))
    {
    }

    // The size of the figures after the main one (all of them without one).
    int minor(int valuePx) const
    {
        if (!mainFirst)
            return valuePx;
        // Never below the labels, and always plainly smaller than the main figure.
        return std::max(1,
            std::min(std::max(int(std::lround(valuePx * ItemCardSizes::minorShare)), textFloor),
                int(std::floor(valuePx * ItemCardSizes::mostMinorShare))));
    }

    qreal rowHeight(bool above, int px, int labelPx, int lines) const
    {
        const int label = above ? labelPx : std::min(labelPx, px);
        const qreal valueLine = measure.lineHeight(px, true);
        return above ? lines * measure.lineHeight(label, false) + valueLine
                     : std::max(valueLine, measure.lineHeight(label, false));
    }

    // Whether the name at namePx, three lines of it whatever its length, and the rows fit
    // the height.
    bool fitsHeight(bool above, int valuePx, int namePx, int labelPx, int lines) const
    {
        const qreal rows = count == 0 ? 0
                                      : rowHeight(above, valuePx, labelPx, lines)
                + (count - 1) * rowHeight(above, minor(valuePx), labelPx, lines);
        return ItemCardSizes::nameLineCount * measure.lineHeight(namePx, true) + rows
            + std::max(0, count - 1)
            <= height;
    }

    struct Plan {
        int valuePx = 1;
        bool labelAbove = false;
        int textPx = 1;
    };

    // Rules 2 to 4.
    Plan plan() const
    {
        Plan plan;
        if (count == 0) {
            plan.valuePx = valueFloor;
        } else {
            // The size for this many prices on this card, label above or beside.
            int best = 0;
            for (const bool above : { true, false }) {
                if (above && !portrait)
                    continue;
                const qreal room = above ? width : width * (1 - kLabelShare) - gap;
                const int byHeight = largest(tallest,
                    [&](int px) { return fitsHeight(above, px, textFloor, textFloor, 1); });
                const int byWidth = largest(tallest, [&](int px) {
                    return measure.advance(referencePrice(measure, px, reference), px, true)
                        <= room;
                });
                // Compared as they fit, before the floor, which would hide the narrower room.
                const int fits = std::min(byHeight, byWidth);
                if (fits > best) {
                    best = fits;
                    plan.labelAbove = above;
                    plan.valuePx = std::min(byHeight, std::max(valueFloor, byWidth));
                }
            }
        }
        // The name and the labels take what height is left.
        plan.textPx = std::max(textFloor,
            largest(std::max(textFloor, std::min(textMost, plan.valuePx / 2)), [&](int px) {
                return count == 0
                    ? ItemCardSizes::nameLineCount * measure.lineHeight(px, true) <= height
                    : fitsHeight(plan.labelAbove, plan.valuePx, px, px, 1);
            }));
        return plan;
    }

    Measure &measure;
    qreal width;
    qreal height;
    qreal gap;
    bool portrait;
    int count;
    bool mainFirst;
    QString reference;
    int valueFloor;
    int textFloor;
    int textMost;
    int tallest;
};
} // namespace

namespace
{
// Rules 2 to 4 depend on the card and the number of prices alone: worked out once for each.
const CardRoom::Plan &cachedPlan(const ItemCardSizes::Input &input, const CardRoom &room)
{
    using PlanKey = std::tuple<qreal, qreal, qreal, bool, qreal, int, bool, QString>;
    static std::map<PlanKey, CardRoom::Plan> plans;
    const PlanKey key { input.width, input.height, input.reserved, input.portrait, input.unit,
        room.count, room.mainFirst, room.reference };
    auto planned = plans.find(key);
    if (planned == plans.end()) {
        if (plans.size() >= 256)
            plans.clear();
        planned = plans.emplace(key, room.plan()).first;
    }
    return planned->second;
}

// Rule 5: this item's prices and labels, within the card's plan.
void fitItem(ItemCardSizes::Result &result, const ItemCardSizes::Input &input, const CardRoom &room,
    Measure &measure)
{
    const bool above = result.labelAbove;
    const int textPx = result.namePx;
    const qreal width = room.width;
    QStringList values;
    QStringList labels;
    for (const CardPrice &price : input.prices) {
        values << price.valueText;
        labels << price.label + QLatin1Char(':');
    }
    const qreal labelShare = input.portrait ? kTallLabelShare : kLabelShare;
    // A label wraps between its words only: beside its figures, its longest word must fit.
    QList<qreal> longestWords;
    for (const QString &label : labels) {
        qreal longest = 0;
        for (const QString &word : label.split(u' ', Qt::SkipEmptyParts))
            longest = std::max(longest, measure.advance(word, textPx, false));
        longestWords << longest;
    }
    result.valuePx = largest(result.valuePx, [&](int px) {
        for (qsizetype i = 0; i < values.size(); ++i) {
            const qreal label = above
                ? 0
                : std::max(longestWords[i],
                      std::min(measure.advance(labels[i], textPx, false), width * labelShare))
                    + room.gap;
            const int figurePx = i == 0 ? px : room.minor(px);
            if (measure.advance(values[i], figurePx, true) > width - label)
                return false;
        }
        return true;
    });
    result.minorPx = room.minor(result.valuePx);
    if (above) {
        const bool twoLines = std::any_of(labels.cbegin(), labels.cend(),
            [&](const QString &label) { return measure.advance(label, textPx, false) > width; });
        if (twoLines) {
            result.labelLines = 2;
            if (!room.fitsHeight(true, result.valuePx, textPx, textPx, 2))
                result.valuePx = largest(result.valuePx,
                    [&](int px) { return room.fitsHeight(true, px, textPx, textPx, 2); });
            result.minorPx = room.minor(result.valuePx);
        }
        return;
    }
    // Beside its figures a label is never taller than they are, and takes a second line
    // where the row has room for it; in a row too low for two lines it shrinks, down to 60 %,
    // to wrap once. The lowest row decides: the figures after a main one are smaller than it.
    const qreal valueLine = measure.lineHeight(result.minorPx, true);
    const int twoLines
        = largest(textPx, [&](int px) { return 2 * measure.lineHeight(px, false) <= valueLine; });
    if (2 * measure.lineHeight(twoLines, false) <= valueLine && twoLines >= 0.6 * room.textFloor) {
        result.labelPx = twoLines;
        result.labelLines = 2;
    } else {
        result.labelPx = std::min(textPx, result.minorPx);
        // A label on one line beside its figures shrinks, down to half, rather than lose its
        // end ("за кг" after a weighed pack's price names what the figures are for).
        const auto labelsFit = [&](int px) {
            for (qsizetype i = 0; i < values.size(); ++i) {
                const int figurePx = i == 0 ? result.valuePx : result.minorPx;
                if (measure.advance(labels[i], px, false)
                    > width - measure.advance(values[i], figurePx, true) - room.gap)
                    return false;
            }
            return true;
        };
        const int least = int(std::ceil(0.5 * room.textFloor));
        if (!labelsFit(result.labelPx) && result.labelPx > least) {
            const int fitting = largest(result.labelPx, labelsFit);
            result.labelPx = labelsFit(fitting) ? std::max(fitting, least) : least;
        }
    }
}
} // namespace

ItemCardSizes::Result ItemCardSizes::compute(const Input &input)
{
    Result result;
    if (input.unit <= 0 || input.width <= 0 || input.height <= 0)
        return result;
    // Never destroyed: its metrics must not outlive the application's fonts at exit.
    static Measure &measure = *new Measure;
    const CardRoom room(input, measure);
    const CardRoom::Plan &plan = cachedPlan(input, room);
    result.gap = room.gap;
    result.valuePx = plan.valuePx;
    result.minorPx = room.minor(plan.valuePx);
    result.labelAbove = plan.labelAbove;
    result.namePx = plan.textPx;
    result.labelPx = plan.textPx;
    result.nameBlock = nameLineCount * measure.lineHeight(plan.textPx, true);
    if (room.count > 0)
        fitItem(result, input, room, measure);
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

void ItemCardSizes::setCardWidth(qreal width)
{
    set(m_input.width, width);
}
void ItemCardSizes::setCardHeight(qreal height)
{
    set(m_input.height, height);
}
void ItemCardSizes::setReservedHeight(qreal height)
{
    set(m_input.reserved, height);
}
void ItemCardSizes::setPortrait(bool portrait)
{
    set(m_input.portrait, portrait);
}
void ItemCardSizes::setUnit(qreal unit)
{
    set(m_input.unit, unit);
}

void ItemCardSizes::setPrices(const QList<CardPrice> &prices)
{
    if (prices == m_input.prices)
        return;
    m_input.prices = prices;
    emit inputsChanged();
    update();
}

void ItemCardSizes::setReference(const QString &reference)
{
    set(m_input.reference, reference);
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
    const bool changed = result != m_result;
    m_result = result;
    if (changed)
        emit sizesChanged();
}
