#include "scanner/scanner_keypad.h"

namespace ScannerKeys
{
namespace
{
// The keypad digits by PC scan code (set 1), which is also their evdev code: 7 8 9 on the top
// row, then 4 5 6, then 1 2 3, then 0; the minus, plus and point between them are no digits.
std::optional<char> keypadDigit(std::uint32_t scanCode)
{
    constexpr char digits[] = {
        '7', '8', '9', 0, // 0x47 .. 0x4A (keypad -)
        '4', '5', '6', 0, // 0x4B .. 0x4E (keypad +)
        '1', '2', '3', // 0x4F .. 0x51
        '0', // 0x52
    };
    constexpr std::uint32_t first = 0x47;
    if (scanCode < first || scanCode >= first + sizeof digits || !digits[scanCode - first])
        return std::nullopt;
    return digits[scanCode - first];
}
} // namespace

std::optional<char> xkbKeypadDigit(std::uint32_t keycode)
{
    constexpr std::uint32_t evdevOffset = 8;
    if (keycode < evdevOffset)
        return std::nullopt;
    return keypadDigit(keycode - evdevOffset);
}

std::optional<char> windowsKeypadDigit(std::uint32_t scanCode)
{
    return keypadDigit(scanCode);
}

} // namespace ScannerKeys
