// Rewrites a font file's naming table to declare another family (and PostScript name), so that
// the kiosk can ask for "Montserrat600" or "Inter500" and get exactly that file, whatever fonts
// of the same family the system has. Run at build time on each embedded font:
//   rename_font IN OUT FAMILY POSTSCRIPT_NAME
// Exits 1 when IN is no font file this understands.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>
#include <tuple>
#include <vector>

namespace
{

quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromBigEndian<quint32>(data.constData() + at);
}

void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToBigEndian(value, bytes);
    out.append(bytes, 2);
}

void put32At(QByteArray &data, qsizetype at, quint32 value)
{
    qToBigEndian(value, data.data() + at);
}

struct NameRecord {
    quint16 platform, encoding, language, nameId;
    QByteArray text;
    bool operator<(const NameRecord &o) const
    {
        return std::tie(platform, encoding, language, nameId)
            < std::tie(o.platform, o.encoding, o.language, o.nameId);
    }
};

// The font file with its naming table rewritten to declare `family` (and `postscriptName`),
// or nothing when the data is not a font file this understands.
std::optional<QByteArray> renamed(
    QByteArray font, const QString &family, const QString &postscriptName)
{
    if (font.size() < 12)
        return std::nullopt;
    const quint16 tableCount = u16(font, 4);
    qsizetype nameEntry = -1;
    for (quint16 i = 0; i < tableCount; ++i) {
        const qsizetype entry = 12 + 16 * qsizetype(i);
        if (entry + 16 > font.size())
            return std::nullopt;
        if (font.mid(entry, 4) == "name")
            nameEntry = entry;
    }
    if (nameEntry < 0)
        return std::nullopt;
    const quint32 tableAt = u32(font, nameEntry + 8);
    const quint32 tableLength = u32(font, nameEntry + 12);
    if (qsizetype(tableAt) + tableLength > font.size() || tableLength < 6)
        return std::nullopt;
    const QByteArray table = font.mid(tableAt, tableLength);
    const quint16 recordCount = u16(table, 2);
    const quint16 storage = u16(table, 4);
    if (6 + 12 * qsizetype(recordCount) > table.size())
        return std::nullopt;

    // Every family, full and PostScript name goes; the style names stay, so that each file
    // keeps its own style within the new family.
    static constexpr std::array<quint16, 8> replaced = { 1, 3, 4, 6, 16, 17, 18, 21 };
    std::vector<NameRecord> records;
    for (quint16 i = 0; i < recordCount; ++i) {
        const qsizetype at = 6 + 12 * qsizetype(i);
        NameRecord record { u16(table, at), u16(table, at + 2), u16(table, at + 4),
            u16(table, at + 6), {} };
        const qsizetype textAt = storage + u16(table, at + 10);
        const qsizetype textLength = u16(table, at + 8);
        if (std::find(replaced.begin(), replaced.end(), record.nameId) != replaced.end()
            || textAt + textLength > table.size())
            continue;
        record.text = table.mid(textAt, textLength);
        records.push_back(record);
    }
    auto utf16be = [](const QString &text) {
        QByteArray out;
        for (QChar c : text)
            put16(out, c.unicode());
        return out;
    };
    for (quint16 nameId : { 1, 3, 4, 6, 16 })
        records.push_back(
            { 3, 1, 0x409, nameId, utf16be(nameId == 3 || nameId == 6 ? postscriptName : family) });
    std::sort(records.begin(), records.end());

    QByteArray header;
    QByteArray strings;
    put16(header, 0);
    put16(header, quint16(records.size()));
    put16(header, quint16(6 + 12 * records.size()));
    for (const NameRecord &record : records) {
        for (quint16 field : { record.platform, record.encoding, record.language, record.nameId })
            put16(header, field);
        put16(header, quint16(record.text.size()));
        put16(header, quint16(strings.size()));
        strings += record.text;
    }
    QByteArray newTable = header + strings;

    // The new table goes at the end, 4-byte aligned, with a correct checksum.
    while (font.size() % 4)
        font.append('\0');
    const auto newAt = quint32(font.size());
    const auto newLength = quint32(newTable.size());
    while (newTable.size() % 4)
        newTable.append('\0');
    quint32 checksum = 0;
    for (qsizetype i = 0; i < newTable.size(); i += 4)
        checksum += u32(newTable, i);
    font += newTable;
    put32At(font, nameEntry + 4, checksum);
    put32At(font, nameEntry + 8, newAt);
    put32At(font, nameEntry + 12, newLength);
    return font;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: rename_font IN OUT FAMILY POSTSCRIPT_NAME\n");
        return 2;
    }
    QFile in(QString::fromLocal8Bit(argv[1]));
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rename_font: cannot read %s\n", argv[1]);
        return 1;
    }
    const auto font
        = renamed(in.readAll(), QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[4]));
    if (!font) {
        std::fprintf(stderr, "rename_font: %s is no font file\n", argv[1]);
        return 1;
    }
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(*font) != font->size()) {
        std::fprintf(stderr, "rename_font: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
