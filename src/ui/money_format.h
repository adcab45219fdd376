#pragma once

#include "settings/money_shape.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// Amount texts of the prices list.
class MoneyFormat
{
public:
    MoneyFormat() = delete;

    // The amount in the shape; twoDecimals writes both decimals whatever the shape says (one
    // figure of a card with cents makes every figure of it show them). The sign goes first,
    // before a currency written before the amount.
    static QString format(double value, const MoneyShape &shape, bool twoDecimals);
    // Whether the amount, rounded to hundredths, has any.
    static bool hasCents(double value);

    // "#,###.##" with en_US symbols whatever the locale: grouping by three with ",", at most
    // two fraction digits rounded half away from zero from the exact stored binary value
    // (so 2.675 gives "2.67"), trailing fraction zeros dropped, "-" for every negative value
    // including -0, "NaN" and "∞".
    static QString moneyFormat(double value);
};

// QML face of MoneyFormat, under the same name.
class MoneyFormatQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MoneyFormat)
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE QString moneyFormat(double value) const { return MoneyFormat::moneyFormat(value); }
};
