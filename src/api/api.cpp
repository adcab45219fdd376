#include "api/api.h"

#include "api/api_failure.h"
#include "settings/settings_store.h"

#include <optional>

QString ApiConst::baseUrl()
{
    // Taken once, at the first lookup of the process. That comes after the last sign-in of the
    // process (the price check screen never leads back to the login screen), so it is always
    // the address that sign-in saved, or the one saved before the start.
    static const QString value = SavedData::baseUrl;
    return value;
}

ApiHeaders ApiConst::headers()
{
    return {
        { QStringLiteral("OrgID"), SavedData::organisationId },
        { QStringLiteral("Branch"), QString::number(SavedData::branchId) },
        { QStringLiteral("Authorization"), SavedData::token },
        { QStringLiteral("Content-Type"), QStringLiteral("application/json") },
        { QStringLiteral("User-Agent"), QStringLiteral("PriceChecker/1.0") },
        { QStringLiteral("Warehouse"), QStringLiteral("1") },
    };
}

bool ApiConst::responseIsSuccess(const nlohmann::ordered_json &reply)
{
    if (!reply.is_object())
        throw ApiFailure(
            FailureWords { QT_TRANSLATE_NOOP("ApiFailure", "the reply is not a JSON object"), {} });
    const auto code = reply.find("code");
    if (code == reply.end() || !code->is_number() || code->get<double>() != 0.0)
        return false;
    const auto message = reply.find("message");
    return message != reply.end() && message->is_string() && message->get<std::string>() == "OK";
}

bool ApiConst::isTokenRefused(int httpStatus, const nlohmann::ordered_json *reply)
{
    if (httpStatus == 401 || httpStatus == 403)
        return true;
    if (!reply || !reply->is_object())
        return false;
    const auto code = reply->find("code");
    return code != reply->end() && code->is_number()
        && (code->get<double>() == 401.0 || code->get<double>() == 403.0);
}
