#pragma once

#include <optional>
#include <string>
#include <string_view>

// The platform halves of the token protection, without Qt: bytes in, bytes out. DPAPI on
// Windows binds the sealed form to this user; elsewhere libsodium secretbox seals it under a
// random per-user key in `keyFolder`, a folder apart from the settings, created when missing
// (Windows needs no key file and ignores it).

// Throws std::runtime_error when the platform cannot seal; the message never holds `plain`.
std::string sealForCurrentUser(std::string_view plain, const std::string &keyFolder);

// std::nullopt when `sealed` was not sealed for this user (or is damaged, or has no key).
std::optional<std::string> unsealForCurrentUser(
    std::string_view sealed, const std::string &keyFolder);

// Deletes copies of the key that a process ended before it could put in place ("token.key."
// and six characters, in `keyFolder`); nothing on Windows. Failures are left for the next time.
void removeLeftoverKeyCopies(const std::string &keyFolder);
