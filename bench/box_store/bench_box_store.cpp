// Figures of the box store, each beside a baseline measured in the same run:
//  - open of a data file with 10,000 entries, beside a raw read() of the same file;
//  - write latency (p50, p99) of the store's append, which syncs each entry to the medium,
//    beside a raw write() of the same bytes and a raw write() + fdatasync(): what a sync costs
//    per write; once for the file side alone and once for a put() from the UI thread through
//    the writer thread and back (the UI thread never waits for it: only the put's task does);
//  - a sign-in's seven keys as one group, beside seven single appends;
//  - compaction of 10,000 live entries, beside write()+fsync() of the same bytes.
// Run it from a release build: scripts/bench-box-store does. It prints; it never fails.
#include "box_store/box_file.h"
#include "box_store/box_store.h"
#include "box_store/codec.h"
#include "tasks/blocking_wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace box;
using Clock = std::chrono::steady_clock;

namespace
{

double us(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

// CPU time of this thread, for work long enough to be cut up by other processes' time slices
// on a busy machine, where wall time would measure the machine rather than the store.
double cpuUs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

struct Stats {
    double p50, p99;
};

Stats stats(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return { v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 99 / 100)] };
}

// A settings-like write: one of nine keys, an integer or a short string.
std::pair<Key, Value> settingsWrite(int i)
{
    static const char *keys[] = { "is_authenticated", "is_dark_mode", "language", "branch_id",
        "current_price_type", "base_url", "str_token", "str_org_id", "str_branch_name" };
    const int k = i % 9;
    Value v = k < 5 ? Value::integer(i) : Value::string("value number " + std::to_string(i));
    return { Key(std::string(keys[k])), std::move(v) };
}

std::string bigFile(int entries)
{
    std::string file;
    for (int i = 0; i < entries; ++i) {
        const Value v = i % 2 ? Value::integer(i) : Value::string("text " + std::to_string(i));
        encodeEntry(file, Key("key_" + std::to_string(i)), &v);
    }
    return file;
}

void writeAll(const std::string &path, const std::string &bytes, bool sync)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()))
        std::abort();
    if (sync)
        ::fsync(fd);
    ::close(fd);
}

void benchOpen(const std::string &dir)
{
    const std::string file = bigFile(10000);
    const BoxPaths paths = boxPaths(dir, "open");
    writeAll(paths.data, file, false);
    std::vector<double> store, raw, storeCpu, rawCpu;
    std::string buf(file.size(), '\0');
    for (int run = 0; run < 30; ++run) {
        auto t0 = Clock::now();
        double c0 = cpuUs();
        const int fd = ::open(paths.data.c_str(), O_RDONLY);
        if (::read(fd, buf.data(), buf.size()) != ssize_t(buf.size()))
            std::abort();
        ::close(fd);
        rawCpu.push_back(cpuUs() - c0);
        raw.push_back(us(Clock::now() - t0));

        std::map<Key, Value> values;
        t0 = Clock::now();
        c0 = cpuUs();
        BoxFile::open(defaultFileLayer(), dir, "open", values);
        storeCpu.push_back(cpuUs() - c0);
        store.push_back(us(Clock::now() - t0));
    }
    const Stats s = stats(store), r = stats(raw), sc = stats(storeCpu), rc = stats(rawCpu);
    std::printf("open, 10000 entries (%zu bytes): p50 %.0f us wall, %.0f us CPU | raw read() "
                "of the file: p50 %.0f us wall, %.0f us CPU\n",
        file.size(), s.p50, sc.p50, r.p50, rc.p50);
}

// The baseline of a write: the same bytes appended with a plain pwrite() to a file of its own.
class RawAppender
{
public:
    explicit RawAppender(const std::string &path)
        : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644))
    {
    }
    ~RawAppender() { ::close(m_fd); }

    // Appends the entry of (key, value) and returns how long the write() took, in us; with
    // `sync`, the fdatasync() after it too.
    double append(const Key &key, const Value &value, bool sync = false)
    {
        std::string bytes;
        encodeEntry(bytes, key, &value);
        const auto t0 = Clock::now();
        if (::pwrite(m_fd, bytes.data(), bytes.size(), off_t(m_end)) != ssize_t(bytes.size()))
            std::abort();
        if (sync && ::fdatasync(m_fd) != 0)
            std::abort();
        const double took = us(Clock::now() - t0);
        m_end += bytes.size();
        return took;
    }

private:
    int m_fd;
    std::uint64_t m_end = 0;
};

