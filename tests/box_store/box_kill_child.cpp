// Child of the kill loop in tst_box_crash: opens the box, writes killLoopWrite(n) for n from
// argv[2] on, and after each write has returned prints "n\n" on standard output, until killed.
#include "box_store/box_file.h"
#include "kill_loop_writes.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 64;
    try {
        std::map<box::Key, box::Value> values;
        auto file = box::BoxFile::open(box::defaultFileLayer(), argv[1], "crash", values);
        const std::string ready = "ready\n";
        if (::write(1, ready.data(), ready.size()) != ssize_t(ready.size()))
            return 1;
        for (std::uint64_t n = std::strtoull(argv[2], nullptr, 10);; ++n) {
            auto [key, value] = killLoopWrite(n);
            try {
                file->write({ { key, value } });
            } catch (const box::CompactionError &) {
                // The entry is in the file; acknowledged like any other.
            }
            const std::string ack = std::to_string(n) + "\n";
            if (::write(1, ack.data(), ack.size()) != ssize_t(ack.size()))
                return 1;
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
