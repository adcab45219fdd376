#pragma once

#include "api/item/item_record.h"
#include "barcodes/pack_amount.h"
#include "ui/money_format.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <array>
#include <map>
#include <optional>

// One figure of the item card as it is drawn: its label, its amount in the card's money shape,
// and whether it is the card's main figure (what the customer pays), drawn first and largest.
struct CardPrice {
    Q_GADGET
    QML_VALUE_TYPE(cardPrice)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString valueText MEMBER valueText CONSTANT)
    Q_PROPERTY(bool main MEMBER main CONSTANT)

public:
    QString label;
    QString valueText;
    bool main = false;

    bool operator==(const CardPrice &) const = default;
};

// What the card's figures are made from besides the item.
struct CardPriceRules {
    // The branch's price type: the price of that type is the main one.
    qint64 branchPriceType = 1;
    bool mainPriceFirst = true;
    MoneyShape shape;
    // The unit word of the item's unit type in the screen's language; empty: none.
    QString unitWord;
    // The labels of the pack's own price and the mark of a price per kilogram, in the
    // screen's language.
    QString packPriceLabel;
    QString perKilogram;
};

// The card's figures, in the order drawn:
// - a weighed pack (a label with its weight): what the pack costs (the weight times the main
//   price, or the first price when none is main), as the main figure; then the item's prices,
//   each marked as per kilogram;
// - a pack with its price printed: that price as the main figure, then the item's prices;
// - else the main price, when exactly one price of several has the branch's type, then the
//   others in reply order; without a main price (or with the rule turned off) every price as it
//   came.
// Every figure of one card has the same shape: both decimals on all of them when any one has
// cents. The unit word follows each of the item's own prices ("12,900 / kg") except those
// marked per kilogram.
QList<CardPrice> cardPrices(const ItemRecord &item, const std::optional<barcodes::PackAmount> &pack,
    const CardPriceRules &rules);

// The widest figure the card must find room for, in the same shape: 99,999.99 with the unit.
QString referenceFigure(const CardPriceRules &rules);