void benchAppend(const std::string &dir)
{
    // Every append waits for the disk now, so fewer of them than a page-cache write needs.
    constexpr int writeCount = 2000;
    std::map<Key, Value> values;
    auto box = BoxFile::open(defaultFileLayer(), dir, "append", values);
    RawAppender baseline(dir + "/raw.bin");
    RawAppender synced(dir + "/raw-synced.bin");
    std::vector<double> store, raw, rawSynced, compactions;
    for (int i = 0; i < writeCount; ++i) {
        auto [key, value] = settingsWrite(i);
        // Alternating keeps all three on equal terms with the page cache and the disk.
        raw.push_back(baseline.append(key, value));
        rawSynced.push_back(synced.append(key, value, true));
        const bool compacts = box->supersededCount() == compactionMinSuperseded;
        const auto t0 = Clock::now();
        box->write({ { key, value } });
        (compacts ? compactions : store).push_back(us(Clock::now() - t0));
    }
    const Stats s = stats(store), r = stats(raw), rs = stats(rawSynced), c = stats(compactions);
    std::printf("append, synced (settings-sized entries, %d writes without compaction): p50 "
                "%.0f us, p99 %.0f us | raw write(): p50 %.2f us | raw write()+fdatasync(): "
                "p50 %.0f us, p99 %.0f us | the sync: %.0f us of the store's p50 (%.2fx the "
                "raw synced write)\n",
        int(store.size()), s.p50, s.p99, r.p50, rs.p50, rs.p99, rs.p50 - r.p50, s.p50 / rs.p50);
    std::printf("  writes that compacted (%d): p50 %.0f us, p99 %.0f us\n", int(compactions.size()),
        c.p50, c.p99);
}

// What the sign-in saves: seven keys in one synced append behind a group marker, beside the
// same seven as seven synced appends.
void benchSignInGroup(const std::string &dir)
{
    constexpr int rounds = 200;
    std::map<Key, Value> values;
    auto grouped = BoxFile::open(defaultFileLayer(), dir, "grouped", values);
    auto single = BoxFile::open(defaultFileLayer(), dir, "single", values);
    std::vector<double> group, seven;
    for (int round = 0; round < rounds; ++round) {
        std::vector<EntryWrite> entries;
        for (int i = 0; i < 7; ++i) {
            auto [key, value] = settingsWrite(round * 9 + i);
            entries.push_back({ key, value });
        }
        auto t0 = Clock::now();
        grouped->write(entries);
        group.push_back(us(Clock::now() - t0));
        t0 = Clock::now();
        for (const EntryWrite &e : entries)
            single->write({ e });
        seven.push_back(us(Clock::now() - t0));
    }
    const Stats g = stats(group), s = stats(seven);
    std::printf("sign-in, 7 keys (%d rounds, compactions included): one group p50 %.0f us, p99 "
                "%.0f us | 7 single appends p50 %.0f us, p99 %.0f us\n",
        rounds, g.p50, g.p99, s.p50, s.p99);
}

void benchPut(const std::string &dir)
{
    constexpr int writeCount = 1000;
    BoxStore store;
    store.init(dir);
    Box *box = waitForTask(store.openBox("put"));
    RawAppender baseline(dir + "/raw2.bin");
    std::vector<double> puts, raw;
    for (int i = 0; i < writeCount; ++i) {
        auto [key, value] = settingsWrite(i);
        raw.push_back(baseline.append(key, value));
        const auto t0 = Clock::now();
        waitForTask(box->put(key, value));
        puts.push_back(us(Clock::now() - t0));
    }
    const Stats p = stats(puts), r = stats(raw);
    std::printf("put() from the UI thread via the writer thread (%d writes, compactions "
                "included): p50 %.1f us, p99 %.1f us | raw write(): p50 %.2f us | p50 %.1fx\n",
        writeCount, p.p50, p.p99, r.p50, p.p50 / r.p50);
}

void benchCompaction(const std::string &dir)
{
    const std::string file = bigFile(10000);
    const BoxPaths paths = boxPaths(dir, "compact");
    std::vector<double> store, raw, storeCpu;
    for (int run = 0; run < 10; ++run) {
        writeAll(paths.data, file, false);
        std::map<Key, Value> values;
        auto box = BoxFile::open(defaultFileLayer(), dir, "compact", values);
        box->write({ { Key(std::string("key_0")), Value::integer(-1) } });
        auto t0 = Clock::now();
        const double c0 = cpuUs();
        box->compact();
        storeCpu.push_back(cpuUs() - c0);
        store.push_back(us(Clock::now() - t0));

        t0 = Clock::now();
        writeAll(dir + "/raw3.bin", file, true);
        raw.push_back(us(Clock::now() - t0));
    }
    const Stats s = stats(store), r = stats(raw), sc = stats(storeCpu);
    // Compaction flushes the new file, and its folder before and after the rename; the
    // baseline flushes the file once.
    std::printf("compaction, 10000 live entries: p50 %.0f us wall (%.0f us CPU) | "
                "write()+fsync() of the same bytes: p50 %.0f us wall\n",
        s.p50, sc.p50, r.p50);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Beside the build, on a real disk: a temporary folder may be in memory, where a sync
    // costs nothing.
    QTemporaryDir tmp(QDir::currentPath() + QStringLiteral("/bench-box-store-XXXXXX"));
    const std::string dir = tmp.path().toStdString();
    std::printf("files in %s\n", dir.c_str());
    benchOpen(dir);
    benchAppend(dir);
    benchSignInGroup(dir);
    benchPut(dir);
    benchCompaction(dir);
    return 0;
}
