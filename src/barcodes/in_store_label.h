#pragma once

#include "barcodes/pack_amount.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// In-store labels: EAN-13 codes that a shop prints itself for weighed and packed goods. Two
// digits from 20 to 29, then ten digits laid out as the chain chooses (an item code, the weight
// or the price of this pack), then the check digit. The back office knows the item by a plain
// code, not by each label, so a label is asked for in the form the chain's layout names.
namespace barcodes
{

// One chain's layout for a range of prefixes.
//
// Its text is "PREFIXES:PATTERN:ASK". PREFIXES is one prefix ("21") or a range ("20-24").
// PATTERN names each of the ten digits between the prefix and the check digit: I a digit of
// the item code, W a whole digit and w a decimal digit of the weight in kilograms (WWwww is
// five digits of grams), P a whole digit and p a decimal digit of the price, X a digit that
// means nothing to the kiosk (a check digit of the price, say). ASK is "item" (the item code
// alone) or "zeroed" (the label with its weight, price and X digits made 0, and its check
// digit made anew).
struct LabelLayout {
    enum class Ask { item, zeroed };
    int firstPrefix = 20;
    int lastPrefix = 29;
    std::string pattern;
    Ask ask = Ask::item;

    bool operator==(const LabelLayout &) const = default;
};

// The layouts of a text of layouts separated by blanks (an empty text: none), or why the
// text is not one. Prefixes of two layouts never overlap.
struct LabelLayoutsParse {
    std::vector<LabelLayout> layouts;
    std::string error; // empty when the text was read
};
LabelLayoutsParse parseLabelLayouts(std::string_view text);

// The text parseLabelLayouts reads back as the same layouts.
std::string formatLabelLayouts(const std::vector<LabelLayout> &layouts);

// The longest text of layouts taken: ten prefixes of a layout each, with room to spare.
inline constexpr std::size_t maxLabelLayoutsText = 400;

// What a label is asked for by, and what it says of its pack.
struct LabelReading {
    std::u16string lookupCode;
    PackAmount pack;
    bool operator==(const LabelReading &) const = default;
};

// The reading of a 13-digit code whose check digit is right and whose prefix has a layout;
// none for any other code, which is asked for as it is.
std::optional<LabelReading> readInStoreLabel(
    std::u16string_view code, const std::vector<LabelLayout> &layouts);

} // namespace barcodes
