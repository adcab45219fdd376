#include "repositories/sign_in/sign_in_api.h"

#include "platform/debug_log.h"
#include "repositories/api/api.h"
#include "repositories/api/api_exchange.h"
#include "repositories/api/api_failure.h"
#include "repositories/api/json_fields.h"
#include "repositories/api/reply_text.h"
#include "utils/helpers/my_hive.h"

namespace
{
// The reply as one line of text, with the token masked so that it never reaches a log. The
// token is swapped out and back in place rather than the reply copied.
QString maskedReplyText(nlohmann::ordered_json &reply)
{
    const auto data = reply.find("data");
    nlohmann::ordered_json *token = nullptr;
    if (data != reply.end() && data->is_object()) {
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
} // namespace

QString SignInApi::address()
{
    QString base = qEnvironmentVariable("PRICE_CHECKER_SIGN_IN_URL");
    if (base.isEmpty())
        base = QStringLiteral(PRICE_CHECKER_SIGN_IN_BASE);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/signIn");
}

QCoro::Task<int> SignInApi::signIn(QString login, QString orgId, QString password)
{
    try {
        const nlohmann::ordered_json body = { { "org_id", orgId.toStdString() },
            { "login", login.toStdString() }, { "password", password.toStdString() } };
        const ApiReply reply = co_await sendApiRequest(address(), ApiConst::headers(),
            ApiTimeLimit::signIn, QByteArray::fromStdString(body.dump()));
        nlohmann::ordered_json json = readApiReply(reply);
        if (!ApiConst::responseIsSuccess(json)) {
            debugLog(QStringLiteral("sign_in_api --> signIn --> response --> ")
                + quotedForLog(rawReplyText(reply)));
            co_return Refused;
        }
        debugLog(maskedReplyText(json));

        const nlohmann::ordered_json *data = JsonFields::member(json, "data");
        if (!data)
            throw ApiFailure("\"data\" is missing");
        JsonFields::object(*data, "\"data\"");
        const QString token = JsonFields::string(*data, "token");
        const QString baseUrl = JsonFields::string(*data, "base_url_http");
        if (!token.isEmpty() && !baseUrl.isEmpty()) {
            // Each save completes before the next begins; the organisation ID is the one the
            // user typed, whatever the reply says.
            co_await MyHive::instance().saveStrToken(token);
            co_await MyHive::instance().saveStrOrgID(orgId);
            co_await MyHive::instance().saveStrBaseURL(baseUrl);
        }
        co_return Accepted;
    } catch (const std::exception &failure) {
        debugLog(QStringLiteral("sign_in_api --> signIn --> error --> ")
            + quotedForLog(failureDescription(failure)));
        co_return Failed;
    }
}
