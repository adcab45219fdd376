#include "api/item/item_api.h"

#include "api/api.h"
#include "api/api_exchange.h"
#include "api/api_failure.h"
#include "api/json_fields.h"
#include "api/reply_text.h"
#include "log/debug_log.h"
#include "log/log_quote.h"

#include <QUrl>

namespace
{
constexpr qint64 itemNotFoundCode = 50026;

// A result with the three fields every lookup sets; the rest keep their defaults.
ItemLookupResult lookupResult(
    QString message, std::optional<ItemRecord> item, LookupOutcome outcome)
{
    ItemLookupResult result;
    result.message = std::move(message);
    result.item = std::move(item);
    result.outcome = outcome;
    return result;
}

bool isItemNotFound(const nlohmann::ordered_json &reply)
{
    const auto code = reply.find("code");
    return code != reply.end() && code->is_number()
        && code->get<double>() == double(itemNotFoundCode);
}

QString messageMember(const nlohmann::ordered_json &reply)
{
    const auto message = reply.find("message");
    if (message == reply.end() || !message->is_string())
        return QString();
    return QString::fromStdString(message->get<std::string>());
}
} // namespace

QString ItemApi::address(const QString &baseUrl, const QString &barcode)
{
    return baseUrl + QStringLiteral("priceCheck?barcode=")
        + QString::fromLatin1(QUrl::toPercentEncoding(barcode));
}

QCoro::Task<ItemLookupResult> ItemApi::itemByBarcode(QString barcode)
{
    int status = 0;
    try {
        const ApiReply reply = co_await sendApiRequest(
            address(ApiConst::baseUrl(), barcode), ApiConst::headers(), ApiTimeLimit::priceLookup);
        status = reply.status;
        const nlohmann::ordered_json json = readApiReply(reply);
        if (ApiConst::responseIsSuccess(json)) {
            debugLog(QStringLiteral("ITEM FETCH"));
            const auto data = json.find("data");
            if (data == json.end())
                throw ApiFailure(
                    FailureWords { QT_TRANSLATE_NOOP("ApiFailure", "\"data\" is missing"), {} });
            co_return lookupResult(QString(),
                ItemRecord::fromJson(JsonFields::object(*data, "\"data\"")), LookupOutcome::Found);
        }
        const QString text = rawReplyText(reply);
        debugLog(QStringLiteral("item_api --> item --> response --> ") + quotedForLog(text));
        if (isItemNotFound(json))
            co_return lookupResult(
                QStringLiteral("item_not_found"), std::nullopt, LookupOutcome::NotFound);
        ItemLookupResult refused = lookupResult(text, std::nullopt, LookupOutcome::Refused);
        refused.serverMessage = messageMember(json);
        refused.tokenRefused = ApiConst::isTokenRefused(status, &json);
        co_return refused;
    } catch (const std::exception &failure) {
        const QString description = failureDescription(failure);
        debugLog(QStringLiteral("item_api --> item --> error --> ") + quotedForLog(description));
        const ApiFailure::Kind kind = failureKind(failure);
        ItemLookupResult failed = lookupResult(description, std::nullopt,
            kind == ApiFailure::Kind::TimedOut ? LookupOutcome::TimedOut : LookupOutcome::Failed);
        failed.networkFailure = kind == ApiFailure::Kind::Network;
        failed.words = failureWords(failure);
        failed.tokenRefused = ApiConst::isTokenRefused(status, nullptr);
        co_return failed;
    }
}
