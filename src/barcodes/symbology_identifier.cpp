#include "barcodes/symbology_identifier.h"

#include <iterator>

namespace barcodes
{
namespace
{
// The code characters of the published list, each with the modifier characters its
// symbology defines.
struct Symbology {
    char16_t code;
    std::u16string_view modifiers;
};

constexpr std::u16string_view digits = u"0123456789";
constexpr std::u16string_view digitsAndLetters = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

constexpr Symbology symbologies[] = {
    { u'A', u"01234567" }, // Code 39
    { u'B', u"01234" }, // Telepen
    { u'C', u"0124" }, // Code 128, GS1-128 (1, 2), ISBT concatenation (4)
    { u'D', digits }, // Code One
    { u'E', u"01234" }, // EAN, UPC, with add-ons (1, 2), EAN-8 (4)
    { u'F', u"01234" }, // Codabar
    { u'G', digitsAndLetters }, // Code 93
    { u'H', digits }, // Code 11
    { u'I', u"0123" }, // Interleaved 2 of 5
    { u'K', u"012345" }, // Code 16K
    { u'L', u"0123456" }, // PDF417, MicroPDF417
    { u'M', u"01" }, // MSI
    { u'N', u"0" }, // Anker
    { u'O', u"0123456" }, // Codablock
    { u'P', u"0" }, // Plessey
    { u'Q', u"0123456" }, // QR Code, GS1 QR Code (3)
    { u'R', u"0123" }, // Straight 2 of 5 with two-bar start and stop
    { u'S', u"0123" }, // Straight 2 of 5 with three-bar start and stop
    { u'T', u"012345" }, // Code 49
    { u'U', u"0123" }, // MaxiCode
    { u'X', digitsAndLetters }, // other bar codes
    { u'Y', digitsAndLetters }, // system expansion
    { u'Z', digitsAndLetters }, // data not from a bar code
    { u'J', u"0123" }, // DotCode, GS1 DotCode (1)
    { u'd', u"0123456" }, // Data Matrix, GS1 DataMatrix (2)
    { u'e', u"0123" }, // GS1 DataBar and its composites
    { u'h', u"0123456789" }, // Han Xin Code
    { u'o', u"0123456789" }, // OCR
    { u'p', u"0123456789" }, // Posicode
    { u's', u"0123456789" }, // SuperCode
    { u'z', u"0123456789ABC" }, // Aztec Code
};
} // namespace

std::size_t symbologyIdentifierLength(std::u16string_view code)
{
    if (code.size() < 4 || code[0] != u']')
        return 0;
    for (const Symbology &s : symbologies) {
        if (s.code == code[1])
            return s.modifiers.find(code[2]) == std::u16string_view::npos ? 0 : 3;
    }
    return 0;
}

} // namespace barcodes
