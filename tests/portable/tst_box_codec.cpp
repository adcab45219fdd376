// The entry encoding byte for byte: the check value, every value type both ways, lenient
// reads and the decoding failures that make an open fail.
#include "box_store/codec.h"
#include "box_store/crc32.h"
#include "box_test_data.h"
#include "check.h"

#include <cmath>
#include <cstring>
#include <limits>

using namespace box;
using namespace boxtest;

namespace
{

std::string hex(const std::string &bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

std::string unhex(const std::string &text)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out += char(std::stoi(text.substr(i, 2), nullptr, 16));
    return out;
}

// A correctly framed entry around arbitrary key and value bytes.
std::string frame(const std::string &body)
{
    std::string out(4, '\0');
    const std::uint32_t length = std::uint32_t(body.size() + 8);
    std::memcpy(out.data(), &length, 4);
    out += body;
    const std::uint32_t crc = crc32(out.data(), out.size());
    out.append(reinterpret_cast<const char *>(&crc), 4);
    return out;
}

std::string doubleBytes(double d)
{
    return std::string(reinterpret_cast<const char *>(&d), 8);
}

std::vector<EntryRead> readAll(const std::string &data, std::uint64_t *stop = nullptr)
{
    std::vector<EntryRead> out;
    const std::uint64_t end = readEntries(data, [&](EntryRead &&e) { out.push_back(e); });
    if (stop)
        *stop = end;
    return out;
}

} // namespace

TEST(crcIsTheZlibOne)
{
    CHECK_EQ(crc32("123456789", 9), 0xCBF43926u);
    CHECK_EQ(crc32("56789", 5, crc32("1234", 4)), 0xCBF43926u);
    CHECK_EQ(crc32("", 0), 0u);
}

// Entries written byte for byte as the file format defines them, independent of our encoder,
// so that files of other writers read the same.
TEST(exampleEntries)
{
    const char language[] = "1b00000001086c616e6775616765010000000000000040dd5b1ec9";
    CHECK_EQ(hex(entry(k("language"), Value::integer(2))), std::string(language));
    const std::string auth = entry(k("is_authenticated"), Value::boolean(true));
    CHECK_EQ(auth.size(), std::size_t(28));
    CHECK_EQ(hex(auth), std::string("1c000000011069735f61757468656e746963617465640301835e2558"));

    const auto read = readAll(unhex(language));
    CHECK_EQ(read.size(), std::size_t(1));
    CHECK(read[0].key == k("language"));
    CHECK(*read[0].value == Value::integer(2));
    CHECK_EQ(read[0].length, 27u);
}

TEST(roundTripOfEveryType)
{
    const Key key(std::string("k"));
    const struct {
        const char *name;
        Key key;
        Value value;
    } rows[] = {
        { "null", key, Value() },
        { "integer", key, Value::integer(-(std::int64_t(1) << 53)) },
        { "integer key", Key(std::uint32_t(0xFFFFFFFF)), Value::integer(7) },
        { "double", key, Value::number(-0.5) },
        { "infinity", key, Value::number(std::numeric_limits<double>::infinity()) },
        { "bool", key, Value::boolean(false) },
        { "string", k("ключ"), Value::string("цена 5 €") },
        { "empty string", key, Value::string("") },
        { "bytes", key, Value::bytes({ 0, 255, 7 }) },
        { "int list", key, Value::intList({ 1, -2, 3000000000 }) },
        { "double list", key, Value::doubleList({ 1.5, -2.25 }) },
        { "bool list", key, Value::boolList({ true, false, true }) },
        { "string list", key, Value::stringList({ "a", "", "ü" }) },
        { "list", key, Value::list({ Value::integer(1), Value::string("x"), Value() }) },
        { "map", key,
            Value::map({ { Value::string("a"), Value::list({ Value::boolean(true) }) },
                { Value::integer(2), Value() } }) },
        { "refs", key, Value::refs({ "other_box", { Key(std::uint32_t(3)), k("x") } }) },
        { "local date", key, Value::localDateTime(1700000000123) },
        { "big int", key, Value::bigInt("-123456789012345678901234567890") },
        { "date", key, Value::dateTime(-86400000, true) },
        { "255-byte key", Key(std::string(255, 'k')), Value::integer(0) },
    };
    for (const auto &row : rows) {
        const check::Row name(row.name);
        const std::string bytes = entry(row.key, row.value) + deletion(row.key);
        std::uint64_t stop = 0;
        const auto read = readAll(bytes, &stop);
        CHECK_EQ(stop, std::uint64_t(bytes.size()));
        CHECK_EQ(read.size(), std::size_t(2));
        CHECK(read[0].key == row.key);
        CHECK(*read[0].value == row.value);
        CHECK(read[1].key == row.key);
        CHECK(!read[1].value);
        CHECK_EQ(read[1].offset, std::uint64_t(read[0].length));
    }
}

// Other writers may store fractions, odd boolean bytes and trailing bytes; the reader takes
// them as defined rather than failing.
TEST(lenientReads)
{
    const std::string key("\x01\x01k", 3);
    auto one = [&](const std::string &value) { return *readAll(frame(key + value))[0].value; };
    CHECK(one(std::string(1, '\x01').append(doubleBytes(2.9))) == Value::integer(2));
    CHECK(one(std::string(1, '\x01').append(doubleBytes(-2.9))) == Value::integer(-2));
    CHECK(one(std::string("\x03\x07", 2)) == Value::boolean(true));
    CHECK(one(std::string("\x03\x00", 2)) == Value::boolean(false));
    CHECK(one(std::string("\x00trailing", 9)) == Value());
}

