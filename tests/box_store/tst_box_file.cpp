#include "box_store/box_file.h"
#include "box_store/codec.h"
#include "box_store/crc32.h"
#include "box_test_util.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

using namespace box;
using namespace boxtest;

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(box::FileOp)

namespace
{

Key k(const char *s)
{
    return Key(std::string(s));
}

const char kName[] = "Test_Box";

} // namespace

// The file side of a box on real files: repair, decoding failures, compaction, lock, faults.
class TestBoxFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_tmp;
    std::string m_dir;
    BoxPaths m_paths;

    std::unique_ptr<BoxFile> open(
        std::map<Key, Value> &values, FileLayer &layer = defaultFileLayer())
    {
        return BoxFile::open(layer, m_dir, kName, values);
    }

private slots:
    void init()
    {
        m_tmp = QTemporaryDir();
        QVERIFY(m_tmp.isValid());
        m_dir = m_tmp.path().toStdString() + "/nested/dir/";
        m_paths = boxPaths(m_dir, kName);
    }

    void namesAndFirstOpen()
    {
        QCOMPARE(m_paths.data, m_tmp.path().toStdString() + "/nested/dir/test_box.zbox");
        QCOMPARE(m_paths.compaction, m_tmp.path().toStdString() + "/nested/dir/test_box.zboxc");
        QCOMPARE(m_paths.lock, m_tmp.path().toStdString() + "/nested/dir/test_box.lock");
        std::map<Key, Value> values;
        std::string printed = captureStdout([&] {
            auto file = open(values);
            QVERIFY(exists(m_paths.lock));
            file->close();
        });
        QCOMPARE(printed, std::string());
        QVERIFY(values.empty());
        QVERIFY(exists(m_paths.data));
        QCOMPARE(readFile(m_paths.data), std::string());
        QVERIFY(!exists(m_paths.lock));
    }

    void framingRepair_data()
    {
        QTest::addColumn<std::string>("file");
        QTest::addColumn<int>("kept"); // sound entries before the damage
        const std::string e1 = entry(k("a"), Value::integer(1));
        const std::string e2 = entry(k("b"), Value::string("two"));
        const std::string e3 = entry(k("c"), Value::boolean(true));
        std::string badCrc = e1 + e2 + e3;
        badCrc[e1.size() + e2.size() - 1] ^= 0x01;
        std::string shortLength = e1 + e2 + e3;
        shortLength[e1.size()] = 7;
        std::string longLength = e1 + e2 + e3;
        longLength[e1.size() + e2.size()] = char(200);
        QTest::newRow("cut-off last entry") << e1 + e2 + e3.substr(0, e3.size() - 1) << 2;
        QTest::newRow("only the length field") << e1 + e2 + e3.substr(0, 4) << 2;
        QTest::newRow("one stray byte") << e1 + e2 + e3 + "x" << 3;
        QTest::newRow("three stray bytes") << e1 + e2 + e3 + "xyz" << 3;
        QTest::newRow("bad check value in the middle") << badCrc << 1;
        QTest::newRow("length below 8") << shortLength << 1;
        QTest::newRow("length past the end") << longLength << 2;
        QTest::newRow("zero bytes at the end") << e1 + std::string(12, '\0') << 1;
    }
    void framingRepair()
    {
        QFETCH(std::string, file);
        QFETCH(int, kept);
        QVERIFY(QDir().mkpath(QString::fromStdString(m_dir)));
        QVERIFY(writeFile(m_paths.data, file));
        const std::vector<std::string> sound { entry(k("a"), Value::integer(1)),
            entry(k("b"), Value::string("two")), entry(k("c"), Value::boolean(true)) };
        std::string expected;
        for (int i = 0; i < kept; ++i)
            expected += sound[i];

        std::map<Key, Value> values;
        std::unique_ptr<BoxFile> box;
        QCOMPARE(
            captureStdout([&] { box = open(values); }), std::string("Recovering corrupted box.\n"));
        QCOMPARE(values.size(), std::size_t(kept));
        QCOMPARE(values.at(k("a")), Value::integer(1));
        QCOMPARE(readFile(m_paths.data), expected);
        QCOMPARE(box->endOffset(), expected.size());

        // Appends continue right after the last sound entry.
        box->write({ { k("d"), Value::integer(4) } });
        box.reset();
        values = openValues(m_dir, kName);
        QCOMPARE(values.size(), std::size_t(kept + 1));
        QCOMPARE(values.at(k("d")), Value::integer(4));
    }

    // Damage inside a well-framed entry is not repaired: the open fails and lets go.
    void decodingFailureFailsTheOpen()
    {
        QVERIFY(QDir().mkpath(QString::fromStdString(m_dir)));
        std::string badKey = entry(Key(std::uint32_t(5)), Value());
        badKey[4] = 2; // key type byte
        const std::uint32_t crc = crc32(badKey.data(), badKey.size() - 4);
        std::memcpy(badKey.data() + badKey.size() - 4, &crc, 4);
        const std::string file = entry(k("a"), Value::integer(1)) + badKey;
        QVERIFY(writeFile(m_paths.data, file));
        std::map<Key, Value> values;
        try {
            open(values);
            QFAIL("opened");
        } catch (const DecodeError &e) {
            QCOMPARE(std::string(e.what()), std::string(kUnsupportedKeyType));
        }
        QVERIFY(!exists(m_paths.lock));
        QCOMPARE(readFile(m_paths.data), file);
    }

    void supersedingAndDeletion()
    {
        std::map<Key, Value> values;
        auto box = open(values);
        box->write({ { k("a"), Value::integer(1) } });
        box->write({ { k("a"), Value::integer(1) } }); // the same value is written again
        QCOMPARE(readFile(m_paths.data),
            entry(k("a"), Value::integer(1)) + entry(k("a"), Value::integer(1)));
        QCOMPARE(box->supersededCount(), std::size_t(1));
        box->write({ { Key(std::uint32_t(9)), Value::integer(2) } });
        box->write({ { k("a"), std::nullopt }, { k("never"), std::nullopt } });
        QCOMPARE(box->supersededCount(), std::size_t(2));
        QCOMPARE(box->liveCount(), std::size_t(1));
        box.reset();
        values = openValues(m_dir, kName);
        QCOMPARE(values.size(), std::size_t(1));
        QCOMPARE(values.at(Key(std::uint32_t(9))), Value::integer(2));
    }

    void compactionAtThe61stSupersededEntry()
    {
        std::map<Key, Value> values;
        auto box = open(values);
        box->write({ { k("a"), Value::integer(0) } });
        box->write({ { k("b"), Value::string("bee") } });
        box->write({ { k("c"), Value::integer(0) } });
        box->write({ { k("c"), std::nullopt } }); // superseded: 1
        for (int i = 1; i <= 59; ++i)
            box->write({ { k("a"), Value::integer(i) } });
        QCOMPARE(box->supersededCount(), std::size_t(60));
        const std::uint64_t before = box->endOffset();
        QCOMPARE(readFile(m_paths.data).size(), before);

        box->write({ { k("a"), Value::integer(60) } });
        const std::string compacted
            = entry(k("b"), Value::string("bee")) + entry(k("a"), Value::integer(60));
        QCOMPARE(readFile(m_paths.data), compacted);
        QCOMPARE(box->supersededCount(), std::size_t(0));
        QCOMPARE(box->endOffset(), compacted.size());
        QVERIFY(!exists(m_paths.compaction));

        // Offsets were renumbered: a second compaction copies the right bytes.
        box->write({ { k("b"), Value::string("bee2") } });
        box->compact();
        QCOMPARE(readFile(m_paths.data),
            entry(k("a"), Value::integer(60)) + entry(k("b"), Value::string("bee2")));
        box.reset();
        values = openValues(m_dir, kName);
        QCOMPARE(values.size(), std::size_t(2));
        QCOMPARE(values.at(k("a")), Value::integer(60));
    }

    void compactionFileTidying()
    {
        QVERIFY(QDir().mkpath(QString::fromStdString(m_dir)));
        const std::string data = entry(k("a"), Value::integer(1));
        const std::string leftover = entry(k("a"), Value::integer(2));

        QVERIFY(writeFile(m_paths.data, data));
        QVERIFY(writeFile(m_paths.compaction, leftover));
        QCOMPARE(captureStdout(
                     [&] { QCOMPARE(openValues(m_dir, kName).at(k("a")), Value::integer(1)); }),
            std::string());
        QVERIFY(!exists(m_paths.compaction));

        QVERIFY(QFile::remove(QString::fromStdString(m_paths.data)));
        QVERIFY(writeFile(m_paths.compaction, leftover));
        QCOMPARE(captureStdout(
                     [&] { QCOMPARE(openValues(m_dir, kName).at(k("a")), Value::integer(2)); }),
            std::string("Restoring compacted file.\n"));
        QVERIFY(!exists(m_paths.compaction));
        QCOMPARE(readFile(m_paths.data), leftover);
    }

    // flock is per open file, so a child process is a true second opener.
    void lockKeepsASecondProcessOut()
    {
        auto childOpens = [this] {
            const pid_t pid = ::fork();
            if (pid == 0) {
                try {
                    std::map<Key, Value> v;
                    BoxFile::open(defaultFileLayer(), m_dir, kName, v);
                    ::_exit(0);
                } catch (const LockedError &) {
                    ::_exit(2);
                } catch (...) {
                    ::_exit(3);
                }
            }
            int status = 0;
            ::waitpid(pid, &status, 0);
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        };
        std::map<Key, Value> values;
        auto box = open(values);
        box->write({ { k("a"), Value::integer(1) } });
        QCOMPARE(childOpens(), 2);
        // The refused opener left the holder's files alone.
        QVERIFY(exists(m_paths.lock));
        QVERIFY_THROWS_EXCEPTION(
            LockedError, BoxFile::deleteFiles(defaultFileLayer(), m_dir, kName));
        box.reset();
        QCOMPARE(childOpens(), 0);
    }

    void failedAppendChangesNothing()
    {
        FaultInjectingFileLayer layer(makePlatformFileLayer());
        std::map<Key, Value> values;
        auto box = open(values, layer);
        box->write({ { k("a"), Value::integer(1) } });
        const std::uint64_t end = box->endOffset();
        layer.failAt(FileOp::Write);
        QVERIFY_THROWS_EXCEPTION(
            AppendError, box->write({ { k("a"), Value::integer(2) }, { k("b"), Value() } }));
        QCOMPARE(box->endOffset(), end);
        QCOMPARE(box->supersededCount(), std::size_t(0));
        QCOMPARE(box->liveCount(), std::size_t(1));
        box->write({ { k("c"), Value::integer(3) } });
        QCOMPARE(readFile(m_paths.data),
            entry(k("a"), Value::integer(1)) + entry(k("c"), Value::integer(3)));
    }

    void failedCompaction_data()
    {
        QTest::addColumn<FileOp>("op");
        QTest::addColumn<int>("skip"); // calls of that kind let through first
        QTest::newRow("write of the compaction file") << FileOp::Write << 1;
        QTest::newRow("flush of the compaction file") << FileOp::Sync << 0;
        QTest::newRow("flush of the folder") << FileOp::Sync << 1;
        QTest::newRow("rename") << FileOp::Rename << 0;
    }
    void failedCompaction()
    {
        QFETCH(FileOp, op);
        QFETCH(int, skip);
        FaultInjectingFileLayer layer(makePlatformFileLayer());
        std::map<Key, Value> values;
        auto box = open(values, layer);
        for (int i = 0; i <= 60; ++i)
            box->write({ { k("a"), Value::integer(i) } });
        QCOMPARE(box->supersededCount(), std::size_t(60));
        const std::string before = readFile(m_paths.data);

        layer.failAt(op, skip);
        QVERIFY_THROWS_EXCEPTION(CompactionError, box->write({ { k("a"), Value::integer(61) } }));
        QCOMPARE(readFile(m_paths.data), before + entry(k("a"), Value::integer(61)));
        QVERIFY(!exists(m_paths.compaction));

        // The box goes on working and compacts at the next write.
        box->write({ { k("b"), Value::integer(1) } });
        QCOMPARE(readFile(m_paths.data),
            entry(k("a"), Value::integer(61)) + entry(k("b"), Value::integer(1)));
        box.reset();
        QCOMPARE(openValues(m_dir, kName).at(k("a")), Value::integer(61));
    }

    void compactionOfAShortenedFile()
    {
        std::map<Key, Value> values;
        auto box = open(values);
        box->write({ { k("a"), Value::integer(1) } });
        box->write({ { k("a"), Value::integer(2) } });
        const std::string before = readFile(m_paths.data);
        QVERIFY(QFile::resize(QString::fromStdString(m_paths.data), qint64(before.size() - 1)));
        try {
            box->compact();
            QFAIL("compacted");
        } catch (const CompactionError &e) {
            QCOMPARE(std::string(e.what()), std::string("Could not compact box: Unexpected EOF."));
        }
        QCOMPARE(readFile(m_paths.data), before.substr(0, before.size() - 1));
    }

    void deleteFilesOfAClosedBox()
    {
        openValues(m_dir, kName);
        QVERIFY(writeFile(m_paths.compaction, "x"));
        BoxFile::deleteFiles(defaultFileLayer(), m_dir, kName);
        QVERIFY(!exists(m_paths.data));
        QVERIFY(!exists(m_paths.compaction));
        QVERIFY(!exists(m_paths.lock));
        BoxFile::deleteFiles(defaultFileLayer(), m_dir, kName); // nothing there: no error
    }
};

QTEST_GUILESS_MAIN(TestBoxFile)
#include "tst_box_file.moc"
