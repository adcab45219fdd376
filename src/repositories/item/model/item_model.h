#pragma once

#include "repositories/item/model/price_model.h"

#include <QList>
#include <QString>
#include <nlohmann/json.hpp>

// An item as the price lookup returns it: name, stock-keeping code and its prices in reply
// order.
struct ItemModel {
    QString name;
    QString sku;
    QList<PriceModel> prices;

    // Converts "prices" first (all or nothing), then the other members. Throws ApiFailure on a
    // missing or null "prices" or a member of the wrong type.
    static ItemModel fromJson(const nlohmann::ordered_json &json);
};
