#include "box_store/file_layer.h"
#include "box_store/value.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace box
{
namespace
{

[[noreturn]] void fail(const char *what, const std::string &path, int err = errno)
{
    throw Error(std::string("Cannot ") + what + " " + path + ": " + std::strerror(err));
}

[[noreturn]] void fail(const char *what, int err = errno)
{
    throw Error(std::string("Cannot ") + what + ": " + std::strerror(err));
}

int openFile(const std::string &path, int flags)
{
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        fail("open", path);
    return fd;
}

class PosixFileLayer final : public FileLayer
{
public:
    bool exists(const std::string &path) override
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0;
    }

    void createDirectories(const std::string &path) override
    {
        for (std::size_t pos = 1; pos <= path.size(); ++pos) {
            if (pos != path.size() && path[pos] != '/')
                continue;
            // Failures show up in the check below; an existing folder is the usual one.
            ::mkdir(path.substr(0, pos).c_str(), 0777);
        }
        struct stat st;
        if (::stat(path.c_str(), &st) != 0)
            fail("create directory", path);
        if (!S_ISDIR(st.st_mode))
            fail("create directory", path, ENOTDIR);
    }

    Handle openRead(const std::string &path) override { return openFile(path, O_RDONLY); }

    Handle openWrite(const std::string &path, bool truncate) override
    {
        return openFile(path, O_WRONLY | O_CREAT | (truncate ? O_TRUNC : 0));
    }

    Handle openLocked(const std::string &path) override
    {
        // A holder that closes deletes the lock file; if that happens between our open and our
        // lock, we hold a lock on a file nobody else will see, so check and try the new one.
        for (int attempt = 0; attempt < 8; ++attempt) {
            const int fd = openFile(path, O_WRONLY | O_CREAT | O_TRUNC);
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int err = errno;
                ::close(fd);
                if (err == EWOULDBLOCK)
                    throw LockedError("The box is locked by another process: " + path);
                fail("lock", path, err);
            }
            struct stat held, named;
            if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0
                && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
                return fd;
            ::close(fd);
        }
        throw LockedError("The box's lock file keeps changing: " + path);
    }

    void close(Handle h) noexcept override { ::close(int(h)); }

    std::uint64_t size(Handle h) override
    {
        struct stat st;
        if (::fstat(int(h), &st) != 0)
            fail("read the file size");
        return std::uint64_t(st.st_size);
    }

    std::size_t readAt(Handle h, std::uint64_t offset, void *buf, std::size_t n) override
    {
        std::size_t done = 0;
        while (done < n) {
            const ssize_t r
                = ::pread(int(h), static_cast<char *>(buf) + done, n - done, off_t(offset + done));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                fail("read");
            if (r == 0)
                break;
            done += std::size_t(r);
        }
        return done;
    }

    void writeAt(Handle h, std::uint64_t offset, const void *buf, std::size_t n) override
    {
        std::size_t done = 0;
        while (done < n) {
            const ssize_t r = ::pwrite(
                int(h), static_cast<const char *>(buf) + done, n - done, off_t(offset + done));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0)
                fail("write");
            if (r == 0)
                fail("write", EIO);
            done += std::size_t(r);
        }
    }

    void truncate(Handle h, std::uint64_t size) override
    {
        int r;
        do {
            r = ::ftruncate(int(h), off_t(size));
        } while (r != 0 && errno == EINTR);
        if (r != 0)
            fail("truncate");
    }

    // The file's bytes and its length; the rest of its metadata (times) need not wait.
    void sync(Handle h) override
    {
        int r;
        do {
            r = ::fdatasync(int(h));
        } while (r != 0 && errno == EINTR);
        if (r != 0)
            fail("flush to disk");
    }

    void syncDirectory(const std::string &path) override
    {
        const int fd = openFile(path, O_RDONLY | O_DIRECTORY);
        const int r = ::fsync(fd);
        const int err = errno;
        ::close(fd);
        if (r != 0)
            fail("flush directory", path, err);
    }

    void rename(const std::string &from, const std::string &to) override
    {
        if (::rename(from.c_str(), to.c_str()) != 0)
            fail("rename", from);
    }

    void remove(const std::string &path) override
    {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT)
            fail("delete", path);
    }
};

} // namespace

std::unique_ptr<FileLayer> makePlatformFileLayer()
{
    return std::make_unique<PosixFileLayer>();
}

} // namespace box
