#pragma once

#include "repositories/item/model/item_model.h"

#include <QString>
#include <optional>

// How a lookup ended: an item; the server's "item_not_found"; another refusal by the server;
// no reply within the time limit; any other failure (network, limits, an ill-formed reply).
enum class LookupOutcome { Found, NotFound, Refused, TimedOut, Failed };

// The outcome of one lookup: an item with an empty message, or the reason there is none
// ("item_not_found", the server's raw reply, or a failure's description).
struct ItemLookupResult {
    QString message;
    std::optional<ItemModel> item;
    LookupOutcome outcome = LookupOutcome::Failed;
};
