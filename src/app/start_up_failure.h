#pragma once

#include "app/startup.h"
#include "options/kiosk_options.h"

#include <QString>

// How long the start-up failure notice stays up when nobody closes it. The kiosk then ends,
// so that a service manager can start it again.
inline constexpr int startUpFailureNoticeMs = 60000;

// Shows why the kiosk cannot start in a window of its own (full-screen with --fullscreen),
// and returns once it has been closed: by the person in front of it, or after closeAfterMs.
// The sentences are in the language of the system (Russian, Uzbek, else English), as the
// saved language is not known; the technical line is the system's own. False when the window
// could not be built.
bool showStartUpFailure(
    const StartUpFailure &failure, const KioskOptions &options, int closeAfterMs);
