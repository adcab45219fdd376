#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// What an accepted sign-in reply hands over; either text may be empty.
struct SignInData {
    QString token;
    QString baseUrl;
};

// The reply as one log line, with the token masked so that it never reaches a log. The reply
// is changed only while it is printed.
QString maskedSignInReply(nlohmann::ordered_json &reply);

// "data" -> "token" and "data" -> "base_url_http" of an accepted reply; a missing or null
// member is the empty text. Throws ApiFailure when "data" is not an object or a member is not
// a string.
SignInData readSignInData(const nlohmann::ordered_json &reply);
