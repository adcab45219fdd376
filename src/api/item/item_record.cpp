#include "api/item/item_record.h"

#include "api/api_failure.h"
#include "api/json_fields.h"

PriceRecord PriceRecord::fromJson(const nlohmann::ordered_json &json)
{
    JsonFields::integer(json, "id", 0);
    PriceRecord price;
    price.name = JsonFields::string(json, "name");
    price.type = JsonFields::integer(json, "type", 1);
    price.value = JsonFields::number(json, "value", 0.0);
    return price;
}

ItemRecord ItemRecord::fromJson(const nlohmann::ordered_json &json)
{
    const nlohmann::ordered_json *prices = JsonFields::member(json, "prices");
    if (!prices)
        throw ApiFailure(
            FailureWords { QT_TRANSLATE_NOOP("ApiFailure", "\"prices\" is missing"), {} });
    if (!prices->is_array())
        throw ApiFailure(
            FailureWords { QT_TRANSLATE_NOOP("ApiFailure", "\"prices\" is not an array"), {} });
    ItemRecord item;
    item.prices.reserve(qsizetype(prices->size()));
    for (const nlohmann::ordered_json &price : *prices)
        item.prices.append(PriceRecord::fromJson(JsonFields::object(price, "a price")));

    JsonFields::integer(json, "id", 0);
    item.name = JsonFields::string(json, "name");
    item.sku = JsonFields::string(json, "sku");
    item.unitType = JsonFields::integer(json, "unit_type", 1);
    JsonFields::integer(json, "price_type", 1);
    return item;
}
