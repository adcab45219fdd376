#pragma once

#include "box_store/file_layer.h"
#include "box_store/value.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace box
{

// The data file's extension; the compaction file adds a "c".
inline constexpr const char *dataExtension = ".zbox";
inline constexpr const char *compactionExtension = ".zboxc";
inline constexpr const char *lockExtension = ".lock";
// A data file that an open refused is kept under its own name with this added, one copy per
// box (a later refusal replaces it), so that nothing is ever wiped without a copy.
inline constexpr const char *refusedSuffix = ".refused";

// Compaction starts when more than this many entries of the file are superseded...
inline constexpr std::size_t compactionMinSuperseded = 60;
// ...and they are more than this share of the live keys.
inline constexpr double compactionRatio = 0.15;

// A write that failed before its entries reached the file; nothing changed.
class AppendError : public Error
{
public:
    using Error::Error;
};

// The compaction started by a write failed; the write's own entries are in the file.
class CompactionError : public Error
{
public:
    using Error::Error;
};

// The three files of one box.
struct BoxPaths {
    std::string directory; // without a trailing separator
    std::string data;
    std::string compaction;
    std::string lock;
    std::string refused;
};

// What the store has to tell (a repaired file, a compaction that failed) goes to this handler,
// from the thread that met it; standard error until one is set.
using NoticeHandler = std::function<void(const std::string &)>;
void setNoticeHandler(NoticeHandler handler);
void notice(const std::string &line);

// Lower-cases the box name (ASCII letters) as the file names and open boxes use it.
std::string normalBoxName(const std::string &name);
BoxPaths boxPaths(const std::string &directory, const std::string &name);

// One key to write: a value, or none to delete the key.
struct EntryWrite {
    Key key;
    std::optional<Value> value;
};

// The file side of one open box: its handles, its lock, where each live entry lies in the data
// file, and compaction. Not thread-safe: one thread at a time (the box's writer thread).
class BoxFile
{
public:
    // Opens the box: takes the lock, tidies the data and compaction files, reads every entry
    // (repairing framing damage by cutting the file) and fills `values` with the live ones.
    // Throws LockedError, DecodeError or Error; on failure nothing stays open or locked.
    static std::unique_ptr<BoxFile> open(FileLayer &layer, const std::string &directory,
        const std::string &name, std::map<Key, Value> &values);

    // Deletes a closed box's files. Refuses (LockedError) while another process has it open.
    static void deleteFiles(
        FileLayer &layer, const std::string &directory, const std::string &name);
    // Moves a closed box's data file to its refused copy (replacing an older one) and deletes
    // its compaction file, so that the next open starts afresh; returns the copy's path.
    static std::string setAside(
        FileLayer &layer, const std::string &directory, const std::string &name);
    // Puts the refused copy back as the data file; the data file it replaces becomes the
    // refused copy in turn. Throws Error when there is no copy, LockedError while open.
    static void restoreSetAside(
        FileLayer &layer, const std::string &directory, const std::string &name);

    ~BoxFile();
    BoxFile(const BoxFile &) = delete;
    BoxFile &operator=(const BoxFile &) = delete;

    // Appends the entries with one write (several behind a group marker, so that they count
    // only together) and syncs them to the medium, then compacts when the rule says so.
    // Throws AppendError when the append or its sync failed (file and index as before). A
    // compaction that fails is no failure of the write, whose entries are safe in the file:
    // it is told as a notice, and the next write tries again.
    void write(const std::vector<EntryWrite> &entries);

    // Rewrites the data file with only the latest entry of each live key, byte for byte, in
    // their old order. Throws CompactionError.
    void compact();

    // Closes the handles and deletes the lock file.
    void close();
    // Closes the box and deletes its files.
    void closeAndDeleteFiles();

    const BoxPaths &paths() const { return m_paths; }
    std::uint64_t endOffset() const { return m_end; }
    std::size_t supersededCount() const { return m_superseded; }
    std::size_t liveCount() const { return m_index.size(); }
    // Compactions started by writes that failed, since the box was opened.
    std::size_t failedCompactions() const { return m_failedCompactions; }

private:
    struct Location {
        std::uint64_t offset;
        std::uint32_t length;
    };

    BoxFile(FileLayer &layer, BoxPaths paths);
    void openDataHandles();
    void closeDataHandles() noexcept;
    void place(const Key &key, std::optional<Location> location);

    FileLayer &m_layer;
    BoxPaths m_paths;
    Handle m_read = -1;
    Handle m_write = -1;
    Handle m_lock = -1;
    std::map<Key, Location> m_index;
    std::size_t m_superseded = 0;
    std::uint64_t m_end = 0;
    std::size_t m_failedCompactions = 0;
};

} // namespace box
