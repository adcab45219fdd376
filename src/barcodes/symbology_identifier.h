#pragma once

#include <cstddef>
#include <string_view>

// Symbology identifiers: many scanners are set to send "]", a letter for the symbology and a
// modifier character in front of every code ("]E0" before an EAN-13, "]C0" before a plain
// Code 128, "]d2" before a GS1 DataMatrix). They say how the code was printed, not what it is,
// so the code is asked for without them.
namespace barcodes
{

// The length of the well-formed identifier that `code` starts with (3), or 0 when it starts
// with none: another letter or a modifier its symbology does not have, or nothing after it.
// Only the first three characters are looked at.
std::size_t symbologyIdentifierLength(std::u16string_view code);

} // namespace barcodes
