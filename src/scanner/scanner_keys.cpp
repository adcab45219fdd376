#include "scanner/scanner_keys.h"

namespace ScannerKeys
{
namespace
{
using Kind = KeyMeaning::Kind;

// The main block of a US keyboard by PC scan code (set 1), which is also the evdev code of
// the key: the character without and with Shift, or a key that is not a character.
struct UsKey {
    char plain;
    char shifted;
    Kind kind = Kind::character;
};

constexpr UsKey none { 0, 0, Kind::unknown };

constexpr UsKey usMainBlock[] = {
    none, // 0x00
    { 0, 0, Kind::ignored }, // 0x01 Escape
    { '1', '!' }, { '2', '@' }, { '3', '#' }, { '4', '$' }, { '5', '%' }, { '6', '^' },
    { '7', '&' }, { '8', '*' }, { '9', '(' }, { '0', ')' }, { '-', '_' }, { '=', '+' },
    { 0, 0, Kind::backspace }, // 0x0E
    { 0, 0, Kind::tab }, // 0x0F
    { 'q', 'Q' }, { 'w', 'W' }, { 'e', 'E' }, { 'r', 'R' }, { 't', 'T' }, { 'y', 'Y' },
    { 'u', 'U' }, { 'i', 'I' }, { 'o', 'O' }, { 'p', 'P' }, { '[', '{' }, { ']', '}' },
    { 0, 0, Kind::carriageReturn }, // 0x1C Return
    none, // 0x1D left Control
    { 'a', 'A' }, { 's', 'S' }, { 'd', 'D' }, { 'f', 'F' }, { 'g', 'G' }, { 'h', 'H' },
    { 'j', 'J' }, { 'k', 'K' }, { 'l', 'L' }, { ';', ':' }, { '\'', '"' }, { '`', '~' },
    none, // 0x2A left Shift
    { '\\', '|' }, { 'z', 'Z' }, { 'x', 'X' }, { 'c', 'C' }, { 'v', 'V' }, { 'b', 'B' },
    { 'n', 'N' }, { 'm', 'M' }, { ',', '<' }, { '.', '>' }, { '/', '?' },
    none, // 0x36 right Shift
    none, // 0x37 keypad *
    none, // 0x38 left Alt
    { ' ', ' ' }, // 0x39 Space
};
constexpr std::uint32_t usMainBlockSize = sizeof usMainBlock / sizeof usMainBlock[0];
static_assert(usMainBlockSize == 0x3A);

KeyMeaning mainBlockMeaning(std::uint32_t scanCode, Modifiers modifiers)
{
    if (scanCode >= usMainBlockSize)
        return {};
    const UsKey &key = usMainBlock[scanCode];
    if (key.kind != Kind::character)
        return { key.kind };
    if (modifiers.alt)
        return {};
    if (modifiers.control) {
        // Control with any other character key means nothing in a code.
        const KeyMeaning meaning = controlKeyMeaning(key.plain);
        return meaning.kind == Kind::unknown ? KeyMeaning { Kind::ignored } : meaning;
    }
    return { Kind::character, modifiers.shift ? key.shifted : key.plain };
}
} // namespace

KeyMeaning controlKeyMeaning(char plain)
{
    switch (plain) {
    case 'j':
        return { Kind::lineFeed };
    case 'm':
        return { Kind::carriageReturn };
    case 'i':
        return { Kind::tab };
    case 'h':
        return { Kind::backspace };
    case ']':
        return { Kind::character, groupSeparator };
    default:
        return {};
    }
}

KeyMeaning controlCharacterMeaning(char32_t character)
{
    switch (character) {
    case '\r':
        return { Kind::carriageReturn };
    case '\t':
        return { Kind::tab };
    case '\n':
        return { Kind::lineFeed };
    case '\b':
        return { Kind::backspace };
    case char32_t(groupSeparator):
        return { Kind::character, groupSeparator };
    default:
        return character < 0x20 ? KeyMeaning { Kind::ignored } : KeyMeaning {};
    }
}

KeyMeaning xkbKeyMeaning(std::uint32_t keycode, Modifiers modifiers)
{
    constexpr std::uint32_t evdevOffset = 8;
    constexpr std::uint32_t keypadEnter = 96 + evdevOffset; // KEY_KPENTER
    constexpr std::uint32_t linefeed = 101 + evdevOffset; // KEY_LINEFEED
    if (keycode == keypadEnter)
        return { Kind::carriageReturn };
    if (keycode == linefeed)
        return { Kind::lineFeed };
    if (keycode <= evdevOffset)
        return {};
    return mainBlockMeaning(keycode - evdevOffset, modifiers);
}

KeyMeaning windowsKeyMeaning(std::uint32_t scanCode, Modifiers modifiers)
{
    constexpr std::uint32_t extended = 0x100;
    constexpr std::uint32_t keypadEnter = extended | 0x1C;
    if (scanCode == keypadEnter)
        return { Kind::carriageReturn };
    // The other extended keys (right Control and Alt, arrows, keypad /) share their low byte
    // with main-block keys; with the flag they lie beyond the table.
    return mainBlockMeaning(scanCode, modifiers);
}

} // namespace ScannerKeys
