#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>

// The running kiosk's channel for price-checker-admin: a local socket (a named pipe on
// Windows) of its own beside the single-instance one, for this user alone. One request and
// one reply per connection, each one frame: four bytes of length (big-endian), then that many
// bytes of UTF-8 JSON. The kiosk (live_admin_server.h) and the tool (live_admin_client.h) both
// go by this file.
//
// Request: {"command": "set", "args": ["idle-seconds", "30"]}, and for sign-in "input" (the
// password). Reply: {"exit": N, "out": "...", "err": "..."}, and for a screenshot "png" (the
// picture, base64). The exit codes are the command's own, as without a running kiosk.
namespace live_admin
{

// The channel's name: the local socket under this user's private runtime folder, or the
// Windows pipe, to which the user and the session are added.
inline constexpr char channelName[] = "zelt_price_checker_admin";
inline constexpr char channelPipePath[] = "\\\\.\\pipe\\zelt_price_checker_admin";

// A request is a command line and perhaps a password: more is no request of ours.
inline constexpr quint32 maxRequestBytes = 64 * 1024;
// A reply may carry a screenshot of a large screen.
inline constexpr quint32 maxReplyBytes = 32 * 1024 * 1024;
// The whole request must be there this soon after the connection, so that a stalled client
// holds nothing for long.
inline constexpr int requestTimeoutMs = 5000;
// Requests served at once; a connection past them is closed at once.
inline constexpr int maxConnections = 4;

// No scanner sends a longer code; a request's address would only grow with it.
inline constexpr qsizetype maxCodeChars = 256;

// The kiosk's exit code when it ends to be started again by the systemd unit that runs it
// (its units restart it on this code, whatever their Restart= says).
inline constexpr int exitRestartByUnit = 75;

struct Request {
    QString command;
    QStringList args;
    QString input;
};

struct Reply {
    int exit = 0;
    QString out;
    QString err;
    QByteArray png;
};

QByteArray frame(const QByteArray &json);
// The length a frame's first four bytes announce.
quint32 frameLength(const QByteArray &head);

QByteArray encodeRequest(const Request &request);
// Nothing when the bytes are not a request (not JSON, no command, an argument not a string).
std::optional<Request> decodeRequest(const QByteArray &json);
QByteArray encodeReply(const Reply &reply);
std::optional<Reply> decodeReply(const QByteArray &json);

// How long the tool waits for the reply to a command: the kiosk bounds each request by its
// own time limits (a sign-in asks two servers), and this a little beyond them.
int replyTimeoutMs(const QString &command);

} // namespace live_admin
