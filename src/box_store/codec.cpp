#include "box_store/codec.h"

#include "box_store/crc32.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace box
{
namespace
{

// Bounds recursion on lists and maps so that a hostile file cannot exhaust the stack.
constexpr int maxNestingDepth = 256;

std::uint32_t loadU32(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return std::uint32_t(u[0]) | std::uint32_t(u[1]) << 8 | std::uint32_t(u[2]) << 16
        | std::uint32_t(u[3]) << 24;
}

// ---- writing ----

class Writer
{
public:
    explicit Writer(std::string &out)
        : m_out(out)
    {
    }

    void u8(std::uint8_t v) { m_out.push_back(char(v)); }
    void u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out.push_back(char((v >> (8 * i)) & 0xFF));
    }
    void count(std::size_t n)
    {
        if (n > std::numeric_limits<std::uint32_t>::max())
            throw Error("Too many elements for one value.");
        u32(std::uint32_t(n));
    }
    void f64(double d)
    {
        const auto bits = std::bit_cast<std::uint64_t>(d);
        for (int i = 0; i < 8; ++i)
            m_out.push_back(char((bits >> (8 * i)) & 0xFF));
    }
    void raw(std::string_view s) { m_out.append(s); }
    void text(std::string_view s)
    {
        if (!isValidUtf8(s))
            throw Error(invalidUtf8);
        count(s.size());
        raw(s);
    }
    void shortText(std::string_view s, const char *what)
    {
        if (s.size() > 255)
            throw Error(std::string(what) + " is longer than 255 bytes.");
        u8(std::uint8_t(s.size()));
        raw(s);
    }

    void key(const Key &k)
    {
        if (const auto *i = std::get_if<std::uint32_t>(&k)) {
            u8(0);
            u32(*i);
            return;
        }
        const std::string &s = std::get<std::string>(k);
        if (!isValidUtf8(s))
            throw Error(invalidUtf8);
        u8(1);
        shortText(s, "Key");
    }

    void value(const Value &v)
    {
        u8(std::uint8_t(v.type()));
        switch (v.type()) {
        case Type::Null:
            break;
        case Type::Int:
        case Type::LocalDateTime:
            f64(double(v.as<std::int64_t>()));
            break;
        case Type::Double:
            f64(v.as<double>());
            break;
        case Type::Bool:
            u8(v.as<bool>() ? 1 : 0);
            break;
        case Type::String:
            text(v.as<std::string>());
            break;
        case Type::Bytes: {
            const auto &b = v.as<std::vector<std::uint8_t>>();
            count(b.size());
            raw({ reinterpret_cast<const char *>(b.data()), b.size() });
            break;
        }
        case Type::IntList:
            count(v.as<std::vector<std::int64_t>>().size());
            for (std::int64_t i : v.as<std::vector<std::int64_t>>())
                f64(double(i));
            break;
        case Type::DoubleList:
            count(v.as<std::vector<double>>().size());
            for (double d : v.as<std::vector<double>>())
                f64(d);
            break;
        case Type::BoolList:
            count(v.as<std::vector<bool>>().size());
            for (bool b : v.as<std::vector<bool>>())
                u8(b ? 1 : 0);
            break;
        case Type::StringList:
            count(v.as<std::vector<std::string>>().size());
            for (const std::string &s : v.as<std::vector<std::string>>())
                text(s);
            break;
        case Type::List:
            count(v.as<Value::List>().size());
            for (const Value &e : v.as<Value::List>())
                value(e);
            break;
        case Type::Map:
            count(v.as<Value::Map>().size());
            for (const auto &[mk, mv] : v.as<Value::Map>()) {
                value(mk);
                value(mv);
            }
            break;
        case Type::RefList: {
            const RefList &r = v.as<RefList>();
            count(r.keys.size());
            shortText(r.box, "Box name");
            for (const Key &k : r.keys)
                key(k);
            break;
        }
        case Type::BigInt:
            if (!isValidUtf8(v.as<std::string>()))
                throw Error(invalidUtf8);
            shortText(v.as<std::string>(), "Big integer text");
            break;
        case Type::DateTime:
            f64(double(v.as<DateTime>().ms));
            u8(v.as<DateTime>().utc ? 1 : 0);
            break;
        }
    }

private:
    std::string &m_out;
};

// ---- reading ----

class Reader
{
public:
    Reader(const char *p, const char *end)
        : m_p(p)
        , m_end(end)
    {
    }

    bool atEnd() const { return m_p == m_end; }
    std::size_t left() const { return std::size_t(m_end - m_p); }

    const char *take(std::size_t n)
    {
        if (left() < n)
            throw DecodeError(notEnoughBytes);
        const char *p = m_p;
        m_p += n;
        return p;
    }
    std::uint8_t u8() { return std::uint8_t(*take(1)); }
    std::uint32_t u32() { return loadU32(take(4)); }
    double f64()
    {
        const char *p = take(8);
        std::uint64_t bits = 0;
        for (int i = 7; i >= 0; --i)
            bits = bits << 8 | std::uint8_t(p[i]);
        return std::bit_cast<double>(bits);
    }
    std::int64_t integer()
    {
        const double d = f64();
        // [-2^63, 2^63) holds exactly the doubles whose integer part fits an int64.
        if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            throw DecodeError(integerOutOfRange);
        return std::int64_t(d);
    }
    // A count of elements that each take at least `minSize` bytes; refusing counts that cannot
    // fit keeps a hostile count from reserving gigabytes.
    std::uint32_t count(std::size_t minSize)
    {
        const std::uint32_t n = u32();
        if (minSize && n > left() / minSize)
            throw DecodeError(notEnoughBytes);
        return n;
    }
    std::string text(std::size_t n)
    {
        std::string s(take(n), n);
        if (!isValidUtf8(s))
            throw DecodeError(invalidUtf8);
        return s;
    }

    Key key()
    {
        switch (u8()) {
        case 0:
            return u32();
        case 1:
            return text(u8());
        default:
            throw DecodeError(unsupportedKeyType);
        }
    }

    Value value(int depth = 0)
    {
        if (depth > maxNestingDepth)
            throw DecodeError(nestedTooDeeply);
        const std::uint8_t type = u8();
        switch (Type(type)) {
        case Type::Null:
            return {};
        case Type::Int:
            return Value::integer(integer());
        case Type::LocalDateTime:
            return Value::localDateTime(integer());
        case Type::Double:
            return Value::number(f64());
        case Type::Bool:
            return Value::boolean(u8() != 0);
        case Type::String:
            return Value::string(text(u32()));
        case Type::Bytes: {
            const std::uint32_t n = count(1);
            const auto *p = reinterpret_cast<const std::uint8_t *>(take(n));
            return Value::bytes({ p, p + n });
        }
        case Type::IntList: {
            std::vector<std::int64_t> v(count(8));
            for (auto &e : v)
                e = integer();
            return Value::intList(std::move(v));
        }
        case Type::DoubleList: {
            std::vector<double> v(count(8));
            for (auto &e : v)
                e = f64();
            return Value::doubleList(std::move(v));
        }
        case Type::BoolList: {
            std::vector<bool> v(count(1));
            for (std::size_t i = 0; i < v.size(); ++i)
                v[i] = u8() != 0;
            return Value::boolList(std::move(v));
        }
        case Type::StringList: {
            std::vector<std::string> v(count(4));
            for (auto &e : v)
                e = text(u32());
            return Value::stringList(std::move(v));
        }
        case Type::List: {
            Value::List v(count(1));
            for (auto &e : v)
                e = value(depth + 1);
            return Value::list(std::move(v));
        }
        case Type::Map: {
            const std::uint32_t n = count(2);
            Value::Map v;
            v.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i) {
                Value key = value(depth + 1);
                v.emplace_back(std::move(key), value(depth + 1));
            }
            return Value::map(std::move(v));
        }
        case Type::RefList: {
            const std::uint32_t n = u32();
            RefList r;
            const std::uint8_t nameLength = u8();
            const char *name = take(nameLength);
            r.box.assign(name, nameLength);
            if (n > left() / 2)
                throw DecodeError(notEnoughBytes);
            r.keys.reserve(n);
            for (std::uint32_t i = 0; i < n; ++i)
                r.keys.push_back(key());
            return Value::refs(std::move(r));
        }
        case Type::BigInt:
            return Value::bigInt(text(u8()));
        case Type::DateTime: {
            const std::int64_t ms = integer();
            return Value::dateTime(ms, u8() != 0);
        }
        }
        throw UnknownTypeError("Cannot read, unknown typeId: " + std::to_string(type)
            + ". Did you forget to register an adapter?");
    }

private:
    const char *m_p;
    const char *m_end;
};

} // namespace

