// The file side of a box on real files: repair, decoding failures, compaction, tidying, the
// lock between two processes, injected faults.
#include "box_store/box_file.h"
#include "box_store/codec.h"
#include "box_store/crc32.h"
#include "box_test_data.h"
#include "check.h"

#include <cstring>
#include <filesystem>

using namespace box;
using namespace boxtest;
using check::exists;
using check::readFile;
using check::writeFile;

namespace
{

const char boxName[] = "Test_Box";
const char sep = FileLayer::separator();

// A fresh folder for one test, with the box's paths in a folder that does not exist yet.
struct Fixture {
    check::TempDir tmp;
    std::string dir = tmp.path() + sep + "nested" + sep + "dir" + sep;
    BoxPaths paths = boxPaths(dir, boxName);

    std::unique_ptr<BoxFile> open(
        std::map<Key, Value> &values, FileLayer &layer = defaultFileLayer()) const
    {
        return BoxFile::open(layer, dir, boxName, values);
    }
    void makeDir() const { std::filesystem::create_directories(dir); }
};

// What the store tells (repairs, failed compactions) while `fn` runs, one line each.
std::string captureNotices(const std::function<void()> &fn)
{
    std::string lines;
    setNoticeHandler([&lines](const std::string &line) { lines += line + "\n"; });
    try {
        fn();
    } catch (...) {
        setNoticeHandler(nullptr);
        throw;
    }
    setNoticeHandler(nullptr);
    return lines;
}

} // namespace

TEST(namesAndFirstOpen)
{
    const Fixture f;
    const std::string base = f.tmp.path() + sep + "nested" + sep + "dir" + sep;
    CHECK_EQ(f.paths.data, base + "test_box.zbox");
    CHECK_EQ(f.paths.compaction, base + "test_box.zboxc");
    CHECK_EQ(f.paths.lock, base + "test_box.lock");
    std::map<Key, Value> values;
    const std::string printed = captureNotices([&] {
        auto file = f.open(values);
        CHECK(exists(f.paths.lock));
        file->close();
    });
    CHECK_EQ(printed, std::string());
    CHECK(values.empty());
    CHECK(exists(f.paths.data));
    CHECK_EQ(readFile(f.paths.data), std::string());
    CHECK(!exists(f.paths.lock));
}

TEST(framingRepair)
{
    const std::string e1 = entry(k("a"), Value::integer(1));
    const std::string e2 = entry(k("b"), Value::string("two"));
    const std::string e3 = entry(k("c"), Value::boolean(true));
    std::string badCrc = e1 + e2 + e3;
    badCrc[e1.size() + e2.size() - 1] ^= 0x01;
    std::string shortLength = e1 + e2 + e3;
    shortLength[e1.size()] = 7;
    std::string longLength = e1 + e2 + e3;
    longLength[e1.size() + e2.size()] = char(200);
    const struct {
        const char *name;
        std::string file;
        int kept; // sound entries before the damage
    } rows[] = {
        { "cut-off last entry", e1 + e2 + e3.substr(0, e3.size() - 1), 2 },
        { "only the length field", e1 + e2 + e3.substr(0, 4), 2 },
        { "one stray byte", e1 + e2 + e3 + "x", 3 },
        { "three stray bytes", e1 + e2 + e3 + "xyz", 3 },
        { "bad check value in the middle", badCrc, 1 },
        { "length below 8", shortLength, 1 },
        { "length past the end", longLength, 2 },
        { "zero bytes at the end", e1 + std::string(12, '\0'), 1 },
    };
    const std::string sound[] = { e1, e2, e3 };
    for (const auto &row : rows) {
        const check::Row name(row.name);
        const Fixture f;
        f.makeDir();
        writeFile(f.paths.data, row.file);
        std::string expected;
        for (int i = 0; i < row.kept; ++i)
            expected += sound[i];

        std::map<Key, Value> values;
        std::unique_ptr<BoxFile> file;
        CHECK_EQ(captureNotices([&] { file = f.open(values); }),
            std::string("Recovering corrupted box.\n"));
        CHECK_EQ(values.size(), std::size_t(row.kept));
        CHECK(values.at(k("a")) == Value::integer(1));
        CHECK_EQ(readFile(f.paths.data), expected);
        CHECK_EQ(file->endOffset(), expected.size());

        // Appends continue right after the last sound entry.
        file->write({ { k("d"), Value::integer(4) } });
        file.reset();
        values = openValues(f.dir, boxName);
        CHECK_EQ(values.size(), std::size_t(row.kept + 1));
        CHECK(values.at(k("d")) == Value::integer(4));
    }
}

