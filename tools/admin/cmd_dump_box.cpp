#include "admin_command.h"
#include "box_store/box_store.h"
#include "tasks/blocking_wait.h"

#include <QTextStream>
#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>

namespace
{

using nlohmann::json;

json keyJson(const box::Key &key)
{
    if (const auto *i = std::get_if<std::uint32_t>(&key))
        return *i;
    return std::get<std::string>(key);
}

// JSON has no NaN or infinities; they are written as strings.
json numberJson(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    return d;
}

// Box names of references are stored one byte per character.
std::string latin1ToUtf8(const std::string &s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x80) {
            out.push_back(char(c));
        } else {
            out.push_back(char(0xC0 | (c >> 6)));
            out.push_back(char(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

json valueJson(const box::Value &v);

json typedJson(const box::Value &v)
{
    return json { { "type", int(v.type()) }, { "value", valueJson(v) } };
}

json valueJson(const box::Value &v)
{
    using box::Type;
    switch (v.type()) {
    case Type::Null:
        return nullptr;
    case Type::Int:
    case Type::LocalDateTime:
        return v.as<std::int64_t>();
    case Type::Double:
        return numberJson(v.as<double>());
    case Type::Bool:
        return v.as<bool>();
    case Type::String:
    case Type::BigInt:
        return v.as<std::string>();
    case Type::Bytes:
        return v.as<std::vector<std::uint8_t>>();
    case Type::IntList:
        return v.as<std::vector<std::int64_t>>();
    case Type::DoubleList: {
        json a = json::array();
        for (double d : v.as<std::vector<double>>())
            a.push_back(numberJson(d));
        return a;
    }
    case Type::BoolList: {
        json a = json::array();
        for (bool b : v.as<std::vector<bool>>())
            a.push_back(b);
        return a;
    }
    case Type::StringList:
        return v.as<std::vector<std::string>>();
    case Type::List: {
        json a = json::array();
        for (const box::Value &e : v.as<box::Value::List>())
            a.push_back(typedJson(e));
        return a;
    }
    case Type::Map: {
        json a = json::array();
        for (const auto &[k, e] : v.as<box::Value::Map>())
            a.push_back(json::array({ typedJson(k), typedJson(e) }));
        return a;
    }
    case Type::RefList: {
        const box::RefList &r = v.as<box::RefList>();
        json keys = json::array();
        for (const box::Key &k : r.keys)
            keys.push_back(keyJson(k));
        return json { { "box", latin1ToUtf8(r.box) }, { "keys", keys } };
    }
    case Type::DateTime:
        return json { { "ms", v.as<box::DateTime>().ms }, { "utc", v.as<box::DateTime>().utc } };
    }
    return nullptr;
}

// The access token, sealed or not, never shows: as `settings` shows it, masked when set.
// Whatever the box's name, since a copy of the settings may carry another.
json shownJson(const box::Key &key, const box::Value &value)
{
    const auto *name = std::get_if<std::string>(&key);
    if (name && *name == "str_token" && value.type() == box::Type::String)
        return value.as<std::string>().empty() ? "" : "********";
    return valueJson(value);
}

std::string dump(const json &j)
{
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

// One JSON line per live key: integer keys first, ascending, then string keys in byte order
// (the order of the box's own index).
int run(const QStringList &args)
{
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: price-checker-admin dump-box DIR NAME\n";
        return exitUsage;
    }
    box::BoxStore store;
    store.init(args[0].toStdString());
    const std::string name = args[1].toStdString();
    try {
        const box::Box *b = waitForTask(store.openBox(name));
        for (const auto &[key, value] : b->values()) {
            std::cout << "{\"key\": " << dump(keyJson(key)) << ", \"type\": " << int(value.type())
                      << ", \"value\": " << dump(shownJson(key, value)) << "}\n";
        }
        std::cout.flush();
        waitForTask(store.closeBox(name));
    } catch (const std::exception &e) {
        std::cerr << e.what() << "\n";
        return 3;
    }
    return 0;
}

const AdminCommand command("dump-box", "dump-box DIR NAME     print every live entry of a box", run,
    "Opens the box NAME in the folder DIR (repairing a damaged tail, as every open does) and\n"
    "prints one JSON line per live key: {\"key\", \"type\", \"value\"}; the value of\n"
    "\"str_token\" (the access token) is masked, as settings shows it.\n"
    "Exit codes: 0 printed; 3 the box cannot be opened; 64 wrong arguments.\n");

} // namespace