void encodeEntry(std::string &out, const Key &key, const Value *value)
{
    const std::size_t start = out.size();
    try {
        Writer w(out);
        w.u32(0);
        w.key(key);
        if (value)
            w.value(*value);
        const std::size_t length = out.size() - start + 4;
        if (length > std::numeric_limits<std::uint32_t>::max())
            throw Error("Entry is too large.");
        for (int i = 0; i < 4; ++i)
            out[start + i] = char((length >> (8 * i)) & 0xFF);
        w.u32(crc32(out.data() + start, out.size() - start));
    } catch (...) {
        out.resize(start);
        throw;
    }
}

namespace
{
// Whether the entry at `p` passes the framing test: its length and its check value.
bool framedAt(const char *base, std::size_t size, std::size_t p)
{
    if (size - p < 4)
        return false;
    const std::uint32_t length = loadU32(base + p);
    if (length < minEntryLength || size - p - 4 < length - 4)
        return false;
    return crc32(base + p, length - 4) == loadU32(base + p + length - 4);
}

// Whether the `bytes` after `from` are whole framed entries, as a group's must be.
bool groupIsWhole(const char *base, std::size_t size, std::size_t from, double bytes)
{
    if (!(bytes >= 0) || bytes > double(size - from))
        return false;
    const std::size_t end = from + std::size_t(bytes);
    std::size_t p = from;
    while (p < end) {
        if (!framedAt(base, size, p))
            return false;
        p += loadU32(base + p);
    }
    return true;
}
} // namespace

