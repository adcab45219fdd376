#include "api/branch/branch_record.h"

#include "api/json_fields.h"

BranchRecord BranchRecord::fromJson(const nlohmann::ordered_json &json)
{
    BranchRecord branch;
    branch.id = JsonFields::integer(json, "id", 0);
    branch.name = JsonFields::string(json, "name");
    JsonFields::string(json, "comment");
    JsonFields::string(json, "address");
    JsonFields::string(json, "inn");
    branch.priceType = JsonFields::integer(json, "price_type", 1);
    return branch;
}
