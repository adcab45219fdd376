// A scanner's keys read by their US positions, in both platforms' codes: the XKB keycodes of
// X11 and Wayland and the scan codes of Windows. Run natively and under wine.
#include "check.h"
#include "scanner/scanner_keys.h"

#include <string>

using namespace ScannerKeys;
using Kind = KeyMeaning::Kind;

namespace
{
std::string describe(KeyMeaning meaning)
{
    static const char *kinds[]
        = { "unknown", "character", "carriageReturn", "lineFeed", "tab", "backspace", "ignored" };
    std::string text = kinds[int(meaning.kind)];
    if (meaning.kind == Kind::character) {
        text += ' ';
        text += check::describe(std::string(1, meaning.character));
    }
    return text;
}

constexpr Modifiers plain {};
constexpr Modifiers shift { true, false, false };
constexpr Modifiers control { false, true, false };
constexpr Modifiers controlShift { true, true, false };
constexpr Modifiers alt { false, false, true };

struct Row {
    const char *name;
    std::uint32_t xkb; // 0: no such key on this platform
    std::uint32_t windows;
    Modifiers modifiers;
    KeyMeaning expected;
};

// One row per key of a code or of its end, with the code of the key on each platform.
const Row rows[] = {
    { "1", 10, 0x02, plain, { Kind::character, '1' } },
    { "0", 19, 0x0B, plain, { Kind::character, '0' } },
    { "! (Shift+1)", 10, 0x02, shift, { Kind::character, '!' } },
    { "-", 20, 0x0C, plain, { Kind::character, '-' } },
    { "_ (Shift+-)", 20, 0x0C, shift, { Kind::character, '_' } },
    { "= and +", 21, 0x0D, shift, { Kind::character, '+' } },
    { "q, first of the top row", 24, 0x10, plain, { Kind::character, 'q' } },
    { "P", 33, 0x19, shift, { Kind::character, 'P' } },
    { "[", 34, 0x1A, plain, { Kind::character, '[' } },
    { "}", 35, 0x1B, shift, { Kind::character, '}' } },
    { "a, first of the home row", 38, 0x1E, plain, { Kind::character, 'a' } },
    { "S", 39, 0x1F, shift, { Kind::character, 'S' } },
    { "L", 46, 0x26, shift, { Kind::character, 'L' } },
    { ";", 47, 0x27, plain, { Kind::character, ';' } },
    { "\"", 48, 0x28, shift, { Kind::character, '"' } },
    { "`", 49, 0x29, plain, { Kind::character, '`' } },
    { "|", 51, 0x2B, shift, { Kind::character, '|' } },
    { "z, first of the bottom row", 52, 0x2C, plain, { Kind::character, 'z' } },
    { "M", 58, 0x32, shift, { Kind::character, 'M' } },
    { ",", 59, 0x33, plain, { Kind::character, ',' } },
    { "?", 61, 0x35, shift, { Kind::character, '?' } },
    { "space", 65, 0x39, plain, { Kind::character, ' ' } },

    { "Return", 36, 0x1C, plain, { Kind::carriageReturn } },
    { "keypad Enter", 104, 0x11C, plain, { Kind::carriageReturn } },
    { "Tab", 23, 0x0F, plain, { Kind::tab } },
    { "Linefeed key", 109, 0, plain, { Kind::lineFeed } },
    { "Ctrl+J", 44, 0x24, control, { Kind::lineFeed } },
    { "Ctrl+M", 58, 0x32, control, { Kind::carriageReturn } },
    { "Ctrl+I", 31, 0x17, control, { Kind::tab } },
    { "Ctrl+] is the group separator", 35, 0x1B, control, { Kind::character, groupSeparator } },
    { "Ctrl+Shift+]", 35, 0x1B, controlShift, { Kind::character, groupSeparator } },
    { "Backspace", 22, 0x0E, plain, { Kind::backspace } },
    { "Ctrl+H", 43, 0x23, control, { Kind::backspace } },
    { "Ctrl+A", 38, 0x1E, control, { Kind::ignored } },
    { "Escape", 9, 0x01, plain, { Kind::ignored } },

    // Left to the platform's text.
    { "left Shift", 50, 0x2A, shift, {} },
    { "left Control", 37, 0x1D, control, {} },
    { "right Control", 105, 0x11D, control, {} },
    { "keypad 1", 87, 0x4F, plain, {} },
    { "keypad /", 106, 0x135, plain, {} },
    { "Alt+A", 38, 0x1E, alt, {} },
    { "ISO key beside left Shift", 94, 0x56, plain, {} },
    { "no native code", 0, 0, plain, {} },
    { "far out of the table", 100000, 100000, plain, {} },
};
} // namespace

