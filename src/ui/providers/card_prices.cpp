#include "ui/providers/card_prices.h"

namespace
{
struct Figure {
    QString label;
    double value = 0;
    bool main = false;
    bool withUnit = true;
};

// The index of the main price, or -1. Only one price of the branch's type makes one: where
// several have it (a server that sends no types gives every price type 1), none of them is
// plainly the one charged.
qsizetype mainIndex(const QList<PriceRecord> &prices, const CardPriceRules &rules)
{
    if (!rules.mainPriceFirst || prices.size() < 2)
        return -1;
    qsizetype found = -1;
    for (qsizetype i = 0; i < prices.size(); ++i) {
        if (prices[i].type != rules.branchPriceType)
            continue;
        if (found >= 0)
            return -1;
        found = i;
    }
    return found;
}

// The prices with the main one first, the others after it in reply order.
QList<PriceRecord> mainFirst(const QList<PriceRecord> &prices, qsizetype main)
{
    if (main < 0)
        return prices;
    QList<PriceRecord> ordered { prices[main] };
    for (qsizetype i = 0; i < prices.size(); ++i) {
        if (i != main)
            ordered << prices[i];
    }
    return ordered;
}

QString unitSuffix(const QString &word)
{
    return word.isEmpty() ? QString() : QStringLiteral(" / ") + word;
}
} // namespace

QList<CardPrice> cardPrices(const ItemRecord &item, const std::optional<barcodes::PackAmount> &pack,
    const CardPriceRules &rules)
{
    const qsizetype main = mainIndex(item.prices, rules);
    const QList<PriceRecord> ordered = mainFirst(item.prices, main);
    QList<Figure> figures;
    const bool weighed = pack && pack->kind == barcodes::PackAmount::Kind::weight;
    if (weighed && !ordered.isEmpty())
        figures << Figure { rules.packPriceLabel, pack->value() * ordered.front().value, true,
            false };
    else if (pack && pack->kind == barcodes::PackAmount::Kind::price)
        figures << Figure { rules.packPriceLabel, pack->value(), true, false };
    const bool packFirst = !figures.isEmpty();
    for (qsizetype i = 0; i < ordered.size(); ++i) {
        Figure figure { ordered[i].name, ordered[i].value, !packFirst && main >= 0 && i == 0,
            true };
        if (weighed) {
            figure.label += QLatin1Char(' ') + rules.perKilogram;
            figure.withUnit = false;
        }
        figures << figure;
    }

    bool cents = false;
    for (const Figure &figure : figures)
        cents = cents || MoneyFormat::hasCents(figure.value);
    QList<CardPrice> rows;
    rows.reserve(figures.size());
    for (const Figure &figure : figures) {
        rows << CardPrice { figure.label,
            MoneyFormat::format(figure.value, rules.shape, cents)
                + (figure.withUnit ? unitSuffix(rules.unitWord) : QString()),
            figure.main };
    }
    return rows;
}

QString referenceFigure(const CardPriceRules &rules)
{
    return MoneyFormat::format(99999.99, rules.shape, true) + unitSuffix(rules.unitWord);
}
