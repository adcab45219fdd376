// The keypad's digit keys by their place, in both platforms' codes, whatever Num Lock makes of
// them. Run natively and under wine.
#include "check.h"
#include "scanner/scanner_keypad.h"

#include <string>

using namespace ScannerKeys;

namespace
{
std::string describe(std::optional<char> digit)
{
    return digit ? std::string(1, *digit) : std::string("none");
}
} // namespace

TEST(keypadDigitsByPlace)
{
    const struct {
        const char *name;
        std::uint32_t xkb;
        std::uint32_t windows;
        std::optional<char> digit;
    } rows[] = {
        { "keypad 7 (Home)", 79, 0x47, '7' },
        { "keypad 8 (Up)", 80, 0x48, '8' },
        { "keypad 9 (Page Up)", 81, 0x49, '9' },
        { "keypad 4 (Left)", 83, 0x4B, '4' },
        { "keypad 5", 84, 0x4C, '5' },
        { "keypad 6 (Right)", 85, 0x4D, '6' },
        { "keypad 1 (End)", 87, 0x4F, '1' },
        { "keypad 2 (Down)", 88, 0x50, '2' },
        { "keypad 3 (Page Down)", 89, 0x51, '3' },
        { "keypad 0 (Insert)", 90, 0x52, '0' },
        { "keypad -", 82, 0x4A, std::nullopt },
        { "keypad +", 86, 0x4E, std::nullopt },
        { "keypad point (Delete)", 91, 0x53, std::nullopt },
        { "keypad Enter", 104, 0x11C, std::nullopt },
        { "keypad *", 63, 0x37, std::nullopt },
        { "keypad /", 106, 0x135, std::nullopt },
        { "digit 1 of the main block", 10, 0x02, std::nullopt },
        { "Num Lock", 77, 0x45, std::nullopt },
        { "no native code", 0, 0, std::nullopt },
    };
    for (const auto &row : rows) {
        const check::Row label(row.name);
        CHECK_EQ(describe(xkbKeypadDigit(row.xkb)), describe(row.digit));
        CHECK_EQ(describe(windowsKeypadDigit(row.windows)), describe(row.digit));
    }

    // The grey arrow and page keys beside the keypad share the keypad's scan codes on Windows,
    // with the extended-key flag, and have keycodes of their own on X11: they stay keys.
    const struct {
        const char *name;
        std::uint32_t xkb;
        std::uint32_t windows;
    } greyKeys[] = {
        { "Home", 110, 0x147 },
        { "Up", 111, 0x148 },
        { "Page Up", 112, 0x149 },
        { "Left", 113, 0x14B },
        { "Right", 114, 0x14D },
        { "End", 115, 0x14F },
        { "Down", 116, 0x150 },
        { "Page Down", 117, 0x151 },
        { "Insert", 118, 0x152 },
    };
    for (const auto &key : greyKeys) {
        const check::Row label(key.name);
        CHECK_EQ(describe(xkbKeypadDigit(key.xkb)), std::string("none"));
        CHECK_EQ(describe(windowsKeypadDigit(key.windows)), std::string("none"));
    }
}

// The native code of this platform is read by its own table.
TEST(nativeKeypadTableOfThisPlatform)
{
#ifdef _WIN32
    CHECK_EQ(describe(nativeKeypadDigit(0x4F)), std::string("1"));
    CHECK_EQ(describe(nativeKeypadDigit(0x14F)), std::string("none"));
#else
    CHECK_EQ(describe(nativeKeypadDigit(87)), std::string("1"));
    CHECK_EQ(describe(nativeKeypadDigit(115)), std::string("none"));
#endif
    CHECK_EQ(describe(nativeKeypadDigit(0)), std::string("none"));
}
