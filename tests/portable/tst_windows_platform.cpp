// The Windows halves that the kiosk's start and hand-over rely on: long paths, a settings file
// that another program holds without sharing it, the system's texts in UTF-8, and the names
// and the server check of the hand-over pipe.
#include "box_store/box_file.h"
#include "box_test_data.h"
#include "check.h"
#include "platform/system_message.h"
#include "platform/user_session_win.h"

#include <cstdlib>
#include <string>
#include <windows.h>

using namespace box;
using namespace boxtest;

namespace
{

bool validUtf8WithoutReplacement(const std::string &text)
{
    const int n = MultiByteToWideChar(
        CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), nullptr, 0);
    return n > 0 && text.find("\xEF\xBF\xBD") == std::string::npos;
}

std::wstring wide(const std::string &utf8)
{
    std::wstring w(utf8.size(), L'\0');
    w.resize(std::size_t(
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), w.data(), int(w.size()))));
    return w;
}

} // namespace

TEST(longPathForms)
{
    const struct {
        const wchar_t *path;
        const wchar_t *extended;
    } rows[] = {
        { L"C:\\Users\\kiosk\\AppData", L"\\\\?\\C:\\Users\\kiosk\\AppData" },
        { L"c:/Users//kiosk/./AppData/", L"\\\\?\\c:\\Users\\kiosk\\AppData" },
        { L"C:\\a\\b\\..\\c", L"\\\\?\\C:\\a\\c" },
        { L"C:\\..\\..", L"\\\\?\\C:\\" },
        { L"\\\\server\\share\\dir\\..\\..\\x", L"\\\\?\\UNC\\server\\share\\x" },
        { L"\\\\?\\C:\\already", L"\\\\?\\C:\\already" },
        { L"\\\\.\\pipe\\name", L"\\\\.\\pipe\\name" },
        { L"relative\\path", L"relative\\path" },
    };
    for (const auto &row : rows) {
        const check::Row named(std::string(row.path, row.path + wcslen(row.path)));
        CHECK(longPathForm(row.path) == row.extended);
    }
}

// A settings folder deeper than the old 260-character limit works as any other.
TEST(boxInAFolderPastTheOldPathLimit)
{
    const check::TempDir tmp;
    std::string dir = tmp.path();
    while (dir.size() < 300)
        dir += "\\a-folder-name-of-forty-characters-or-so";
    const BoxPaths paths = boxPaths(dir, "deep");
    CHECK(paths.data.size() > MAX_PATH);
    {
        std::map<Key, Value> values;
        auto file = BoxFile::open(defaultFileLayer(), dir, "deep", values);
        file->write({ { k("language"), Value::integer(2) } });
    }
    std::map<Key, Value> values;
    auto file = BoxFile::open(defaultFileLayer(), dir, "deep", values);
    CHECK(values.at(k("language")) == Value::integer(2));
}

