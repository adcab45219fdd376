#pragma once

#include "barcodes/pack_amount.h"

#include <optional>
#include <string_view>

// Check digits of GTINs and what GS1 element strings carry after the GTIN.
namespace barcodes
{

// The group separator (ASCII 29) that ends a GS1 element of variable length; a scanner sends
// it for FNC1.
inline constexpr char groupSeparator = 29;

// Whether the text is one digit or more, and nothing else.
bool allDigits(std::u16string_view text);

// The check digit (a digit character) of a GTIN's other digits, its last one left out.
char16_t gtinCheckDigit(std::u16string_view digitsWithoutCheck);

// Whether the last digit of a GTIN (8, 12, 13 or 14 digits) is its check digit.
bool gtinCheckDigitIsRight(std::u16string_view digits);

// The GTIN at the start of an element string that starts with AI 01, and what follows it.
struct LeadingGtin {
    std::u16string_view gtin; // its 14 digits
    std::u16string_view rest; // the element strings after it
    bool printed = false; // "(01)..." as printed under the symbol
};

// Either as the symbol carries it ("01" + 14 digits, then the next AI, a group separator or the
// end) or as it is printed under the symbol ("(01)" + 14 digits, then "(" or the end); none
// for any other text. The check digit is not looked at.
std::optional<LeadingGtin> leadingGtin(std::u16string_view text);

// The net weight in kilograms (AI 310x: six digits with x decimals) among the element
// strings that follow the GTIN of a GS1 code: as the symbol carries them (application
// identifiers and their data one after the other, a group separator after each of variable
// length), or as printed under it ("(3103)000512"). None when there is no such element, or
// when an element of variable length without its separator hides where the next one starts.
std::optional<PackAmount> gs1NetWeight(std::u16string_view elementsAfterGtin, bool printed);

} // namespace barcodes
