#include "platform/user_session_win.h"

#include "platform/system_message.h"

// sddl.h relies on the declarations of windows.h, so windows.h comes first.
// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

#include <cwchar>
#include <memory>
#include <vector>

namespace user_session
{
namespace
{

struct HandleCloser {
    void operator()(HANDLE h) const
    {
        if (h && h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
    }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The user of a process's token, as a copy of its TOKEN_USER; empty when it cannot be read.
std::vector<unsigned char> tokenUser(HANDLE process)
{
    HANDLE raw = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &raw))
        return {};
    const OwnedHandle token(raw);
    DWORD size = 0;
    GetTokenInformation(raw, TokenUser, nullptr, 0, &size);
    if (size == 0)
        return {};
    std::vector<unsigned char> user(size);
    if (!GetTokenInformation(raw, TokenUser, user.data(), size, &size))
        return {};
    return user;
}

// GetNamedPipeClientComputerNameW, or ERROR_CALL_NOT_IMPLEMENTED where the system has no such
// call. Wine (8.0) lists it but as a stub that raises an exception when called, so under wine
// it is not called at all; wine's pipes are reachable from this computer only.
BOOL clientComputerName(HANDLE pipe, wchar_t *name, ULONG bytes)
{
    using Call = BOOL(WINAPI *)(HANDLE, LPWSTR, ULONG);
    static const Call call = []() -> Call {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (ntdll && GetProcAddress(ntdll, "wine_get_version"))
            return nullptr;
        const HMODULE kernel32 = GetModuleHandleW(L"kernel32.dll");
        return kernel32 ? reinterpret_cast<Call>(reinterpret_cast<void (*)()>(
                   GetProcAddress(kernel32, "GetNamedPipeClientComputerNameW")))
                        : nullptr;
    }();
    if (!call) {
        SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
        return FALSE;
    }
    return call(pipe, name, bytes);
}

PSID sidOf(std::vector<unsigned char> &user)
{
    return reinterpret_cast<TOKEN_USER *>(user.data())->User.Sid;
}

std::wstring ownSid()
{
    std::vector<unsigned char> user = tokenUser(GetCurrentProcess());
    if (user.empty())
        return {};
    wchar_t *text = nullptr;
    if (!ConvertSidToStringSidW(sidOf(user), &text))
        return {};
    std::wstring sid(text);
    LocalFree(text);
    return sid;
}

} // namespace

std::wstring nameSuffix()
{
    const std::wstring sid = ownSid();
    DWORD session = 0;
    if (sid.empty() || !ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return {};
    return L"-" + sid + L"-" + std::to_wstring(session);
}

bool claimPipeName(const std::wstring &name, std::string *error)
{
    const auto fail = [&](DWORD code) {
        if (error)
            *error = systemMessage(code);
        return false;
    };
    const std::wstring sid = ownSid();
    if (sid.empty())
        return fail(GetLastError());
    // Pipe names go with the process that made them, and the lock holder's own copy has none
    // yet: a pipe of the name that exists now is another process's.
    if (WaitNamedPipeW(name.c_str(), 1) || GetLastError() != ERROR_FILE_NOT_FOUND)
        return fail(ERROR_PIPE_BUSY);
    // Protected DACL: this user alone, full access.
    const std::wstring sddl = L"D:P(A;;GA;;;" + sid + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(
            sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return fail(GetLastError());
    SECURITY_ATTRIBUTES attributes { sizeof attributes, descriptor, FALSE };
    const HANDLE pipe
        = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_FIRST_PIPE_INSTANCE,
            PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 0,
            0, &attributes);
    const DWORD code = GetLastError();
    LocalFree(descriptor);
    if (pipe == INVALID_HANDLE_VALUE)
        return fail(code);
    CloseHandle(pipe);
    return true;
}

bool pipeServerIsThisUser(void *pipe)
{
    ULONG pid = 0;
    if (!pipe || pipe == INVALID_HANDLE_VALUE || !GetNamedPipeServerProcessId(pipe, &pid))
        return false;
    const OwnedHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process)
        return false;
    std::vector<unsigned char> server = tokenUser(process.get());
    std::vector<unsigned char> own = tokenUser(GetCurrentProcess());
    return !server.empty() && !own.empty() && EqualSid(sidOf(server), sidOf(own));
}

bool takesPipeClient(bool named, unsigned long error)
{
    return !named && (error == ERROR_PIPE_LOCAL || error == ERROR_CALL_NOT_IMPLEMENTED);
}

bool pipeClientIsLocal(void *pipe, std::string *reason)
{
    const auto refuse = [&](std::string why) {
        if (reason)
            *reason = std::move(why);
        return false;
    };
    DWORD flags = 0;
    if (!pipe || pipe == INVALID_HANDLE_VALUE)
        return refuse("a handle that is no pipe: " + systemMessage(ERROR_INVALID_HANDLE));
    if (!GetNamedPipeInfo(pipe, &flags, nullptr, nullptr, nullptr))
        return refuse("a handle that is no pipe: " + systemMessage(GetLastError()));
    if (!(flags & PIPE_SERVER_END))
        return refuse("a handle that is no pipe's server end");
    // A computer's name is at most 15 characters (NetBIOS) or a DNS name of 255; the size
    // goes in bytes, leaving the last character for the terminating null.
    wchar_t name[256] = {};
    const bool named = clientComputerName(pipe, name, sizeof name - sizeof name[0]);
    const DWORD error = named ? DWORD(ERROR_SUCCESS) : GetLastError();
    if (takesPipeClient(named, error))
        return true;
    return refuse(named ? "another computer: " + utf8FromWide(name, wcsnlen(name, 255))
                        : "a client whose computer cannot be told: " + systemMessage(error));
}

} // namespace user_session
