#pragma once

#include <QtGlobal>

// Tests name a key by its place as an XKB keycode (the evdev code + 8), which is what X11
// reports as the key's native scan code. On Windows the native scan code is the set-1 scan
// code: for the main block and the keypad the keycode less 8, and for the keypad's Enter the
// Return key's code with the extended-key flag (0x100).
inline constexpr quint32 xkbKeypadEnter = 104;

// The native scan code that this platform reports for the key at `xkbKeycode`.
inline constexpr quint32 nativeScanCode(quint32 xkbKeycode)
{
#ifdef Q_OS_WIN
    return xkbKeycode == xkbKeypadEnter ? 0x11C : xkbKeycode - 8;
#else
    return xkbKeycode;
#endif
}