// Damage inside a well-framed entry is not repaired: the open fails and lets go.
TEST(decodingFailureFailsTheOpen)
{
    const Fixture f;
    f.makeDir();
    std::string badKey = entry(Key(std::uint32_t(5)), Value());
    badKey[4] = 2; // key type byte
    const std::uint32_t crc = crc32(badKey.data(), badKey.size() - 4);
    std::memcpy(badKey.data() + badKey.size() - 4, &crc, 4);
    const std::string file = entry(k("a"), Value::integer(1)) + badKey;
    writeFile(f.paths.data, file);
    std::map<Key, Value> values;
    try {
        f.open(values);
        CHECK(!"opened");
    } catch (const DecodeError &e) {
        CHECK_EQ(std::string(e.what()), std::string(unsupportedKeyType));
    }
    CHECK(!exists(f.paths.lock));
    CHECK_EQ(readFile(f.paths.data), file);
}

TEST(supersedingAndDeletion)
{
    const Fixture f;
    std::map<Key, Value> values;
    auto file = f.open(values);
    file->write({ { k("a"), Value::integer(1) } });
    file->write({ { k("a"), Value::integer(1) } }); // the same value is written again
    CHECK_EQ(readFile(f.paths.data),
        entry(k("a"), Value::integer(1)) + entry(k("a"), Value::integer(1)));
    CHECK_EQ(file->supersededCount(), std::size_t(1));
    file->write({ { Key(std::uint32_t(9)), Value::integer(2) } });
    // Two keys at once: behind a group marker, itself a dead entry of the file.
    file->write({ { k("a"), std::nullopt }, { k("never"), std::nullopt } });
    CHECK_EQ(file->supersededCount(), std::size_t(3));
    CHECK_EQ(file->liveCount(), std::size_t(1));
    file.reset();
    values = openValues(f.dir, boxName);
    CHECK_EQ(values.size(), std::size_t(1));
    CHECK(values.at(Key(std::uint32_t(9))) == Value::integer(2));
}

TEST(compactionAtThe61stSupersededEntry)
{
    const Fixture f;
    std::map<Key, Value> values;
    auto file = f.open(values);
    file->write({ { k("a"), Value::integer(0) } });
    file->write({ { k("b"), Value::string("bee") } });
    file->write({ { k("c"), Value::integer(0) } });
    file->write({ { k("c"), std::nullopt } }); // superseded: 1
    for (int i = 1; i <= 59; ++i)
        file->write({ { k("a"), Value::integer(i) } });
    CHECK_EQ(file->supersededCount(), std::size_t(60));
    const std::uint64_t before = file->endOffset();
    CHECK_EQ(std::uint64_t(readFile(f.paths.data).size()), before);

    file->write({ { k("a"), Value::integer(60) } });
    const std::string compacted
        = entry(k("b"), Value::string("bee")) + entry(k("a"), Value::integer(60));
    CHECK_EQ(readFile(f.paths.data), compacted);
    CHECK_EQ(file->supersededCount(), std::size_t(0));
    CHECK_EQ(file->endOffset(), std::uint64_t(compacted.size()));
    CHECK(!exists(f.paths.compaction));

    // Offsets were renumbered: a second compaction copies the right bytes.
    file->write({ { k("b"), Value::string("bee2") } });
    file->compact();
    CHECK_EQ(readFile(f.paths.data),
        entry(k("a"), Value::integer(60)) + entry(k("b"), Value::string("bee2")));
    file.reset();
    values = openValues(f.dir, boxName);
    CHECK_EQ(values.size(), std::size_t(2));
    CHECK(values.at(k("a")) == Value::integer(60));
}

TEST(compactionFileTidying)
{
    const Fixture f;
    f.makeDir();
    const std::string data = entry(k("a"), Value::integer(1));
    const std::string leftover = entry(k("a"), Value::integer(2));

    writeFile(f.paths.data, data);
    writeFile(f.paths.compaction, leftover);
    CHECK_EQ(
        captureNotices([&] { CHECK(openValues(f.dir, boxName).at(k("a")) == Value::integer(1)); }),
        std::string());
    CHECK(!exists(f.paths.compaction));

    std::filesystem::remove(f.paths.data);
    writeFile(f.paths.compaction, leftover);
    CHECK_EQ(
        captureNotices([&] { CHECK(openValues(f.dir, boxName).at(k("a")) == Value::integer(2)); }),
        std::string("Restoring compacted file.\n"));
    CHECK(!exists(f.paths.compaction));
    CHECK_EQ(readFile(f.paths.data), leftover);
}

