#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Text to and from the console in its own terms. The programs write UTF-8; a Windows console
// reads and shows UTF-16 through its wide-character calls (its code page is the OEM one, in
// which UTF-8 bytes come out garbled), while a redirected stream gets the UTF-8 bytes as they
// are. Elsewhere the terminal takes UTF-8 and nothing needs doing. No Qt.
namespace console_text
{

// For the rest of the process: standard output and error that are attached to a console are
// written with the wide-character console calls. Call once, early in main, before anything is
// written.
void routeStandardStreams();

// One line typed at the console, without its end, in UTF-8 and at most maxChars characters
// (the rest of a longer line is read and dropped), not echoed when `echo` is false. Nothing
// when standard input is no console (Windows) or always (elsewhere, where the terminal's own
// bytes are UTF-8 already).
std::optional<std::string> readConsoleLine(std::size_t maxChars, bool echo);

// For a program without a console of its own (the kiosk is a GUI program on Windows): writes
// the text to its standard output when that is redirected, else to the console of the process
// that started it (a command prompt). Elsewhere: standard output.
void printForCaller(const std::string &utf8);

} // namespace console_text
