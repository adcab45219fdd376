#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// One branch (shop) of the organisation, as offered on the branch page.
struct BranchModel {
    qint64 id = 0;
    QString name;
    qint64 priceType = 1;

    bool operator==(const BranchModel &) const = default;

    // Throws ApiFailure on a member of the wrong type; "comment", "address" and "inn" are
    // not kept but must be strings when present.
    static BranchModel fromJson(const nlohmann::ordered_json &json);
};