// The second opener of the lock test: 0 opened, 2 refused by the lock, 3 anything else.
CHILD(openBoxOnce)
{
    try {
        std::map<Key, Value> values;
        BoxFile::open(defaultFileLayer(), args.at(0), args.at(1), values);
        return 0;
    } catch (const LockedError &) {
        return 2;
    } catch (...) {
        return 3;
    }
}

// A second process is a true second opener, on Windows as with flock.
TEST(lockKeepsASecondProcessOut)
{
    const Fixture f;
    std::map<Key, Value> values;
    auto file = f.open(values);
    file->write({ { k("a"), Value::integer(1) } });
    CHECK_EQ(check::runChild("openBoxOnce", { f.dir, boxName }), 2);
    // The refused opener left the holder's files alone.
    CHECK(exists(f.paths.lock));
    CHECK_THROWS(LockedError, BoxFile::deleteFiles(defaultFileLayer(), f.dir, boxName));
    file.reset();
    CHECK_EQ(check::runChild("openBoxOnce", { f.dir, boxName }), 0);
}

// A failed append leaves file and index as they were, also when half of a two-entry batch
// reached the file first: its complete first entry must not come back at the next open as a
// value the caller was told was not saved.
TEST(failedAppendLeavesNoTrace)
{
    const struct {
        const char *name;
        void (*arm)(FaultInjectingFileLayer &);
    } rows[] = {
        { "nothing written", [](FaultInjectingFileLayer &l) { l.failAt(FileOp::Write); } },
        { "half written", [](FaultInjectingFileLayer &l) { l.failWriteHalfway(); } },
        // Written but never made durable: no success, and nothing left for the next open.
        { "sync fails", [](FaultInjectingFileLayer &l) { l.failAt(FileOp::Sync); } },
    };
    for (const auto &row : rows) {
        const check::Row name(row.name);
        const Fixture f;
        FaultInjectingFileLayer layer(makePlatformFileLayer());
        std::map<Key, Value> values;
        auto file = f.open(values, layer);
        file->write({ { k("a"), Value::integer(1) } });
        const std::string before = readFile(f.paths.data);
        const std::uint64_t end = file->endOffset();
        row.arm(layer);
        // The second entry is the longer, so that half of the batch holds the whole first.
        CHECK_THROWS(AppendError,
            file->write({ { k("b"), Value::integer(2) },
                { k("a"), Value::string(std::string(40, 'y')) } }));
        CHECK_EQ(readFile(f.paths.data), before);
        CHECK_EQ(file->endOffset(), end);
        CHECK_EQ(file->supersededCount(), std::size_t(0));
        CHECK_EQ(file->liveCount(), std::size_t(1));
        file->write({ { k("c"), Value::integer(3) } });
        CHECK_EQ(readFile(f.paths.data), before + entry(k("c"), Value::integer(3)));
        file.reset();
        values = openValues(f.dir, boxName);
        CHECK(!values.contains(k("b")));
        CHECK(values.at(k("a")) == Value::integer(1));
    }
}

// A compaction that fails after a good append is no failed write: the entry is in the file,
// the failure is told, and the next write tries again.
TEST(failedCompaction)
{
    const struct {
        const char *name;
        FileOp op;
        int skip; // calls of that kind let through first
    } rows[] = {
        { "write of the compaction file", FileOp::Write, 1 },
        { "flush of the compaction file", FileOp::Sync, 1 }, // after the append's own
        { "flush of the folder", FileOp::Sync, 2 },
        { "rename", FileOp::Rename, 0 },
    };
    for (const auto &row : rows) {
        const check::Row name(row.name);
        const Fixture f;
        FaultInjectingFileLayer layer(makePlatformFileLayer());
        std::map<Key, Value> values;
        auto file = f.open(values, layer);
        for (int i = 0; i <= 60; ++i)
            file->write({ { k("a"), Value::integer(i) } });
        CHECK_EQ(file->supersededCount(), std::size_t(60));
        const std::string before = readFile(f.paths.data);

        layer.failAt(row.op, row.skip);
        const std::string told = captureNotices([&] {
            file->write({ { k("a"), Value::integer(61) } });
        });
        CHECK(told.starts_with("Could not compact box, the next write tries again: "));
        CHECK_EQ(file->failedCompactions(), std::size_t(1));
        CHECK_EQ(readFile(f.paths.data), before + entry(k("a"), Value::integer(61)));
        CHECK(!exists(f.paths.compaction));

        // The box goes on working and compacts at the next write.
        file->write({ { k("b"), Value::integer(1) } });
        CHECK_EQ(readFile(f.paths.data),
            entry(k("a"), Value::integer(61)) + entry(k("b"), Value::integer(1)));
        file.reset();
        CHECK(openValues(f.dir, boxName).at(k("a")) == Value::integer(61));
    }
}

