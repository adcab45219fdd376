#include "platform/scanner_keys.h"

namespace ScannerKeys
{

// Qt on Windows reports the scan code of WM_KEYDOWN with the extended-key flag as 0x100.
KeyMeaning nativeKeyMeaning(std::uint32_t nativeScanCode, Modifiers modifiers)
{
    if (nativeScanCode == 0)
        return {};
    return windowsKeyMeaning(nativeScanCode, modifiers);
}

} // namespace ScannerKeys
