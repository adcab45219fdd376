#pragma once

#include <QString>
#include <nlohmann/json.hpp>

// Typed reads of one member of a JSON object, as the reply records need them: a missing or
// null member gives the fallback; a member of another type throws ApiFailure naming it.
// An integer is a number written without fraction or exponent (5.0 is not one).
namespace JsonFields
{
qint64 integer(const nlohmann::ordered_json &object, const char *name, qint64 fallback);
QString string(const nlohmann::ordered_json &object, const char *name);
double number(const nlohmann::ordered_json &object, const char *name, double fallback);

// Throws ApiFailure unless value is a JSON object; what names it in the description.
const nlohmann::ordered_json &object(const nlohmann::ordered_json &value, const char *what);
// The member name of object, or nullptr when it is missing or null.
const nlohmann::ordered_json *member(const nlohmann::ordered_json &object, const char *name);
} // namespace JsonFields
