#include "scanner/scanner_keypad.h"
#include "scanner/scanner_keys.h"

// Qt on Windows reports the scan code of WM_KEYDOWN with the extended-key flag as 0x100.
ScannerKeys::KeyMeaning ScannerKeys::nativeKeyMeaning(
    std::uint32_t nativeScanCode, Modifiers modifiers)
{
    return windowsKeyMeaning(nativeScanCode, modifiers);
}

std::optional<char> ScannerKeys::nativeKeypadDigit(std::uint32_t nativeScanCode)
{
    return windowsKeypadDigit(nativeScanCode);
}
