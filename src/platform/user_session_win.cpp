#include "platform/user_session_win.h"

#include "platform/system_message.h"

// sddl.h relies on the declarations of windows.h, so windows.h comes first.
// clang-format off
#include <windows.h>
#include <sddl.h>
// clang-format on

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

} // namespace user_session
