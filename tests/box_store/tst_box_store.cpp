#include "box_store/box_store.h"
#include "box_store/codec.h"
#include "box_store/crc32.h"
#include "box_test_util.h"
#include "tasks/blocking_wait.h"

#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <deque>

using namespace box;
using namespace boxtest;

namespace
{

QCoro::Task<> track(QCoro::Task<> task, std::vector<int> &order, int index, bool &failed)
{
    try {
        co_await std::move(task);
    } catch (const Error &) {
        failed = true;
    }
    order.push_back(index);
}

// Fails the appends marked in `pattern`, in the order the writer thread makes them.
class PatternLayer : public FaultInjectingFileLayer
{
public:
    PatternLayer()
        : FaultInjectingFileLayer(makePlatformFileLayer())
    {
    }
    void writeAt(Handle h, std::uint64_t offset, const void *buf, std::size_t n) override
    {
        if (m_next < pattern.size() && pattern[m_next++])
            throw Error("injected");
        FaultInjectingFileLayer::writeAt(h, offset, buf, n);
    }
    std::vector<bool> pattern;

private:
    std::size_t m_next = 0;
};

} // namespace

// The UI-thread side of the store: writes on the writer thread in call order, completions in
// that order, rollback of failed appends, open/close/delete of boxes.
class TestBoxStore : public QObject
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

    void openWriteReopen()
    {
        BoxStore store;
        store.init(m_dir + "/");
        QVERIFY_THROWS_EXCEPTION(Error, store.box("B"));
        // Two opens under way at once end with the same box.
        QCoro::Task<Box *> first = store.openBox("B");
        QCoro::Task<Box *> second = store.openBox("b");
        Box *box = waitForTask(std::move(first));
        QCOMPARE(waitForTask(std::move(second)), box);
        QCOMPARE(&store.box("b"), box);
        QCOMPARE(box->get(k("x"), Value::integer(7)), Value::integer(7));

        waitForTask(box->put(k("x"), Value::string("one")));
        QCOMPARE(box->get(k("x")), std::optional(Value::string("one")));
        QCOMPARE(readFile(m_dir + "/b.zbox"), entry(k("x"), Value::string("one")));
        QCOMPARE(waitForTask(store.openBox("B")), box);

        waitForTask(store.closeBox("b"));
        QVERIFY(!exists(m_dir + "/b.lock"));
        QVERIFY_THROWS_EXCEPTION(Error, waitForTask(box->put(k("x"), Value())));
        Box *again = waitForTask(store.openBox("b"));
        QCOMPARE(again->get(k("x")), std::optional(Value::string("one")));
    }

    void writesCompleteInCallOrder()
    {
        BoxStore store;
        store.init(m_dir);
        Box *box = waitForTask(store.openBox("order"));
        std::vector<int> order;
        bool failed = false;
        std::vector<QCoro::Task<>> tasks;
        std::string expected;
        for (int i = 0; i < 200; ++i) {
            const Key key(std::uint32_t(i % 50)); // supersedes, so compactions run in between
            tasks.push_back(track(box->put(key, Value::integer(i)), order, i, failed));
        }
        for (auto &t : tasks)
            waitForTask(std::move(t));
        QVERIFY(!failed);
        QCOMPARE(int(order.size()), 200);
        QVERIFY(std::is_sorted(order.begin(), order.end()));
        waitForTask(store.closeBox("order"));
        const auto values = openValues(m_dir, "order");
        QCOMPARE(values.size(), std::size_t(50));
        for (int i = 150; i < 200; ++i)
            QCOMPARE(values.at(Key(std::uint32_t(i % 50))), Value::integer(i));
    }

    // Writes of one key issued together, some of which fail: the box ends with the value of the
    // last write that reached the file, in memory and on disk.
    void failedAppendsRollBack_data()
    {
        QTest::addColumn<QList<bool>>("fails"); // per write of values 1, 2, ...
        QTest::addColumn<int>("expected"); // 0: the key is absent
        QTest::newRow("only write fails") << QList<bool> { true } << 0;
        QTest::newRow("last fails") << QList<bool> { false, true } << 1;
        QTest::newRow("middle fails") << QList<bool> { false, true, false } << 3;
        QTest::newRow("two last fail") << QList<bool> { false, true, true } << 1;
        QTest::newRow("first fails") << QList<bool> { true, false } << 2;
        QTest::newRow("all but middle fail") << QList<bool> { true, false, true } << 2;
    }
    void failedAppendsRollBack()
    {
        QFETCH(QList<bool>, fails);
        QFETCH(int, expected);
        PatternLayer layer;
        BoxStore store(layer);
        store.init(m_dir);
        Box *box = waitForTask(store.openBox("roll"));
        waitForTask(box->put(k("other"), Value::integer(9)));

        layer.pattern.assign(fails.begin(), fails.end());
        std::vector<int> order;
        std::vector<QCoro::Task<>> tasks;
        std::deque<bool> failed(fails.size());
        for (int i = 0; i < fails.size(); ++i) {
            tasks.push_back(track(box->put(k("key"), Value::integer(i + 1)), order, i, failed[i]));
        }
        // Reads see the newest value while the writes are still on their way.
        QCOMPARE(box->get(k("key")), std::optional(Value::integer(fails.size())));
        for (auto &t : tasks)
            waitForTask(std::move(t));
        for (int i = 0; i < fails.size(); ++i)
            QCOMPARE(bool(failed[i]), fails[i]);

        const std::optional<Value> want
            = expected ? std::optional(Value::integer(expected)) : std::nullopt;
        QCOMPARE(box->get(k("key")), want);
        QCOMPARE(box->get(k("other")), std::optional(Value::integer(9)));
        waitForTask(store.closeBox("roll"));
        const auto values = openValues(m_dir, "roll");
        QCOMPARE(values.contains(k("key")), bool(expected));
        if (expected)
            QCOMPARE(values.at(k("key")), *want);
    }

    void deleteBoxFromDisk()
    {
        BoxStore store;
        store.init(m_dir);
        Box *box = waitForTask(store.openBox("gone"));
        QCoro::Task<> pendingWrite = box->put(k("a"), Value::integer(1));
        waitForTask(store.deleteBoxFromDisk("GONE"));
        waitForTask(std::move(pendingWrite)); // an earlier write finishes before the files go
        for (const char *ext : { ".zbox", ".zboxc", ".lock" })
            QVERIFY(!exists(m_dir + "/gone" + ext));
        QVERIFY(!store.isBoxOpen("gone"));
        QVERIFY_THROWS_EXCEPTION(Error, box->get(k("a")));
        QVERIFY_THROWS_EXCEPTION(Error, waitForTask(box->put(k("a"), Value())));

        Box *fresh = waitForTask(store.openBox("gone"));
        QVERIFY(fresh->values().empty());
        waitForTask(store.closeBox("gone"));
        waitForTask(store.deleteBoxFromDisk("gone"));
        QVERIFY(!exists(m_dir + "/gone.zbox"));
    }

    // An open that fails before its first file call (here: no directory) fails cleanly, also
    // for an opener that joins it, and a later open with a directory succeeds.
    void openFailingAtOnce()
    {
        BoxStore store;
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                waitForTask(store.openBox("early"));
                QFAIL("opened");
            } catch (const Error &e) {
                QCOMPARE(std::string(e.what()), std::string("The box store has no directory."));
            }
        }
        QVERIFY(!store.isBoxOpen("early"));
        store.init(m_dir);
        QVERIFY(waitForTask(store.openBox("early"))->values().empty());
    }

    // A refused open leaves no lock behind, so delete-and-reopen can follow.
    void refusedOpenThenRecovery()
    {
        QVERIFY(writeFile(
            m_dir + "/bad.zbox", entry(k("a"), Value::integer(1)) + [] {
                std::string e = entry(k("b"), Value::string("ok"));
                e[4 + 3 + 5] = char(0xFF); // the text's first byte: no UTF-8
                const std::uint32_t crc = crc32(e.data(), e.size() - 4);
                std::memcpy(e.data() + e.size() - 4, &crc, 4);
                return e;
            }()));
        BoxStore store;
        store.init(m_dir);
        try {
            waitForTask(store.openBox("bad"));
            QFAIL("opened");
        } catch (const DecodeError &e) {
            QCOMPARE(std::string(e.what()), std::string(invalidUtf8));
        }
        QVERIFY(!exists(m_dir + "/bad.lock"));
        waitForTask(store.deleteBoxFromDisk("bad"));
        QVERIFY(waitForTask(store.openBox("bad"))->values().empty());
    }
};

QTEST_GUILESS_MAIN(TestBoxStore)
#include "tst_box_store.moc"
