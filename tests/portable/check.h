#pragma once

#include <cstdint>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

// A small runner for the tests of the Qt-free core, which run natively and, cross-compiled,
// under Windows: no Qt, no fork. Each test is a function; a failed check ends that test and
// the run goes on. The last line reads "N passed, N failed" and the exit code is 1 when a
// test failed.
namespace check
{

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void registerTest(const char *name, void (*fn)());
[[noreturn]] void fail(const std::string &what, const char *file, int line);

// Names the row of a table that the checks below it belong to, in failure messages.
class Row
{
public:
    explicit Row(std::string name);
    ~Row();
    Row(const Row &) = delete;
    Row &operator=(const Row &) = delete;
};

template <typename T> std::string describe(const T &value)
{
    if constexpr (std::is_same_v<T, std::string>) {
        std::ostringstream out;
        out << '"';
        for (const unsigned char c : value) {
            if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"')
                out << char(c);
            else
                out << "\\x"
                    << "0123456789abcdef"[c >> 4] << "0123456789abcdef"[c & 15];
        }
        out << '"';
        return out.str();
    } else if constexpr (requires(std::ostream & o, const T &v) { o << v; }) {
        std::ostringstream out;
        out << value;
        return out.str();
    } else {
        return "(a value that cannot be printed)";
    }
}

template <typename A, typename B>
void equal(const A &actual, const B &expected, const char *text, const char *file, int line)
{
    if (actual == expected)
        return;
    fail(std::string(text) + "\n    actual:   " + describe(actual)
            + "\n    expected: " + describe(expected),
        file, line);
}

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::string &path() const { return m_path; }

private:
    std::string m_path;
};

std::string readFile(const std::string &path); // empty when missing
void writeFile(const std::string &path, const std::string &bytes);
bool exists(const std::string &path);

// Runs `fn` and returns what it wrote to standard output.
std::string captureStdout(const std::function<void()> &fn);

// A second process: this test program started again, which runs the child registered under
// `name` with `args` and ends with its return value. Returns that exit code.
void registerChild(const char *name, int (*fn)(const std::vector<std::string> &args));
int runChild(const std::string &name, const std::vector<std::string> &args);

} // namespace check

#define CHECK_CONCAT2(a, b) a##b
#define CHECK_CONCAT(a, b) CHECK_CONCAT2(a, b)

#define TEST(name)                                                                                 \
    static void name();                                                                            \
    static const bool CHECK_CONCAT(name, _registered) = (check::registerTest(#name, &name), true); \
    static void name()

#define CHILD(name)                                                                                \
    static int name(const std::vector<std::string> &args);                                         \
    static const bool CHECK_CONCAT(name, _registered)                                              \
        = (check::registerChild(#name, &name), true);                                              \
    static int name(const std::vector<std::string> &args)

#define CHECK(cond)                                                                                \
    do {                                                                                           \
        if (!(cond))                                                                               \
            check::fail("CHECK(" #cond ")", __FILE__, __LINE__);                                   \
    } while (false)

#define CHECK_EQ(actual, expected)                                                                 \
    check::equal((actual), (expected), "CHECK_EQ(" #actual ", " #expected ")", __FILE__, __LINE__)

// Checks that `expr` throws `Type`; the caught exception is `e` inside `then`.
#define CHECK_THROWS(Type, expr)                                                                   \
    do {                                                                                           \
        bool threw_ = false;                                                                       \
        try {                                                                                      \
            (void)(expr);                                                                          \
        } catch (const Type &) {                                                                   \
            threw_ = true;                                                                         \
        }                                                                                          \
        if (!threw_)                                                                               \
            check::fail("CHECK_THROWS(" #Type ", " #expr "): nothing thrown", __FILE__, __LINE__); \
    } while (false)
