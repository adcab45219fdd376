#include "barcodes/in_store_label.h"

#include "barcodes/gtin.h"

#include <algorithm>
#include <cctype>

namespace barcodes
{
namespace
{
constexpr std::size_t patternLength = 10;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// A prefix in a layout's text, or the first two digits of a label.
template <typename View> std::optional<int> prefix(View text)
{
    if (text.size() != 2 || !isDigit(text[0]) || !isDigit(text[1]))
        return std::nullopt;
    const int value = (text[0] - '0') * 10 + (text[1] - '0');
    if (value < 20 || value > 29)
        return std::nullopt;
    return value;
}

// Why a pattern is not one; empty when it is.
std::string patternError(std::string_view pattern)
{
    if (pattern.size() != patternLength)
        return "a pattern has ten letters, one for each digit between the prefix and the check "
               "digit";
    if (pattern.find_first_not_of("IWwPpX") != std::string_view::npos)
        return "a pattern has only the letters I, W, w, P, p and X";
    if (pattern.find('I') == std::string_view::npos)
        return "a pattern needs the digits of the item code (I)";
    const bool weight = pattern.find_first_of("Ww") != std::string_view::npos;
    const bool price = pattern.find_first_of("Pp") != std::string_view::npos;
    if (weight == price)
        return "a pattern has either the weight (W, w) or the price (P, p)";
    // One run of digits, the whole ones first: "WWwww", "PPPpp", "PPPPP".
    const char whole = weight ? 'W' : 'P';
    const char decimal = weight ? 'w' : 'p';
    const std::size_t first = pattern.find_first_of(weight ? "Ww" : "Pp");
    const std::size_t last = pattern.find_last_of(weight ? "Ww" : "Pp");
    const std::string_view run = pattern.substr(first, last - first + 1);
    if (run.find_first_not_of(std::string { whole, decimal }) != std::string_view::npos)
        return "the digits of the weight or the price stand together";
    const std::size_t decimals = std::count(run.begin(), run.end(), decimal);
    if (run.find(whole) != std::string_view::npos && run.rfind(whole) > run.find(decimal))
        return "the decimal digits (w, p) come after the whole ones (W, P)";
    if (decimals > 3)
        return "at most three decimal digits (w, p)";
    return {};
}

// "\"LAYOUT\": why", built by appending (GCC 12 warns falsely on a chain of + here).
std::string refusal(std::string_view layout, std::string_view why)
{
    std::string text;
    text.reserve(layout.size() + why.size() + 4);
    text += '"';
    text += layout;
    text += "\": ";
    text += why;
    return text;
}

std::string layoutError(std::string_view text, LabelLayout &layout)
{
    const std::size_t firstColon = text.find(':');
    const std::size_t secondColon
        = firstColon == std::string_view::npos ? firstColon : text.find(':', firstColon + 1);
    if (secondColon == std::string_view::npos || text.find(':', secondColon + 1) != text.npos)
        return "a layout is PREFIXES:PATTERN:ASK";
    const std::string_view prefixes = text.substr(0, firstColon);
    const std::string_view pattern = text.substr(firstColon + 1, secondColon - firstColon - 1);
    const std::string_view ask = text.substr(secondColon + 1);

    const std::size_t dash = prefixes.find('-');
    const std::optional<int> first = prefix(prefixes.substr(0, dash));
    const std::optional<int> last
        = dash == std::string_view::npos ? first : prefix(prefixes.substr(dash + 1));
    if (!first || !last || *last < *first)
        return "the prefixes are one from 20 to 29, or a range such as 20-24";
    if (std::string error = patternError(pattern); !error.empty())
        return error;
    if (ask != "item" && ask != "zeroed")
        return "ASK is item or zeroed";
    layout = { *first, *last, std::string(pattern),
        ask == "item" ? LabelLayout::Ask::item : LabelLayout::Ask::zeroed };
    return {};
}
} // namespace

LabelLayoutsParse parseLabelLayouts(std::string_view text)
{
    LabelLayoutsParse parse;
    if (text.size() > maxLabelLayoutsText) {
        parse.error
            = "the layouts are longer than " + std::to_string(maxLabelLayoutsText) + " characters";
        return parse;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view item = text.substr(at, end - at);
        LabelLayout layout;
        if (std::string error = layoutError(item, layout); !error.empty()) {
            parse = { {}, refusal(item, error) };
            return parse;
        }
        for (const LabelLayout &other : parse.layouts) {
            if (layout.firstPrefix <= other.lastPrefix && other.firstPrefix <= layout.lastPrefix) {
                parse = { {}, refusal(item, "its prefixes have a layout already") };
                return parse;
            }
        }
        parse.layouts.push_back(std::move(layout));
        at = end;
    }
    return parse;
}

std::string formatLabelLayouts(const std::vector<LabelLayout> &layouts)
{
    std::string text;
    for (const LabelLayout &layout : layouts) {
        if (!text.empty())
            text += ' ';
        text += std::to_string(layout.firstPrefix);
        if (layout.lastPrefix != layout.firstPrefix)
            text += '-' + std::to_string(layout.lastPrefix);
        text += ':' + layout.pattern + ':';
        text += layout.ask == LabelLayout::Ask::item ? "item" : "zeroed";
    }
    return text;
}

std::optional<LabelReading> readInStoreLabel(
    std::u16string_view code, const std::vector<LabelLayout> &layouts)
{
    if (code.size() != 13 || !gtinCheckDigitIsRight(code))
        return std::nullopt;
    const std::optional<int> labelPrefix = prefix(code.substr(0, 2));
    const auto layout = std::find_if(layouts.begin(), layouts.end(), [&](const LabelLayout &l) {
        return labelPrefix && *labelPrefix >= l.firstPrefix && *labelPrefix <= l.lastPrefix;
    });
    if (layout == layouts.end())
        return std::nullopt;

    LabelReading reading;
    std::u16string itemCode;
    std::u16string zeroed(code.substr(0, 2));
    for (std::size_t i = 0; i < patternLength; ++i) {
        const char16_t digit = code[2 + i];
        const char letter = layout->pattern[i];
        if (letter == 'I') {
            itemCode += digit;
            zeroed += digit;
            continue;
        }
        zeroed += u'0';
        if (letter == 'X')
            continue;
        reading.pack.units = reading.pack.units * 10 + (digit - u'0');
        if (std::islower(static_cast<unsigned char>(letter)))
            ++reading.pack.decimals;
    }
    reading.pack.kind = layout->pattern.find_first_of("Ww") != std::string::npos
        ? PackAmount::Kind::weight
        : PackAmount::Kind::price;
    zeroed += gtinCheckDigit(zeroed);
    reading.lookupCode = layout->ask == LabelLayout::Ask::item ? itemCode : zeroed;
    return reading;
}

} // namespace barcodes
