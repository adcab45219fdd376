#include "log/debug_log.h"
#include "single_instance/hand_over_message.h"
#include "single_instance/instance_guard.h"
#include "single_instance/instance_guard_platform.h"

#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QThread>
#include <algorithm>
#include <limits>

// The later start's half of the hand-over: it connects to the running copy, sends its
// arguments as one message and waits for the running copy's confirmation.
namespace
{
// A later start waits this long for a first copy that holds the lock but is not listening
// yet; the whole hand-over is bounded by the second figure.
constexpr int connectBudgetMs = 2000;
constexpr int handOverBudgetMs = HandOverMessage::timeLimitMs;
constexpr int retryPauseMs = 50;
// A connection the running copy ended is tried again after a pause that doubles up to this.
constexpr int maxRetryPauseMs = 500;

enum class HandOver {
    taken, // the running copy confirmed the whole message
    nobodyListens, // no connection within the connect deadline
    notThisUser, // the listening process runs as another user: nothing was sent
    endedUntaken, // the listener ended the connection before it confirmed the message
    unanswered, // no confirmation before the deadline
};

// One connection of a later start: the message, then the listener's confirmation, and only then
// the close that ends the message. The listener offers a message only once its sender has
// closed, so a connection it ended first (while it was not listening yet, past its cap) has
// handed nothing over.
HandOver handOverOnce(const QString &name, const QByteArray &message,
    const QDeadlineTimer &connectDeadline, const QDeadlineTimer &deadline)
{
    const auto remainingMs = [](const QDeadlineTimer &timer) {
        return int(std::min<qint64>(timer.remainingTime(), std::numeric_limits<int>::max()));
    };
    QLocalSocket socket;
    // The first copy takes the lock a moment before it listens; a start in that moment would
    // otherwise find nobody. On Windows the first copy's check that the name is free opens it
    // for a moment for writing only: a connection that also reads is refused access there.
    for (;;) {
        socket.connectToServer(name, QIODevice::ReadWrite);
        if (socket.waitForConnected(remainingMs(connectDeadline)))
            break;
        const auto error = socket.error();
        socket.abort();
        if (connectDeadline.hasExpired()
            || (error != QLocalSocket::ServerNotFoundError
                && error != QLocalSocket::ConnectionRefusedError
                && error != QLocalSocket::SocketAccessError))
            return HandOver::nobodyListens;
        QThread::msleep(retryPauseMs);
    }
    // The arguments go to a copy of this user only, never to a process that took the name.
    if (!instance_guard_platform::serverRunsAsThisUser(socket.socketDescriptor())) {
        socket.abort();
        return HandOver::notThisUser;
    }

    const auto failed = [&] {
        const bool ended = socket.state() != QLocalSocket::ConnectedState;
        socket.abort();
        return ended ? HandOver::endedUntaken : HandOver::unanswered;
    };
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(remainingMs(deadline)))
            return failed();
    }
    while (socket.bytesAvailable() == 0) {
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            return failed();
    }
    char answer = 0;
    if (!socket.getChar(&answer) || answer != HandOverMessage::received) {
        socket.abort();
        return HandOver::unanswered;
    }
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(remainingMs(deadline));
    return HandOver::taken;
}

// The message handed over, a connection the running copy ended without taking it tried again:
// once a running copy has been reached it is known to be there, so the retries go on until the
// whole hand-over's time is up, not only the time to connect. Never endedUntaken: a running
// copy that was reached and never took the message is unanswered.
HandOver handOverWithRetries(const QString &name, const QByteArray &message)
{
    const QDeadlineTimer connectDeadline(connectBudgetMs);
    const QDeadlineTimer deadline(handOverBudgetMs);
    bool reached = false;
    int pauseMs = retryPauseMs;
    for (;;) {
        const HandOver outcome
            = handOverOnce(name, message, reached ? deadline : connectDeadline, deadline);
        if (outcome == HandOver::nobodyListens && reached)
            return HandOver::unanswered;
        if (outcome != HandOver::endedUntaken)
            return outcome;
        reached = true;
        if (deadline.hasExpired())
            return HandOver::unanswered;
        QThread::msleep(std::min<qint64>(pauseMs, deadline.remainingTime()));
        pauseMs = std::min(2 * pauseMs, maxRetryPauseMs);
    }
}

} // namespace

void InstanceGuard::sendHandOver(
    const QString &guardName, const QString &pipePath, const QStringList &arguments)
{
    const QString name = instance_guard_platform::serverName(guardName, pipePath);
    if (name.isEmpty())
        return;
    instance_guard_platform::allowRunningCopyToTakeForeground();
    const QByteArray message = HandOverMessage::encode(arguments);
    if (message.size() > HandOverMessage::maxBytes) {
        debugLog(QStringLiteral("single-instance guard: the arguments were not handed over: "
                                "%1 bytes, more than the running copy takes (%2)")
                     .arg(message.size())
                     .arg(HandOverMessage::maxBytes));
        return;
    }

    switch (handOverWithRetries(name, message)) {
    case HandOver::taken:
    case HandOver::nobodyListens:
        return;
    case HandOver::notThisUser:
        debugLog(QStringLiteral("single-instance guard: the arguments were not handed over: "
                                "the process listening on %1 does not run as this user")
                     .arg(name));
        return;
    case HandOver::endedUntaken:
    case HandOver::unanswered:
        debugLog(QStringLiteral("single-instance guard: the running copy did not confirm the "
                                "hand-over within %1 s; the arguments may not have arrived")
                     .arg(handOverBudgetMs / 1000));
        return;
    }
}
