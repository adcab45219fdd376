#include "ui/money_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace
{
// A finite amount as its sign, its whole digits and its two digits of hundredths, rounded
// half away from zero from the exact stored binary value.
struct Rounded {
    bool negative = false;
    std::string integer;
    std::string hundredths;
};

Rounded rounded(double value)
{
    const bool negative = std::signbit(value);

    // Every finite double has a finite decimal expansion of at most 1074 fraction digits and
    // 309 integer digits, so printing with that many fraction digits is exact, and the
    // rounding to hundredths can be done on the decimal digits themselves.
    std::array<char, 1500> buffer;
    const auto printed = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
        std::fabs(value), std::chars_format::fixed, 1074);
    const std::string exact(buffer.data(), printed.ptr);
    const auto point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, 2);
    // Half away from zero: the third fraction digit alone decides, since a 5 there followed
    // by anything rounds up.
    if (exact[point + 3] >= '5') {
        auto it = digits.rbegin();
        for (; it != digits.rend() && *it == '9'; ++it)
            *it = '0';
        if (it == digits.rend())
            digits.insert(digits.begin(), '1');
        else
            ++*it;
    }

    return { negative, digits.substr(0, digits.size() - 2), digits.substr(digits.size() - 2) };
}

QString grouped(const std::string &integer, const QString &sign)
{
    QString text;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            text += sign;
        text += QLatin1Char(integer[i]);
    }
    return text;
}
} // namespace

QString MoneyFormat::moneyFormat(double value)
{
    return format(value, MoneyShape {}, false);
}

bool MoneyFormat::hasCents(double value)
{
    return std::isfinite(value) && rounded(value).hundredths != "00";
}

QString MoneyFormat::format(double value, const MoneyShape &shape, bool twoDecimals)
{
    QString amount;
    bool negative = std::signbit(value);
    if (std::isnan(value)) {
        amount = QStringLiteral("NaN");
        negative = false;
    } else if (std::isinf(value)) {
        amount = QStringLiteral("∞");
    } else {
        const Rounded r = rounded(value);
        std::string fraction = r.hundredths;
        if (!twoDecimals && !shape.twoDecimals) {
            while (!fraction.empty() && fraction.back() == '0')
                fraction.pop_back();
        }
        amount = grouped(r.integer, shape.grouping);
        if (!fraction.empty())
            amount += shape.decimalSign() + QString::fromLatin1(fraction);
    }
    // A no-break space between the amount and its currency: they never part at a line's end.
    if (!shape.currency.isEmpty())
        amount = shape.currencyBefore ? shape.currency + QChar(0x00A0) + amount
                                      : amount + QChar(0x00A0) + shape.currency;
    return negative ? QLatin1Char('-') + amount : amount;
}
