#include "box_store/codec.h"
#include "box_store/crc32.h"
#include "box_test_util.h"

#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>

using namespace box;
using boxtest::deletion;
using boxtest::entry;

Q_DECLARE_METATYPE(box::Value)
Q_DECLARE_METATYPE(box::Key)
Q_DECLARE_METATYPE(std::string)

namespace
{

std::string hex(const std::string &bytes)
{
    return QByteArray::fromStdString(bytes).toHex().toStdString();
}

std::string unhex(const char *text)
{
    return QByteArray::fromHex(text).toStdString();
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

class TestBoxCodec : public QObject
{
    Q_OBJECT
private slots:
    void crcIsTheZlibOne()
    {
        QCOMPARE(crc32("123456789", 9), 0xCBF43926u);
        QCOMPARE(crc32("56789", 5, crc32("1234", 4)), 0xCBF43926u);
        QCOMPARE(crc32("", 0), 0u);
    }

    // Entries written byte for byte as the file format defines them, independent of our
    // encoder, so that files of other writers read the same.
    void exampleEntries()
    {
        const std::string language = entry(Key(std::string("language")), Value::integer(2));
        QCOMPARE(
            hex(language), std::string("1b00000001086c616e6775616765010000000000000040dd5b1ec9"));
        const std::string auth = entry(Key(std::string("is_authenticated")), Value::boolean(true));
        QCOMPARE(auth.size(), std::size_t(28));
        QCOMPARE(
            hex(auth), std::string("1c000000011069735f61757468656e746963617465640301835e2558"));

        const auto read = readAll(unhex("1b00000001086c616e6775616765010000000000000040dd5b1ec9"));
        QCOMPARE(read.size(), std::size_t(1));
        QCOMPARE(read[0].key, Key(std::string("language")));
        QCOMPARE(*read[0].value, Value::integer(2));
        QCOMPARE(read[0].length, 27u);
    }

    void roundTrip_data()
    {
        QTest::addColumn<Key>("key");
        QTest::addColumn<Value>("value");
        const Key k(std::string("k"));
        QTest::newRow("null") << k << Value();
        QTest::newRow("integer") << k << Value::integer(-(std::int64_t(1) << 53));
        QTest::newRow("integer key") << Key(std::uint32_t(0xFFFFFFFF)) << Value::integer(7);
        QTest::newRow("double") << k << Value::number(-0.5);
        QTest::newRow("infinity") << k << Value::number(std::numeric_limits<double>::infinity());
        QTest::newRow("bool") << k << Value::boolean(false);
        QTest::newRow("string") << Key(std::string("ключ")) << Value::string("цена 5 €");
        QTest::newRow("empty string") << k << Value::string("");
        QTest::newRow("bytes") << k << Value::bytes({ 0, 255, 7 });
        QTest::newRow("int list") << k << Value::intList({ 1, -2, 3000000000 });
        QTest::newRow("double list") << k << Value::doubleList({ 1.5, -2.25 });
        QTest::newRow("bool list") << k << Value::boolList({ true, false, true });
        QTest::newRow("string list") << k << Value::stringList({ "a", "", "ü" });
        QTest::newRow("list") << k
                              << Value::list({ Value::integer(1), Value::string("x"), Value() });
        QTest::newRow("map") << k
                             << Value::map(
                                    { { Value::string("a"), Value::list({ Value::boolean(true) }) },
                                        { Value::integer(2), Value() } });
        QTest::newRow("refs") << k
                              << Value::refs({ "other_box",
                                     { Key(std::uint32_t(3)), Key(std::string("x")) } });
        QTest::newRow("local date") << k << Value::localDateTime(1700000000123);
        QTest::newRow("big int") << k << Value::bigInt("-123456789012345678901234567890");
        QTest::newRow("date") << k << Value::dateTime(-86400000, true);
        const std::string longest(255, 'k');
        QTest::newRow("255-byte key") << Key(longest) << Value::integer(0);
    }
    void roundTrip()
    {
        QFETCH(Key, key);
        QFETCH(Value, value);
        const std::string bytes = entry(key, value) + deletion(key);
        std::uint64_t stop = 0;
        const auto read = readAll(bytes, &stop);
        QCOMPARE(stop, bytes.size());
        QCOMPARE(read.size(), std::size_t(2));
        QCOMPARE(read[0].key, key);
        QCOMPARE(*read[0].value, value);
        QCOMPARE(read[1].key, key);
        QVERIFY(!read[1].value);
        QCOMPARE(read[1].offset, std::uint64_t(read[0].length));
    }

    // Other writers may store fractions, odd boolean bytes and trailing bytes; the reader
    // takes them as defined rather than failing.
    void lenientReads()
    {
        const std::string key = std::string("\x01\x01k", 3);
        auto one = [&](const std::string &value) { return *readAll(frame(key + value))[0].value; };
        QCOMPARE(one("\x01" + doubleBytes(2.9)), Value::integer(2));
        QCOMPARE(one("\x01" + doubleBytes(-2.9)), Value::integer(-2));
        QCOMPARE(one(std::string("\x03\x07", 2)), Value::boolean(true));
        QCOMPARE(one(std::string("\x03\x00", 2)), Value::boolean(false));
        QCOMPARE(one(std::string("\x00trailing", 9)), Value());
    }

    void decodingFailures_data()
    {
        QTest::addColumn<std::string>("body");
        QTest::addColumn<QString>("message");
        const std::string k("\x01\x01k", 3);
        const QString notEnough = QString::fromLatin1(kNotEnoughBytes);
        QTest::newRow("key type 2")
            << std::string("\x02\x00\x00\x00\x00", 5) << QString::fromLatin1(kUnsupportedKeyType);
        QTest::newRow("no room for a key") << std::string() << notEnough;
        QTest::newRow("key cut off") << std::string("\x01\x05ke", 4) << notEnough;
        QTest::newRow("integer key cut off") << std::string("\x00\x01\x02", 3) << notEnough;
        QTest::newRow("key not UTF-8")
            << std::string("\x01\x02\xC3\x28", 4) << QString::fromLatin1(kInvalidUtf8);
        QTest::newRow("unknown type 13")
            << k + "\x0D"
            << QStringLiteral(
                   "Cannot read, unknown typeId: 13. Did you forget to register an adapter?");
        QTest::newRow("unknown type 255")
            << k + "\xFF"
            << QStringLiteral(
                   "Cannot read, unknown typeId: 255. Did you forget to register an adapter?");
        QTest::newRow("string past the entry") << k
                + std::string("\x04\x09\x00\x00\x00"
                              "abc",
                    8) << notEnough;
        QTest::newRow("string not UTF-8") << k + std::string("\x04\x02\x00\x00\x00\xED\xA0", 7)
                                          << QString::fromLatin1(kInvalidUtf8);
        QTest::newRow("double cut off") << k + std::string("\x02\x00\x00", 3) << notEnough;
        QTest::newRow("integer NaN")
            << k + "\x01" + doubleBytes(std::nan("")) << QString::fromLatin1(kIntegerOutOfRange);
        QTest::newRow("integer 2^63") << k + "\x01" + doubleBytes(9223372036854775808.0)
                                      << QString::fromLatin1(kIntegerOutOfRange);
        QTest::newRow("date -infinity")
            << k + "\x10" + doubleBytes(-std::numeric_limits<double>::infinity())
            << QString::fromLatin1(kIntegerOutOfRange);
        QTest::newRow("int list element NaN") << k + std::string("\x06\x01\x00\x00\x00", 5)
                + doubleBytes(std::nan("")) << QString::fromLatin1(kIntegerOutOfRange);
        QTest::newRow("huge list count") << k + std::string("\x07\xFF\xFF\xFF\xFF", 5) << notEnough;
        QTest::newRow("huge map count")
            << k + std::string("\x0B\xFF\xFF\xFF\x7F\x00\x00", 7) << notEnough;
        QTest::newRow("refs cut off")
            << k + std::string("\x0C\x02\x00\x00\x00\x01x\x00", 8) << notEnough;
        std::string deep = k;
        for (int i = 0; i < 300; ++i)
            deep += std::string("\x0A\x01\x00\x00\x00", 5);
        deep += std::string("\x00", 1);
        QTest::newRow("nested too deeply") << deep << QString::fromLatin1(kNestedTooDeeply);
    }
    void decodingFailures()
    {
        QFETCH(std::string, body);
        QFETCH(QString, message);
        try {
            readAll(frame(body));
            QFAIL("decoded");
        } catch (const DecodeError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    // What the format cannot hold is refused at write time rather than stored broken.
    void unwritable()
    {
        std::string out = "keep";
        QVERIFY_THROWS_EXCEPTION(Error, encodeEntry(out, Key(std::string(256, 'k')), nullptr));
        const Value bad = Value::string("\xC3");
        QVERIFY_THROWS_EXCEPTION(Error, encodeEntry(out, Key(std::string("k")), &bad));
        QCOMPARE(out, std::string("keep"));
    }
};

QTEST_GUILESS_MAIN(TestBoxCodec)
#include "tst_box_codec.moc"
