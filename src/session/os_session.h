#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QWindow;

// What the kiosk owes the operating system's session it runs in, from the first window to the
// end: the display stays on while it runs (a price checker nobody touches for hours must not
// go dark), the machine's own requests to stop it (an installer that is about to replace its
// files, the end of the user's session) end the event loop through the closing steps, and a
// session that ends is held back until those steps are done.
//
// Windows: SetThreadExecutionState; a named event that the installer signals from any session
// (kioskStopEventName); WM_QUERYENDSESSION / WM_ENDSESSION. X11: the screen saver extension's
// suspension, which also keeps DPMS from blanking, and is undone by the X server itself when
// the kiosk's connection ends, however it ends. Elsewhere (Wayland without X) nothing.
class OsSession : public QObject
{
    Q_OBJECT
public:
    OsSession();
    ~OsSession() override;

    // Keeps the display on until the object goes; false, with the reason, when it cannot.
    bool keepDisplayOn(QString *reason);

    // From the next turn of the event loop on, a stop request of the installer or the end of
    // the session ends the loop (QCoreApplication::quit) and says so in the log. Call once,
    // just before the event loop starts.
    void quitEventLoopOnRequest();

    // Windows ends the process soon after the session's end has been announced, without
    // returning to the event loop: these steps (the last metrics write, letting go of the
    // lock) then run at once, inside the announcement, before it is answered.
    void setClosingSteps(std::function<void()> steps);

private:
    struct Platform;
    std::unique_ptr<Platform> m_platform;
};

// The name of the event the Windows installer signals to ask every running kiosk to close. It
// lives in the machine's global namespace, so that an installer run by a deployment tool in
// session 0 reaches a kiosk in a user's session. Named in cmake/packaging.cmake, for the
// installer too.
inline constexpr wchar_t kioskStopEventName[] = L"" PRICE_CHECKER_STOP_EVENT;
