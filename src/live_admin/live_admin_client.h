#pragma once

#include "live_admin/live_admin_message.h"

#include <QString>

// price-checker-admin's end of the running kiosk's channel (live_admin_message.h).
namespace live_admin
{

struct Answer {
    enum Kind {
        NoKiosk, // nobody listens: no kiosk of this user runs, the tool works on the files
        Answered, // `reply` holds the kiosk's answer
        Refused, // the channel is there but not open to this process (another user's)
        Failed, // the kiosk did not answer in time, or not as the channel says
    };
    Kind kind = NoKiosk;
    Reply reply;
    QString problem; // Refused, Failed: why
};

// Sends one request and waits for its reply, bounded in time (replyTimeoutMs) and size
// (maxReplyBytes). On Windows the pipe's server must run as this user, or nothing is sent.
Answer ask(const Request &request, const QString &serverName);

} // namespace live_admin
