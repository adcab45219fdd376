/*
 * Builds one branch from an element of the reply; a missing or null id becomes 0 and a missing or
 * null price type 1.
 */
#include "repositories/branch/branch_model.h"

#include "repositories/api/json_fields.h"

BranchModel BranchModel::fromJson(const nlohmann::ordered_json &json)
{
    BranchModel branch;
    branch.id = JsonFields::integer(json, "id", 0);
    branch.name = JsonFields::string(json, "name");
    JsonFields::string(json, "comment");
    JsonFields::string(json, "address");
    JsonFields::string(json, "inn");
    branch.priceType = JsonFields::integer(json, "price_type", 1);
    return branch;
}