// An entry of a type a newer version writes is skipped (its key reads as absent), and kept as
// it is, also through a compaction; a write of the key by this version replaces it.
TEST(entriesOfNewerTypesAreKept)
{
    const Fixture f;
    f.makeDir();
    std::string newer = entry(k("n"), Value::integer(1));
    newer[4 + 3] = 40; // the value's type byte
    const std::uint32_t crc = crc32(newer.data(), newer.size() - 4);
    std::memcpy(newer.data() + newer.size() - 4, &crc, 4);
    writeFile(f.paths.data, entry(k("a"), Value::integer(1)) + newer);
    std::map<Key, Value> values;
    auto file = f.open(values);
    CHECK_EQ(values.size(), std::size_t(1));
    CHECK(!values.contains(k("n")));
    for (int i = 0; i <= 60; ++i) // the last one brings the superseded count to 61
        file->write({ { k("a"), Value::integer(i) } });
    CHECK_EQ(readFile(f.paths.data), newer + entry(k("a"), Value::integer(60)));
    file->write({ { k("n"), Value::boolean(true) } });
    file.reset();
    CHECK(openValues(f.dir, boxName).at(k("n")) == Value::boolean(true));
}

// Several keys written at once count only together: cut anywhere inside, the next open drops
// all of them, and the file ends where it ended before the write.
TEST(tornGroupIsCutWhole)
{
    const Fixture f;
    std::map<Key, Value> values;
    auto file = f.open(values);
    file->write({ { k("a"), Value::integer(1) } });
    const std::string before = readFile(f.paths.data);
    file->write({ { k("a"), Value::integer(2) }, { k("b"), Value::string("two") } });
    const std::string whole = readFile(f.paths.data);
    file.reset();
    for (std::size_t cut = before.size() + 1; cut < whole.size(); ++cut) {
        const check::Row name(std::to_string(cut));
        writeFile(f.paths.data, whole.substr(0, cut));
        const std::string told = captureNotices([&] { values = openValues(f.dir, boxName); });
        CHECK_EQ(told, std::string("Recovering corrupted box.\n"));
        CHECK(values.at(k("a")) == Value::integer(1));
        CHECK(!values.contains(k("b")));
        CHECK_EQ(readFile(f.paths.data), before);
    }
    writeFile(f.paths.data, whole);
    values = openValues(f.dir, boxName);
    CHECK(values.at(k("a")) == Value::integer(2));
    CHECK(values.at(k("b")) == Value::string("two"));
}

TEST(compactionOfAShortenedFile)
{
    const Fixture f;
    std::map<Key, Value> values;
    auto file = f.open(values);
    file->write({ { k("a"), Value::integer(1) } });
    file->write({ { k("a"), Value::integer(2) } });
    const std::string before = readFile(f.paths.data);
    std::filesystem::resize_file(f.paths.data, before.size() - 1);
    try {
        file->compact();
        CHECK(!"compacted");
    } catch (const CompactionError &e) {
        CHECK_EQ(std::string(e.what()), std::string("Could not compact box: Unexpected EOF."));
    }
    CHECK_EQ(readFile(f.paths.data), before.substr(0, before.size() - 1));
}

TEST(deleteFilesOfAClosedBox)
{
    const Fixture f;
    openValues(f.dir, boxName);
    writeFile(f.paths.compaction, "x");
    BoxFile::deleteFiles(defaultFileLayer(), f.dir, boxName);
    CHECK(!exists(f.paths.data));
    CHECK(!exists(f.paths.compaction));
    CHECK(!exists(f.paths.lock));
    BoxFile::deleteFiles(defaultFileLayer(), f.dir, boxName); // nothing there: no error
}
