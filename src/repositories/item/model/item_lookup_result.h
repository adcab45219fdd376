#pragma once

#include "repositories/item/model/item_model.h"

#include <QString>
#include <optional>

// The outcome of one lookup: an item with an empty message, or the reason there is none
// ("item_not_found", the server's raw reply, or a failure's description).
struct ItemLookupResult {
    QString message;
    std::optional<ItemModel> item;
};
