#pragma once

#include <cstdint>
#include <string>

// The system's own text for a Windows error code, in UTF-8 and in the language of the
// system's messages (Russian on a Russian Windows), without the trailing line break; "error N"
// when the system has none. Windows only.
std::string systemMessage(std::uint32_t code);

// UTF-8 of a UTF-16 text, as the Windows API gives it; lone surrogates become U+FFFD.
std::string utf8FromWide(const wchar_t *text, std::size_t length);
