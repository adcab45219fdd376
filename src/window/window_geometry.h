#pragma once

#include "options/kiosk_options.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>

class QScreen;

// The window's size without --fullscreen, where the screen has room for it.
inline constexpr QSize kioskWindowedSize { 1280, 800 };

// Where the kiosk's window goes on a screen (`screen`: all of it; `available`: without task
// bars and docks). Full screen: the whole screen. Windowed: kioskWindowedSize, cut down to the
// available area where that is smaller, centred in it.
QRect kioskWindowGeometry(bool fullscreen, const QRect &screen, const QRect &available);

// Whether a window of this Qt platform plugin places and sizes itself. On Wayland the
// compositor alone does; a client can only ask for full screen.
bool windowPlacesItself(const QString &platformName);

// Initial properties of a top-level QML window for the kiosk options on `screen` (the primary
// one when null): the geometry of kioskWindowGeometry, and full screen without decorations
// for --fullscreen. Set before the window is first shown, so that it never flashes up in
// another size, also where no window manager would act on a full-screen request.
QVariantMap kioskWindowProperties(const KioskOptions &options, QScreen *screen = nullptr);
