#include "token/token_seal.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sodium.h>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

[[noreturn]] void fail(const std::string &what, int err = errno)
{
    throw std::runtime_error("token key: " + what + ": " + std::strerror(err));
}

// The caller keeps the key beside the application's configuration, never in the settings
// folder: a copy of that folder alone cannot unseal the token.
std::string keyPath(const std::string &folder)
{
    if (folder.empty())
        throw std::runtime_error("token key: no configuration folder");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
        throw std::runtime_error("token key: cannot create its folder");
    return (std::filesystem::path(folder) / "token.key").string();
}

// Reads the key; std::nullopt when the file does not exist.
std::optional<Key> readKey(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT)
            return std::nullopt;
        fail("cannot open " + path);
    }
    struct stat st;
    Key key;
    const bool statOk = ::fstat(fd, &st) == 0;
    const ssize_t got = statOk ? ::read(fd, key.data(), key.size()) : -1;
    ::close(fd);
    if (!statOk || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        throw std::runtime_error("token key: " + path + " is not a private file of this user");
    if (got != ssize_t(key.size()) || st.st_size != off_t(key.size()))
        throw std::runtime_error("token key: " + path + " has the wrong size");
    return key;
}

// Forces the folder's entries (the key's link) to the medium: a settings file that holds a
// token sealed under the key must never outlive the key after a power loss.
void syncFolder(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open " + folder);
    const int r = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    if (r != 0)
        fail("cannot flush " + folder, err);
}

// Writes a fresh key under a temporary name and links it into place, so that two processes
// starting together agree on one key and nobody reads a half-written one.
void createKey(const std::string &path)
{
    // A process starting meanwhile may take our temporary copy for a leftover and delete it
    // before the link; then we start again with a new one.
    for (int attempt = 0;; ++attempt) {
        std::string tmp = path + ".XXXXXX";
        const int fd = ::mkstemp(tmp.data()); // mode 0600
        if (fd < 0)
            fail("cannot create " + tmp);
        Key key;
        randombytes_buf(key.data(), key.size());
        const bool written
            = ::write(fd, key.data(), key.size()) == ssize_t(key.size()) && ::fsync(fd) == 0;
        const int err = errno;
        sodium_memzero(key.data(), key.size());
        ::close(fd);
        if (!written) {
            ::unlink(tmp.c_str());
            fail("cannot write " + tmp, err);
        }
        const int linked = ::link(tmp.c_str(), path.c_str());
        const int linkErr = errno;
        ::unlink(tmp.c_str());
        if (linked != 0 && linkErr == ENOENT && attempt < 3)
            continue;
        if (linked != 0 && linkErr != EEXIST)
            fail("cannot create " + path, linkErr);
        break;
    }
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    syncFolder(folder.string());
    try {
        syncFolder(folder.parent_path().string()); // the folder itself may be new
    } catch (const std::runtime_error &) {
    }
}

std::optional<Key> loadKey(const std::string &folder, bool create)
{
    static std::mutex mutex;
    static std::map<std::string, Key> cached;
    std::lock_guard lock(mutex);
    if (const auto it = cached.find(folder); it != cached.end())
        return it->second;
    if (sodium_init() < 0)
        throw std::runtime_error("token key: the crypto library cannot start");
    const std::string path = keyPath(folder);
    std::optional<Key> key = readKey(path);
    if (!key && create) {
        createKey(path);
        key = readKey(path);
    }
    if (key)
        cached.emplace(folder, *key);
    return key;
}

} // namespace

std::string sealForCurrentUser(std::string_view plain, const std::string &keyFolder)
{
    const Key key = *loadKey(keyFolder, true);
    std::string out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
        reinterpret_cast<const unsigned char *>(plain.data()), plain.size(), nonce, key.data());
    return out;
}

std::optional<std::string> unsealForCurrentUser(
    std::string_view sealed, const std::string &keyFolder)
{
    constexpr std::size_t overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    if (sealed.size() < overhead)
        return std::nullopt;
    const std::optional<Key> key = loadKey(keyFolder, false);
    if (!key)
        return std::nullopt;
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.data());
    std::string plain(sealed.size() - overhead, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char *>(plain.data()),
            nonce + crypto_secretbox_NONCEBYTES, sealed.size() - crypto_secretbox_NONCEBYTES, nonce,
            key->data())
        != 0)
        return std::nullopt;
    return plain;
}

void removeLeftoverKeyCopies(const std::string &keyFolder)
{
    std::error_code error;
    std::filesystem::directory_iterator it(keyFolder, error);
    if (error)
        return;
    for (const std::filesystem::directory_entry &entry : it) {
        const std::string name = entry.path().filename().string();
        // mkstemp's six characters after "token.key."
        if (name.size() != std::string("token.key.").size() + 6 || !name.starts_with("token.key."))
            continue;
        struct stat st;
        if (::lstat(entry.path().c_str(), &st) == 0 && S_ISREG(st.st_mode)
            && st.st_uid == ::geteuid())
            ::unlink(entry.path().c_str());
    }
}
