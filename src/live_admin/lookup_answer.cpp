#include "live_admin/lookup_answer.h"

#include "ui/money_format.h"
#include "ui/providers/check_screen_state.h"

using Json = nlohmann::ordered_json;

const char *noticeName(CheckScreenState::Notice notice)
{
    switch (notice) {
    case CheckScreenState::NoNotice:
        return "none";
    case CheckScreenState::NoInternet:
        return "no_internet";
    case CheckScreenState::ServerSilent:
        return "server_silent";
    case CheckScreenState::NotShown:
        return "not_shown";
    case CheckScreenState::ServerMessage:
        return "server_message";
    case CheckScreenState::SignInAgain:
        return "sign_in_again";
    }
    return "none";
}

Json lookupAnswer(
    const ItemRepository::ScanOutcome &outcome, const std::optional<LookupNotice> &notice)
{
    const ItemLookupResult &result = outcome.result;
    Json item = nullptr;
    if (result.item) {
        Json prices = Json::array();
        for (const PriceRecord &price : result.item->prices) {
            prices.push_back(Json { { "name", price.name.toStdString() }, { "value", price.value },
                { "text", MoneyFormat::moneyFormat(price.value).toStdString() } });
        }
        item = Json { { "name", result.item->name.toStdString() },
            { "sku", result.item->sku.toStdString() }, { "prices", std::move(prices) } };
    }
    Json shown { { "code", outcome.code.toStdString() },
        { "message", result.message.toStdString() }, { "item", std::move(item) } };
    if (outcome.pack) {
        const CheckScreenState::PackTexts pack
            = CheckScreenState::packTexts(outcome.pack, result.item);
        Json packJson = Json::object();
        if (!pack.weight.isEmpty())
            packJson["weight"] = pack.weight.toStdString();
        if (!pack.price.isEmpty())
            packJson["price"] = pack.price.toStdString();
        shown["pack"] = std::move(packJson);
    }
    if (notice) {
        shown["notice"] = Json { { "kind", noticeName(notice->kind) },
            { "text", notice->text.toStdString() }, { "detail", notice->detail.toStdString() } };
    }
    return shown;
}
