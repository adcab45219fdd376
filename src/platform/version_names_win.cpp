#include "platform/version_names.h"

#include <cwchar>
#include <string>
#include <vector>
#include <windows.h>

namespace
{

std::string utf8(const wchar_t *text, UINT length)
{
    while (length > 0 && text[length - 1] == L'\0')
        --length;
    if (length == 0)
        return {};
    const int size
        = WideCharToMultiByte(CP_UTF8, 0, text, int(length), nullptr, 0, nullptr, nullptr);
    std::string out(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, int(length), out.data(), size, nullptr, nullptr);
    return out;
}

} // namespace

VersionNames executableVersionNames()
{
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
        if (length == 0)
            return {};
        if (length < path.size())
            break;
        path.resize(path.size() * 2);
    }
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(path.data(), &ignored);
    if (size == 0)
        return {};
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoW(path.data(), 0, size, info.data()))
        return {};

    // The strings are kept per language and code page; the first translation listed names
    // the table to read, US English in Unicode when none is listed.
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation translation { 0x0409, 1200 };
    void *found = nullptr;
    UINT foundSize = 0;
    if (VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", &found, &foundSize)
        && foundSize >= sizeof(Translation))
        translation = *static_cast<const Translation *>(found);

    auto value = [&](const wchar_t *name) -> std::string {
        wchar_t query[64];
        std::swprintf(query, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation.language,
            translation.codePage, name);
        void *text = nullptr;
        UINT length = 0;
        if (!VerQueryValueW(info.data(), query, &text, &length) || !text)
            return {};
        return utf8(static_cast<const wchar_t *>(text), length);
    };
    return { value(L"CompanyName"), value(L"ProductName") };
}
