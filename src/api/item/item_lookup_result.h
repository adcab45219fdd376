#pragma once

#include "api/api_failure.h"
#include "api/item/item_record.h"

#include <QString>
#include <optional>

// How a lookup ended: an item; the server's "item_not_found"; another refusal by the server;
// no reply within the time limit; any other failure (network, limits, an ill-formed reply).
enum class LookupOutcome { Found, NotFound, Refused, TimedOut, Failed };

// The outcome of one lookup: an item with an empty message, or the reason there is none
// ("item_not_found", the server's raw reply, or a failure's description).
struct ItemLookupResult {
    QString message;
    std::optional<ItemRecord> item;
    LookupOutcome outcome = LookupOutcome::Failed;
    // A refusal's "message" member when it is a string; empty otherwise.
    QString serverMessage;
    // The server no longer takes the device's token (HTTP 401 or 403, or "code" 401 or 403),
    // whether or not the reply could be read.
    bool tokenRefused = false;
    // Failed because the network layer did (no route, refused, name not resolved, TLS).
    bool networkFailure = false;
    // A failure's message in words of the kiosk's own, which a screen shows in its language;
    // nothing for the system's words or a server's reply.
    std::optional<FailureWords> words;
};
