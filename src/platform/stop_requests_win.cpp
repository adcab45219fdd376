#include "platform/stop_requests.h"

namespace stop_requests
{

// The kiosk is a GUI program without a console, so no console control event reaches it.
// Windows asks such a program to stop by closing its window (WM_CLOSE, as `taskkill` without
// /F sends it), which ends the event loop already; there is nothing to catch.
bool catchRequests()
{
    return true;
}

void quitEventLoopOnRequest() { }

} // namespace stop_requests
