// What the kiosk reads out of a scanned code before it asks for it: symbology identifiers,
// GTIN check digits, the net weight of GS1 codes and shops' own labels for weighed goods.
// Check digits of the fixtures are the published examples or worked out by hand.
#include "barcodes/gtin.h"
#include "barcodes/in_store_label.h"
#include "barcodes/symbology_identifier.h"
#include "check.h"

#include <string>

using namespace barcodes;
using Kind = PackAmount::Kind;

namespace
{
// The codes are digits: ASCII.
std::string narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

std::string describe(const std::optional<LabelReading> &reading)
{
    if (!reading)
        return "none";
    return narrow(reading->lookupCode)
        + (reading->pack.kind == Kind::weight ? " weight " : " price ")
        + std::to_string(reading->pack.units) + "e-" + std::to_string(reading->pack.decimals);
}

std::string describe(const std::optional<PackAmount> &amount)
{
    if (!amount)
        return "none";
    return std::to_string(amount->units) + "e-" + std::to_string(amount->decimals);
}
} // namespace

TEST(symbology_identifiers_of_the_published_list_and_look_alikes)
{
    const struct {
        std::u16string_view code;
        std::size_t length;
    } rows[] = {
        { u"]E04603826693850", 3 }, // EAN-13
        { u"]E496385074", 3 }, // EAN-8
        { u"]E3036000291452", 3 }, // UPC-A with an add-on
        { u"]C0SKU-1001", 3 }, // plain Code 128
        { u"]C1010460382669385021x", 3 }, // GS1-128
        { u"]A0ABC-12", 3 }, // Code 39
        { u"]I14006381333931", 3 }, // ITF
        { u"]d20104603826693850", 3 }, // GS1 DataMatrix
        { u"]Q3010", 3 },
        { u"]e00104603826693850", 3 },
        { u"]J1010", 3 },
        { u"]zC12", 3 }, // Aztec's letter modifiers
        { u"]L2abc", 3 },
        { u"]X9abc", 3 },
        // Codes that only start with "]".
        { u"]C3abc", 0 }, // Code 128 has no modifier 3
        { u"]E9123", 0 },
        { u"]W0abc", 0 }, // no such symbology
        { u"]e4abc", 0 },
        { u"]c0abc", 0 }, // the letters are case-sensitive
        { u"]E0", 0 }, // an identifier with no code after it is no code
        { u"]E", 0 },
        { u"]", 0 },
        { u"", 0 },
        { u"E04603826693850", 0 },
        { u"]]E0123", 0 },
    };
    for (const auto &row : rows) {
        check::Row r(std::string(row.code.begin(), row.code.end()));
        CHECK_EQ(symbologyIdentifierLength(row.code), row.length);
    }
}

TEST(gtin_check_digits)
{
    const struct {
        std::u16string_view digits;
        bool right;
    } rows[] = {
        { u"4006381333931", true },
        { u"4006381333932", false },
        { u"4603826693850", true },
        { u"96385074", true },
        { u"96385075", false },
        { u"036000291452", true },
        { u"00012345600012", true },
        { u"00012345600013", false },
        { u"400638133393", false }, // 12 digits: the same digits read as a UPC-A
        { u"4006381333", false }, // no GTIN has ten digits
        { u"40063813339a", false },
        { u"", false },
    };
    for (const auto &row : rows) {
        check::Row r(narrow(row.digits));
        CHECK_EQ(gtinCheckDigitIsRight(row.digits), row.right);
    }
    CHECK_EQ(char(gtinCheckDigit(u"400638133393")), '1');
    CHECK_EQ(char(gtinCheckDigit(u"9638507")), '4');
}

