#pragma once

#include "api/item/item_lookup_result.h"
#include "ui/providers/check_screen_state.h"

#include <QString>

// What the price check screen shows for a lookup besides its item: which sentence heads the
// message line, the server's own words when it refused with some, and the technical reason
// that goes in small type beneath the sentence for whoever supports the device.
struct LookupNotice {
    CheckScreenState::Notice kind = CheckScreenState::NoNotice;
    QString text;
    QString detail;
    // The detail in words of the kiosk's own, which the screen shows in its language.
    std::optional<FailureWords> detailWords;
};

// Whether the sentence for this result depends on a network link being up.
bool needsLinkCheck(const ItemLookupResult &result);

// linkUp: whether a usable network link is up; read only when needsLinkCheck(result).
LookupNotice lookupNotice(const ItemLookupResult &result, bool linkUp);

// What a lookup that ended says of the server for the waiting screen: a failure to reach it
// says it is down (or that no link is up), a refused token that the device must be signed in
// again, any answer that it is up.
CheckScreenState::Service serviceAfter(const ItemLookupResult &result, const LookupNotice &notice);

// Tells the log when the organisation server starts or stops refusing the device's token, so
// that a withdrawn token is logged once, not at every scan. Replies that say nothing about the
// token (a failure before any answer) leave the state as it is. Called after every lookup.
void noteTokenState(const ItemLookupResult &result);
