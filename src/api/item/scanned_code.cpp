#include "api/item/scanned_code.h"

#include "barcodes/gtin.h"
#include "barcodes/symbology_identifier.h"
#include "scanner/scanner_keys.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr QChar groupSeparator(ScannerKeys::groupSeparator);
constexpr qsizetype gtinLength = 14;

bool allDigits(QStringView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::u16string_view utf16(QStringView text)
{
    return { text.utf16(), std::size_t(text.size()) };
}

struct LeadingGtin {
    QStringView gtin;
    QStringView rest; // the element strings after it
    bool written = false; // "(01)..." as printed under the symbol
};

// The GTIN of an element string that starts with AI 01, either as the symbol carries it
// ("01" + 14 digits, then the next AI or GS or the end) or as it is printed under the symbol
// ("(01)" + 14 digits, then "(" or the end).
std::optional<LeadingGtin> leadingGtin(QStringView text)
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
    return LeadingGtin { gtin, rest, written };
}

std::optional<barcodes::LabelReading> labelReading(
    QStringView code, const std::vector<barcodes::LabelLayout> &labels)
{
    if (labels.empty() || code.size() != 13 || !allDigits(code))
        return std::nullopt;
    return barcodes::readInStoreLabel(code.toLatin1().toStdString(), labels);
}
} // namespace

bool gtinCheckDigitIsRight(QStringView digits)
{
    return allDigits(digits) && barcodes::gtinCheckDigitIsRight(digits.toLatin1().toStdString());
}

ScanLookup scanLookup(const QString &scanned, const std::vector<barcodes::LabelLayout> &labels)
{
    const QStringView code
        = QStringView(scanned).mid(qsizetype(barcodes::symbologyIdentifierLength(utf16(scanned))));
    QStringView text = code;
    // Scanners that send FNC1 in first position as a GS put one in front.
    if (text.startsWith(groupSeparator))
        text = text.mid(1);

    ScanLookup lookup { code.toString(), std::nullopt };
    if (const std::optional<LeadingGtin> gtin = leadingGtin(text);
        gtin && gtinCheckDigitIsRight(gtin->gtin)) {
        const QStringView asked = gtin->gtin.front() == u'0' ? gtin->gtin.mid(1) : gtin->gtin;
        lookup.code = asked.toString();
        lookup.pack = barcodes::gs1NetWeight(utf16(gtin->rest), gtin->written);
        if (lookup.pack)
            return lookup;
    }
    if (const std::optional<barcodes::LabelReading> label = labelReading(lookup.code, labels)) {
        lookup.code = QString::fromStdString(label->lookupCode);
        lookup.pack = label->pack;
    }
    return lookup;
}

QString lookupCode(const QString &scanned)
{
    return scanLookup(scanned, {}).code;
}

std::optional<QString> upcEanAlternative(const QString &code)
{
    if (code.size() == 12 && gtinCheckDigitIsRight(code))
        return QLatin1Char('0') + code;
    if (code.size() == 13 && code.front() == u'0' && gtinCheckDigitIsRight(code))
        return code.mid(1);
    return std::nullopt;
}
