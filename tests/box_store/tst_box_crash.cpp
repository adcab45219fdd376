#include "box_store/box_file.h"
#include "box_store/codec.h"
#include "box_test_util.h"
#include "kill_loop_writes.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <random>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace box;
using namespace boxtest;

namespace
{

// Sends the store's repair messages to /dev/null while a loop opens damaged files.
class QuietStdout
{
public:
    QuietStdout()
    {
        std::fflush(stdout);
        m_saved = ::dup(1);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::close(null);
    }
    ~QuietStdout()
    {
        std::fflush(stdout);
        ::dup2(m_saved, 1);
        ::close(m_saved);
    }

private:
    int m_saved;
};

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child spawnWriter(const std::string &dir, std::uint64_t first)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const std::string path = PC_BINARY_DIR "/tests/box_store/box_kill_child";
    const std::string from = std::to_string(first);
    char *argv[] = { const_cast<char *>(path.c_str()), const_cast<char *>(dir.c_str()),
        const_cast<char *>(from.c_str()), nullptr };
    Child c;
    if (posix_spawn(&c.pid, path.c_str(), &actions, nullptr, argv, environ) != 0)
        c.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    c.out = fds[0];
    return c;
}

// Reads whole lines until `stop` says so or the pipe ends.
std::string readLine(int fd)
{
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1 && c != '\n')
        line.push_back(c);
    return line;
}

} // namespace

// The store keeps its promises when the process dies at any moment.
class TestBoxCrash : public QObject
{
    Q_OBJECT

private slots:
    // A file cut at any byte opens to exactly the entries before the cut, and is cut there.
    void truncationAtEveryOffset()
    {
        QTemporaryDir tmp;
        const std::string dir = tmp.path().toStdString();
        const BoxPaths paths = boxPaths(dir, "cut");
        std::string file;
        std::vector<std::size_t> ends { 0 };
        std::vector<std::map<Key, Value>> states { {} };
        std::map<Key, Value> state;
        for (std::uint64_t n = 0; n < 250; ++n) {
            const Key key = n % 5 ? Key(std::uint32_t(n % 13)) : Key("s" + std::to_string(n % 3));
            const Value value
                = n % 5 ? Value::integer(std::int64_t(n)) : Value::string("v" + std::to_string(n));
            if (n % 11 == 10) {
                file += deletion(key);
                state.erase(key);
            } else {
                file += entry(key, value);
                state[key] = value;
            }
            ends.push_back(file.size());
            states.push_back(state);
        }

        QuietStdout quiet;
        std::size_t whole = 0;
        for (std::size_t cut = 0; cut <= file.size(); ++cut) {
            while (whole + 1 < ends.size() && ends[whole + 1] <= cut)
                ++whole;
            QVERIFY(writeFile(paths.data, file.substr(0, cut)));
            const auto values = openValues(dir, "cut");
            if (values != states[whole] || readFile(paths.data).size() != ends[whole])
                QFAIL(qPrintable(QStringLiteral("cut at %1").arg(cut)));
        }
    }

    // A child writes and compacts; SIGKILL at random moments; every acknowledged write must
    // survive, the one in flight may or may not, and the box is never empty.
    void killLoop()
    {
        QTemporaryDir tmp;
        const std::string dir = tmp.path().toStdString();
        const BoxPaths paths = boxPaths(dir, "crash");
        std::mt19937 random(20261215);
        std::uniform_int_distribution<int> delayUs(0, 20000);

        std::map<Key, std::uint64_t> acked; // key -> last acknowledged write
        std::uint64_t next = 0;
        int iterations = 0, duringCompaction = 0, repaired = 0;
        QElapsedTimer timer;
        timer.start();
        while (iterations < 300 && timer.elapsed() < 60000) {
            Child child = spawnWriter(dir, next);
            QVERIFY(child.pid > 0);
            QCOMPARE(readLine(child.out), std::string("ready"));
            ::usleep(useconds_t(delayUs(random)));
            ::kill(child.pid, SIGKILL);
            int status = 0;
            ::waitpid(child.pid, &status, 0);
            QVERIFY(WIFSIGNALED(status));
            for (std::string line; !(line = readLine(child.out)).empty();) {
                const std::uint64_t n = std::stoull(line);
                QCOMPARE(n, next);
                acked[killLoopWrite(n).first] = n;
                ++next;
            }
            ::close(child.out);
            ++iterations;
            if (exists(paths.compaction))
                ++duringCompaction;

            std::map<Key, Value> values;
            {
                QuietStdout quiet;
                const std::string before = readFile(paths.data);
                values = openValues(dir, "crash");
                if (readFile(paths.data).size() != before.size())
                    ++repaired;
            }
            const auto [flightKey, flightValue] = killLoopWrite(next);
            bool landed = false;
            for (const auto &[key, n] : acked) {
                const auto it = values.find(key);
                QVERIFY2(it != values.end(), "an acknowledged write is missing");
                if (it->second == killLoopWrite(n).second)
                    continue;
                QVERIFY2(key == flightKey && it->second == flightValue,
                    qPrintable(QStringLiteral("wrong value after write %1").arg(next)));
                landed = true;
            }
            if (!acked.contains(flightKey) && values.contains(flightKey)) {
                QCOMPARE(values.at(flightKey), flightValue);
                landed = true;
            }
            QCOMPARE(values.size(), acked.size() + (acked.contains(flightKey) ? 0 : landed));
            if (landed)
                acked[flightKey] = next++;
        }
        QVERIFY(next > 0);
        qInfo("kill loop: %d kills in %lld ms, %d during compaction, %d opens repaired a cut "
              "entry, %llu writes acknowledged",
            iterations, timer.elapsed(), duringCompaction, repaired,
            static_cast<unsigned long long>(next));
    }
};

QTEST_GUILESS_MAIN(TestBoxCrash)
#include "tst_box_crash.moc"
