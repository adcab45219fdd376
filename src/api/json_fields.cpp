#include "api/json_fields.h"

#include "api/api_failure.h"

#include <limits>

namespace JsonFields
{
namespace
{
[[noreturn]] void wrongType(const char *name, const char *wanted)
{
    throw ApiFailure(
        QStringLiteral("\"%1\" is not %2").arg(QString::fromUtf8(name), QString::fromUtf8(wanted)));
}
} // namespace

const nlohmann::ordered_json *member(const nlohmann::ordered_json &object, const char *name)
{
    const auto it = object.find(name);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

qint64 integer(const nlohmann::ordered_json &object, const char *name, qint64 fallback)
{
    const nlohmann::ordered_json *value = member(object, name);
    if (!value)
        return fallback;
    if (value->is_number_unsigned()) {
        if (value->get<quint64>() > quint64(std::numeric_limits<qint64>::max()))
            wrongType(name, "a 64-bit integer");
        return qint64(value->get<quint64>());
    }
    if (!value->is_number_integer())
        wrongType(name, "an integer number");
    return value->get<qint64>();
}

QString string(const nlohmann::ordered_json &object, const char *name)
{
    const nlohmann::ordered_json *value = member(object, name);
    if (!value)
        return {};
    if (!value->is_string())
        wrongType(name, "a string");
    return QString::fromStdString(value->get_ref<const std::string &>());
}

double number(const nlohmann::ordered_json &object, const char *name, double fallback)
{
    const nlohmann::ordered_json *value = member(object, name);
    if (!value)
        return fallback;
    if (!value->is_number())
        wrongType(name, "a number");
    return value->get<double>();
}

const nlohmann::ordered_json &object(const nlohmann::ordered_json &value, const char *what)
{
    if (!value.is_object())
        throw ApiFailure(FailureWords { QT_TRANSLATE_NOOP("ApiFailure", "%1 is not a JSON object"),
            { QString::fromUtf8(what) } });
    return value;
}
} // namespace JsonFields
