#include "api/branch/branch_api.h"

#include "api/api.h"
#include "api/api_exchange.h"
#include "api/api_failure.h"
#include "api/json_fields.h"
#include "api/reply_text.h"
#include "log/debug_log.h"
#include "log/log_quote.h"
#include "settings/settings_store.h"

QCoro::Task<QList<BranchRecord>> BranchApi::branches()
{
    m_tokenRefused = false;
    int status = 0;
    nlohmann::ordered_json json;
    try {
        // Read at each call, not through ApiConst::baseUrl(): going back from the branch page
        // and signing in again may have saved another organisation's server.
        const QString address = SavedData::baseUrl + QStringLiteral("branches");
        debugLog(address);
        const ApiReply reply
            = co_await sendApiRequest(address, ApiConst::headers(), ApiTimeLimit::branchList);
        status = reply.status;
        json = readApiReply(reply);
        m_tokenRefused = ApiConst::isTokenRefused(status, &json);
        debugLog(quotedForLog(QString::fromStdString(json.dump())));
        const nlohmann::ordered_json *data
            = JsonFields::member(JsonFields::object(json, "the reply"), "data");
        if (!data || !data->is_array())
            throw ApiFailure("\"data\" is not an array");
        QList<BranchRecord> list;
        list.reserve(qsizetype(data->size()));
        for (const nlohmann::ordered_json &branch : *data)
            list.append(BranchRecord::fromJson(JsonFields::object(branch, "a branch")));
        co_return list;
    } catch (const std::exception &failure) {
        m_tokenRefused = ApiConst::isTokenRefused(status, &json);
        debugLog(QStringLiteral("branch_api --> branches --> error --> ")
            + quotedForLog(failureDescription(failure)));
        co_return QList<BranchRecord>();
    }
}
