#include "box_store/file_layer.h"
#include "box_store/value.h"
#include "platform/system_message.h"

#include <algorithm>
#include <string>
#include <vector>
#include <windows.h>

namespace box
{
namespace
{

std::wstring wideText(const std::string &utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0)
        throw Error("Path is not valid UTF-8: " + utf8);
    std::wstring w(std::size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), w.data(), n);
    return w;
}

} // namespace

std::wstring longPathForm(const std::wstring &path)
{
    const auto slashed
        = [&](std::size_t i) { return i < path.size() && (path[i] == L'\\' || path[i] == L'/'); };
    // Already in the extended form, or a device name: taken as it is.
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0)
        return path;
    const bool drive = path.size() >= 3 && path[1] == L':' && slashed(2)
        && ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    const bool share = slashed(0) && slashed(1);
    if (!drive && !share)
        return path; // relative: left to the system's own rules
    // The extended form skips the system's clean-up, so it is done here: one kind of separator,
    // no empty, "." or ".." parts.
    std::wstring root = drive ? path.substr(0, 2) : std::wstring();
    std::vector<std::wstring> parts;
    std::wstring part;
    for (std::size_t i = drive ? 3 : 2; i <= path.size(); ++i) {
        if (i == path.size() || slashed(i)) {
            if (part == L"..") {
                if (!parts.empty() && (drive || parts.size() > 2))
                    parts.pop_back();
            } else if (!part.empty() && part != L".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += path[i];
        }
    }
    std::wstring out = drive ? L"\\\\?\\" + root : std::wstring(L"\\\\?\\UNC");
    for (const std::wstring &p : parts)
        out += L'\\' + p;
    if (drive && parts.empty())
        out += L'\\';
    return out;
}

namespace
{

// Paths go to the system in the extended form, so that a settings folder deeper than the old
// limit of 260 characters works as any other.
std::wstring wide(const std::string &utf8)
{
    return longPathForm(wideText(utf8));
}

[[noreturn]] void fail(const char *what, const std::string &path, DWORD code = GetLastError())
{
    if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION)
        throw SharingError(std::string("Cannot ") + what + " " + path + ": " + systemMessage(code));
    throw Error(std::string("Cannot ") + what + " " + path + ": " + systemMessage(code));
}

[[noreturn]] void fail(const char *what, DWORD code = GetLastError())
{
    throw Error(std::string("Cannot ") + what + ": " + systemMessage(code));
}

HANDLE toHandle(Handle h)
{
    return reinterpret_cast<HANDLE>(h);
}

// Every handle shares read, write and delete, so that the store's own second handle, a
// rename over the data file and the deletion of an open box's files all work.
constexpr DWORD shareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

