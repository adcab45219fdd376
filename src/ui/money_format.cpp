#include "ui/money_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

QString MoneyFormat::moneyFormat(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    const bool negative = std::signbit(value);
    if (std::isinf(value))
        return negative ? QStringLiteral("-∞") : QStringLiteral("∞");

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

    const std::string integer = digits.substr(0, digits.size() - 2);
    std::string fraction = digits.substr(digits.size() - 2);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    std::string text = negative ? "-" : "";
    for (std::size_t i = 0; i < integer.size(); ++i) {
        if (i > 0 && (integer.size() - i) % 3 == 0)
            text += ',';
        text += integer[i];
    }
    if (!fraction.empty())
        text += '.' + fraction;
    return QString::fromLatin1(text);
}
