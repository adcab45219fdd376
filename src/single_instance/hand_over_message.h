#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

// The message a later start hands to the running copy: its command-line arguments as one
// UTF-8 JSON array of strings, without a terminating zero byte, one message per connection.
// The sender (InstanceGuard) and the reader (HandOverConnection) both go by this file.
namespace HandOverMessage
{

// A larger message is dropped, so that no later start can make the listener hold more.
inline constexpr qsizetype maxBytes = 1024 * 1024;

// The reader's one-byte answer once the bytes it has read so far form a whole message: the
// sender then knows the message arrived and closes the connection, which ends it. A sender
// whose connection ends without this byte knows its message was not taken.
inline constexpr char received = '\x06';

// How long one hand-over may take, from either end: the reader cuts off a connection that has
// not finished by then, so that a stalled peer cannot keep it from serving the next start, and
// the sender gives up on a running copy that has not confirmed by then.
inline constexpr int timeLimitMs = 5000;

QByteArray encode(const QStringList &arguments);

// A JSON array becomes the text form of each element; anything else is no message.
std::optional<QStringList> decode(const QByteArray &message);

} // namespace HandOverMessage
