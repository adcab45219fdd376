#include "scanner/scanner_keypad.h"
#include "scanner/scanner_keys.h"

// X11 (xcb) and Wayland both report the XKB keycode as the native scan code.
ScannerKeys::KeyMeaning ScannerKeys::nativeKeyMeaning(
    std::uint32_t nativeScanCode, Modifiers modifiers)
{
    return xkbKeyMeaning(nativeScanCode, modifiers);
}

std::optional<char> ScannerKeys::nativeKeypadDigit(std::uint32_t nativeScanCode)
{
    return xkbKeypadDigit(nativeScanCode);
}
