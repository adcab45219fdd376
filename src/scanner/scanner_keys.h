#pragma once

#include "barcodes/gtin.h"

#include <cstdint>

// What a key press of a barcode scanner means, read from where the key sits on the keyboard
// rather than from what the active layout makes of it. A scanner attached as a keyboard sends
// key positions as a US keyboard would; the computer's layout (Russian, French, German ...)
// would turn them into other characters. Reading the position as a US keyboard gives the
// scanned code whatever layout is active, and whenever it is switched.
//
// The platform's native code of a key names its position: the XKB keycode on X11 and Wayland
// (the kernel's evdev code + 8), the scan code on Windows (with 0x100 for extended keys). Both
// tables are plain functions, so that each can be tested on any machine; nativeKeyMeaning
// picks the one of this platform.
namespace ScannerKeys
{

struct KeyMeaning {
    enum class Kind {
        unknown, // not a key of the table (keypad, modifiers, no native code): ask the text
        character, // `character` goes into the code
        carriageReturn, // Return, keypad Enter, Ctrl+M
        lineFeed, // Ctrl+J, the Linefeed key
        tab, // Tab, Ctrl+I
        backspace, // Backspace, Ctrl+H
        ignored, // a key that means nothing in a code (Escape, Ctrl+A ...)
    };
    Kind kind = Kind::unknown;
    char character = 0; // a printable ASCII character, or the group separator (29)
};

inline constexpr char groupSeparator = barcodes::groupSeparator;

struct Modifiers {
    bool shift = false;
    bool control = false;
    // Alt, AltGr or a logo key: no US scanner sends them with a character, so such a press is
    // left to the text the platform made (Alt + keypad digits on Windows, for one).
    bool alt = false;
};

// X11 and Wayland: the XKB keycode.
KeyMeaning xkbKeyMeaning(std::uint32_t keycode, Modifiers modifiers);

// Windows: the scan code as Qt reports it, the extended-key flag as 0x100.
KeyMeaning windowsKeyMeaning(std::uint32_t scanCode, Modifiers modifiers);

// Control with a key of the main block, named by the key's unshifted US character, gives the
// control character of its ASCII letter or bracket, as a terminal does: Ctrl+J a line feed,
// Ctrl+M a carriage return, Ctrl+I a tab, Ctrl+H a backspace, Ctrl+] the group separator that
// GS1 codes carry between their fields. Unknown for any other key.
KeyMeaning controlKeyMeaning(char plain);

// What a control character (below 0x20) as text means: carriage return, tab, line feed and
// backspace by their kinds, the group separator as a character, any other ignored. Unknown for
// a character that is no control character.
KeyMeaning controlCharacterMeaning(char32_t character);

// This platform's table: xkbKeyMeaning, or windowsKeyMeaning on Windows. A native code of 0
// (a key event made by a program rather than by a keyboard) is unknown in both tables.
KeyMeaning nativeKeyMeaning(std::uint32_t nativeScanCode, Modifiers modifiers);

} // namespace ScannerKeys
