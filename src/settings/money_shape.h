#pragma once

#include <QString>

// How a chain writes its money: always two decimals or only those that are not zero, a
// currency word or sign before or after the amount, and the sign between groups of three
// digits. The default is the format of the prices list as it has always been.
struct MoneyShape {
    bool twoDecimals = false;
    QString currency;
    bool currencyBefore = false;
    QString grouping = QStringLiteral(",");

    // "," where the groups are marked with ".", so that the two never look alike; "." else.
    QString decimalSign() const
    {
        return grouping == QLatin1String(".") ? QStringLiteral(",") : QStringLiteral(".");
    }
    bool operator==(const MoneyShape &) const = default;
};
