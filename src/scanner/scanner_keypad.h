#pragma once

#include <cstdint>
#include <optional>

// The digit keys of the numeric keypad, read by their place. A scanner set to type its digits
// on the keypad sends them as keypad keys; with Num Lock off the system makes arrows, Home,
// End and page keys of them. On the price check screen those keys mean nothing else, so each
// is its digit whatever Num Lock says.
//
// While Alt is held the same keys type an Alt code (Alt + 0, 2, 9 for the group separator):
// the system sends the character those digits stand for when Alt is let go, so the digits
// themselves are not part of the code.
namespace ScannerKeys
{

// X11 and Wayland: the XKB keycode (evdev + 8) of keypad 0 to 9.
std::optional<char> xkbKeypadDigit(std::uint32_t keycode);

// Windows: the scan code as Qt reports it. The keypad digits are the keys without the
// extended-key flag (0x100); with it the same low byte is the grey arrow and page keys,
// which stay what they are.
std::optional<char> windowsKeypadDigit(std::uint32_t scanCode);

// This platform's table: xkbKeypadDigit, or windowsKeypadDigit on Windows.
std::optional<char> nativeKeypadDigit(std::uint32_t nativeScanCode);

} // namespace ScannerKeys
