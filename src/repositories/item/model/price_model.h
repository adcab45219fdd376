#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One price of an item: its label and its amount.
struct PriceModel {
    QString name;
    double value = 0.0;

    // Throws ApiFailure on a member of the wrong type.
    static PriceModel fromJson(const nlohmann::ordered_json &json);
};
