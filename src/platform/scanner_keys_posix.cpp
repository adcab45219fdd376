#include "platform/scanner_keys.h"

namespace ScannerKeys
{

// X11 (xcb) and Wayland both report the XKB keycode as the native scan code.
KeyMeaning nativeKeyMeaning(std::uint32_t nativeScanCode, Modifiers modifiers)
{
    if (nativeScanCode == 0)
        return {};
    return xkbKeyMeaning(nativeScanCode, modifiers);
}

} // namespace ScannerKeys
