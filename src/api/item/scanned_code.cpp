#include "api/item/scanned_code.h"

#include "barcodes/gtin.h"
#include "barcodes/symbology_identifier.h"

#include <algorithm>
#include <string_view>

namespace
{
constexpr QChar groupSeparator(barcodes::groupSeparator);

std::u16string_view utf16(QStringView text)
{
    return { text.utf16(), std::size_t(text.size()) };
}

std::optional<barcodes::LabelReading> labelReading(
    QStringView code, const std::vector<barcodes::LabelLayout> &labels)
{
    if (labels.empty())
        return std::nullopt;
    return barcodes::readInStoreLabel(utf16(code), labels);
}

bool gtinCheckDigitIsRight(QStringView digits)
{
    return barcodes::gtinCheckDigitIsRight(utf16(digits));
}
} // namespace

ScanLookup scanLookup(const QString &scanned, const std::vector<barcodes::LabelLayout> &labels)
{
    const QStringView code
        = QStringView(scanned).mid(qsizetype(barcodes::symbologyIdentifierLength(utf16(scanned))));
    QStringView text = code;
    // Scanners that send FNC1 in first position as a GS put one in front.
    if (text.startsWith(groupSeparator))
        text = text.mid(1);

    ScanLookup lookup { code.toString(), std::nullopt };
    if (const std::optional<barcodes::LeadingGtin> gtin = barcodes::leadingGtin(utf16(text));
        gtin && barcodes::gtinCheckDigitIsRight(gtin->gtin)) {
        const std::u16string_view asked
            = gtin->gtin.front() == u'0' ? gtin->gtin.substr(1) : gtin->gtin;
        lookup.code = QString::fromUtf16(asked.data(), qsizetype(asked.size()));
        lookup.pack = barcodes::gs1NetWeight(gtin->rest, gtin->printed);
        if (lookup.pack)
            return lookup;
    }
    if (const std::optional<barcodes::LabelReading> label = labelReading(lookup.code, labels)) {
        lookup.code = QString::fromStdU16String(label->lookupCode);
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
