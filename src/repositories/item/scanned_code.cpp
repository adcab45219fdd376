#include "repositories/item/scanned_code.h"

#include "platform/scanner_keys.h"

#include <algorithm>

namespace
{
constexpr QChar groupSeparator(ScannerKeys::groupSeparator);
constexpr qsizetype gtinLength = 14;

bool allDigits(QStringView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The symbology identifiers of the GS1 symbols: GS1-128, GS1 DataMatrix, GS1 QR Code, GS1
// DataBar and GS1 DotCode. Other symbologies carry no element strings.
QStringView withoutSymbologyIdentifier(QStringView text)
{
    static const QLatin1StringView gs1Identifiers[]
        = { QLatin1StringView("]C1"), QLatin1StringView("]d2"), QLatin1StringView("]Q3"),
              QLatin1StringView("]e0"), QLatin1StringView("]J1") };
    for (const QLatin1StringView identifier : gs1Identifiers) {
        if (text.startsWith(identifier))
            return text.mid(identifier.size());
    }
    return text;
}

// The GTIN of an element string that starts with AI 01, either as the symbol carries it
// ("01" + 14 digits, then the next AI or GS or the end) or as it is printed under the symbol
// ("(01)" + 14 digits, then "(" or the end).
std::optional<QStringView> leadingGtin(QStringView text)
{
    const bool written = text.startsWith(u"(01)");
    const QStringView identifier = written ? QStringView(u"(01)") : QStringView(u"01");
    if (!text.startsWith(identifier))
        return std::nullopt;
    const QStringView gtin = text.mid(identifier.size(), gtinLength);
    if (gtin.size() != gtinLength || !allDigits(gtin))
        return std::nullopt;
    const QStringView rest = text.mid(identifier.size() + gtinLength);
    // Every AI is digits, so whatever follows the GTIN starts with one, with a separator, or
    // in the printed form with the next bracket.
    const bool restFits = rest.isEmpty() || rest.front() == groupSeparator
        || (written ? rest.front() == u'(' : rest.front().isDigit() && rest.front() < u'\x80');
    if (!restFits)
        return std::nullopt;
    return gtin;
}
} // namespace

bool gtinCheckDigitIsRight(QStringView digits)
{
    const qsizetype n = digits.size();
    if ((n != 8 && n != 12 && n != 13 && n != 14) || !allDigits(digits))
        return false;
    // From the right, leaving the check digit out, the digits weigh 3, 1, 3, 1 ...
    int sum = 0;
    for (qsizetype i = n - 2, weight = 3; i >= 0; --i, weight = 4 - weight)
        sum += (digits[i].unicode() - u'0') * weight;
    return (10 - sum % 10) % 10 == digits[n - 1].unicode() - u'0';
}

QString lookupCode(const QString &scanned)
{
    QStringView text = withoutSymbologyIdentifier(scanned);
    // Scanners that send FNC1 in first position as a GS put one in front.
    if (text.startsWith(groupSeparator))
        text = text.mid(1);
    const std::optional<QStringView> gtin = leadingGtin(text);
    if (!gtin || !gtinCheckDigitIsRight(*gtin))
        return scanned;
    if (gtin->front() == u'0')
        return gtin->mid(1).toString();
    return gtin->toString();
}

std::optional<QString> upcEanAlternative(const QString &code)
{
    if (code.size() == 12 && gtinCheckDigitIsRight(code))
        return QLatin1Char('0') + code;
    if (code.size() == 13 && code.front() == u'0' && gtinCheckDigitIsRight(code))
        return code.mid(1);
    return std::nullopt;
}
