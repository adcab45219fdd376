#include "live_admin/live_admin_client.h"

#include "single_instance/instance_guard_platform.h"

#include <QDeadlineTimer>
#include <QLocalSocket>

namespace live_admin
{

Answer ask(const Request &request, const QString &serverName)
{
    Answer answer;
    if (serverName.isEmpty())
        return answer;
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(3000)) {
        switch (socket.error()) {
        case QLocalSocket::ServerNotFoundError:
        case QLocalSocket::ConnectionRefusedError:
            return answer;
        case QLocalSocket::SocketAccessError:
            answer.kind = Answer::Refused;
            answer.problem = socket.errorString();
            return answer;
        default:
            answer.kind = Answer::Failed;
            answer.problem = socket.errorString();
            return answer;
        }
    }
    if (!instance_guard_platform::serverRunsAsThisUser(socket.socketDescriptor())) {
        answer.kind = Answer::Refused;
        answer.problem = QStringLiteral("the process listening on %1 does not run as this user")
                             .arg(serverName);
        return answer;
    }
    const QDeadlineTimer deadline(replyTimeoutMs(request.command));
    socket.write(frame(encodeRequest(request)));
    QByteArray bytes;
    answer.kind = Answer::Failed;
    while (true) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(int(std::max<qint64>(deadline.remainingTime(), 0)));
        bytes += socket.readAll();
        if (bytes.size() >= 4) {
            const quint32 length = frameLength(bytes);
            if (length > maxReplyBytes) {
                answer.problem = QStringLiteral("the kiosk's reply is too large");
                return answer;
            }
            if (quint32(bytes.size()) - 4 >= length) {
                const std::optional<Reply> reply = decodeReply(bytes.mid(4, length));
                if (!reply) {
                    answer.problem = QStringLiteral("the kiosk's reply is not one");
                    return answer;
                }
                answer.kind = Answer::Answered;
                answer.reply = *reply;
                socket.disconnectFromServer();
                return answer;
            }
        }
        if (deadline.hasExpired()) {
            answer.problem = QStringLiteral("the kiosk did not answer within %1 s")
                                 .arg(replyTimeoutMs(request.command) / 1000);
            return answer;
        }
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0) {
            answer.problem = QStringLiteral("the kiosk ended the connection without an answer");
            return answer;
        }
        socket.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
    }
}

} // namespace live_admin
