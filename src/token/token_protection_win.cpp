#include "token/token_seal.h"

// dpapi.h relies on the declarations of windows.h, so windows.h comes first.
// clang-format off
#include <windows.h>
#include <dpapi.h>
// clang-format on

#include <stdexcept>
#include <string>

namespace
{

// Binds the protected form to this application as well as to the user.
constexpr char tokenEntropy[] = "zelt_price_checker token";

DATA_BLOB blobOf(std::string_view bytes)
{
    DATA_BLOB b;
    b.cbData = DWORD(bytes.size());
    b.pbData = reinterpret_cast<BYTE *>(const_cast<char *>(bytes.data()));
    return b;
}

} // namespace

std::string sealForCurrentUser(std::string_view plain, const std::string &)
{
    DATA_BLOB in = blobOf(plain);
    DATA_BLOB entropy = blobOf(tokenEntropy);
    DATA_BLOB out {};
    if (!CryptProtectData(
            &in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw std::runtime_error(
            "CryptProtectData failed with error " + std::to_string(GetLastError()));
    std::string sealed(reinterpret_cast<const char *>(out.pbData), out.cbData);
    LocalFree(out.pbData);
    return sealed;
}

std::optional<std::string> unsealForCurrentUser(std::string_view sealed, const std::string &)
{
    DATA_BLOB in = blobOf(sealed);
    DATA_BLOB entropy = blobOf(tokenEntropy);
    DATA_BLOB out {};
    if (!CryptUnprotectData(
            &in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    std::string plain(reinterpret_cast<const char *>(out.pbData), out.cbData);
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return plain;
}

void removeLeftoverKeyCopies(const std::string &) { }
