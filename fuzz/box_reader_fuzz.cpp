// libFuzzer target over the box reader: arbitrary bytes as a data file must never crash, hang
// or leak past the sanitizers, and whatever opens must survive a write-read round trip.
#include "box_store/box_file.h"
#include "box_store/codec.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

std::string g_dir;

[[noreturn]] void broken(const char *what)
{
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

std::string readFile(const std::string &path)
{
    std::string out;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buf[65536];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            out.append(buf, n);
        std::fclose(f);
    }
    return out;
}

void writeFile(const std::string &path, const std::uint8_t *data, std::size_t size)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(data, 1, size, f) != size)
        broken("cannot write the input file");
    std::fclose(f);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Memory-backed when possible: the open of every input creates and cuts real files.
    char shm[] = "/dev/shm/box_fuzz_XXXXXX";
    char tmp[] = "/tmp/box_fuzz_XXXXXX";
    const char *dir = ::mkdtemp(shm);
    if (!dir)
        dir = ::mkdtemp(tmp);
    if (!dir)
        broken("no temporary folder");
    g_dir = dir;
    // The store's repair messages would flood the fuzzer's output.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::close(null);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);

    // The reader alone, and a round trip of what it accepts.
    std::string rewritten;
    std::uint64_t stop = 0;
    bool decoded = true;
    // Groups and entries of unknown types are kept as bytes, not re-encoded: no round trip.
    bool kept = false;
    try {
        stop = box::readEntries(bytes, [&](box::EntryRead &&e) {
            kept = kept || e.groupMarker || e.unknownType;
            box::encodeEntry(rewritten, e.key, e.value ? &*e.value : nullptr);
        });
    } catch (const box::DecodeError &) {
        decoded = false;
    }
    if (decoded && !kept) {
        if (stop > size)
            broken("stop past the end");
        std::string again;
        const std::uint64_t end = box::readEntries(rewritten, [&](box::EntryRead &&e) {
            box::encodeEntry(again, e.key, e.value ? &*e.value : nullptr);
        });
        if (end != rewritten.size() || again != rewritten)
            broken("re-encoded entries do not read back the same");
    }

    // The whole open on a real file: repair must cut exactly where the reader stopped.
    const box::BoxPaths paths = box::boxPaths(g_dir, "fuzz");
    writeFile(paths.data, data, size);
    try {
        std::map<box::Key, box::Value> values;
        box::BoxFile::open(box::defaultFileLayer(), g_dir, "fuzz", values);
        if (!decoded)
            broken("open succeeded where the reader failed");
        if (readFile(paths.data).size() != stop)
            broken("the file was not cut where reading stopped");
    } catch (const box::DecodeError &) {
        if (decoded)
            broken("open failed where the reader succeeded");
    }
    return 0;
}
