/*
 * Runs the registered tests one after the other, prints a PASS or FAIL line for each and exits
 * with 0 only if none failed. A failing check throws a Failure from fail(), whose text names the
 * live Row objects, and main() catches it and goes on with the next test. The same program also
 * serves as the second process of a test: runChild() starts it again with a flag and a name, and
 * main() then runs just that registered function and returns its result as the exit code. The rows
 * and the redirected stdout are shared by the whole process, so tests use them from one thread.
 */
#include "check.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// POSIX leaves it to the program to declare this variable.
extern char **environ;
#endif

namespace check
{
namespace
{
namespace fs = std::filesystem;

struct Test {
    const char *name;
    void (*fn)();
};

// A static inside a function is built at the first call, so a registration made while other files'
// globals are initialised finds the list ready. children() works the same way.
std::vector<Test> &tests()
{
    static std::vector<Test> all;
    return all;
}

std::map<std::string, int (*)(const std::vector<std::string> &)> &children()
{
    static std::map<std::string, int (*)(const std::vector<std::string> &)> all;
    return all;
}

// The names of the Row objects alive now, outermost first.
std::vector<std::string> &rows()
{
    static std::vector<std::string> stack;
    return stack;
}

// Set at the start of main(); runChild() depends on it.
std::string &selfPath()
{
    static std::string path;
    return path;
}

constexpr const char *childFlag = "--check-child";

#ifdef _WIN32
// Quotes one argument the way the C runtime splits a command line.
std::string quoted(const std::string &arg)
{
    std::string out = "\"";
    std::size_t slashes = 0;
    for (const char c : arg) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Backslashes are special only before a quote: there they are doubled and one more escapes
        // the quote, so one backslash and a quote become three and a quote. Elsewhere they stay as
        // they are.
        out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        out += c;
    }
    // Trailing backslashes are doubled, or the last would escape the closing quote; a folder path
    // ending in a separator is such a case.
    out.append(slashes * 2, '\\');
    return out + "\"";
}
#endif

} // namespace

void registerTest(const char *name, void (*fn)())
{
    tests().push_back({ name, fn });
}

void registerChild(const char *name, int (*fn)(const std::vector<std::string> &))
{
    children()[name] = fn;
}

// Does not return. The row names are put into the text before the throw, since unwinding destroys
// the rows.
void fail(const std::string &what, const char *file, int line)
{
    std::string where = fs::path(file).filename().string() + ":" + std::to_string(line);
    for (const std::string &row : rows())
        where += " [" + row + "]";
    throw Failure(where + ": " + what);
}

Row::Row(std::string name)
{
    rows().push_back(std::move(name));
}

Row::~Row()
{
    rows().pop_back();
}

// Process id, clock and counter together keep the names apart, both between processes and within
// one.
TempDir::TempDir()
{
    static std::atomic<int> counter { 0 };
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
#ifdef _WIN32
    const unsigned long pid = GetCurrentProcessId();
#else
    const unsigned long pid = static_cast<unsigned long>(::getpid());
#endif
    const fs::path path = fs::temp_directory_path()
        / ("pc-check-" + std::to_string(pid) + "-" + std::to_string(stamp) + "-"
            + std::to_string(counter++));
    fs::create_directories(path);
    m_path = path.string();
}

TempDir::~TempDir()
{
    // A destructor must not throw, so a folder that cannot be removed is left behind silently.
    std::error_code ignored;
    fs::remove_all(m_path, ignored);
}

// A missing file reads as an empty string, so a test for an empty file also has to ask exists().
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Buffered bytes may fail only when flushed, so the check comes after the flush.
    if (!out.flush())
        throw std::runtime_error("cannot write " + path);
}

bool exists(const std::string &path)
{
    std::error_code error;
    return fs::exists(path, error);
}

std::string captureStdout(const std::function<void()> &fn)
{
    const TempDir dir;
    const std::string file = (fs::path(dir.path()) / "stdout").string();
    // Text still in the buffer would otherwise end up in the capture file.
    std::fflush(stdout);
#ifdef _WIN32
    const int saved = ::_dup(1);
    std::FILE *capture = std::fopen(file.c_str(), "wb");
    ::_dup2(::_fileno(capture), 1);
#else
    const int saved = ::dup(1);
    std::FILE *capture = std::fopen(file.c_str(), "wb");
    ::dup2(::fileno(capture), 1);
#endif
    // Flushes while descriptor 1 still leads to the capture file, then points it back to the saved
    // one.
    auto restore = [&] {
        std::fflush(stdout);
#ifdef _WIN32
        ::_dup2(saved, 1);
        ::_close(saved);
#else
        ::dup2(saved, 1);
        ::close(saved);
#endif
        std::fclose(capture);
    };
    try {
        fn();
    } catch (...) {
        // Without this a failed check inside fn would leave stdout redirected, and its FAIL line
        // would go to the capture file.
        restore();
        throw;
    }
    restore();
    return readFile(file);
}

int runChild(const std::string &name, const std::vector<std::string> &args)
{
    std::vector<std::string> all { selfPath(), childFlag, name };
    all.insert(all.end(), args.begin(), args.end());
    std::fflush(stdout);
#ifdef _WIN32
    std::string commandLine;
    for (const std::string &arg : all) {
        if (!commandLine.empty())
            commandLine += ' ';
        commandLine += quoted(arg);
    }
    STARTUPINFOA startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessA(selfPath().c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
            nullptr, &startup, &process))
        throw std::runtime_error("cannot start " + selfPath());
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
#else
    // The pointers lead into the strings of all, which stays alive until the child has been
    // started.
    std::vector<char *> argv;
    for (std::string &arg : all)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, selfPath().c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        throw std::runtime_error("cannot start " + selfPath());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code and gives -1, which differs from every code a
    // child can return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

} // namespace check

int main(int argc, char **argv)
{
#ifdef _WIN32
    char path[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, path, DWORD(sizeof path));
    check::selfPath() = std::string(path, length);
#else
    check::selfPath() = std::filesystem::read_symlink("/proc/self/exe").string();
#endif
    // Checked before any test runs, so a child does not start the whole suite again.
    if (argc >= 3 && std::string(argv[1]) == check::childFlag) {
        const auto it = check::children().find(argv[2]);
        if (it == check::children().end())
            return 125;
        return it->second(std::vector<std::string>(argv + 3, argv + argc));
    }

    int passed = 0;
    int failed = 0;
    for (const check::Test &test : check::tests()) {
        std::string problem;
        try {
            test.fn();
        } catch (const check::Failure &f) {
            problem = f.what();
        } catch (const std::exception &e) {
            problem = std::string("unexpected exception: ") + e.what();
        } catch (...) {
            problem = "unexpected exception";
        }
        // Keeps a leftover row name out of the next test's messages.
        check::rows().clear();
        if (problem.empty()) {
            ++passed;
            std::cout << "PASS " << test.name << '\n';
        } else {
            ++failed;
            std::cout << "FAIL " << test.name << ": " << problem << '\n';
        }
        // Flushed for each test, so the results so far are out even if a later test crashes the
        // process.
        std::cout.flush();
    }
    std::cout << passed << " passed, " << failed << " failed" << std::endl;
    return failed == 0 ? 0 : 1;
}
