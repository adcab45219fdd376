#include "live_admin/live_admin_message.h"

#include <QtEndian>

namespace live_admin
{

namespace
{
using Json = nlohmann::json;

std::optional<Json> parsed(const QByteArray &bytes)
{
    Json json = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

std::string text(const QString &s)
{
    return s.toStdString();
}

QString member(const Json &json, const char *name)
{
    const auto it = json.find(name);
    return it != json.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                               : QString();
}
} // namespace

QByteArray frame(const QByteArray &json)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(quint32(json.size()), bytes.data());
    return bytes + json;
}

quint32 frameLength(const QByteArray &head)
{
    return head.size() < 4 ? 0 : qFromBigEndian<quint32>(head.constData());
}

QByteArray encodeRequest(const Request &request)
{
    Json args = Json::array();
    for (const QString &arg : request.args)
        args.push_back(text(arg));
    Json json { { "command", text(request.command) }, { "args", std::move(args) } };
    if (!request.input.isEmpty())
        json["input"] = text(request.input);
    return QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<Request> decodeRequest(const QByteArray &bytes)
{
    const std::optional<Json> json = parsed(bytes);
    if (!json)
        return std::nullopt;
    Request request;
    request.command = member(*json, "command");
    if (request.command.isEmpty())
        return std::nullopt;
    const auto args = json->find("args");
    if (args != json->end()) {
        if (!args->is_array())
            return std::nullopt;
        for (const Json &arg : *args) {
            if (!arg.is_string())
                return std::nullopt;
            request.args << QString::fromStdString(arg.get<std::string>());
        }
    }
    request.input = member(*json, "input");
    return request;
}

QByteArray encodeReply(const Reply &reply)
{
    Json json { { "exit", reply.exit }, { "out", text(reply.out) }, { "err", text(reply.err) } };
    if (!reply.png.isEmpty())
        json["png"] = reply.png.toBase64().toStdString();
    return QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<Reply> decodeReply(const QByteArray &bytes)
{
    const std::optional<Json> json = parsed(bytes);
    if (!json)
        return std::nullopt;
    const auto exit = json->find("exit");
    if (exit == json->end() || !exit->is_number_integer())
        return std::nullopt;
    Reply reply;
    reply.exit = exit->get<int>();
    reply.out = member(*json, "out");
    reply.err = member(*json, "err");
    reply.png = QByteArray::fromBase64(member(*json, "png").toLatin1());
    return reply;
}

int replyTimeoutMs(const QString &command)
{
    if (command == u"sign-in")
        return 75'000;
    if (command == u"lookup" || command == u"branches" || command == u"scan"
        || command == u"status")
        return 40'000;
    return 15'000;
}

} // namespace live_admin