TEST(net_weight_after_the_gtin)
{
    constexpr char16_t gs = 29;
    const std::u16string lot = std::u16string(u"10LOT1") + gs + u"3103000512";
    const struct {
        const char *name;
        std::u16string elements;
        bool printed;
        std::optional<PackAmount> weight;
    } rows[] = {
        { "alone", u"3103000512", false, PackAmount { Kind::weight, 512, 3 } },
        { "two decimals", u"3102001250", false, PackAmount { Kind::weight, 1250, 2 } },
        { "after a date", u"172612313103000512", false, PackAmount { Kind::weight, 512, 3 } },
        { "after a lot and its separator", lot, false, PackAmount { Kind::weight, 512, 3 } },
        // Other elements of fixed lengths need no separator; each is stepped over whole.
        { "after a best-before date (15)", u"152701313103000512", false,
            PackAmount { Kind::weight, 512, 3 } },
        { "after a packing date (13)",
            u"13261231"
            u"3102001250",
            false, PackAmount { Kind::weight, 1250, 2 } },
        { "after a production date (11) and a best-before date (15)",
            u"1126123115270131"
            u"3102001250",
            false, PackAmount { Kind::weight, 1250, 2 } },
        { "after a contained GTIN (02)",
            u"0204603826693850"
            u"3103000750",
            false, PackAmount { Kind::weight, 750, 3 } },
        { "after a variant (20)",
            u"2001"
            u"3103000512",
            false, PackAmount { Kind::weight, 512, 3 } },
        { "after a length in metres (3113), no weight itself",
            u"3113000100"
            u"3103000512",
            false, PackAmount { Kind::weight, 512, 3 } },
        { "after a ship-to location (410)",
            u"4104600000000003"
            u"3103000512",
            false, PackAmount { Kind::weight, 512, 3 } },
        { "after a lot without separator", u"10LOT13103000512", false, std::nullopt },
        { "a serial, no weight", u"21ABC", false, std::nullopt },
        { "pounds (320x) are no kilograms", u"3203000512", false, std::nullopt },
        { "six decimals", u"3106000512", false, std::nullopt },
        { "cut short", u"310300051", false, std::nullopt },
        { "nothing", u"", false, std::nullopt },
        { "printed", u"(17)261231(3103)000512", true, PackAmount { Kind::weight, 512, 3 } },
        { "printed, after a lot", u"(10)ABC(3101)000125", true,
            PackAmount { Kind::weight, 125, 1 } },
        { "printed, five digits", u"(3103)00512", true, std::nullopt },
        { "printed, no weight", u"(10)ABC", true, std::nullopt },
    };
    for (const auto &row : rows) {
        check::Row r(row.name);
        CHECK_EQ(describe(gs1NetWeight(row.elements, row.printed)), describe(row.weight));
    }
}

TEST(in_store_labels_read_by_their_layout)
{
    const LabelLayoutsParse parse = parseLabelLayouts(
        "20-24:IIIIIWWwww:item 25:IIIIIPPPpp:zeroed 26-27:IIIIIPPPPP:item 22:IIIIIXPPPP:zeroed");
    CHECK_EQ(
        parse.error, std::string("\"22:IIIIIXPPPP:zeroed\": its prefixes have a layout already"));
    const LabelLayoutsParse layouts = parseLabelLayouts(
        "20-21:IIIIIWWwww:item 25:IIIIIPPPpp:zeroed 26-27:IIIIIPPPPP:item 22:IIIIIXPPPP:zeroed");
    CHECK_EQ(layouts.error, std::string());
    CHECK_EQ(layouts.layouts.size(), std::size_t(4));

    const struct {
        std::u16string_view code;
        std::optional<LabelReading> reading;
    } rows[] = {
        // Item 12345, 0.512 kg, asked for by the item code.
        { u"2012345005129", LabelReading { u"12345", { Kind::weight, 512, 3 } } },
        { u"2112345005126", LabelReading { u"12345", { Kind::weight, 512, 3 } } },
        // 12.34 printed; asked for as the label with the price made 0 and a new check digit.
        { u"2512345012344", LabelReading { u"2512345000006", { Kind::price, 1234, 2 } } },
        { u"2612345250002", LabelReading { u"12345", { Kind::price, 25000, 0 } } },
        { u"2712345015004", LabelReading { u"12345", { Kind::price, 1500, 0 } } },
        // The X digit is neither price nor item, and is made 0 too.
        { u"2200420007506", LabelReading { u"2200420000002", { Kind::price, 750, 0 } } },
        { u"2912345005122", std::nullopt }, // no layout for 29
        { u"2012345005128", std::nullopt }, // wrong check digit
        { u"4603826693850", std::nullopt }, // not an in-store prefix
        { u"201234500512", std::nullopt },
        { u"20123450051290", std::nullopt },
    };
    for (const auto &row : rows) {
        check::Row r(narrow(row.code));
        CHECK_EQ(describe(readInStoreLabel(row.code, layouts.layouts)), describe(row.reading));
    }
    CHECK_EQ(describe(readInStoreLabel(u"2012345005129", {})), std::string("none"));
}

