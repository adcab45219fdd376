#pragma once

// The operating system's requests that the kiosk stop (on POSIX SIGTERM, as systemd and `kill`
// send it, and SIGINT from a terminal) end the event loop the way closing the window does, so
// that main's closing steps run: the settings box is closed and the metrics file written a
// last time.
namespace stop_requests
{

// Catches the requests from now on. One that arrives before quitEventLoopOnRequest() is held
// and ends the event loop as soon as it runs. A second request of either kind, while the
// kiosk is still ending, ends the process at once. Call once, from the UI thread; false (and a
// log line) when the requests cannot be caught, which leaves the system's default in place.
bool catchRequests();

// From the next turn of the event loop on, a caught request ends it (QCoreApplication::quit)
// and says so in the log. Call once, just before the event loop starts: a nested loop of the
// start-up must not be ended by it.
void quitEventLoopOnRequest();

} // namespace stop_requests