TEST(xkbKeycodes)
{
    for (const Row &row : rows) {
        if (row.xkb == 0 && row.windows != 0)
            continue;
        const check::Row label(row.name);
        CHECK_EQ(describe(xkbKeyMeaning(row.xkb, row.modifiers)), describe(row.expected));
    }
}

TEST(windowsScanCodes)
{
    for (const Row &row : rows) {
        if (row.windows == 0 && row.xkb != 0)
            continue;
        const check::Row label(row.name);
        CHECK_EQ(describe(windowsKeyMeaning(row.windows, row.modifiers)), describe(row.expected));
    }
}

// The native code of this platform is read by its own table.
TEST(nativeTableOfThisPlatform)
{
    for (const Row &row : rows) {
#ifdef _WIN32
        const std::uint32_t code = row.windows;
#else
        const std::uint32_t code = row.xkb;
#endif
        if (code == 0)
            continue;
        const check::Row label(row.name);
        CHECK_EQ(describe(nativeKeyMeaning(code, row.modifiers)), describe(row.expected));
    }
    CHECK_EQ(describe(nativeKeyMeaning(0, plain)), describe(KeyMeaning {}));
}

// A marking code's serial as a US scanner types it, key by key, reads back whole.
TEST(markingCodeSerial)
{
    struct Press {
        std::uint32_t xkb, windows;
        Modifiers modifiers;
    };
    const Press presses[] = { { 14, 0x06, plain }, { 24, 0x10, shift }, { 56, 0x30, plain },
        { 38, 0x1E, plain }, { 42, 0x22, plain }, { 10, 0x02, shift }, { 35, 0x1B, control },
        { 18, 0x0A, plain }, { 12, 0x04, plain }, { 52, 0x2C, shift }, { 44, 0x24, plain },
        { 24, 0x10, plain }, { 25, 0x11, plain } };
    std::string fromXkb, fromWindows;
    for (const Press &press : presses) {
        fromXkb += xkbKeyMeaning(press.xkb, press.modifiers).character;
        fromWindows += windowsKeyMeaning(press.windows, press.modifiers).character;
    }
    CHECK_EQ(fromXkb,
        std::string("5Qbag!\x1d"
                    "93Zjqw"));
    CHECK_EQ(fromWindows,
        std::string("5Qbag!\x1d"
                    "93Zjqw"));
}

