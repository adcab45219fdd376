#pragma once

#include "api/item/item_repository.h"
#include "ui/views/home_page/lookup_notice.h"

#include <nlohmann/json.hpp>
#include <optional>

// What `price-checker-admin lookup` prints for a scan's outcome, whether the running kiosk or
// the tool itself asked: {"code": the code asked for, "message", "item": null or {"name",
// "sku", "prices": [{"name", "value", "text"}]}}, "pack": {"weight", "price"} when the code
// carries its pack, and with the kiosk's notice, "notice": {"kind", "text", "detail"} as the
// screen would word a lookup without an item.
nlohmann::ordered_json lookupAnswer(
    const ItemRepository::ScanOutcome &outcome, const std::optional<LookupNotice> &notice);

// The name of a notice as the answer gives it ("no_internet", "sign_in_again", ...).
const char *noticeName(CheckScreenState::Notice notice);
