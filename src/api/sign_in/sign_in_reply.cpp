#include "api/sign_in/sign_in_reply.h"

#include "api/api_failure.h"
#include "api/json_fields.h"
#include "log/log_quote.h"

QString maskedSignInReply(nlohmann::ordered_json &reply)
{
    // The token is swapped out and back in place: a copy of the reply would cost as much as
    // the reply, and recurse as deep.
    nlohmann::ordered_json *token = nullptr;
    if (const auto data = reply.find("data"); data != reply.end() && data->is_object()) {
        if (const auto found = data->find("token"); found != data->end())
            token = &*found;
    }
    nlohmann::ordered_json mask = "********";
    if (token)
        token->swap(mask);
    QString text = QString::fromStdString(reply.dump());
    if (token)
        token->swap(mask);
    return quotedForLog(text);
}

SignInData readSignInData(const nlohmann::ordered_json &reply)
{
    const nlohmann::ordered_json *data = JsonFields::member(reply, "data");
    if (!data)
        throw ApiFailure("\"data\" is missing");
    JsonFields::object(*data, "\"data\"");
    SignInData result;
    result.token = JsonFields::string(*data, "token");
    result.baseUrl = JsonFields::string(*data, "base_url_http");
    return result;
}