// Another program holding the data file without sharing it is a sharing violation, told
// apart from damage so that the opener waits for it; the message is the system's own text.
TEST(fileHeldWithoutSharing)
{
    const check::TempDir tmp;
    {
        std::map<Key, Value> values;
        BoxFile::open(defaultFileLayer(), tmp.path(), "held", values)
            ->write({ { k("a"), Value::integer(1) } });
    }
    const BoxPaths paths = boxPaths(tmp.path(), "held");
    const HANDLE holder = CreateFileW(wide(paths.data).c_str(), GENERIC_READ, 0, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    CHECK(holder != INVALID_HANDLE_VALUE);
    std::string message;
    try {
        std::map<Key, Value> values;
        BoxFile::open(defaultFileLayer(), tmp.path(), "held", values);
    } catch (const SharingError &e) {
        message = e.what();
    }
    CloseHandle(holder);
    CHECK(message.rfind("Cannot open " + paths.data + ": ", 0) == 0);
    CHECK(message.size() > ("Cannot open " + paths.data + ": ").size());
    CHECK(validUtf8WithoutReplacement(message));
    std::map<Key, Value> values;
    BoxFile::open(defaultFileLayer(), tmp.path(), "held", values);
    CHECK(values.at(k("a")) == Value::integer(1));
}

// The system's texts arrive as UTF-8 without their line end; on a Russian system (the test is
// run once more with LANG=ru_RU.UTF-8 and PRICE_CHECKER_EXPECT_RUSSIAN set) in Russian.
TEST(systemMessagesInUtf8)
{
    for (const DWORD code : { DWORD(ERROR_ACCESS_DENIED), DWORD(ERROR_SHARING_VIOLATION),
             DWORD(ERROR_FILE_NOT_FOUND) }) {
        const check::Row row("error " + std::to_string(code));
        const std::string text = systemMessage(code);
        CHECK(!text.empty());
        CHECK(text.back() != '\n' && text.back() != '\r' && text.back() != ' ');
        CHECK(validUtf8WithoutReplacement(text));
        const char *expect = std::getenv("PRICE_CHECKER_EXPECT_RUSSIAN");
        if (expect && *expect) {
            // Cyrillic letters take two bytes in UTF-8 that start with 0xD0 or 0xD1.
            CHECK(text.find('\xD0') != std::string::npos || text.find('\xD1') != std::string::npos);
        }
    }
    CHECK_EQ(systemMessage(0xDEADu), std::string("error 57005"));
}

TEST(pipeNamedAfterUserAndSession)
{
    const std::wstring suffix = user_session::nameSuffix();
    DWORD session = 0;
    CHECK(ProcessIdToSessionId(GetCurrentProcessId(), &session));
    CHECK(suffix.rfind(L"-S-1-", 0) == 0);
    const std::wstring end = L"-" + std::to_wstring(session);
    CHECK(suffix.size() > end.size() + 5);
    CHECK(suffix.compare(suffix.size() - end.size(), end.size(), end) == 0);
}

// The name is claimed only when no process has it; the later start's check finds the server
// of a pipe that this user's process created to be of this user.
TEST(pipeNameClaimAndServerCheck)
{
    const std::wstring name = L"\\\\.\\pipe\\price_checker_test" + user_session::nameSuffix() + L"-"
        + std::to_wstring(GetCurrentProcessId());
    std::string error;
    CHECK(user_session::claimPipeName(name, &error));
    CHECK(user_session::claimPipeName(name, &error)); // the claim left nothing behind

    const HANDLE other = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND,
        PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr);
    CHECK(other != INVALID_HANDLE_VALUE);
    error.clear();
    const bool claimed = user_session::claimPipeName(name, &error);
    CHECK(!claimed);
    CHECK(!error.empty() && validUtf8WithoutReplacement(error));

    const HANDLE client = CreateFileW(
        name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, SECURITY_SQOS_PRESENT, nullptr);
    CHECK(client != INVALID_HANDLE_VALUE);
    CHECK(user_session::pipeServerIsThisUser(client));
    CloseHandle(client);
    CloseHandle(other);
    CHECK(!user_session::pipeServerIsThisUser(INVALID_HANDLE_VALUE));
    CHECK(!user_session::pipeServerIsThisUser(nullptr));
}

// The listener takes a client only when the system says it is on this computer, or has no
// record of clients' computers at all; whatever else it answers refuses the client.
TEST(pipeClientTakenOnlyWhenLocal)
{
    const struct {
        bool named;
        unsigned long error;
        bool taken;
    } rows[] = {
        { false, ERROR_PIPE_LOCAL, true },
        { false, ERROR_CALL_NOT_IMPLEMENTED, true },
        { true, ERROR_SUCCESS, false }, // another computer's name
        { true, ERROR_PIPE_LOCAL, false }, // a name wins over a stale error code
        { false, ERROR_SUCCESS, false },
        { false, ERROR_INVALID_HANDLE, false },
        { false, ERROR_ACCESS_DENIED, false },
        { false, ERROR_INSUFFICIENT_BUFFER, false },
        { false, ERROR_MORE_DATA, false },
        { false, ERROR_PIPE_NOT_CONNECTED, false },
        { false, ERROR_BROKEN_PIPE, false },
        { false, ERROR_NOT_SUPPORTED, false },
    };
    for (const auto &row : rows) {
        const check::Row named(std::to_string(row.named) + " " + std::to_string(row.error));
        CHECK(user_session::takesPipeClient(row.named, row.error) == row.taken);
    }
}

// A client of this process on this computer is taken; a handle that is no pipe's server end
// is refused, with the system's reason.
TEST(pipeClientOnThisComputer)
{
    const std::wstring name
        = L"\\\\.\\pipe\\price_checker_client_test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 0, 0, 0, nullptr);
    CHECK(server != INVALID_HANDLE_VALUE);
    const HANDLE client = CreateFileW(
        name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, SECURITY_SQOS_PRESENT, nullptr);
    CHECK(client != INVALID_HANDLE_VALUE);
    std::string reason;
    CHECK(user_session::pipeClientIsLocal(server, &reason));
    CHECK(reason.empty());
    CHECK(!user_session::pipeClientIsLocal(client, &reason));
    CHECK(!reason.empty() && validUtf8WithoutReplacement(reason));
    CloseHandle(client);
    CloseHandle(server);

    const check::TempDir tmp;
    const HANDLE file = CreateFileW(wide(tmp.path() + "\\not-a-pipe").c_str(), GENERIC_WRITE, 0,
        nullptr, CREATE_NEW, 0, nullptr);
    CHECK(file != INVALID_HANDLE_VALUE);
    CHECK(!user_session::pipeClientIsLocal(file, &reason));
    CHECK(!reason.empty() && validUtf8WithoutReplacement(reason));
    CloseHandle(file);
    CHECK(!user_session::pipeClientIsLocal(INVALID_HANDLE_VALUE, nullptr));
    CHECK(!user_session::pipeClientIsLocal(nullptr, nullptr));
}