// The Ctrl table and the control characters, which the layout reading of the kiosk shares:
// only the five keys of a code's ends and separator mean something, any other is left to the
// caller (unknown) or means nothing (ignored).
TEST(controlKeysAndCharacters)
{
    const struct {
        const char *name;
        char plain;
        KeyMeaning expected;
    } keys[] = {
        { "Ctrl+J", 'j', { Kind::lineFeed } },
        { "Ctrl+M", 'm', { Kind::carriageReturn } },
        { "Ctrl+I", 'i', { Kind::tab } },
        { "Ctrl+H", 'h', { Kind::backspace } },
        { "Ctrl+]", ']', { Kind::character, groupSeparator } },
        { "Ctrl+A", 'a', {} },
        { "Ctrl+[", '[', {} },
        { "Ctrl+1", '1', {} },
    };
    for (const auto &key : keys) {
        const check::Row label(key.name);
        CHECK_EQ(describe(controlKeyMeaning(key.plain)), describe(key.expected));
    }
    const struct {
        const char *name;
        char32_t character;
        KeyMeaning expected;
    } characters[] = {
        { "CR", U'\r', { Kind::carriageReturn } },
        { "TAB", U'\t', { Kind::tab } },
        { "LF", U'\n', { Kind::lineFeed } },
        { "BS", U'\b', { Kind::backspace } },
        { "GS", U'\x1d', { Kind::character, groupSeparator } },
        { "NUL", U'\0', { Kind::ignored } },
        { "ESC", U'\x1b', { Kind::ignored } },
        { "US (31)", U'\x1f', { Kind::ignored } },
        { "space", U' ', {} },
        { "a", U'a', {} },
    };
    for (const auto &c : characters) {
        const check::Row label(c.name);
        CHECK_EQ(describe(controlCharacterMeaning(c.character)), describe(c.expected));
    }
}

// The edges of the tables: the first and last key of each row of the main block, the keys
// just outside it, and the neighbours of the control keys that mean something. A code of 0
// leaves that platform out.
TEST(tableEdges)
{
    const Row edges[] = {
        { "below the table (evdev 0)", 8, 0, plain, {} },
        { "below the keycodes", 7, 0, plain, {} },
        { "= (last of the digits row)", 21, 0x0D, plain, { Kind::character, '=' } },
        { "{ (Shift+[)", 34, 0x1A, shift, { Kind::character, '{' } },
        { "] (last of the top row)", 35, 0x1B, plain, { Kind::character, ']' } },
        { "~ (Shift+`, last of the home row)", 49, 0x29, shift, { Kind::character, '~' } },
        { "\\ (first of the bottom row)", 51, 0x2B, plain, { Kind::character, '\\' } },
        { "/ (last of the bottom row)", 61, 0x35, plain, { Kind::character, '/' } },
        { "Shift+space", 65, 0x39, shift, { Kind::character, ' ' } },
        { "Caps Lock, just past the table", 66, 0x3A, plain, {} },
        { "F1", 67, 0x3B, plain, {} },
        { "Home", 110, 0x147, plain, {} },
        { "extended key with the low byte 0", 0, 0x100, plain, {} },
        { "extended key with the low byte of 1", 0, 0x102, plain, {} },
        { "largest code", 0xFFFFFFFF, 0xFFFFFFFF, plain, {} },
        { "Ctrl+G, before Ctrl+H", 42, 0x22, control, { Kind::ignored } },
        { "Ctrl+K, after Ctrl+J", 45, 0x25, control, { Kind::ignored } },
        { "Ctrl+N, after Ctrl+M", 57, 0x31, control, { Kind::ignored } },
        { "Ctrl+[ (escape, not a separator)", 34, 0x1A, control, { Kind::ignored } },
        { "Ctrl+\\ (file separator)", 51, 0x2B, control, { Kind::ignored } },
        { "Ctrl+1", 10, 0x02, control, { Kind::ignored } },
        { "Ctrl+space", 65, 0x39, control, { Kind::ignored } },
        { "Ctrl+Return", 36, 0x1C, control, { Kind::carriageReturn } },
        { "Ctrl+Backspace", 22, 0x0E, control, { Kind::backspace } },
    };
    for (const Row &row : edges) {
        const check::Row label(row.name);
        if (row.xkb != 0)
            CHECK_EQ(describe(xkbKeyMeaning(row.xkb, row.modifiers)), describe(row.expected));
        if (row.windows != 0)
            CHECK_EQ(
                describe(windowsKeyMeaning(row.windows, row.modifiers)), describe(row.expected));
    }
}
