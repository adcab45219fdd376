#include "platform/console_text.h"
#include "platform/system_message.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <thread>
#include <vector>
#include <windows.h>

namespace console_text
{
namespace
{

bool isConsole(HANDLE h)
{
    DWORD mode = 0;
    return h && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

std::wstring wideFromUtf8(const char *data, std::size_t size)
{
    if (size == 0)
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, data, int(size), nullptr, 0);
    std::wstring wide(std::size_t(n > 0 ? n : 0), L'\0');
    if (n > 0)
        MultiByteToWideChar(CP_UTF8, 0, data, int(size), wide.data(), n);
    return wide;
}

void writeConsole(HANDLE console, const std::wstring &text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        DWORD written = 0;
        const DWORD chunk = DWORD(std::min<std::size_t>(text.size() - done, 8192));
        if (!WriteConsoleW(console, text.data() + done, chunk, &written, nullptr) || written == 0)
            return;
        done += written;
    }
}

// How many bytes at the start of `bytes` form whole UTF-8 sequences: a sequence cut by the
// end of a read waits for the next one.
std::size_t wholeUtf8(const std::string &bytes)
{
    std::size_t end = bytes.size();
    std::size_t back = 0;
    while (back < 4 && back < end
        && (static_cast<unsigned char>(bytes[end - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back == end)
        return end;
    const auto lead = static_cast<unsigned char>(bytes[end - 1 - back]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length > back + 1 ? end - 1 - back : end;
}

// One standard stream that reaches a console: the C library's descriptor is pointed at a pipe,
// and a thread turns what comes through into console text.
struct Relay {
    int fd;
    HANDLE console;
    HANDLE read = nullptr;
    std::thread thread;

    void run()
    {
        std::string pending;
        char buffer[4096];
        DWORD got = 0;
        while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0) {
            pending.append(buffer, got);
            const std::size_t whole = wholeUtf8(pending);
            writeConsole(console, wideFromUtf8(pending.data(), whole));
            pending.erase(0, whole);
        }
        writeConsole(console, wideFromUtf8(pending.data(), pending.size()));
        CloseHandle(read);
    }
};

std::vector<Relay *> &relays()
{
    static std::vector<Relay *> list;
    return list;
}

// At exit: what is buffered goes out, the pipes close, the threads write the rest and end.
void finishRelays()
{
    std::fflush(stdout);
    std::fflush(stderr);
    for (Relay *relay : relays()) {
        _close(relay->fd);
        relay->thread.join();
    }
}

void route(int fd, DWORD which, FILE *stream)
{
    const HANDLE console = GetStdHandle(which);
    if (!isConsole(console))
        return;
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, nullptr, 0))
        return;
    const int writeFd = _open_osfhandle(reinterpret_cast<intptr_t>(write), _O_WRONLY | _O_BINARY);
    if (writeFd < 0 || _dup2(writeFd, fd) != 0) {
        if (writeFd >= 0)
            _close(writeFd);
        else
            CloseHandle(write);
        CloseHandle(read);
        return;
    }
    _close(writeFd);
    std::setvbuf(stream, nullptr, _IONBF, 0);
    auto *relay = new Relay { fd, console, read, {} };
    relay->thread = std::thread([relay] { relay->run(); });
    relays().push_back(relay);
}

} // namespace

void routeStandardStreams()
{
    route(1, STD_OUTPUT_HANDLE, stdout);
    route(2, STD_ERROR_HANDLE, stderr);
    if (!relays().empty())
        std::atexit(finishRelays);
}

std::optional<std::string> readConsoleLine(std::size_t maxChars, bool echo)
{
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    DWORD saved = 0;
    if (!input || input == INVALID_HANDLE_VALUE || !GetConsoleMode(input, &saved))
        return std::nullopt;
    DWORD mode = saved | ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT;
    if (!echo)
        mode &= ~DWORD(ENABLE_ECHO_INPUT);
    SetConsoleMode(input, mode);
    std::wstring line;
    bool ended = false;
    while (!ended) {
        wchar_t buffer[256];
        DWORD got = 0;
        if (!ReadConsoleW(input, buffer, DWORD(std::size(buffer)), &got, nullptr) || got == 0)
            break;
        for (DWORD i = 0; i < got; ++i) {
            if (buffer[i] == L'\n') {
                ended = true;
                break;
            }
            if (buffer[i] != L'\r' && line.size() < maxChars)
                line += buffer[i];
        }
    }
    SetConsoleMode(input, saved);
    return utf8FromWide(line.data(), line.size());
}

void printForCaller(const std::string &utf8)
{
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out && out != INVALID_HANDLE_VALUE && !isConsole(out)) {
        DWORD written = 0;
        WriteFile(out, utf8.data(), DWORD(utf8.size()), &written, nullptr);
        return;
    }
    const bool attached = !isConsole(out);
    if (attached && !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    const HANDLE console = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (console == INVALID_HANDLE_VALUE)
        return;
    // The prompt was printed before the program's text arrives; a line of its own reads better.
    writeConsole(console, (attached ? L"\r\n" : L"") + wideFromUtf8(utf8.data(), utf8.size()));
    CloseHandle(console);
}

} // namespace console_text
