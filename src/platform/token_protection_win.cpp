#include "platform/token_protection.h"

#include <dpapi.h>
#include <stdexcept>
#include <string>
#include <windows.h>

namespace
{

// Binds the protected form to this application as well as to the user.
constexpr char kEntropy[] = "zelt_price_checker token";

DATA_BLOB blobOf(const QByteArray &bytes)
{
    DATA_BLOB b;
    b.cbData = DWORD(bytes.size());
    b.pbData = reinterpret_cast<BYTE *>(const_cast<char *>(bytes.constData()));
    return b;
}

} // namespace

QByteArray sealForCurrentUser(const QByteArray &plain)
{
    DATA_BLOB in = blobOf(plain);
    const QByteArray entropyBytes(kEntropy);
    DATA_BLOB entropy = blobOf(entropyBytes);
    DATA_BLOB out {};
    if (!CryptProtectData(
            &in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        throw std::runtime_error(
            "CryptProtectData failed with error " + std::to_string(GetLastError()));
    QByteArray sealed(reinterpret_cast<const char *>(out.pbData), qsizetype(out.cbData));
    LocalFree(out.pbData);
    return sealed;
}

std::optional<QByteArray> unsealForCurrentUser(const QByteArray &sealed)
{
    DATA_BLOB in = blobOf(sealed);
    const QByteArray entropyBytes(kEntropy);
    DATA_BLOB entropy = blobOf(entropyBytes);
    DATA_BLOB out {};
    if (!CryptUnprotectData(
            &in, nullptr, &entropy, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out))
        return std::nullopt;
    QByteArray plain(reinterpret_cast<const char *>(out.pbData), qsizetype(out.cbData));
    SecureZeroMemory(out.pbData, out.cbData);
    LocalFree(out.pbData);
    return plain;
}
