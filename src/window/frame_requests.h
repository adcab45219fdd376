#pragma once

// Qt's platform windows hold back every frame that is asked for by an idle time, 5 ms unless
// QT_QPA_UPDATE_IDLE_TIME says otherwise, so that a run of changes comes out as one frame. In
// the kiosk a change comes all at once (a lookup's outcome is stored in one step and
// announced once), so the wait only puts the item on screen 5 ms later: on a slow device more
// than the rest of the scan takes. Changes made in one pass of the event loop still come out
// as one frame, and a hardware scene graph still draws in step with the display. Platforms
// that time frames by the display (Wayland's frame callbacks) ignore the variable.
inline constexpr char updateIdleTimeVariable[] = "QT_QPA_UPDATE_IDLE_TIME";

// Asks for frames without the idle wait (the variable at 0) unless the environment already
// names a time of its own. Qt reads the variable once, at a window's first frame request:
// call before the first window is made.
void askForFramesWithoutIdleWait();
