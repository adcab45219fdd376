#include "log/debug_log.h"
#include "session/os_session.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QWinEventNotifier>
#include <windows.h>
// After windows.h, which it needs.
#include <sddl.h>

struct OsSession::Platform : QAbstractNativeEventFilter {
    bool displayKept = false;
    HANDLE stopEvent = nullptr;
    std::unique_ptr<QWinEventNotifier> stopNotifier;
    std::function<void()> closingSteps;
    bool quitOnRequest = false;
    bool ended = false;

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *result) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const MSG *msg = static_cast<const MSG *>(message);
        if (msg->message == WM_QUERYENDSESSION) {
            // Never hold a sign-out or shutdown back: the closing steps take well under the
            // time Windows gives (about five seconds) once the end is announced.
            debugLog(QStringLiteral("session: the session is ending (sign-out or shutdown)"));
            *result = TRUE;
            return true;
        }
        if (msg->message == WM_ENDSESSION) {
            *result = 0;
            if (msg->wParam && !ended) {
                ended = true;
                debugLog(QStringLiteral("session: ended; closing"));
                if (closingSteps)
                    closingSteps();
                // The event loop is not run again before the process ends; should it be, the
                // kiosk ends through it.
                QCoreApplication::quit();
            }
            return true;
        }
        return false;
    }
};

OsSession::OsSession()
    : m_platform(std::make_unique<Platform>())
{
    // Any user's kiosk may wait on it, only the system and administrators may set it. A kiosk
    // that finds it made already (by another user's kiosk, or by an installer) opens it to
    // wait only.
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            L"D:(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x00100000;;;WD)", SDDL_REVISION_1, &descriptor,
            nullptr)) {
        debugLog(QStringLiteral("session: no security descriptor for the stop event (error %1)")
                     .arg(GetLastError()));
    } else {
        SECURITY_ATTRIBUTES attributes { sizeof attributes, descriptor, FALSE };
        m_platform->stopEvent = CreateEventExW(
            &attributes, kioskStopEventName, CREATE_EVENT_MANUAL_RESET, SYNCHRONIZE);
        const DWORD error = GetLastError();
        LocalFree(descriptor);
        if (!m_platform->stopEvent)
            debugLog(
                QStringLiteral("session: no stop event for the installer (error %1)").arg(error));
    }
    qApp->installNativeEventFilter(m_platform.get());
}

OsSession::~OsSession()
{
    qApp->removeNativeEventFilter(m_platform.get());
    m_platform->stopNotifier.reset();
    if (m_platform->stopEvent)
        CloseHandle(m_platform->stopEvent);
    if (m_platform->displayKept)
        SetThreadExecutionState(ES_CONTINUOUS);
}

bool OsSession::keepDisplayOn(QString *reason)
{
    // Held by this thread (the UI thread) until it is given back or the process ends.
    if (SetThreadExecutionState(ES_CONTINUOUS | ES_DISPLAY_REQUIRED | ES_SYSTEM_REQUIRED) == 0) {
        if (reason)
            *reason
                = QStringLiteral("SetThreadExecutionState failed (error %1)").arg(GetLastError());
        return false;
    }
    m_platform->displayKept = true;
    return true;
}

void OsSession::quitEventLoopOnRequest()
{
    if (!m_platform->stopEvent)
        return;
    m_platform->stopNotifier = std::make_unique<QWinEventNotifier>(m_platform->stopEvent);
    QObject::connect(m_platform->stopNotifier.get(), &QWinEventNotifier::activated, qApp, [] {
        debugLog(QStringLiteral("session: the installer asks the kiosk to close; closing"));
        QCoreApplication::quit();
    });
}

void OsSession::setClosingSteps(std::function<void()> steps)
{
    m_platform->closingSteps = std::move(steps);
}
