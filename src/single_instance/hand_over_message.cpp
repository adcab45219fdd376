#include "single_instance/hand_over_message.h"

#include <nlohmann/json.hpp>

namespace HandOverMessage
{
namespace
{
// Deeper values are refused: writing one back out as text recurses once per level.
constexpr int maxNestingDepth = 64;

struct TooDeep {
};
} // namespace

QByteArray encode(const QStringList &arguments)
{
    auto array = nlohmann::json::array();
    for (const QString &argument : arguments)
        array.push_back(argument.toStdString());
    // Replacing keeps a malformed argument from losing the whole message.
    const std::string text = array.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

std::optional<QStringList> decode(const QByteArray &message)
{
    using nlohmann::json;
    // The parser would take a zero byte for the end of the text; JSON has no place for one.
    if (message.contains('\0'))
        return std::nullopt;
    json value;
    try {
        value = json::parse(
            message.begin(), message.end(),
            [](int depth, json::parse_event_t, json &) {
                if (depth > maxNestingDepth)
                    throw TooDeep();
                return true;
            },
            false);
    } catch (const TooDeep &) {
        return std::nullopt;
    }
    if (value.is_discarded() || !value.is_array())
        return std::nullopt;
    QStringList arguments;
    arguments.reserve(qsizetype(value.size()));
    for (const json &element : value) {
        const std::string text = element.is_string() ? element.get<std::string>() : element.dump();
        arguments << QString::fromStdString(text);
    }
    return arguments;
}

} // namespace HandOverMessage