Handle openFile(const std::string &path, DWORD access, DWORD disposition, DWORD flags = 0)
{
    const HANDLE h = CreateFileW(wide(path).c_str(), access, shareAll, nullptr, disposition,
        FILE_ATTRIBUTE_NORMAL | flags, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        fail("open", path);
    return reinterpret_cast<Handle>(h);
}

class WindowsFileLayer final : public FileLayer
{
public:
    bool exists(const std::string &path) override
    {
        return GetFileAttributesW(wide(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    void createDirectories(const std::string &path) override
    {
        for (std::size_t pos = 1; pos <= path.size(); ++pos) {
            if (pos != path.size() && path[pos] != '\\' && path[pos] != '/')
                continue;
            const std::string part = path.substr(0, pos);
            if (part.size() == 2 && part[1] == ':')
                continue; // a drive letter
            CreateDirectoryW(wide(part).c_str(), nullptr); // checked below
        }
        const DWORD attributes = GetFileAttributesW(wide(path).c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            fail("create directory", path);
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            fail("create directory", path, ERROR_DIRECTORY);
    }

    Handle openRead(const std::string &path) override
    {
        return openFile(path, GENERIC_READ, OPEN_EXISTING);
    }

    Handle openWrite(const std::string &path, bool truncate) override
    {
        // Write-through: each write goes past the system's cache to the disk, and the
        // FlushFileBuffers of sync() then asks the disk to empty its own.
        return openFile(
            path, GENERIC_WRITE, truncate ? CREATE_ALWAYS : OPEN_ALWAYS, FILE_FLAG_WRITE_THROUGH);
    }

    Handle openLocked(const std::string &path) override
    {
        // Not emptied on open: it holds no data, and truncating a file another process has
        // locked would fail before the lock could report who holds it.
        const Handle h = openFile(path, GENERIC_WRITE, OPEN_ALWAYS);
        OVERLAPPED whole {};
        if (!LockFileEx(toHandle(h), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0,
                MAXDWORD, MAXDWORD, &whole)) {
            const DWORD code = GetLastError();
            CloseHandle(toHandle(h));
            if (code == ERROR_LOCK_VIOLATION || code == ERROR_IO_PENDING)
                throw LockedError("The box is locked by another process: " + path);
            fail("lock", path, code);
        }
        return h;
    }

    void close(Handle h) noexcept override { CloseHandle(toHandle(h)); }

    std::uint64_t size(Handle h) override
    {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(toHandle(h), &size))
            fail("read the file size");
        return std::uint64_t(size.QuadPart);
    }

    std::size_t readAt(Handle h, std::uint64_t offset, void *buf, std::size_t n) override
    {
        std::size_t done = 0;
        while (done < n) {
            OVERLAPPED at {};
            const std::uint64_t pos = offset + done;
            at.Offset = DWORD(pos & 0xFFFFFFFFu);
            at.OffsetHigh = DWORD(pos >> 32);
            const DWORD chunk = DWORD(std::min<std::size_t>(n - done, 1u << 30));
            DWORD got = 0;
            if (!ReadFile(toHandle(h), static_cast<char *>(buf) + done, chunk, &got, &at)) {
                if (GetLastError() == ERROR_HANDLE_EOF)
                    break;
                fail("read");
            }
            if (got == 0)
                break;
            done += got;
        }
        return done;
    }

    void writeAt(Handle h, std::uint64_t offset, const void *buf, std::size_t n) override
    {
        std::size_t done = 0;
        while (done < n) {
            OVERLAPPED at {};
            const std::uint64_t pos = offset + done;
            at.Offset = DWORD(pos & 0xFFFFFFFFu);
            at.OffsetHigh = DWORD(pos >> 32);
            const DWORD chunk = DWORD(std::min<std::size_t>(n - done, 1u << 30));
            DWORD written = 0;
            if (!WriteFile(
                    toHandle(h), static_cast<const char *>(buf) + done, chunk, &written, &at))
                fail("write");
            if (written == 0)
                fail("write", ERROR_WRITE_FAULT);
            done += written;
        }
    }

    void truncate(Handle h, std::uint64_t size) override
    {
        FILE_END_OF_FILE_INFO end;
        end.EndOfFile.QuadPart = LONGLONG(size);
        if (!SetFileInformationByHandle(toHandle(h), FileEndOfFileInfo, &end, sizeof end))
            fail("truncate");
    }

    void sync(Handle h) override
    {
        if (!FlushFileBuffers(toHandle(h)))
            fail("flush to disk");
    }

    // MoveFileEx with MOVEFILE_WRITE_THROUGH already returns only once the rename is on the
    // medium, and NTFS journals a file's creation, which the file's own FlushFileBuffers writes
    // out; directories cannot be flushed by handle here.
    void syncDirectory(const std::string &) override { }

    void rename(const std::string &from, const std::string &to) override
    {
        if (!MoveFileExW(wide(from).c_str(), wide(to).c_str(),
                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            fail("rename", from);
    }

    void remove(const std::string &path) override
    {
        if (!DeleteFileW(wide(path).c_str())) {
            const DWORD code = GetLastError();
            if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND)
                fail("delete", path, code);
        }
    }
};

} // namespace

std::unique_ptr<FileLayer> makePlatformFileLayer()
{
    return std::make_unique<WindowsFileLayer>();
}

} // namespace box