std::uint64_t readEntries(std::string_view data, const std::function<void(EntryRead &&)> &onEntry)
{
    const char *base = data.data();
    const std::size_t size = data.size();
    std::size_t p = 0;
    while (p < size) {
        if (!framedAt(base, size, p))
            return p;
        const std::uint32_t length = loadU32(base + p);

        Reader r(base + p + 4, base + p + length - 4);
        EntryRead entry;
        entry.key = r.key();
        if (!r.atEnd()) {
            try {
                entry.value = r.value(); // bytes left over after the value are skipped
            } catch (const UnknownTypeError &) {
                entry.unknownType = true;
            }
        }
        if (const auto *name = std::get_if<std::string>(&entry.key);
            name && *name == groupMarkerKey && entry.value && entry.value->type() == Type::Int) {
            // A group cut off by the end of the file, or torn inside, was never whole: the
            // file is cut before its marker, so none of its entries counts.
            if (!groupIsWhole(base, size, p + length, double(entry.value->as<std::int64_t>())))
                return p;
            entry.groupMarker = true;
        }
        entry.offset = p;
        entry.length = length;
        onEntry(std::move(entry));
        p += length;
    }
    return p;
}

bool isValidUtf8(std::string_view text)
{
    const auto *s = reinterpret_cast<const unsigned char *>(text.data());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0; // no overlong forms
            if (c == 0xED)
                hi = 0x9F; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (n - i < len || s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (std::size_t k = 2; k < len; ++k) {
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return false;
        }
        i += len;
    }
    return true;
}

} // namespace box
