#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

// Request headers as (name, value) pairs, in the order they are sent.
using ApiHeaders = std::vector<std::pair<QString, QString>>;

// What every request to the sign-in service and the organisation's server has in common:
// the header set, the organisation server's address used by the price lookup, and the test
// that tells an accepted reply from a refusal. Static members only.
class ApiConst
{
public:
    ApiConst() = delete;

    // The organisation server's base address for price lookups. The first read takes
    // SavedData::baseUrl, the one source of the address, as it stands then; every later
    // read in the process returns that same value. The branch list reads SavedData itself.
    static QString baseUrl();

    // A fresh header map built from the saved settings as they stand at this call.
    static ApiHeaders headers();

    // True when "code" is numerically 0 and "message" is exactly "OK". Throws when the reply
    // is not a JSON object.
    static bool responseIsSuccess(const nlohmann::ordered_json &reply);

    // True when a reply says the server no longer takes the device's token: HTTP status 401
    // or 403, or a JSON object whose "code" is the number 401 or 403. reply may be null when
    // the body could not be read as JSON.
    static bool isTokenRefused(int httpStatus, const nlohmann::ordered_json *reply);
};
