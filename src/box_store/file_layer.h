#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace box
{

// An open file of the platform: a descriptor here, a HANDLE on Windows.
using Handle = std::intptr_t;

// Kinds of file operation, for choosing where a fault is injected.
enum class FileOp { Open, Read, Write, Truncate, Sync, Rename, Remove, Lock, Count_ };

// The few operating-system file calls the store makes. Every call that can fail throws
// box::Error with the system's reason; the store never touches files except through here, so
// tests can make any single call fail.
class FileLayer
{
public:
    virtual ~FileLayer() = default;

    virtual bool exists(const std::string &path) = 0;
    virtual void createDirectories(const std::string &path) = 0;
    virtual Handle openRead(const std::string &path) = 0;
    // Opens for writing, creating the file when missing; `truncate` empties it.
    virtual Handle openWrite(const std::string &path, bool truncate) = 0;
    // Creates or empties the lock file and takes an exclusive lock over it without waiting;
    // throws LockedError when another holder has it.
    virtual Handle openLocked(const std::string &path) = 0;
    virtual void close(Handle h) noexcept = 0;
    virtual std::uint64_t size(Handle h) = 0;
    // Reads up to `n` bytes at `offset`; fewer only at the end of the file.
    virtual std::size_t readAt(Handle h, std::uint64_t offset, void *buf, std::size_t n) = 0;
    // Writes all `n` bytes at `offset`, or throws.
    virtual void writeAt(Handle h, std::uint64_t offset, const void *buf, std::size_t n) = 0;
    virtual void truncate(Handle h, std::uint64_t size) = 0;
    // Forces the file's data to the medium.
    virtual void sync(Handle h) = 0;
    // Forces the directory's entries (renames, creations) to the medium.
    virtual void syncDirectory(const std::string &path) = 0;
    // Replaces `to` by `from` in one step.
    virtual void rename(const std::string &from, const std::string &to) = 0;
    // Deletes the file; a missing file is not an error.
    virtual void remove(const std::string &path) = 0;

    // The platform's directory separator.
    static char separator();
};

#ifdef _WIN32
// The extended form of an absolute path ("\\?\C:\..." or "\\?\UNC\server\share\..."), which
// the system takes past the old 260-character limit: separators made one kind, "." and ".."
// resolved. Relative paths and paths already in that form come back as they are.
std::wstring longPathForm(const std::wstring &path);
#endif

// The platform's own file calls, without fault injection.
std::unique_ptr<FileLayer> makePlatformFileLayer();

// Wraps another layer and makes chosen calls fail with an I/O error: after letting `skip`
// calls of a kind through, the next `times` calls fail (all of them when `times` < 0).
// Thread-safe: the store's writer thread runs the calls while a test arms the faults.
class FaultInjectingFileLayer : public FileLayer
{
public:
    explicit FaultInjectingFileLayer(std::unique_ptr<FileLayer> inner);

    void failAt(FileOp op, int skip = 0, int times = 1);
    // As failAt(FileOp::Write, skip), but the failing write first puts half of its bytes into
    // the file, as a full disk or a cut-off process can leave it.
    void failWriteHalfway(int skip = 0);
    void clearFaults();
    // Calls of this kind made so far (also those that were failed).
    int calls(FileOp op) const;

    bool exists(const std::string &path) override;
    void createDirectories(const std::string &path) override;
    Handle openRead(const std::string &path) override;
    Handle openWrite(const std::string &path, bool truncate) override;
    Handle openLocked(const std::string &path) override;
    void close(Handle h) noexcept override;
    std::uint64_t size(Handle h) override;
    std::size_t readAt(Handle h, std::uint64_t offset, void *buf, std::size_t n) override;
    void writeAt(Handle h, std::uint64_t offset, const void *buf, std::size_t n) override;
    void truncate(Handle h, std::uint64_t size) override;
    void sync(Handle h) override;
    void syncDirectory(const std::string &path) override;
    void rename(const std::string &from, const std::string &to) override;
    void remove(const std::string &path) override;

private:
    // Counts the call and throws when a fault is due; false when a halfway write is due.
    bool check(FileOp op);

    struct Fault {
        int skip = 0;
        int times = 0; // failures still to come; negative: no end
        bool halfway = false;
    };
    std::unique_ptr<FileLayer> m_inner;
    mutable std::mutex m_mutex;
    Fault m_faults[int(FileOp::Count_)];
    int m_calls[int(FileOp::Count_)] = {};
};

// The layer every store uses unless given another: the platform's calls behind a fault
// injector that stays idle unless a test arms it.
FaultInjectingFileLayer &defaultFileLayer();

namespace testing
{
// For tests of components built on the settings: makes the next `count` writes to any box
// file fail as a full disk would, so the next save (or saves) throws. clearFaults() undoes it.
void failNextWrites(int count = 1);
void clearFaults();
} // namespace testing

} // namespace box
