#include "barcodes/gtin.h"

#include <algorithm>

namespace barcodes
{
namespace
{
constexpr char16_t gs = groupSeparator;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Six digits with `decimals` decimals, as AI 310x carries them.
std::optional<PackAmount> netWeight(char16_t decimals, std::u16string_view data)
{
    if (!isDigit(decimals) || decimals > u'5' || data.size() != 6 || !allDigits(data))
        return std::nullopt;
    std::int64_t units = 0;
    for (const char16_t c : data)
        units = units * 10 + (c - u'0');
    return PackAmount { PackAmount::Kind::weight, units, decimals - u'0' };
}

// The whole length (identifier and data) of the elements whose length GS1 fixes by the first
// two digits of the identifier; they need no separator after them. Zero for the others.
std::size_t predefinedLength(std::u16string_view ai)
{
    struct Fixed {
        char16_t first, second;
        std::size_t length;
    };
    static constexpr Fixed fixed[] = {
        { u'0', u'0', 20 },
        { u'0', u'1', 16 },
        { u'0', u'2', 16 },
        { u'0', u'3', 16 },
        { u'0', u'4', 18 },
        { u'1', u'1', 8 },
        { u'1', u'2', 8 },
        { u'1', u'3', 8 },
        { u'1', u'4', 8 },
        { u'1', u'5', 8 },
        { u'1', u'6', 8 },
        { u'1', u'7', 8 },
        { u'1', u'8', 8 },
        { u'1', u'9', 8 },
        { u'2', u'0', 4 },
        { u'3', u'1', 10 },
        { u'3', u'2', 10 },
        { u'3', u'3', 10 },
        { u'3', u'4', 10 },
        { u'3', u'5', 10 },
        { u'3', u'6', 10 },
        { u'4', u'1', 16 },
    };
    for (const Fixed &f : fixed) {
        if (ai[0] == f.first && ai[1] == f.second)
            return f.length;
    }
    return 0;
}

std::optional<PackAmount> netWeightInSymbolForm(std::u16string_view rest)
{
    std::size_t at = 0;
    while (at < rest.size()) {
        if (rest[at] == gs) {
            ++at;
            continue;
        }
        const std::u16string_view element = rest.substr(at);
        if (element.size() < 2 || !isDigit(element[0]) || !isDigit(element[1]))
            return std::nullopt;
        if (const std::size_t length = predefinedLength(element)) {
            if (element.size() < length)
                return std::nullopt;
            if (element[0] == u'3' && element[1] == u'1' && element[2] == u'0')
                return netWeight(element[3], element.substr(4, 6));
            at += length;
            continue;
        }
        // Of variable length: it runs to its separator, or to the end of the code.
        const std::size_t separator = element.find(gs);
        if (separator == std::u16string_view::npos)
            return std::nullopt;
        at += separator + 1;
    }
    return std::nullopt;
}

std::optional<PackAmount> netWeightInPrintedForm(std::u16string_view rest)
{
    // "(AI)data" one after the other; the data runs to the next bracket.
    std::size_t at = 0;
    while (at < rest.size()) {
        if (rest[at] != u'(')
            return std::nullopt;
        const std::size_t close = rest.find(u')', at);
        if (close == std::u16string_view::npos)
            return std::nullopt;
        const std::u16string_view ai = rest.substr(at + 1, close - at - 1);
        const std::size_t next = std::min(rest.find(u'(', close), rest.size());
        const std::u16string_view data = rest.substr(close + 1, next - close - 1);
        if (ai.size() == 4 && ai.substr(0, 3) == u"310")
            return netWeight(ai[3], data);
        at = next;
    }
    return std::nullopt;
}
} // namespace

bool allDigits(std::u16string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

char16_t gtinCheckDigit(std::u16string_view digitsWithoutCheck)
{
    // From the right, the digits weigh 3, 1, 3, 1 ...
    int sum = 0;
    int weight = 3;
    for (auto it = digitsWithoutCheck.rbegin(); it != digitsWithoutCheck.rend(); ++it) {
        sum += (*it - u'0') * weight;
        weight = 4 - weight;
    }
    return char16_t(u'0' + (10 - sum % 10) % 10);
}

bool gtinCheckDigitIsRight(std::u16string_view digits)
{
    const std::size_t n = digits.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !allDigits(digits))
        return false;
    return gtinCheckDigit(digits.substr(0, n - 1)) == digits[n - 1];
}

std::optional<LeadingGtin> leadingGtin(std::u16string_view text)
{
    constexpr std::size_t gtinLength = 14;
    const bool printed = text.starts_with(u"(01)");
    const std::u16string_view identifier = printed ? u"(01)" : u"01";
    if (!text.starts_with(identifier))
        return std::nullopt;
    const std::u16string_view gtin = text.substr(identifier.size()).substr(0, gtinLength);
    if (gtin.size() != gtinLength || !allDigits(gtin))
        return std::nullopt;
    const std::u16string_view rest = text.substr(identifier.size() + gtinLength);
    // Every AI is digits, so whatever follows the GTIN starts with one, with a separator, or
    // in the printed form with the next bracket.
    const bool restFits = rest.empty() || rest.front() == gs
        || (printed ? rest.front() == u'(' : isDigit(rest.front()));
    if (!restFits)
        return std::nullopt;
    return LeadingGtin { gtin, rest, printed };
}

std::optional<PackAmount> gs1NetWeight(std::u16string_view elementsAfterGtin, bool printed)
{
    return printed ? netWeightInPrintedForm(elementsAfterGtin)
                   : netWeightInSymbolForm(elementsAfterGtin);
}

} // namespace barcodes
