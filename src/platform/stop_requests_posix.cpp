#include "log/debug_log.h"
#include "platform/stop_requests.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace stop_requests
{

namespace
{

// The handler may only do what is async-signal-safe: it writes the signal's number into a
// socket pair, whose other end the event loop watches.
int g_fds[2] = { -1, -1 };
constexpr int caught[] = { SIGTERM, SIGINT };

extern "C" void onStopSignal(int signal)
{
    const int savedErrno = errno;
    // From the first request on, another one of any kind meets the default action and ends
    // the process: the event loop that would read it may be gone already (a hang in the
    // closing steps). sigaction may be called here; the handler of this signal has gone
    // already.
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    for (const int other : caught)
        ::sigaction(other, &byDefault, nullptr);
    const auto byte = static_cast<unsigned char>(signal);
    // Non-blocking: should the socket be full, requests enough to stop are in it already.
    [[maybe_unused]] const ssize_t written = ::write(g_fds[0], &byte, 1);
    errno = savedErrno;
}

QString signalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    default:
        return QStringLiteral("signal ") + QString::number(signal);
    }
}

} // namespace

bool catchRequests()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, g_fds) != 0) {
        debugLog(QStringLiteral("stop requests: no socket pair: ")
            + QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // Once only: a second request while the kiosk is ending (a hang in its closing steps)
    // meets the default action and ends the process; the handler sets the other kind back too.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (const int signal : caught) {
        if (::sigaction(signal, &action, nullptr) != 0) {
            debugLog(QStringLiteral("stop requests: cannot catch ") + signalName(signal) + u' '
                + QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    return true;
}

void quitEventLoopOnRequest()
{
    if (g_fds[1] < 0)
        return;
    auto *notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        unsigned char byte = 0;
        QStringList names;
        while (::read(g_fds[1], &byte, 1) == 1)
            names << signalName(byte);
        if (names.isEmpty())
            return;
        debugLog(QStringLiteral("stopping on ") + names.join(QStringLiteral(", ")));
        QCoreApplication::quit();
    });
}

} // namespace stop_requests
