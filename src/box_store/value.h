#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace box
{

// Every failure of the store is one of these; what() is the text shown to callers.
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Another holder (usually the running kiosk) has the box's lock file.
class LockedError : public Error
{
public:
    using Error::Error;
};

// Another program (a backup or antivirus tool) has one of the box's files open without sharing
// it. It usually lets go within moments, so an opener may try again.
class SharingError : public Error
{
public:
    using Error::Error;
};

// A correctly framed entry whose key or value cannot be decoded; the open fails with it.
class DecodeError : public Error
{
public:
    using Error::Error;
};

// An integer key (unsigned 32-bit) or a UTF-8 string key of at most 255 bytes. The variant's
// ordering (all integer keys first, then strings in byte order) is the order the tools print.
using Key = std::variant<std::uint32_t, std::string>;

// Type bytes of the value encoding in the data file.
enum class Type : std::uint8_t {
    Null = 0,
    Int = 1,
    Double = 2,
    Bool = 3,
    String = 4,
    Bytes = 5,
    IntList = 6,
    DoubleList = 7,
    BoolList = 8,
    StringList = 9,
    List = 10,
    Map = 11,
    RefList = 12,
    LocalDateTime = 16,
    BigInt = 17,
    DateTime = 18,
};

class Value;

// Type 12: keys of entries in another box.
struct RefList {
    std::string box; // one byte per character in the file
    std::vector<Key> keys;
    bool operator==(const RefList &) const = default;
};

// Type 18: milliseconds since the epoch and whether the value is in UTC.
struct DateTime {
    std::int64_t ms = 0;
    bool utc = false;
    bool operator==(const DateTime &) const = default;
};

// One stored value of any type the file format knows. Integers and local dates hold an int64,
// big integers their decimal text; the type byte tells which.
class Value
{
public:
    using List = std::vector<Value>;
    using Map = std::vector<std::pair<Value, Value>>;
    using Data = std::variant<std::monostate, std::int64_t, double, bool, std::string,
        std::vector<std::uint8_t>, std::vector<std::int64_t>, std::vector<double>,
        std::vector<bool>, std::vector<std::string>, List, Map, RefList, DateTime>;

    Value() = default; // null

    static Value integer(std::int64_t v) { return { Type::Int, v }; }
    static Value number(double v) { return { Type::Double, v }; }
    static Value boolean(bool v) { return { Type::Bool, v }; }
    static Value string(std::string v) { return { Type::String, std::move(v) }; }
    static Value bytes(std::vector<std::uint8_t> v) { return { Type::Bytes, std::move(v) }; }
    static Value intList(std::vector<std::int64_t> v) { return { Type::IntList, std::move(v) }; }
    static Value doubleList(std::vector<double> v) { return { Type::DoubleList, std::move(v) }; }
    static Value boolList(std::vector<bool> v) { return { Type::BoolList, std::move(v) }; }
    static Value stringList(std::vector<std::string> v)
    {
        return { Type::StringList, std::move(v) };
    }
    static Value list(List v) { return { Type::List, std::move(v) }; }
    static Value map(Map v) { return { Type::Map, std::move(v) }; }
    static Value refs(RefList v) { return { Type::RefList, std::move(v) }; }
    static Value localDateTime(std::int64_t ms) { return { Type::LocalDateTime, ms }; }
    static Value bigInt(std::string decimal) { return { Type::BigInt, std::move(decimal) }; }
    static Value dateTime(std::int64_t ms, bool utc)
    {
        return { Type::DateTime, DateTime { ms, utc } };
    }

    Type type() const { return m_type; }
    const Data &data() const { return m_data; }

    // Typed access; throws std::bad_variant_access when the value holds another type.
    template <typename T> const T &as() const { return std::get<T>(m_data); }

    bool operator==(const Value &) const = default;

private:
    Value(Type type, Data data)
        : m_type(type)
        , m_data(std::move(data))
    {
    }

    Type m_type = Type::Null;
    Data m_data;
};

} // namespace box