TEST(label_layout_texts)
{
    const struct {
        const char *text;
        const char *error; // the start of the message; empty: read
    } rows[] = {
        { "", "" },
        { "   ", "" },
        { "20:IIIIIWWwww:item", "" },
        { "20-29:IIIIIPPPPP:zeroed", "" },
        { "20:IIIIwwwXII:item", "" }, // grams below a kilogram, an item code in two parts
        { "19:IIIIIWWwww:item", "\"19:IIIIIWWwww:item\": the prefixes" },
        { "20-30:IIIIIWWwww:item", "\"20-30:IIIIIWWwww:item\": the prefixes" },
        { "24-20:IIIIIWWwww:item", "\"24-20:IIIIIWWwww:item\": the prefixes" },
        { "2a:IIIIIWWwww:item", "\"2a:IIIIIWWwww:item\": the prefixes" },
        { "20:IIIIIWWww:item", "\"20:IIIIIWWww:item\": a pattern has ten" },
        { "20:IIIIIWWwwQ:item", "\"20:IIIIIWWwwQ:item\": a pattern has only" },
        { "20:WWWWWwwwPP:item", "\"20:WWWWWwwwPP:item\": a pattern needs" },
        { "20:IIIIIWWPPP:item", "\"20:IIIIIWWPPP:item\": a pattern has either" },
        { "20:IIIIIIIIII:item", "\"20:IIIIIIIIII:item\": a pattern has either" },
        { "20:IIIIWWIwww:item", "\"20:IIIIWWIwww:item\": the digits of the weight" },
        { "20:IIIIIwwWWW:item", "\"20:IIIIIwwWWW:item\": the decimal digits" },
        { "20:IIIIIWwwww:item", "\"20:IIIIIWwwww:item\": at most three" },
        { "20:IIIIIWWwww:all", "\"20:IIIIIWWwww:all\": ASK is" },
        { "20:IIIIIWWwww", "\"20:IIIIIWWwww\": a layout is" },
        { "20:IIIIIWWwww:item:x", "\"20:IIIIIWWwww:item:x\": a layout is" },
        { "20-24:IIIIIWWwww:item 22:IIIIIPPPPP:item", "\"22:IIIIIPPPPP:item\": its prefixes" },
        { "20:IIIIIWWwww:item 20:IIIIIPPPPP:item", "\"20:IIIIIPPPPP:item\": its prefixes" },
    };
    for (const auto &row : rows) {
        check::Row r(row.text);
        const LabelLayoutsParse parse = parseLabelLayouts(row.text);
        CHECK_EQ(parse.error.substr(0, std::string(row.error).size()), std::string(row.error));
        CHECK_EQ(parse.error.empty(), std::string(row.error).empty());
        if (!parse.error.empty())
            CHECK(parse.layouts.empty());
    }

    // Read back as written, blanks made single; prefixes kept apart.
    const LabelLayoutsParse parse
        = parseLabelLayouts("  25:IIIIIPPPpp:zeroed   20-24:IIIIIWWwww:item ");
    CHECK_EQ(formatLabelLayouts(parse.layouts),
        std::string("25:IIIIIPPPpp:zeroed 20-24:IIIIIWWwww:item"));
    CHECK(parseLabelLayouts(formatLabelLayouts(parse.layouts)).layouts == parse.layouts);

    // A text past the bound is refused as a whole, before it is read.
    std::string many;
    for (int prefix = 20; prefix <= 29; ++prefix)
        many += std::to_string(prefix) + ":IIIIIWWwww:zeroed ";
    CHECK_EQ(parseLabelLayouts(many).error, std::string());
    CHECK(parseLabelLayouts(many + std::string(maxLabelLayoutsText, ' ')).error.find("longer")
        != std::string::npos);
}

// The common layouts of the README, each reading the same label.
TEST(common_layouts)
{
    const struct {
        const char *layout;
        LabelReading reading;
    } rows[] = {
        { "20:IIIIIWWwww:item", { u"12345", { Kind::weight, 512, 3 } } },
        { "20:IIIIIWWwww:zeroed", { u"2012345000001", { Kind::weight, 512, 3 } } },
        { "20:IIIIWWWwww:item", { u"1234", { Kind::weight, 500512, 3 } } },
        { "20:IIIIIPPPPP:item", { u"12345", { Kind::price, 512, 0 } } },
        { "20:IIIIIPPPpp:item", { u"12345", { Kind::price, 512, 2 } } },
        { "20:IIIIIXPPPP:zeroed", { u"2012345000001", { Kind::price, 512, 0 } } },
    };
    for (const auto &row : rows) {
        check::Row r(row.layout);
        const LabelLayoutsParse parse = parseLabelLayouts(row.layout);
        CHECK_EQ(parse.error, std::string());
        CHECK_EQ(
            describe(readInStoreLabel(u"2012345005129", parse.layouts)), describe(row.reading));
    }
}