TEST(decodingFailures)
{
    const std::string key("\x01\x01k", 3);
    const std::string notEnough = notEnoughBytes;
    const std::string badUtf8 = invalidUtf8;
    const std::string outOfRange = integerOutOfRange;
    std::string deep = key;
    for (int i = 0; i < 300; ++i)
        deep += std::string("\x0A\x01\x00\x00\x00", 5);
    deep += std::string("\x00", 1);
    const struct {
        const char *name;
        std::string body;
        std::string message;
    } rows[] = {
        { "key type 2", std::string("\x02\x00\x00\x00\x00", 5), unsupportedKeyType },
        { "no room for a key", std::string(), notEnough },
        { "key cut off", std::string("\x01\x05ke", 4), notEnough },
        { "integer key cut off", std::string("\x00\x01\x02", 3), notEnough },
        { "key not UTF-8", std::string("\x01\x02\xC3\x28", 4), badUtf8 },
        { "string past the entry",
            key
                + std::string("\x04\x09\x00\x00\x00"
                              "abc",
                    8),
            notEnough },
        // A complete encoded surrogate (U+D800): well formed in shape, not UTF-8.
        { "string not UTF-8", key + std::string("\x04\x03\x00\x00\x00\xED\xA0\x80", 8), badUtf8 },
        { "double cut off", key + std::string("\x02\x00\x00", 3), notEnough },
        { "integer NaN", key + "\x01" + doubleBytes(std::nan("")), outOfRange },
        { "integer 2^63", key + "\x01" + doubleBytes(9223372036854775808.0), outOfRange },
        { "date -infinity", key + "\x10" + doubleBytes(-std::numeric_limits<double>::infinity()),
            outOfRange },
        { "int list element NaN",
            key + std::string("\x06\x01\x00\x00\x00", 5) + doubleBytes(std::nan("")), outOfRange },
        { "huge list count", key + std::string("\x07\xFF\xFF\xFF\xFF", 5), notEnough },
        { "huge map count", key + std::string("\x0B\xFF\xFF\xFF\x7F\x00\x00", 7), notEnough },
        { "refs cut off", key + std::string("\x0C\x02\x00\x00\x00\x01x\x00", 8), notEnough },
        { "nested too deeply", deep, nestedTooDeeply },
    };
    for (const auto &row : rows) {
        const check::Row name(row.name);
        try {
            readAll(frame(row.body));
            CHECK(!"decoded");
        } catch (const DecodeError &e) {
            CHECK_EQ(std::string(e.what()), row.message);
        }
    }
}

// A type byte this reader does not know, as a newer version may write (also inside a list):
// the entry is read as skipped, not as a failure, and reading goes on behind it.
TEST(unknownTypesAreSkipped)
{
    const std::string key("\x01\x01k", 3);
    for (const std::string &value : { std::string("\x0D"), std::string("\xFF\x01\x02"),
             std::string("\x0A\x02\x00\x00\x00\x00\x13", 7) }) {
        const check::Row name(hex(value));
        const std::string after = frame(std::string("\x01\x01j\x03\x01", 5));
        std::uint64_t stop = 0;
        const std::vector<EntryRead> read = readAll(frame(key + value) + after, &stop);
        CHECK_EQ(read.size(), std::size_t(2));
        CHECK(read[0].unknownType);
        CHECK(!read[0].value);
        CHECK(read[1].value == Value::boolean(true));
        CHECK_EQ(stop, std::uint64_t(frame(key + value).size() + after.size()));
    }
}

// A group marker counts only when every byte it announces is there and framed: one cut off by
// the end of the data, torn inside, or announcing more than follows stops reading at the
// marker, so that none of the group's entries is taken.
TEST(groupsCountWhole)
{
    std::string body;
    const Value one = Value::integer(1);
    const Value two = Value::string("two");
    encodeEntry(body, k("a"), &one);
    encodeEntry(body, k("b"), &two);
    const Value bytes = Value::integer(std::int64_t(body.size()));
    std::string marker;
    encodeEntry(marker, k(groupMarkerKey), &bytes);
    std::string before;
    encodeEntry(before, k("x"), &one);

    std::uint64_t stop = 0;
    std::vector<EntryRead> read = readAll(before + marker + body, &stop);
    CHECK_EQ(read.size(), std::size_t(4));
    CHECK(read[1].groupMarker);
    CHECK_EQ(stop, std::uint64_t(before.size() + marker.size() + body.size()));

    std::string zeroed = body;
    std::memset(zeroed.data() + body.size() / 2, 0, body.size() - body.size() / 2);
    for (const auto &[rowName, torn] : std::vector<std::pair<const char *, std::string>> {
             { "cut after its first entry", body.substr(0, body.size() / 2 + 1) },
             { "second half zeroed", zeroed }, { "nothing after the marker", std::string() } }) {
        const check::Row name(rowName);
        read = readAll(before + marker + torn, &stop);
        CHECK_EQ(read.size(), std::size_t(1));
        CHECK_EQ(stop, std::uint64_t(before.size()));
    }
}

// What the format cannot hold is refused at write time rather than stored broken: a key over
// 255 bytes, text that is not UTF-8 (a cut-off sequence or an encoded surrogate).
TEST(unwritable)
{
    std::string out = "keep";
    CHECK_THROWS(Error, encodeEntry(out, Key(std::string(256, 'k')), nullptr));
    for (const char *text : { "\xC3", "\xED\xA0\x80" }) {
        const check::Row name(hex(text));
        const Value bad = Value::string(text);
        CHECK_THROWS(Error, encodeEntry(out, k("k"), &bad));
    }
    CHECK_EQ(out, std::string("keep"));
}
