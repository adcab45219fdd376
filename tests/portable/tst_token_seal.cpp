// Sealing the access token for this user. On Windows this is DPAPI. Under wine it shows that
// the API is called correctly and round-trips, not that the data is protected: wine's DPAPI
// does not bind the data to a user.
#include "check.h"
#include "token/token_seal.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace
{
std::string keyFolderIn(const check::TempDir &tmp)
{
    return (std::filesystem::path(tmp.path()) / "config").string();
}
} // namespace

TEST(sealedTokenComesBack)
{
    const check::TempDir tmp;
    const std::string folder = keyFolderIn(tmp);
    const std::string token = "eyJhbGciOi.token-\xD1\x82\xD0\xB5\xD1\x81\xD1\x82";
    for (const std::string &plain : { token, std::string(), std::string(5000, 't') }) {
        const check::Row row("length " + std::to_string(plain.size()));
        const std::string sealed = sealForCurrentUser(plain, folder);
        CHECK(sealed.find(plain) == std::string::npos || plain.empty());
        CHECK(sealed != sealForCurrentUser(plain, folder)); // a fresh nonce or salt each time
        const auto back = unsealForCurrentUser(sealed, folder);
        CHECK(back.has_value());
        CHECK_EQ(*back, plain);
    }
}

TEST(damagedOrForeignSealsAreRefused)
{
    const check::TempDir tmp;
    const std::string folder = keyFolderIn(tmp);
    const std::string sealed = sealForCurrentUser("secret-token", folder);
    std::string flipped = sealed; // the last byte: ciphertext here, the signature in DPAPI
    flipped.back() ^= 0x20;
    std::string cut = sealed.substr(0, sealed.size() - 1);
    for (const std::string &bad :
        { flipped, cut, std::string(), std::string("secret-token"), std::string(64, '\0') }) {
        const check::Row row("bad of length " + std::to_string(bad.size()));
        CHECK(!unsealForCurrentUser(bad, folder).has_value());
    }
}

#ifndef _WIN32
// The key lives in the given folder, readable by its owner only, and a seal made under one
// key does not open under another (a copied settings file on another account).
TEST(keyFileIsPrivateAndBindsTheSeal)
{
    const check::TempDir tmp;
    const std::string folder = keyFolderIn(tmp);
    const std::string sealed = sealForCurrentUser("secret-token", folder);
    struct stat st {
    };
    CHECK_EQ(::stat((std::filesystem::path(folder) / "token.key").c_str(), &st), 0);
    CHECK_EQ(int(st.st_mode & 0777), 0600);

    const check::TempDir other;
    CHECK(!unsealForCurrentUser(sealed, keyFolderIn(other)).has_value());
    CHECK_THROWS(std::runtime_error, sealForCurrentUser("x", std::string()));
}

// A key file that the group or others may read or change is no secret of this user's: it is
// refused for sealing and unsealing alike, and left as it is; the owner's own mode opens.
TEST(keyFileOthersCanReadIsRefused)
{
    for (const unsigned mode : { 0600u, 0640u, 0604u, 0620u, 0602u, 0644u, 0660u }) {
        char name[8];
        std::snprintf(name, sizeof name, "%04o", mode);
        const check::Row row(std::string("mode ") + name);
        const check::TempDir tmp;
        const std::string folder = keyFolderIn(tmp);
        std::filesystem::create_directories(folder);
        const std::string path = (std::filesystem::path(folder) / "token.key").string();
        const std::string key(32, '\x5a');
        std::ofstream(path, std::ios::binary) << key;
        CHECK_EQ(::chmod(path.c_str(), mode), 0);
        if (mode == 0600u) {
            const std::string sealed = sealForCurrentUser("secret-token", folder);
            CHECK(
                unsealForCurrentUser(sealed, folder) == std::optional<std::string>("secret-token"));
        } else {
            CHECK_THROWS(std::runtime_error, sealForCurrentUser("secret-token", folder));
            CHECK_THROWS(std::runtime_error, unsealForCurrentUser(std::string(80, 'x'), folder));
        }
        struct stat st {
        };
        CHECK_EQ(::stat(path.c_str(), &st), 0);
        CHECK_EQ(unsigned(st.st_mode & 0777), mode);
        CHECK_EQ(std::size_t(st.st_size), key.size());
    }
}
#endif
