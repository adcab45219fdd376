#include "api/sign_in/sign_in_api.h"

#include "api/api.h"
#include "api/api_exchange.h"
#include "api/api_failure.h"
#include "api/reply_text.h"
#include "api/sign_in/sign_in_reply.h"
#include "log/debug_log.h"
#include "log/log_quote.h"
#include "settings/settings_store.h"

QString SignInApi::address()
{
    QString base = qEnvironmentVariable("PRICE_CHECKER_SIGN_IN_URL");
    if (base.isEmpty())
        base = QStringLiteral(PRICE_CHECKER_SIGN_IN_BASE);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/signIn");
}

QCoro::Task<SignInApi::Result> SignInApi::signIn(QString login, QString orgId, QString password)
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
        debugLog(maskedSignInReply(json));
        const SignInData data = readSignInData(json);
        if (!data.token.isEmpty() && !data.baseUrl.isEmpty()) {
            // The organisation ID is the one the user typed, whatever the reply says.
            co_await SettingsStore::instance().saveSignIn(data.token, orgId, data.baseUrl);
        }
        co_return Accepted;
    } catch (const std::exception &failure) {
        debugLog(QStringLiteral("sign_in_api --> signIn --> error --> ")
            + quotedForLog(failureDescription(failure)));
        co_return Failed;
    }
}
