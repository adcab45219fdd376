#include "platform/console_text.h"

#include <cstdio>

namespace console_text
{

void routeStandardStreams() { }

std::optional<std::string> readConsoleLine(std::size_t, bool)
{
    return std::nullopt;
}

void printForCaller(const std::string &utf8)
{
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
}

} // namespace console_text
