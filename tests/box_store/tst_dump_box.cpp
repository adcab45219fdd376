#include "box_store/box_file.h"
#include "box_store/crc32.h"
#include "box_test_util.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <cstring>
#include <limits>

using namespace box;
using namespace boxtest;

namespace
{

const QString adminProgram = QStringLiteral(PC_ADMIN_PROGRAM);

struct Run {
    int exitCode;
    QByteArray out;
    QByteArray err;
};

Run admin(const QStringList &args)
{
    QProcess p;
    p.start(adminProgram, args);
    p.waitForFinished(60000);
    return { p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
        p.readAllStandardError() };
}

} // namespace

// price-checker-admin dump-box: every value type as a JSON line, in key order.
class TestDumpBox : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    std::string m_dir;

private slots:
    void init()
    {
        m_tmp = QTemporaryDir();
        m_dir = m_tmp.path().toStdString();
    }

    void everyTypeAfterRepair()
    {
        const double inf = std::numeric_limits<double>::infinity();
        std::string file;
        file += entry(k("a"), Value::integer(0)); // superseded below
        file += entry(k("m"), Value::boolean(false));
        file += entry(k("\xC3\x89"), Value::number(0.1));
        file += entry(k("l"), Value::dateTime(1700000000123, true));
        file += entry(k("k"), Value::bigInt("123456789012345678901234567890"));
        file += entry(k("j"), Value::localDateTime(1700000000000));
        file += entry(k("i"), Value::refs({ "other", { Key(std::uint32_t(3)), k("x") } }));
        file += entry(k("h"), Value::map({ { Value::string("k"), Value::boolean(true) } }));
        file += entry(
            k("g"), Value::list({ Value::integer(1), Value::number(2.5), Value::string("s") }));
        file += entry(k("f"), Value::stringList({ "x", "" }));
        file += entry(k("e"), Value::intList({ 1, -2 }));
        file += entry(k("d"), Value::string("привет \"q\""));
        file += entry(k("c"), Value::boolList({ true, false }));
        file += entry(k("b"), Value::bytes({ 0, 255 }));
        file += entry(k("a"), Value::doubleList({ 1.5, inf, -inf }));
        file += entry(Key(std::uint32_t(4000000000u)), Value::number(std::nan("")));
        file += entry(Key(std::uint32_t(10)), Value());
        file += entry(Key(std::uint32_t(2)), Value::integer(-5));
        file += entry(k("str_token"), Value::string("sealed1:c2VjcmV0"));
        file += entry(k("z"), Value::integer(1));
        file += deletion(k("z"));
        file += entry(k("cut"), Value::integer(1)).substr(0, 9); // the write that never ended
        QVERIFY(writeFile(m_dir + "/mixed.zbox", file));

        const Run r = admin({ "dump-box", QString::fromStdString(m_dir), "MIXED" });
        // The repair is told on standard error: the JSON lines stay readable.
        QCOMPARE(r.err, QByteArray("Recovering corrupted box.\n"));
        QCOMPARE(r.exitCode, 0);
        const QByteArray expected
            = "{\"key\": 2, \"type\": 1, \"value\": -5}\n"
              "{\"key\": 10, \"type\": 0, \"value\": null}\n"
              "{\"key\": 4000000000, \"type\": 2, \"value\": \"NaN\"}\n"
              "{\"key\": \"a\", \"type\": 7, \"value\": [1.5,\"Infinity\",\"-Infinity\"]}\n"
              "{\"key\": \"b\", \"type\": 5, \"value\": [0,255]}\n"
              "{\"key\": \"c\", \"type\": 8, \"value\": [true,false]}\n"
              "{\"key\": \"d\", \"type\": 4, \"value\": \"привет \\\"q\\\"\"}\n"
              "{\"key\": \"e\", \"type\": 6, \"value\": [1,-2]}\n"
              "{\"key\": \"f\", \"type\": 9, \"value\": [\"x\",\"\"]}\n"
              "{\"key\": \"g\", \"type\": 10, \"value\": "
              "[{\"type\":1,\"value\":1},{\"type\":2,\"value\":2.5},{\"type\":4,\"value\":\"s\"}]}"
              "\n"
              "{\"key\": \"h\", \"type\": 11, \"value\": "
              "[[{\"type\":4,\"value\":\"k\"},{\"type\":3,\"value\":true}]]}\n"
              "{\"key\": \"i\", \"type\": 12, \"value\": {\"box\":\"other\",\"keys\":[3,\"x\"]}}\n"
              "{\"key\": \"j\", \"type\": 16, \"value\": 1700000000000}\n"
              "{\"key\": \"k\", \"type\": 17, \"value\": \"123456789012345678901234567890\"}\n"
              "{\"key\": \"l\", \"type\": 18, \"value\": {\"ms\":1700000000123,\"utc\":true}}\n"
              "{\"key\": \"m\", \"type\": 3, \"value\": false}\n"
              "{\"key\": \"str_token\", \"type\": 4, \"value\": \"********\"}\n"
              "{\"key\": \"É\", \"type\": 2, \"value\": 0.1}\n";
        QCOMPARE(r.out, expected);
        // The open repaired the file and the tool let go of it.
        QCOMPARE(readFile(m_dir + "/mixed.zbox"), file.substr(0, file.size() - 9));
        QVERIFY(!exists(m_dir + "/mixed.lock"));
    }

    // The token never shows, however it is stored: sealed, in the clear (an older version,
    // or written by hand), even one that looks sealed; only an empty one is shown as empty.
    void tokenIsMaskedInEveryForm_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("sealed") << QByteArray("sealed1:c2VjcmV0") << QByteArray("\"********\"");
        QTest::newRow("in the clear")
            << QByteArray("eyJhbGciOiJIUzI1NiJ9.c2VjcmV0LXRva2Vu") << QByteArray("\"********\"");
        QTest::newRow("one character") << QByteArray("x") << QByteArray("\"********\"");
        QTest::newRow("empty") << QByteArray() << QByteArray("\"\"");
    }

    void tokenIsMaskedInEveryForm()
    {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, shown);
        QVERIFY(writeFile(
            m_dir + "/settings.zbox", entry(k("str_token"), Value::string(stored.toStdString()))));
        const Run r = admin({ "dump-box", QString::fromStdString(m_dir), "settings" });
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(r.out, "{\"key\": \"str_token\", \"type\": 4, \"value\": " + shown + "}\n");
        if (!stored.isEmpty())
            QVERIFY(!r.out.contains(stored) && !r.err.contains(stored));
    }

    void failures()
    {
        std::string bad = entry(k("a"), Value::string("ok"));
        bad[4 + 3 + 5] = char(0xFF); // the text's first byte: no UTF-8
        const std::uint32_t crc = crc32(bad.data(), bad.size() - 4);
        std::memcpy(bad.data() + bad.size() - 4, &crc, 4);
        QVERIFY(writeFile(m_dir + "/bad.zbox", bad));
        Run r = admin({ "dump-box", QString::fromStdString(m_dir), "bad" });
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.err, QByteArray("Invalid UTF-8 text in entry.\n"));
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(readFile(m_dir + "/bad.zbox"), bad); // refused, not reset

        // No folder: the open fails before it touches a file, and fails cleanly.
        r = admin({ "dump-box", "", "x" });
        QCOMPARE(r.exitCode, 3);
        QCOMPARE(r.err, QByteArray("The box store has no directory.\n"));

        std::map<Key, Value> values;
        auto held = BoxFile::open(defaultFileLayer(), m_dir, "held", values);
        r = admin({ "dump-box", QString::fromStdString(m_dir), "held" });
        QCOMPARE(r.exitCode, 3);
        QVERIFY(r.err.startsWith("The box is locked by another process"));
    }
};

QTEST_GUILESS_MAIN(TestDumpBox)
#include "tst_dump_box.moc"
