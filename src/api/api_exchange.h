#pragma once

#include "api/api.h"
#include "api/reply_text.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <chrono>
#include <optional>

// Time limits per request kind. Tests shorten them; nothing else writes them.
namespace ApiTimeLimit
{
inline std::chrono::milliseconds signIn { 30'000 };
inline std::chrono::milliseconds branchList { 30'000 };
inline std::chrono::milliseconds priceLookup { 10'000 };
} // namespace ApiTimeLimit

// Sends one request on the thread's shared client (its connections are kept open for the next
// request; it keeps no cookies and sends no credentials kept from an earlier answer) and
// completes with the whole reply. A POST is sent when postBody is given (its UTF-8 bytes), a
// GET otherwise. Redirects are followed, at most 5 in a row: 301/302 turn a POST into a GET without
// a body, 303 always does; nothing goes from HTTPS to plain HTTP; a redirect to another origin
// carries neither "Authorization" nor a body, so a 307/308 answer to a POST that points elsewhere
// is a failure. The whole exchange, redirects included, must end within timeLimit, and a reply body
// may hold 8 MiB at most. Throws ApiFailure on any of these, when the address is not absolute
// HTTP(S) with a host, on a network failure, or on a reply whose header fields are missing or too
// many.
QCoro::Task<ApiReply> sendApiRequest(QString address, ApiHeaders headers,
    std::chrono::milliseconds timeLimit, std::optional<QByteArray> postBody = std::nullopt);

// How a time limit reads in a failure description: "30 s", or "250 ms" when not whole seconds.
QString timeLimitText(std::chrono::milliseconds limit);
